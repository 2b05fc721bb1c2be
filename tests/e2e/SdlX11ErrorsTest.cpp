// The SDL backend on a real X server survives the error SDL's own wake-up message can
// provoke: a message to a window that is gone by the time the server reads it.

#include "XClose.h"
#include "XServer.h"

#include "platform/backends/sdl/Sdl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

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

} // namespace
} // namespace E2E
