// Clipping, lazy paint, erasing, and the from-scratch repaint.

#include "WindowTestSupport.h"

namespace Platform::Testing {
namespace {

using PaintTest = WindowTest;

constexpr uint32_t Red = Px(255, 0, 0), Green = Px(0, 255, 0), Blue = Px(0, 0, 255),
                   Grey = Px(128, 128, 128);

TEST_F(PaintTest, ChildrenClipTheirParentAndHigherSiblingsClipLowerOnes) {
  HWND top = Make(nullptr, Bounds(100, 100, 40, 30), Grey);
  // low covers columns 5 to 24 and rows 5 to 14 of top, high columns 15 to 34 and rows 8 to 17.
  // They share columns 15 to 24 and rows 8 to 14, and the points sampled below sit at the corners
  // of these areas.
  HWND low = Make(top, Bounds(5, 5, 20, 10), Red);
  HWND high = Make(top, Bounds(15, 8, 20, 10), Green);
  Process();
  // The parent and the lower sibling repaint everything, after the higher one painted.
  InvalidateRect(top, nullptr, false);
  InvalidateRect(low, nullptr, false);
  Process();
  const TWindowImage img = CaptureWindow(top);
  EXPECT_EQ(img.At(0, 0), Grey);
  EXPECT_EQ(img.At(5, 5), Red);
  EXPECT_EQ(img.At(14, 14), Red);
  EXPECT_EQ(img.At(15, 8), Green);  // overlap: the higher sibling
  EXPECT_EQ(img.At(24, 14), Green); // overlap
  EXPECT_EQ(img.At(34, 17), Green);
  EXPECT_EQ(img.At(35, 18), Grey);
  // The region is in low's own client coordinates. high starts at (15, 8) and low at (5, 5), so
  // the piece taken away starts at (10, 3) and runs to low's corner (20, 10).
  EXPECT_EQ(GetVisibleRegion(low), TRegion(TRect(0, 0, 20, 10)).Subtract(TRect(10, 3, 20, 10)));
  // A child sticking out of its parent is cut at the parent's edge.
  HWND out = Make(high, Bounds(15, 5, 20, 20), Blue);
  Process();
  // out starts at (15, 5) inside high, which is 20 by 10, so 20 - 15 = 5 columns and 10 - 5 = 5
  // rows are left.
  EXPECT_EQ(GetVisibleRegion(out), TRegion(TRect(0, 0, 5, 5)));
  // Unclipped, out would reach from column 30 to 49 of top and colour this point, one column past
  // high's edge.
  EXPECT_EQ(CaptureWindow(top).At(35, 17), Grey);
  (void)out;
}

TEST_F(PaintTest, PaintIsLazyAndInvalidationsMerge) {
  HWND top = Make(nullptr, Bounds(0, 0, 50, 50), Grey);
  Process();
  // The window's first paint is over. Emptying both the log and the paint record leaves just what
  // the two invalidations cause.
  Log.clear();
  (void)Painted();
  const TRect a{0, 0, 10, 10}, b{5, 5, 20, 20};
  InvalidateRect(top, &a, false);
  InvalidateRect(top, &b, false);
  EXPECT_EQ(Count(top, WM_PAINT), 0);
  // The exact union is kept, not its bounding box: (15, 0) lies in neither rectangle and stays
  // out.
  EXPECT_EQ(GetUpdateRegion(top), TRegion(a).Union(b));
  Process();
  EXPECT_EQ(Count(top, WM_PAINT), 1);
  EXPECT_EQ(Painted()[top], TRegion(a).Union(b));
  EXPECT_TRUE(GetUpdateRegion(top).IsEmpty());
}

TEST_F(PaintTest, ValidatedAreasAreNotPainted) {
  HWND top = Make(nullptr, Bounds(0, 0, 50, 50), Grey);
  Process();
  (void)Painted();
  InvalidateRect(top, nullptr, false);
  const TRect left{0, 0, 25, 50};
  // Taking columns 0 to 24 out of the full update region leaves 25 to 49 to paint.
  ValidateRect(top, &left);
  Process();
  EXPECT_EQ(Painted()[top], TRegion(TRect(25, 0, 50, 50)));
  InvalidateRect(top, nullptr, false);
  ValidateRect(top, nullptr);
  // Clearing after the invalidation loses nothing, because a WM_PAINT could come from Process at
  // the earliest.
  Log.clear();
  Process();
  EXPECT_EQ(Count(top, WM_PAINT), 0);
}

TEST_F(PaintTest, EraseComesFirstOnlyWhenAskedFor) {
  HWND top = Make(nullptr, Bounds(0, 0, 10, 10), Grey);
  Process();
  Log.clear();
  InvalidateRect(top, nullptr, false);
  Process();
  EXPECT_EQ(MessagesOf(top, {WM_ERASEBKGND, WM_PAINT}), std::vector<UINT>{WM_PAINT});
  Log.clear();
  InvalidateRect(top, nullptr, true);
  Process();
  // The handler logs a message on arrival, and the erase is sent while WM_PAINT is being handled,
  // from BeginPaint. It therefore stands second in the log, yet runs before the fill.
  EXPECT_EQ(MessagesOf(top, {WM_ERASEBKGND, WM_PAINT}),
            (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
}

TEST_F(PaintTest, UpdateWindowPaintsNowAndHiddenWindowsWait) {
  HWND top = Make(nullptr, Bounds(0, 0, 10, 10), Grey);
  HWND hidden = Make(top, Bounds(0, 0, 5, 5), Red, false);
  Process();
  Log.clear();
  InvalidateRect(top, nullptr, false);
  InvalidateRect(hidden, nullptr, false);
  // Paints top without running the message loop. The hidden child keeps its request, which even
  // the following Process does not serve.
  UpdateWindow(top);
  EXPECT_EQ(Count(top, WM_PAINT), 1);
  Process();
  EXPECT_EQ(Count(hidden, WM_PAINT), 0);
  ShowWindow(hidden, SW_SHOW);
  Process();
  // The count was still zero before ShowWindow, so this one paint comes from showing the window.
  EXPECT_EQ(Count(hidden, WM_PAINT), 1);
}

TEST_F(PaintTest, InvalidatingWhilePaintingPaintsInTheNextPass) {
  int paints = 0;
  TCreateParams p;
  p.Bounds = Bounds(0, 0, 10, 10);
  p.Style = WS_VISIBLE;
  // Make's handler cannot invalidate in the middle of a paint, so this window brings its own.
  p.Proc = [&](HWND h, TMessage& m) {
    if (m.Msg != WM_PAINT) return DefWindowProc(h, m);
    PAINTSTRUCT ps;
    BeginPaint(h, ps);
    // The first paint asks for one more; the request must be neither lost nor merged
    // into the paint under way.
    if (++paints == 1) InvalidateRect(h, nullptr, false);
    EndPaint(h, ps);
  };
  HWND w = CreateWindowEx(p);
  Process();
  // One paint for the new window and one for the request made inside it. The second asks for
  // nothing, which ends the chain.
  EXPECT_EQ(paints, 2);
  EXPECT_TRUE(GetUpdateRegion(w).IsEmpty());
}

TEST_F(PaintTest, PresentsExactlyThePaintedArea) {
  HWND top = Make(nullptr, Bounds(0, 0, 30, 30), Grey);
  Process();
  (void)Backend->TakePresented();
  const TRect r{3, 4, 9, 12};
  InvalidateRect(top, &r, false);
  Process();
  auto shown = Backend->TakePresented();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, top);
  // The 6 by 8 rectangle arrives as it was invalidated, neither widened to the window nor split.
  EXPECT_EQ(shown[0].second, std::vector<TRect>{r});
  // The presented picture is whole although the last update was partial: earlier presentations
  // still count.
  EXPECT_EQ(Backend->PresentedImage(top), CaptureWindow(top));
}

TEST_F(PaintTest, ScreenDeviceContextAnswersTheConfiguredScreen) {
  Backend->SetScreen(8, 256, 1024, 768);
  // A null window stands for the screen, and the release below has to name the same null.
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 8);
  EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 256);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1024);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 768);
  ReleaseDC(nullptr, dc);
}

