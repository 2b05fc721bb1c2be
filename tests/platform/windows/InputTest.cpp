// Hit testing through transparent windows, mouse routing, capture, hover, cursors and
// message boxes, all through injected input.

#include "WindowTestSupport.h"

namespace Platform::Testing {
namespace {

// Drives injected mouse, keyboard and message box input through a small window tree and checks
// which window each message reaches. A form holds two overlapping siblings, and a test injects
// input through Backend, calls Process to have it delivered, then reads the shared Log or the
// hover, focus and capture state. HitCodes sets what a window answers to a hit test, so a test can
// make one transparent without changing the tree. Positions given to Backend are screen
// coordinates, while a child's bounds are relative to the form at (100, 100).
class InputTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    top = Make(nullptr, Bounds(100, 100, 100, 100), 0);
    low = Make(top, Bounds(10, 10, 50, 50), 0);
    // Created after low, so it stands above it. On screen low covers 110 to 160 and high 130 to
    // 180 both ways, which puts (145, 145) in both and (115, 115) in low alone.
    high = Make(top, Bounds(30, 30, 50, 50), 0);
    Process();
    // Drops what creating and first processing the windows logged, so tests can compare whole
    // message sequences.
    Log.clear();
  }
  // Relies on the mouse message numbers being contiguous from WM_MOUSEMOVE to WM_MBUTTONDBLCLK.
  // The CM_ enter and leave messages fall outside that range and are filtered separately where
  // needed.
  [[nodiscard]] std::vector<TLogEntry> Mouse() const {
    std::vector<TLogEntry> r;
    for (auto& e : Log)
      if (e.Msg >= WM_MOUSEMOVE && e.Msg <= WM_MBUTTONDBLCLK) r.push_back(e);
    return r;
  }
  HWND top = nullptr, low = nullptr, high = nullptr;
};

TEST_F(InputTest, HitTestWalksFromTheTopAndTransparentPassesDown) {
  struct TCase {
    LRESULT High, Low;
    HWND Expected;
  } cases[] = {
      {HTCLIENT, HTCLIENT, nullptr /*high*/},
      {HTTRANSPARENT, HTCLIENT, nullptr /*low*/},
      {HTTRANSPARENT, HTTRANSPARENT, nullptr /*top*/},
  };
  cases[0].Expected = high;
  cases[1].Expected = low;
  cases[2].Expected = top;
  for (auto& c : cases) {
    HitCodes[high] = c.High;
    HitCodes[low] = c.Low;
    const THitTestResult r = HitTest({145, 145}); // inside both children
    EXPECT_EQ(r.Window, c.Expected);
    EXPECT_EQ(r.HitCode, HTCLIENT);
  }
  // Both children are still transparent from the last case, so the form answers: 145 - 100 gives
  // 45 on each axis.
  const THitTestResult r = HitTest({145, 145});
  EXPECT_EQ(r.ClientPoint, TPoint(45, 45));
  HitCodes[top] = HTTRANSPARENT;
  EXPECT_EQ(HitTest({145, 145}).Window, nullptr);
  EXPECT_EQ(HitTest({50, 50}).Window, nullptr); // off every window
}

TEST_F(InputTest, MouseMessagesGoToTheHitWindowInClientCoordinates) {
  HitCodes[high] = HTTRANSPARENT;
  Backend->Click({145, 146});
  Process();
  auto m = Mouse();
  ASSERT_EQ(m.size(), 3u);
  for (auto& e : m) EXPECT_EQ(e.Window, low);
  EXPECT_EQ(m[0].Msg, UINT{WM_MOUSEMOVE});
  EXPECT_EQ(m[1].Msg, UINT{WM_LBUTTONDOWN});
  // low starts at (110, 110) on screen, so (145, 146) becomes (35, 36).
  EXPECT_EQ(LParamToPoint(m[1].LParam), TPoint(35, 36));
  EXPECT_EQ(m[1].WParam & MK_LBUTTON, MK_LBUTTON);
  EXPECT_EQ(m[2].Msg, UINT{WM_LBUTTONUP});
}

