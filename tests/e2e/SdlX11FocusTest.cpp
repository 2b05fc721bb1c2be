// Where the SDL backend leaves the keyboard on a real X server without a window manager,
// where SDL gives it to every window it shows and nothing takes it back when that goes.

#include "SdlInProcess.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
// Last: its macros (None, Bool) would trip the headers above.
#include <SDL_syswm.h>

namespace E2E {
namespace {

using namespace std::chrono_literals;

Window XWindowOf(SDL_Window* W) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(W, &info) ? info.info.x11.window : 0;
}

using SdlX11Focus = TSdlInProcess;

// The window SDL showed a moment ago has the keyboard before SDL has read a word about it.
TEST_F(SdlX11Focus, AWindowHiddenRightAfterItShowedPassesTheKeyboardOn) {
  Platform::Sdl::TSdlBackend backend;
  HWND form = Place(backend, 0x1000, Platform::Bounds(0, 0, 100, 80), true);
  Settle(backend);
  const Platform::TRect boxAt = Platform::Bounds(120, 0, 100, 80);
  Place(backend, 0x2000, boxAt, true, 1);
  Place(backend, 0x2000, boxAt, false, 1);
  backend.PollEvents();

  Display* d = XOpenDisplay(X->Display().c_str());
  ASSERT_NE(d, nullptr);
  const Window want = XWindowOf(backend.WindowOf(form));
  Window focus = 0;
  int revert = 0;
  for (const auto end = std::chrono::steady_clock::now() + 2s;
       focus != want && std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(20ms))
    XGetInputFocus(d, &focus, &revert);
  XCloseDisplay(d);
  EXPECT_EQ(focus, want) << "the keyboard went nowhere (" << focus << ")";
}

} // namespace
} // namespace E2E
