// Where the SDL backend leaves the keyboard on a real X server without a window manager,
// where SDL gives it to every window it shows and nothing takes it back when that goes.

#include "XServer.h"

#include "platform/backends/sdl/Sdl.h"
#include "platform/windows/Windows.h"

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

// The window SDL showed a moment ago has the keyboard before SDL has read a word about it.
TEST(SdlX11Focus, AWindowHiddenRightAfterItShowedPassesTheKeyboardOn) {
  std::unique_ptr<TXServer> x;
  try {
    x = std::make_unique<TXServer>(320, 240);
  } catch (const std::exception& e) {
    FAIL() << e.what();
  }
  ::setenv("DISPLAY", x->Display().c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  Platform::Sdl::TSdlBackend backend;
  auto* form = reinterpret_cast<HWND>(uintptr_t{0x1000});
  auto* box = reinterpret_cast<HWND>(uintptr_t{0x2000});
  Platform::TTopLevelState f, b;
  f.Bounds = Platform::Bounds(0, 0, 100, 80);
  f.Visible = true;
  b.Bounds = Platform::Bounds(120, 0, 100, 80);
  b.Visible = true;
  b.ZIndex = 1;
  backend.AttachSurface(form, 100, 80);
  backend.TopLevelChanged(form, f);
  for (const uint64_t end = backend.Now() + 300; backend.Now() < end;)
    backend.WaitForEvent(backend.Now() + 50);
  backend.AttachSurface(box, 100, 80);
  backend.TopLevelChanged(box, b);
  b.Visible = false;
  backend.TopLevelChanged(box, b);
  backend.PollEvents();

  Display* d = XOpenDisplay(x->Display().c_str());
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
