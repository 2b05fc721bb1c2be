// SDL windows follow the window system's top-level windows, show exactly the damage, and
// what the desktop does to them reaches the window system.

#include "SdlTestSupport.h"

namespace Platform::Sdl::Testing {
namespace {

using SdlWindows = SdlTest;

// The SDL window comes with the first show and goes with DestroyWindow. In between, the same
// SDL_Window takes the new title and bounds, and hiding it leaves it in existence, which is why s
// can still be queried after SW_HIDE.
TEST_F(SdlWindows, FollowTheirTopLevelWindow) {
  HWND w = Make(nullptr, Bounds(30, 40, 200, 100), 0x102030, false);
  EXPECT_EQ(B->WindowOf(w), nullptr) << "no SDL window before the first show";

  ShowWindow(w, SW_SHOW);
  SDL_Window* s = B->WindowOf(w);
  ASSERT_NE(s, nullptr);
  int x, y, cw, ch;
  SDL_GetWindowPosition(s, &x, &y);
  SDL_GetWindowSize(s, &cw, &ch);
  EXPECT_EQ(Bounds(x, y, cw, ch), Bounds(30, 40, 200, 100));
  EXPECT_TRUE(SDL_GetWindowFlags(s) & SDL_WINDOW_SHOWN);
  EXPECT_STREQ(SDL_GetWindowTitle(s), "window");

  SetWindowText(w, "Caption");
  MoveWindow(w, 50, 60, 120, 80, true);
  SDL_GetWindowPosition(s, &x, &y);
  SDL_GetWindowSize(s, &cw, &ch);
  EXPECT_EQ(Bounds(x, y, cw, ch), Bounds(50, 60, 120, 80));
  EXPECT_STREQ(SDL_GetWindowTitle(s), "Caption");

  ShowWindow(w, SW_HIDE);
  EXPECT_FALSE(SDL_GetWindowFlags(s) & SDL_WINDOW_SHOWN);
  DestroyWindow(w);
  // Asks the backend and does not touch s, which points to a destroyed SDL window by now.
  EXPECT_EQ(B->WindowOf(w), nullptr);
}

// A popup loses its frame unless it also has a caption, while style 0 keeps one; WS_THICKFRAME is
// what makes the frame resizable.
TEST_F(SdlWindows, FrameFollowsTheStyle) {
  struct {
    DWORD Style;
    bool Borderless, Resizable;
  } cases[] = {
      {0, false, false},
      {WS_POPUP, true, false},
      {WS_POPUP | WS_CAPTION, false, false},
      {WS_POPUP | WS_CAPTION | WS_THICKFRAME, false, true},
  };
  for (auto& c : cases) {
    HWND w = Make(nullptr, Bounds(0, 0, 10, 10), 0, true, c.Style);
    const Uint32 f = SDL_GetWindowFlags(B->WindowOf(w));
    EXPECT_EQ((f & SDL_WINDOW_BORDERLESS) != 0, c.Borderless) << std::hex << c.Style;
    EXPECT_EQ((f & SDL_WINDOW_RESIZABLE) != 0, c.Resizable) << std::hex << c.Style;
    DestroyWindow(w);
  }
}

TEST_F(SdlWindows, PresentCopiesOnlyTheDamage) {
  HWND w = Make(nullptr, Bounds(0, 0, 60, 40), 0x336699);
  Pump();
  EXPECT_EQ(Shown(w, 0, 0), 0x336699u);
  EXPECT_EQ(Shown(w, 59, 39), 0x336699u);

  // Mark what the surface holds, then repaint one rectangle in another colour: only that
  // rectangle may change on the surface.
  SDL_Surface* s = SDL_GetWindowSurface(B->WindowOf(w));
  // Written straight to the surface, without the window system knowing, so any pixel copied again
  // outside the damage shows up as a lost 0x010203.
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 1, 2, 3));
  // The paint handler fills the whole client area with this colour, so what holds the change to
  // the rectangle is the invalid region and not the handler.
  Colours[w] = 0xFF8000;
  const TRect r = Rect(10, 5, 30, 25);
  InvalidateRect(w, &r, false);
  Pump();
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 60; ++x)
      ASSERT_EQ(Shown(w, x, y), r.Contains({x, y}) ? 0xFF8000u : 0x010203u) << x << "," << y;
}

TEST_F(SdlWindows, ADesktopResizeResizesTheWindowAndPaintsTheNewPart) {
  HWND w = Make(nullptr, Bounds(10, 10, 50, 30), 0x00FF00);
  Pump();
  // The test pushes no window event here; the new size has to reach the window system from this
  // SDL call by way of Pump.
  SDL_SetWindowSize(B->WindowOf(w), 80, 40); // as a window manager would
  Pump();
  TRect r;
  GetWindowRect(w, r);
  EXPECT_EQ(r, Bounds(10, 10, 80, 40));
  // The last pixel of the grown window, outside the former 50 by 30, so it has the colour only if
  // the new part was painted.
  EXPECT_EQ(Shown(w, 79, 39), 0x00FF00u);
  ASSERT_FALSE(Only({WM_SIZE}).empty());
  EXPECT_EQ(Only({WM_SIZE}).back().LParam, MakeLParam(80, 40));
}

