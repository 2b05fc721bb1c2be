#include "StandardPage.h"

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/design/DesignIntf.h"

namespace Designer {

void RegisterStandardControls() {
  using namespace Platform;
  RegisterComponents("Standard",
                     {TPanel::StaticClass(), TLabel::StaticClass(), TButton::StaticClass()});
}

} // namespace Designer
