// Which backend a program gets: SDL where a display is there and SDL starts on it,
// headless otherwise, and QUOREL_BACKEND forces either.

#include "SdlTestSupport.h"

#include "platform/backends/headless/Headless.h"

namespace Platform::Sdl::Testing {
namespace {

class SdlChoice : public ::testing::Test {
protected:
  void SetUp() override {
    UseOffscreenVideo();
    Headless::Register();
    Register();
  }
  void TearDown() override { SetBackend(nullptr); }
  template <class T> bool Chosen() {
    SetBackend(nullptr);
    return dynamic_cast<T*>(&Backend()) != nullptr;
  }
};

TEST_F(SdlChoice, NoDisplayMeansHeadless) {
  EXPECT_TRUE(Chosen<Headless::THeadlessBackend>());
}

TEST_F(SdlChoice, ADisplaySDLCannotOpenMeansHeadless) {
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  ::setenv("DISPLAY", ":31999", 1);
  EXPECT_TRUE(Chosen<Headless::THeadlessBackend>());
}

TEST_F(SdlChoice, ADisplaySDLOpensMeansSdl) {
  // The offscreen driver stands in for the display here.
  ::setenv("DISPLAY", ":31999", 1);
  EXPECT_TRUE(Chosen<TSdlBackend>());
}

// With a display named that is not there, SDL would take its invisible offscreen driver
// and the program would wait on a window nobody sees. Only a driver asked for by name
// counts as a display.
TEST_F(SdlChoice, AnInvisibleDriverNotAskedForIsNoDisplay) {
  ::unsetenv("SDL_VIDEODRIVER");
  ::setenv("DISPLAY", ":31999", 1);
  EXPECT_TRUE(Chosen<Headless::THeadlessBackend>());
  ::setenv("QUOREL_BACKEND", "sdl", 1);
  struct TCase {
    const char* Display;
    const char* Said;
  } cases[] = {{":31999", "DISPLAY=:31999"}, {nullptr, "neither DISPLAY nor WAYLAND_DISPLAY"}};
  for (const TCase& c : cases) {
    if (c.Display)
      ::setenv("DISPLAY", c.Display, 1);
    else
      ::unsetenv("DISPLAY");
    SetBackend(nullptr);
    try {
      (void)Backend();
      ADD_FAILURE() << "a forced SDL on no display started: " << c.Said;
    } catch (const ESdlError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Said), std::string::npos) << e.what();
    }
  }
  ::setenv("SDL_VIDEODRIVER", "x11,offscreen", 1);
  EXPECT_TRUE(Chosen<TSdlBackend>()) << "asked for by name in a list";
}

TEST_F(SdlChoice, TheEnvironmentForcesEither) {
  ::setenv("QUOREL_BACKEND", "sdl", 1);
  EXPECT_TRUE(Chosen<TSdlBackend>()) << "forced, SDL needs no display variable";
  ::setenv("DISPLAY", ":31999", 1);
  ::setenv("QUOREL_BACKEND", "headless", 1);
  EXPECT_TRUE(Chosen<Headless::THeadlessBackend>());
}

TEST_F(SdlChoice, AForcedSdlThatCannotStartIsAnError) {
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  ::setenv("QUOREL_BACKEND", "sdl", 1);
  SetBackend(nullptr);
  EXPECT_THROW((void)Backend(), ESdlError);
}

// A form centres itself on the screen before it has a window; the screen it asks about
// must already be the chosen backend's.
TEST_F(SdlChoice, AskingForTheScreenChoosesTheBackend) {
  SetBackend(nullptr);
  ASSERT_FALSE(HasBackend());
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), Headless::THeadlessBackend().ScreenCaps().Width);
  ReleaseDC(nullptr, dc);
  EXPECT_TRUE(HasBackend());
}

} // namespace
} // namespace Platform::Sdl::Testing