TEST_F(SdlWindows, AResizeTheWindowRefusesSendsTheDesktopWindowBack) {
  HWND w = Make(nullptr, Bounds(10, 10, 50, 30), 0x00FF00);
  // Makes the window procedure cut cx down to 60 in WM_WINDOWPOSCHANGING. The requested 100
  // therefore ends as 60, neither the wish nor the old 50, and the SDL window has to be set to the
  // same width.
  MaxWidth[w] = 60;
  Pump();
  SDL_SetWindowSize(B->WindowOf(w), 100, 30);
  Pump();
  TRect r;
  GetWindowRect(w, r);
  EXPECT_EQ(r.Width(), 60);
  int cw, ch;
  SDL_GetWindowSize(B->WindowOf(w), &cw, &ch);
  EXPECT_EQ(cw, 60);
}

TEST_F(SdlWindows, ADesktopMoveMovesTheWindow) {
  HWND w = Make(nullptr, Bounds(10, 10, 50, 30), 0);
  Pump();
  SDL_SetWindowPosition(B->WindowOf(w), 200, 150);
  // The pushed event leaves its data fields at zero, so the position (200, 150) expected below is
  // not taken from them.
  PushWindowEvent(w, SDL_WINDOWEVENT_MOVED);
  Pump();
  TRect r;
  GetWindowRect(w, r);
  EXPECT_EQ(r, Bounds(200, 150, 50, 30));
}

// The request is logged once and then handed to DefWindowProc, which destroys the window and with
// it the SDL window.
TEST_F(SdlWindows, TheCloseRequestIsWMClose) {
  HWND w = Make(nullptr, Bounds(0, 0, 20, 20), 0);
  Pump();
  PushWindowEvent(w, SDL_WINDOWEVENT_CLOSE);
  Pump();
  EXPECT_EQ(Only({WM_CLOSE}).size(), 1u);
  EXPECT_FALSE(IsWindow(w)) << "the default handling destroys the window";
  EXPECT_EQ(B->WindowOf(w), nullptr);
}

// The pointer in the lower of two overlapping windows, where they overlap, means the
// desktop has that one on top.
TEST_F(SdlWindows, ThePointerInAWindowBelowRaisesItWhereTheyOverlap) {
  // The windows share x from 50 to 100, and the one created later starts on top. A pointer at (20,
  // 20) is in the lower window alone, whereas (70, 20) is within both.
  HWND lower = Make(nullptr, Bounds(0, 0, 100, 100), 0x0000FF);
  HWND upper = Make(nullptr, Bounds(50, 0, 100, 100), 0xFF0000);
  Pump();
  PushMotion(lower, 20, 20); // outside the overlap: proves nothing
  Pump();
  EXPECT_EQ(GetTopLevelWindows().back(), upper);
  PushMotion(lower, 70, 20);
  Pump();
  EXPECT_EQ(GetTopLevelWindows().back(), lower);
  EXPECT_EQ(WindowFromPoint({70, 20}), lower);
}

TEST_F(SdlWindows, TimersRunOnRealTime) {
  HWND w = Make(nullptr, Bounds(0, 0, 10, 10), 0);
  // Taken before the timer is set, so that the time measured at the end cannot come out shorter
  // than the 15 ms interval.
  const uint64_t start = B->Now();
  SetTimer(w, 7, 15);
  TMsg m;
  // Other messages, such as the first paint, may come first and are dispatched as usual. The loop
  // leaves the WM_TIMER in m, whose wParam is the timer's id.
  do {
    ASSERT_TRUE(GetMessage(m));
    DispatchMessage(m);
  } while (m.message != WM_TIMER);
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_GE(B->Now(), start + 15);
}

TEST_F(SdlWindows, AWaitEndsWithInput) {
  HWND w = Make(nullptr, Bounds(0, 0, 10, 10), 0);
  Pump();
  PushButton(w, true, SDL_BUTTON_LEFT, 5, 5);
  // With the largest value as deadline the wait has no practical end of its own, so the test would
  // hang if the queued button press did not end it.
  B->WaitForEvent(UINT64_MAX); // returns, as input is there
  Pump();
  EXPECT_EQ(Only({WM_LBUTTONDOWN}).size(), 1u);
  B->WaitForEvent(B->Now()); // a deadline already passed does not wait
}

TEST_F(SdlWindows, ScreenCapsComeFromTheDesktopMode) {
  SDL_DisplayMode mode;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
  // A null window gives the device context of the screen, whose size and depth are compared with
  // SDL's desktop mode; it has to be released at the end.
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format)));
  EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 0);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), mode.w);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), mode.h);
  ReleaseDC(nullptr, dc);
}

TEST_F(SdlWindows, NoCursorHidesThePointer) {
  SetCursor(nullptr);
  // SDL_QUERY reads the pointer's visibility without changing it.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  SetCursor(LoadCursor(nullptr, IDC_HAND));
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_EQ(B->Cursor(), scHand);
}

} // namespace
} // namespace Platform::Sdl::Testing