TEST_F(InputTest, DisabledWindowsPassTheMouseToTheirParentAndDisabledTopsTakeNothing) {
  EnableWindow(high, false);
  // The point falls to low, the sibling beneath, because it also covers (145, 145).
  EXPECT_EQ(WindowFromPoint({145, 145}), low);
  // low itself is still enabled here, yet disabling the form above it in the tree is enough to
  // keep the whole click out of the log.
  EnableWindow(top, false);
  Backend->Click({145, 145});
  Process();
  EXPECT_TRUE(Mouse().empty());
}

TEST_F(InputTest, CaptureKeepsTheMouseWhileDraggingOut) {
  TCreateParams p;
  p.Parent = top;
  p.Bounds = Bounds(0, 0, 20, 20);
  p.Style = WS_VISIBLE;
  std::vector<std::pair<UINT, TPoint>> seen;
  p.Proc = [&](HWND h, TMessage& m) {
    if (m.Msg >= WM_MOUSEMOVE && m.Msg <= WM_LBUTTONUP)
      seen.push_back({m.Msg, LParamToPoint(m.LParam)});
    if (m.Msg == WM_CAPTURECHANGED) seen.push_back({m.Msg, {}});
    if (m.Msg == WM_LBUTTONDOWN) SetCapture(h);
    // The release is recorded above before the capture is given up, so WM_CAPTURECHANGED comes
    // last in seen.
    if (m.Msg == WM_LBUTTONUP) ReleaseCapture();
    DefWindowProc(h, m);
  };
  HWND grab = CreateWindowEx(p);
  Process();
  Backend->MoveMouse({105, 105});
  Backend->PressButton();
  Backend->MoveMouse({300, 90}); // off the control and off the form
  Backend->ReleaseButton();
  Backend->MoveMouse({300, 95});
  Process();
  // The window's corner is at (100, 100), so (300, 90) arrives as (200, -10); coordinates must
  // survive as signed values. The final move to (300, 95) is absent, since capture has ended and
  // the point is off the window.
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, TPoint>>{{WM_MOUSEMOVE, {5, 5}},
                                                        {WM_LBUTTONDOWN, {5, 5}},
                                                        {WM_MOUSEMOVE, {200, -10}},
                                                        {WM_LBUTTONUP, {200, -10}},
                                                        {WM_CAPTURECHANGED, {}}}));
  EXPECT_EQ(GetCapture(), nullptr);
  (void)grab;
}

