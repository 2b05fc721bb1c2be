#pragma once
// The platform's own components on the designer's palette.

namespace Designer {

// Puts the platform's components on their palette pages: "Standard" (TPanel, TLabel,
// TButton, TEdit, TCheckBox, TListBox, TPopupMenu), "System" (TTimer, TImageList) and
// "Dialogs" (TOpenDialog, TSaveDialog, TOpenPictureDialog, TSavePictureDialog,
// TColorDialog). Their palette images, named after each class in capitals, come with the
// designer.
void RegisterStandardControls();

} // namespace Designer
