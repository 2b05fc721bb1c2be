#pragma once
// The SDL backend run inside the test on a private X server, for what only the backend's
// own calls show. Windows are shown and hidden straight through the backend, under
// handles that stand for no window of the window system.

#include "XServer.h"

#include "platform/backends/sdl/Sdl.h"
#include "platform/windows/Windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace E2E {

class TSdlInProcess : public ::testing::Test {
protected:
  void SetUp() override {
    try {
      X = std::make_unique<TXServer>(320, 240);
    } catch (const std::exception& e) {
      FAIL() << e.what();
    }
    ::setenv("DISPLAY", X->Display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
  }

  // The window of handle Id at Bounds, shown or hidden, ZIndex from the bottom.
  static HWND Place(Platform::Sdl::TSdlBackend& B, uintptr_t Id, const Platform::TRect& Bounds,
                    bool Visible, int32_t ZIndex = 0) {
    auto* h = reinterpret_cast<HWND>(Id);
    Platform::TTopLevelState s;
    s.Bounds = Bounds;
    s.Visible = Visible;
    s.ZIndex = ZIndex;
    B.AttachSurface(h, Bounds.Width(), Bounds.Height());
    B.TopLevelChanged(h, s);
    return h;
  }
  // Takes in for a while what the server sends, as a program between messages does.
  static void Settle(Platform::Sdl::TSdlBackend& B) {
    for (const uint64_t end = B.Now() + 300; B.Now() < end;) B.WaitForEvent(B.Now() + 50);
  }

  std::unique_ptr<TXServer> X;
};

} // namespace E2E