TEST_F(InputTest, DoubleClickNeedsTheClassStyleTimeAndPlace) {
  Backend->Click({145, 145});
  Backend->Click({146, 145});
  Process();
  // The second press, one pixel away, still pairs with the first. This gap makes the third a plain
  // press although it lands on the same spot.
  Backend->Advance(600);
  Backend->Click({146, 145});
  Process();
  std::vector<UINT> downs;
  for (auto& e : Mouse())
    if (e.Msg == WM_LBUTTONDOWN || e.Msg == WM_LBUTTONDBLCLK) downs.push_back(e.Msg);
  EXPECT_EQ(downs, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

TEST_F(InputTest, EnterAndLeaveFollowTheMouse) {
  Backend->MoveMouse({115, 115});
  Process();
  EXPECT_EQ(GetHoverWindow(), low);
  Backend->MoveMouse({145, 145});
  Process();
  Backend->MoveMouse({10, 10});
  Process();
  std::vector<std::pair<HWND, UINT>> hover;
  for (auto& e : Log)
    if (e.Msg == CM_MOUSEENTER || e.Msg == CM_MOUSELEAVE) hover.push_back({e.Window, e.Msg});
  // The old window hears of the leave before the new one hears of the enter. The form gets
  // neither, because only the window directly under the mouse counts as hovered.
  EXPECT_EQ(hover, (std::vector<std::pair<HWND, UINT>>{{low, CM_MOUSEENTER},
                                                       {low, CM_MOUSELEAVE},
                                                       {high, CM_MOUSEENTER},
                                                       {high, CM_MOUSELEAVE}}));
  EXPECT_EQ(GetHoverWindow(), nullptr);
}

// A move and a press queued together: the control hears of the mouse coming in first.
TEST_F(InputTest, EnterComesBeforeAPressMadeOnArrival) {
  Backend->Click({145, 145});
  Process();
  std::vector<std::pair<HWND, UINT>> seen;
  for (auto& e : Log)
    if (e.Window == high && (e.Msg == CM_MOUSEENTER || e.Msg == WM_LBUTTONDOWN))
      seen.push_back({e.Window, e.Msg});
  EXPECT_EQ(seen, (std::vector<std::pair<HWND, UINT>>{{high, CM_MOUSEENTER},
                                                      {high, WM_LBUTTONDOWN}}));
}

TEST_F(InputTest, EnterAndLeaveWhenWindowsAppearAndVanishUnderAStillMouse) {
  Backend->MoveMouse({185, 185}); // over the form only
  Process();
  ASSERT_EQ(GetHoverWindow(), top);
  Log.clear();
  // Covers 180 to 190 on screen, under the resting mouse; high ends just short of 180. Process has
  // to notice the change with no new move injected.
  HWND popup = Make(top, Bounds(80, 80, 10, 10), 0);
  Process();
  EXPECT_EQ(GetHoverWindow(), popup);
  DestroyWindow(popup);
  Process();
  EXPECT_EQ(GetHoverWindow(), top);
  ShowWindow(high, SW_HIDE);
  MoveWindow(low, 80, 80, 10, 10, true);
  Process();
  EXPECT_EQ(GetHoverWindow(), low);
  std::vector<std::pair<HWND, UINT>> hover;
  for (auto& e : Log)
    if (e.Msg == CM_MOUSEENTER || e.Msg == CM_MOUSELEAVE) hover.push_back({e.Window, e.Msg});
  // popup has no leave entry: it was destroyed while hovered, and the next entry is the form being
  // entered again.
  EXPECT_EQ(hover, (std::vector<std::pair<HWND, UINT>>{{top, CM_MOUSELEAVE},
                                                       {popup, CM_MOUSEENTER},
                                                       {top, CM_MOUSEENTER},
                                                       {top, CM_MOUSELEAVE},
                                                       {low, CM_MOUSEENTER}}));
}

TEST_F(InputTest, KeysGoToTheFocusWindow) {
  SetFocus(low);
  Backend->KeyDown(VK_SHIFT);
  Backend->TypeChar('a');
  Process();
  EXPECT_EQ(MessagesOf(low, {WM_SETFOCUS, WM_KEYDOWN, WM_CHAR}),
            (std::vector<UINT>{WM_SETFOCUS, WM_KEYDOWN, WM_CHAR}));
  // The high bit means the key is down, and no release of Shift was injected.
  EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
  ShowWindow(low, SW_HIDE); // a hidden window loses the focus
  // Checked without Process, so hiding must drop the focus at once.
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(Count(low, WM_KILLFOCUS), 1);
}

TEST_F(InputTest, CursorsAreSystemShapesAndTheBackendRecordsThem) {
  HCURSOR app = LoadCursor(nullptr, IDC_APPSTARTING);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(LoadCursor(nullptr, 12345), nullptr);
  SetCursor(app);
  EXPECT_EQ(Backend->Cursor(), scAppStarting);
  EXPECT_EQ(GetCursor(), app);
  // Moving over a window without a cursor of its own shows the arrow.
  Backend->MoveMouse({150, 150});
  Process();
  EXPECT_EQ(Backend->Cursor(), scArrow);
}

TEST_F(InputTest, MessageBoxesAreRecordedAndAnswered) {
  // With no answer queued, a yes/no box returns IDYES; a queued answer is used by the next box.
  // Both calls are recorded.
  EXPECT_EQ(MessageBox(top, "Text", "Caption", MB_YESNO), IDYES);
  Backend->QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(MessageBox(nullptr, "Again", "C", MB_YESNO | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(Backend->MessageBoxes().size(), 2u);
  EXPECT_EQ(Backend->MessageBoxes()[1].Text, "Again");
  EXPECT_EQ(Backend->MessageBoxes()[1].Flags, UINT{MB_YESNO | MB_ICONQUESTION});
}

} // namespace
} // namespace Platform::Testing
