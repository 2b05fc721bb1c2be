// The backends the controls can run on. The choice itself is the window system's
// (QUOREL_BACKEND, else the best one that starts); this only makes them known, before the
// first control or the application needs a window.

#include "platform/backends/headless/Headless.h"
#include "platform/backends/sdl/Sdl.h"
#include "platform/controls/Controls.h"

namespace Platform {

void RegisterKnownBackends() {
  static const bool done = [] {
    Headless::Register();
    Sdl::Register();
    return true;
  }();
  (void)done;
}

} // namespace Platform
