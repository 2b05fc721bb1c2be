// The headless screen: PNG pictures of windows, the composed screen, and backend choice.

#include "platform/backends/headless/Headless.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/codecs/Codecs.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Platform::Headless {
namespace {

// A window that paints a 2 x 2 checker of four colours, one quadrant each.
HWND Checker(TRect Bounds) {
  TCreateParams p;
  p.Bounds = Bounds;
  p.Style = WS_VISIBLE;
  p.Proc = [](HWND h, TMessage& m) {
    // Everything but painting gets default handling, so the window's behaviour differs from a
    // plain one in its pixels alone.
    if (m.Msg != WM_PAINT) return DefWindowProc(h, m);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, ps);
    TRect r;
    GetClientRect(h, r);
    // Halves round down, so the right and bottom quadrants take the odd pixel: a 50 x 3 window
    // splits at column 25 and row 1, leaving one row above and two below.
    const int32_t mx = r.Right / 2, my = r.Bottom / 2;
    const COLORREF c[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    const TRect q[4] = {
        {0, 0, mx, my}, {mx, 0, r.Right, my}, {0, my, mx, r.Bottom}, {mx, my, r.Right, r.Bottom}};
    for (int i = 0; i < 4; ++i) {
      HBRUSH b = CreateSolidBrush(c[i]);
      FillRect(dc, q[i], b);
      DeleteObject(b);
    }
    EndPaint(h, ps);
  };
  return CreateWindowEx(p);
}

class HeadlessTest : public ::testing::Test {
protected:
  void SetUp() override { B = &Install(); }
  void TearDown() override {
    // Install() refuses to replace a backend that still has windows, so one left open here would
    // make the next SetUp throw.
    for (HWND h : GetTopLevelWindows()) DestroyWindow(h);
  }
  THeadlessBackend* B = nullptr;
};

TEST_F(HeadlessTest, WindowPngHoldsExactlyThePaintedPattern) {
  HWND w = Checker(Bounds(10, 10, 4, 2));
  B->ProcessMessages();
  // At 4 x 2 each quadrant is 2 x 1 pixels: the first row reads red, red, green, green and the
  // second blue, blue, white, white.
  const Codecs::TImage img = Codecs::DecodePng(WindowPng(w));
  ASSERT_EQ(img.Width, 4);
  ASSERT_EQ(img.Height, 2);
  // Blue, green, red, alpha per pixel.
  const std::vector<uint8_t> expected = {
      0,   0, 255, 255, 0,   0, 255, 255, 0,   255, 0,   255, 0,   255, 0,   255,
      255, 0, 0,   255, 255, 0, 0,   255, 255, 255, 255, 255, 255, 255, 255, 255,
  };
  EXPECT_EQ(img.Pixels, expected);
}

TEST_F(HeadlessTest, ScreenShowsPresentedTopLevelsByStackingOrder) {
  B->SetScreen(24, 0, 8, 4);
  HWND under = Checker(Bounds(0, 0, 4, 4));
  HWND over = Checker(Bounds(2, 0, 4, 4));
  B->ProcessMessages();
  // The desktop colour is none of the checker's four, so a pixel no window covers can be told from
  // a painted one. The windows span columns 0 to 5, which leaves column 7 bare.
  TWindowImage s = B->ScreenImage(0x010101);
  EXPECT_EQ(s.At(1, 0), 0xFF0000u); // under's red quadrant
  EXPECT_EQ(s.At(2, 0), 0xFF0000u); // over's red quadrant covers under's green one
  // Column 5 is the upper window's own column 3, in its white quadrant.
  EXPECT_EQ(s.At(5, 3), 0xFFFFFFu);
  EXPECT_EQ(s.At(7, 0), 0x010101u); // the desktop
  // The flags make the zero position and size ignored; only the stacking order changes.
  SetWindowPos(under, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  B->ProcessMessages();
  EXPECT_EQ(B->ScreenImage().At(2, 0), 0x00FF00u);
  const TTopLevelState* st = B->TopLevelState(over);
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->ZIndex, 0);
}

TEST_F(HeadlessTest, ResizingATopLevelKeepsTheSharedPixels) {
  HWND w = Checker(Bounds(0, 0, 4, 4));
  B->ProcessMessages();
  SetWindowPos(w, nullptr, 0, 0, 6, 6, SWP_NOMOVE | SWP_NOZORDER);
  // Read before any repaint, so this is the old picture carried over. After messages run, the 6 x
  // 6 checker splits at 3 and its far corner is white.
  EXPECT_EQ(CaptureWindow(w).At(0, 0), 0xFF0000u);
  B->ProcessMessages();
  EXPECT_EQ(CaptureWindow(w).At(5, 5), 0xFFFFFFu);
  EXPECT_EQ(B->PresentedImage(w), CaptureWindow(w));
}

TEST_F(HeadlessTest, APresentShowsExactlyItsRectanglesOfAnyWidth) {
  // Rows are copied in blocks and a remainder: widths about the blocks' ends, at an odd
  // column, each over a window whose pixels were drawn but not presented.
  HWND w = Checker(Bounds(0, 0, 50, 3));
  B->ProcessMessages();
  for (int32_t Width : {1, 3, 4, 15, 16, 17, 31, 32, 33, 47}) {
    SCOPED_TRACE(Width);
    // Repainting and presenting the checker undoes the blue left by the previous width, so each
    // turn starts from the same picture.
    InvalidateRect(w, nullptr, false);
    B->ProcessMessages();
    const TWindowImage before = B->PresentedImage(w);
    HDC dc = GetDC(w);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, TRect(0, 0, 50, 3), blue);
    DeleteObject(blue);
    ReleaseDC(w, dc);
    // Right and bottom are exclusive: width 1 covers just the pixel at column 1, row 1, and width
    // 47 ends at column 47, inside the window.
    const TRect r{1, 1, 1 + Width, 2};
    B->Present(w, {r});
    const TWindowImage shown = B->PresentedImage(w);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 50; ++x)
        ASSERT_EQ(shown.At(x, y), r.Contains({x, y}) ? 0x0000FFu : before.At(x, y))
            << x << ", " << y;
  }
}

