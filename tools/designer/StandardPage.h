#pragma once
// The platform's own controls on the designer's palette.

namespace Designer {

// Puts TPanel, TLabel and TButton on the palette page "Standard". Their palette images
// (TPANEL, TLABEL, TBUTTON) come with the designer.
void RegisterStandardControls();

} // namespace Designer
