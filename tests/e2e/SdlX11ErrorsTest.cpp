// The SDL backend on a real X server survives the error SDL's own wake-up message can
// provoke: a message to a window that is gone by the time the server reads it.

#include "SdlInProcess.h"
#include "XClose.h"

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

using SdlX11Errors = TSdlInProcess;

TEST_F(SdlX11Errors, AMessageToAWindowAlreadyGoneDoesNotEndTheProgram) {
  // Xlib's own answer to the error is to end the process; the child shows which it was.
  EXPECT_EXIT(
      {
        Platform::Sdl::TSdlBackend backend;
        RequestClose(X->Display(), 0x1fffff0); // no client has a window of that number
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// A window that goes right after a wait for input ended: were a wake-up sent to it during
// the wait, the server, stopped meanwhile, would find it after the window's destruction and
// answer BadWindow, which Xlib reads only when SDL's video ends, when nothing but its own
// handler, ending the program, is left to take it.
TEST_F(SdlX11Errors, AWindowThatGoesRightAfterAWaitLeavesNoErrorForTheEnd) {
  EXPECT_EXIT(
      {
        using namespace std::chrono_literals;
        {
          Platform::Sdl::TSdlBackend backend;
          const Platform::TRect at = Platform::Bounds(10, 10, 100, 80);
          HWND w = Place(backend, 0x1000, at, true);
          Place(backend, 0x1000, at, false);
          // What showing and hiding brought in is taken in now, while the server runs.
          Settle(backend);
          X->Pause();
          // A wait that asked the stopped server something would never end.
          std::thread watchdog([this] {
            std::this_thread::sleep_for(5s);
            X->Resume();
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
          X->Resume();
        }
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace E2E