TEST_F(HeadlessTest, APresentLogNobodyTakesStaysBounded) {
  HWND w = Checker(Bounds(0, 0, 4, 4));
  B->ProcessMessages();
  (void)B->TakePresented();
  const TRect last{0, 0, 1, 1};
  const size_t presents = THeadlessBackend::PresentLogLimit + 10;
  // One present fewer than the total, since the last is made apart with a rectangle of its own
  // that marks it as the newest.
  for (size_t i = 0; i + 1 < presents; ++i) {
    InvalidateRect(w, nullptr, false);
    B->ProcessMessages();
  }
  InvalidateRect(w, &last, false);
  B->ProcessMessages();
  const auto log = B->TakePresented();
  EXPECT_LE(log.size(), THeadlessBackend::PresentLogLimit);
  // Old entries may be dropped in bulk, but more than half the limit must remain and the newest
  // must be last.
  EXPECT_GT(log.size(), THeadlessBackend::PresentLogLimit / 2);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().first, w);
  EXPECT_EQ(log.back().second, std::vector<TRect>{last});
}

TEST_F(HeadlessTest, ANewBackendCannotReplaceOneWithWindows) {
  HWND w = Checker(Bounds(0, 0, 4, 4));
  EXPECT_THROW(Install(), EInvalidOperation);
  EXPECT_TRUE(IsWindow(w));
}

TEST(HeadlessChoice, EnvironmentPicksTheBackendByName) {
  for (HWND h : GetTopLevelWindows()) DestroyWindow(h);
  Register();
  // The environment is consulted only when no backend is set, so the current one is dropped before
  // each new choice.
  SetBackend(nullptr);
  ::setenv("QUOREL_BACKEND", "headless", 1);
  EXPECT_NE(dynamic_cast<THeadlessBackend*>(&Backend()), nullptr);
  SetBackend(nullptr);
  ::setenv("QUOREL_BACKEND", "nonesuch", 1);
  EXPECT_THROW((void)Backend(), EInvalidOperation);
  ::unsetenv("QUOREL_BACKEND");
  // The failed choice left no backend set, so this call chooses afresh, now without the variable.
  EXPECT_NE(dynamic_cast<THeadlessBackend*>(&Backend()), nullptr);
}

} // namespace
} // namespace Platform::Headless