// The from-scratch repaint sees stale pixels: a window that paints nothing where a child
// used to be keeps the child's pixels on screen but not in the fresh image.
TEST_F(PaintTest, FromScratchRepaintExposesWhatWasNotRepainted) {
  TCreateParams p;
  p.Bounds = Bounds(0, 0, 20, 20);
  p.Style = WS_VISIBLE;
  HWND top = CreateWindowEx(p); // paints nothing at all
  HWND child = Make(top, Bounds(0, 0, 5, 5), Red);
  Process();
  // While the child lives, the fresh image shows its red too, so the later difference is due to
  // its destruction.
  EXPECT_EQ(RenderFromScratch(top, 0).At(0, 0), Red);
  DestroyWindow(child);
  Process();
  EXPECT_NE(RenderFromScratch(top, 0), CaptureWindow(top));
  EXPECT_EQ(CaptureWindow(top).At(0, 0), Red);
}

TEST_F(PaintTest, FromScratchRepaintLeavesTheRealStateAlone) {
  HWND top = Make(nullptr, Bounds(0, 0, 20, 20), Grey);
  HWND child = Make(top, Bounds(2, 2, 5, 5), Red);
  Process();
  const TRect r{0, 0, 3, 3};
  // Left pending on purpose, with no Process after it: the from-scratch repaint must neither use
  // up this region nor record its own painting.
  InvalidateRect(child, &r, true);
  const TWindowImage before = CaptureWindow(top);
  (void)Painted();
  const TWindowImage fresh = RenderFromScratch(top, 0x123456);
  EXPECT_EQ(fresh.At(2, 2), Red);
  EXPECT_EQ(fresh.At(0, 0), Grey);
  EXPECT_EQ(CaptureWindow(top), before);
  EXPECT_EQ(GetUpdateRegion(child), TRegion(r));
  EXPECT_TRUE(Painted().empty());
}

} // namespace
} // namespace Platform::Testing
