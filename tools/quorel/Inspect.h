#pragma once
// `quorel inspect`: a form's component tree with the value of every published property,
// stored or not, read through the published-property tables.
//
//   DemoForm: TForm
//     Caption = 'Quorel demo'
//     Font.Height = -12
//     ...
//     Photo: TImageLayer
//       Mask = (TChannel) alpha, 15 x 15
//       Image = (TPicture) TJPEGImage, 800 x 600
//
// Components nest as they do in the form file; a sub-object's properties follow its name
// with a dot. Values are spelled as in form files (identifiers, 'strings', [sets]);
// component references and events show the name they refer to, or nil. Channels and
// pictures, which store themselves as data, show what they hold.

#include "platform/classes/Component.h"

#include <ostream>

namespace QuorelTool {

void InspectComponent(Platform::TComponent* Root, std::ostream& Out);

} // namespace QuorelTool
