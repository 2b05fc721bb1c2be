// What hide, show, move, resize and restacking invalidate, with and without copying the
// old pixels, and the screen equalling a from-scratch repaint after any such sequence.

#include "WindowTestSupport.h"

#include <random>

namespace Platform::Testing {
namespace {

using ExposureTest = WindowTest;

constexpr uint32_t Red = Px(255, 0, 0), Green = Px(0, 255, 0), Grey = Px(128, 128, 128);

class ExposureWorld : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    top = Make(nullptr, Bounds(0, 0, 100, 100), Grey);
    a = Make(top, Bounds(10, 10, 30, 30), Red);
    b = Make(top, Bounds(30, 30, 30, 30), Green);
    Process();
    (void)Painted();
  }
  HWND top = nullptr, a = nullptr, b = nullptr;
};

TEST_F(ExposureWorld, HidingInvalidatesWhatItUncoversInTheWindowsNowVisibleThere) {
  ShowWindow(b, SW_HIDE);
  EXPECT_EQ(GetUpdateRegion(top), TRegion(TRect(30, 30, 60, 60)).Subtract(TRect(30, 30, 40, 40)));
  EXPECT_EQ(GetUpdateRegion(a), TRegion(TRect(20, 20, 30, 30)));
  Process();
  EXPECT_EQ(PixelAt(top, 35, 35), Red);
  EXPECT_EQ(PixelAt(top, 50, 50), Grey);
}

TEST_F(ExposureWorld, ShowingInvalidatesOnlyTheShownWindow) {
  ShowWindow(b, SW_HIDE);
  Process();
  (void)Painted();
  ShowWindow(b, SW_SHOW);
  auto p = (Process(), Painted());
  EXPECT_EQ(p.size(), 1u);
  EXPECT_EQ(p[b], TRegion(TRect(0, 0, 30, 30)));
}

TEST_F(ExposureWorld, RaisingAWindowInvalidatesWhatWasHiddenOfIt) {
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetChildWindows(top), (std::vector<HWND>{b, a}));
  EXPECT_EQ(GetUpdateRegion(a), TRegion(TRect(20, 20, 30, 30)));
  EXPECT_TRUE(GetUpdateRegion(b).IsEmpty());
  EXPECT_TRUE(GetUpdateRegion(top).IsEmpty());
  Process();
  EXPECT_EQ(PixelAt(top, 35, 35), Red);
}

TEST_F(ExposureWorld, RestackingWithoutCopyingInvalidatesTheWholeWindow) {
  PosFlags[a] = SWP_NOCOPYBITS; // the handler of WM_WINDOWPOSCHANGING sets it
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetUpdateRegion(a), TRegion(TRect(0, 0, 30, 30)));
}

TEST_F(ExposureWorld, MovingCopiesThePixelsAndInvalidatesOnlyWhatIsNew) {
  // b (on top, so wholly seen) moves 10 to the right: all its pixels come along, and
  // what it leaves goes back to the parent and to a.
  MoveWindow(b, 40, 30, 30, 30, true);
  EXPECT_TRUE(GetUpdateRegion(b).IsEmpty());
  EXPECT_EQ(GetUpdateRegion(top), TRegion(TRect(30, 40, 40, 60)));
  EXPECT_EQ(GetUpdateRegion(a), TRegion(TRect(20, 20, 30, 30)));
  // The copied pixels are there before any paint.
  EXPECT_EQ(PixelAt(top, 69, 59), Green);
  Process();
  EXPECT_EQ(CaptureWindow(top), RenderFromScratch(top));
}

TEST_F(ExposureWorld, MovingWithoutCopyingInvalidatesAllOfTheWindow) {
  PosFlags[b] = SWP_NOCOPYBITS;
  MoveWindow(b, 40, 30, 30, 30, true);
  EXPECT_EQ(GetUpdateRegion(b), TRegion(TRect(0, 0, 30, 30)));
  // Nothing was copied: the new place still shows what was there.
  EXPECT_EQ(PixelAt(top, 69, 59), Grey);
  Process();
  EXPECT_EQ(CaptureWindow(top), RenderFromScratch(top));
}

