#include "platform/backends/sdl/SdlX11Errors.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstring>

namespace Platform::Sdl {

namespace {

XErrorHandler Previous = nullptr;

int DropLostWakeups(Display* D, XErrorEvent* E) {
  if (E->error_code == BadWindow && E->request_code == X_SendEvent) return 0;
  return Previous ? Previous(D, E) : 0;
}

} // namespace

void TolerateLostWakeups() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  // SDL puts its own handler back to Xlib's when its video ends, so each start installs
  // this again; a start while it is still in place keeps the handler it chains to.
  XErrorHandler was = XSetErrorHandler(&DropLostWakeups);
  if (was != &DropLostWakeups) Previous = was;
}

} // namespace Platform::Sdl
