// The SDL backend on a real X server survives the error SDL's own wake-up message can
// provoke: a message to a window that is gone by the time the server reads it.

#include "XClose.h"
#include "XServer.h"

#include "platform/backends/sdl/Sdl.h"

#include "platform/windows/Windows.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace E2E {
namespace {

TEST(SdlX11Errors, AMessageToAWindowAlreadyGoneDoesNotEndTheProgram) {
  std::unique_ptr<TXServer> x;
  try {
    x = std::make_unique<TXServer>(320, 240);
  } catch (const std::exception& e) {
    FAIL() << e.what();
  }
  ::setenv("DISPLAY", x->Display().c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  // Xlib's own answer to the error is to end the process; the child shows which it was.
  EXPECT_EXIT(
      {
        Platform::Sdl::TSdlBackend backend;
        RequestClose(x->Display(), 0x1fffff0); // no client has a window of that number
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// A window that goes right after a wait for input ended: were a wake-up sent to it during
// the wait, the server, stopped meanwhile, would find it after the window's destruction and
// answer BadWindow, which Xlib reads only when SDL's video ends, when nothing but its own
// handler, ending the program, is left to take it.
TEST(SdlX11Errors, AWindowThatGoesRightAfterAWaitLeavesNoErrorForTheEnd) {
  std::unique_ptr<TXServer> x;
  try {
    x = std::make_unique<TXServer>(320, 240);
  } catch (const std::exception& e) {
    FAIL() << e.what();
  }
  ::setenv("DISPLAY", x->Display().c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  EXPECT_EXIT(
      {
        using namespace std::chrono_literals;
        {
          Platform::Sdl::TSdlBackend backend;
          auto* w = reinterpret_cast<HWND>(uintptr_t{0x1000});
          Platform::TTopLevelState state;
          state.Bounds = Platform::Bounds(10, 10, 100, 80);
          state.Visible = true;
          state.Caption = "going";
          backend.AttachSurface(w, 100, 80);
          backend.TopLevelChanged(w, state);
          state.Visible = false;
          backend.TopLevelChanged(w, state);
          // What showing and hiding brought in is taken in now, while the server runs.
          for (const uint64_t end = backend.Now() + 300; backend.Now() < end;)
            backend.WaitForEvent(backend.Now() + 50);
          x->Pause();
          // A wait that asked the stopped server something would never end.
          std::thread watchdog([&x] {
            std::this_thread::sleep_for(5s);
            x->Resume();
          });
          watchdog.detach();
          // The window's connection speaks first, so the server takes it first when it goes on.
          SDL_SetWindowTitle(backend.WindowOf(w), "gone soon");
          // Input that comes while the wait goes on (here from another thread).
          std::thread input([] {
            std::this_thread::sleep_for(100ms);
            SDL_Event e{};
            e.type = SDL_USEREVENT;
            SDL_PushEvent(&e);
          });
          backend.WaitForEvent(backend.Now() + 400);
          input.join();
          backend.ReleaseSurface(w);
          x->Resume();
        }
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace E2E