TEST_F(ExposureWorld, GrowingInvalidatesTheNewPartShrinkingUncoversTheParent) {
  SetWindowPos(b, nullptr, 0, 0, 40, 35, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(GetUpdateRegion(b), TRegion(TRect(0, 0, 40, 35)).Subtract(TRect(0, 0, 30, 30)));
  Process();
  SetWindowPos(b, nullptr, 0, 0, 20, 20, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(GetUpdateRegion(b).IsEmpty());
  EXPECT_EQ(GetUpdateRegion(top), TRegion(TRect(30, 30, 70, 65)).Subtract(TRect(30, 30, 50, 50)));
  Process();
  EXPECT_EQ(CaptureWindow(top), RenderFromScratch(top));
}

TEST_F(ExposureWorld, NoRedrawInvalidatesNothing) {
  SetWindowPos(b, nullptr, 50, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
  EXPECT_TRUE(GetUpdateRegion(top).IsEmpty());
  EXPECT_TRUE(GetUpdateRegion(a).IsEmpty());
}

TEST_F(ExposureWorld, PositionChangingHandlerSeesTheRecordAndChangedFollows) {
  Log.clear();
  SetWindowPos(b, nullptr, 1, 2, 3, 4, SWP_NOZORDER);
  EXPECT_EQ(MessagesOf(b, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  TRect r;
  GetWindowRect(b, r);
  EXPECT_EQ(r, Bounds(1, 2, 3, 4));
}

TEST_F(ExposureWorld, MovingAParentTakesItsChildrenAlong) {
  HWND c = Make(b, Bounds(5, 5, 10, 10), Red);
  Process();
  MoveWindow(b, 50, 50, 30, 30, true);
  TRect r;
  GetWindowRect(c, r);
  EXPECT_EQ(r, Bounds(55, 55, 10, 10));
  EXPECT_TRUE(GetUpdateRegion(c).IsEmpty()); // its pixels came along and all were seen before
  EXPECT_EQ(PixelAt(top, 57, 57), Red);
  Process();
  EXPECT_EQ(CaptureWindow(top), RenderFromScratch(top));
}

// The strong invariant: after any sequence of changes, once the queue is empty, what the
// framebuffer holds is what a complete repaint from nothing gives.
TEST_F(ExposureTest, ScreenEqualsFromScratchRepaintAfterRandomChanges) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    HWND top = Make(nullptr, Bounds(0, 0, 64, 48), Px(10, 20, 30));
    std::vector<HWND> all{top};
    for (int i = 0; i < 6; ++i) {
      HWND parent = all[rnd(0, static_cast<int>(all.size()) - 1)];
      all.push_back(Make(parent, Bounds(rnd(-5, 40), rnd(-5, 30), rnd(1, 30), rnd(1, 30)),
                         Px(static_cast<uint8_t>(rnd(0, 255)), static_cast<uint8_t>(i * 40), 7)));
    }
    Process();
    for (int step = 0; step < 25; ++step) {
      HWND h = all[rnd(1, static_cast<int>(all.size()) - 1)];
      if (rnd(0, 3) == 0)
        PosFlags[h] = SWP_NOCOPYBITS;
      else
        PosFlags.erase(h);
      switch (rnd(0, 4)) {
      case 0:
        ShowWindow(h, IsWindowVisible(h) ? SW_HIDE : SW_SHOW);
        break;
      case 1:
        MoveWindow(h, rnd(-5, 40), rnd(-5, 30), rnd(1, 30), rnd(1, 30), true);
        break;
      case 2:
        SetWindowPos(h, rnd(0, 1) ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        break;
      case 3:
        SetWindowPos(h, nullptr, rnd(-5, 40), rnd(-5, 30), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        break;
      case 4:
        InvalidateRect(h, nullptr, false);
        break;
      }
      if (rnd(0, 2) == 0) Process();
    }
    Process();
    EXPECT_EQ(CaptureWindow(top), RenderFromScratch(top));
    DestroyWindow(top);
  }
}

} // namespace
} // namespace Platform::Testing
