/*
 * Fills three of the designer's palette pages by handing the platform's component classes to
 * RegisterComponents, with one call for each page. The classes are passed as their StaticClass
 * references, and nothing here creates a component.
 */
#include "StandardPage.h"

#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/ImgList.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/design/DesignIntf.h"
#include "platform/dialogs/ColorDialog.h"
#include "platform/dialogs/FileDialogs.h"

namespace Designer {

// A class listed here also needs its header among the includes above, since StaticClass is a
// member of the class itself.
void RegisterStandardControls() {
  using namespace Platform;
  RegisterComponents("Standard", {TPanel::StaticClass(), TLabel::StaticClass(), TButton::StaticClass(),
                                  TEdit::StaticClass(), TCheckBox::StaticClass(),
                                  TListBox::StaticClass(), TPopupMenu::StaticClass()});
  RegisterComponents("System", {TTimer::StaticClass(), TImageList::StaticClass()});
  RegisterComponents("Dialogs", {TOpenDialog::StaticClass(), TSaveDialog::StaticClass(),
                                 TOpenPictureDialog::StaticClass(),
                                 TSavePictureDialog::StaticClass(), TColorDialog::StaticClass()});
}

} // namespace Designer
