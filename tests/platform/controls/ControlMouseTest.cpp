// The mouse through the real input path: clicks, capture, csLButtonDown, hover,
// transparent hits and controls freed by their own handlers.

#include "ControlTestSupport.h"

#include "platform/controls/Menus.h"

namespace Platform::Testing {
namespace {

// Two overlapping probes on the form: low covers (10, 10) to (60, 60) and high (30, 30) to (80,
// 80). The one parented later lies on top, so a point in the shared square goes to high unless it
// declines the hit.
class ControlMouseTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    low = new TProbe(Form.get());
    low->SetBounds(10, 10, 50, 50);
    low->SetParent(Form.get());
    high = new TProbe(Form.get());
    high->SetBounds(30, 30, 50, 50);
    high->SetParent(Form.get());
    ShowForm();
  }
  TProbe* low = nullptr;
  TProbe* high = nullptr;
};

TEST_F(ControlMouseTest, ClickReachesTheControlUnderTheMouse) {
  std::vector<std::string> events;
  // The coordinates arrive relative to the control, not to the form or the screen.
  high->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int32_t x, int32_t y) {
    events.push_back("down " + std::to_string(x) + "," + std::to_string(y) +
                     (b == mbLeft && s.Contains(ssLeft) ? " left" : ""));
  };
  high->OnClick = [&](TObject*) { events.push_back("click"); };
  high->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
    events.push_back("up");
  };
  Backend->Click(At(high, 5, 6));
  Process();
  // The click comes before the mouse-up event, so a click handler runs while OnMouseUp is still to
  // come.
  EXPECT_EQ(events, (std::vector<std::string>{"down 5,6 left", "click", "up"}));
}

TEST_F(ControlMouseTest, TransparentControlsPassHitsToWhatLiesBeneath) {
  int lowClicks = 0, highClicks = 0;
  low->OnClick = [&](TObject*) { ++lowClicks; };
  high->OnClick = [&](TObject*) { ++highClicks; };
  // The point is (35, 35) on the form, which is (25, 25) inside low, so low is next in line once
  // high declines.
  high->HitCode = HTTRANSPARENT;
  Backend->Click(At(high, 5, 5)); // over both
  Process();
  EXPECT_EQ(highClicks, 0);
  EXPECT_EQ(lowClicks, 1);
  low->HitCode = HTTRANSPARENT;
  Backend->Click(At(high, 5, 5));
  Process();
  // With both probes transparent the hit falls through them, and the count stays at 1.
  EXPECT_EQ(lowClicks, 1);
}

// The press-drag-release table: state of the control the press went to after each step.
TEST_F(ControlMouseTest, DraggingOutKeepsCaptureAndButtonStateUntilRelease) {
  std::vector<TPoint> moves;
  int clicks = 0;
  high->OnMouseMove = [&](TObject*, TShiftState, int32_t x, int32_t y) { moves.push_back({x, y}); };
  high->OnClick = [&](TObject*) { ++clicks; };
  struct TStep {
    const char* Name;
    std::function<void()> Do;
    bool ButtonDown;
    bool Captured;
  } steps[] = {
      {"press",
       [&] {
         // The move comes before the press, so it is the first entry in moves and the steps that
         // follow add one each.
         Backend->MoveMouse(At(high, 40, 40));
         Backend->PressButton();
       },
       true, true},
      {"leave the control", [&] { Backend->MoveMouse(At(high, 60, 40)); }, true, true},
      {"leave the form",
       [&] {
         Backend->MoveMouse({5, 5});
       },
       true, true},
      {"come back", [&] { Backend->MoveMouse(At(high, 45, 45)); }, true, true},
      {"go out again", [&] { Backend->MoveMouse(At(high, 100, 100)); }, true, true},
      {"release outside", [&] { Backend->ReleaseButton(); }, false, false},
  };
  for (auto& s : steps) {
    s.Do();
    Process();
    EXPECT_EQ(high->ControlState().Contains(csLButtonDown), s.ButtonDown) << s.Name;
    // Capture follows the button: it is taken at the press, survives leaving the control and even
    // the form, and ends with the release.
    EXPECT_EQ(GetCaptureControl() == high, s.Captured) << s.Name;
  }
  EXPECT_EQ(clicks, 0); // released off the control
  EXPECT_EQ(moves.back(), TPoint(100, 100));
  // Index 2 is the third move, after the one before the press and the one off the control. Capture
  // keeps delivering positions there, and they may be negative.
  EXPECT_EQ(moves[2], high->ScreenToClient({5, 5})); // off the form, in client coordinates
}

TEST_F(ControlMouseTest, EnterAndLeaveGoToTheControlUnderTheMouse) {
  std::vector<std::string> seen;
  auto track = [&](TProbe* p, const char* name) {
    // Wraps the procedure the control already has and passes each message on, so that recording
    // does not change how the control behaves.
    p->SetWindowProc([name, &seen, old = p->GetWindowProc()](TMessage& M) {
      if (M.Msg == CM_MOUSEENTER) seen.push_back(std::string("enter ") + name);
      if (M.Msg == CM_MOUSELEAVE) seen.push_back(std::string("leave ") + name);
      old(M);
    });
  };
  track(low, "low");
  track(high, "high");
  Backend->MoveMouse(At(low, 5, 5));
  Process();
  Backend->MoveMouse(At(high, 5, 5));
  Process();
  // A window appearing under the still mouse takes the hover.
  auto* popup = new TProbe(Form.get());
  // Covers the corner of high where the mouse rests, (5, 5) inside it. The popup itself is not
  // tracked, so what shows in the list is high losing the hover.
  popup->SetBounds(high->Left(), high->Top(), 20, 20);
  popup->SetParent(Form.get());
  Process();
  high->SetLeft(high->Left()); // nothing moves: nothing is sent
  // Hiding the popup gives the hover back without a mouse move, which accounts for the second
  // "enter high".
  popup->Hide();
  Process();
  EXPECT_EQ(seen, (std::vector<std::string>{"enter low", "leave low", "enter high", "leave high",
                                            "enter high"}));
}

TEST_F(ControlMouseTest, NonWindowedControlsGetTheirMouseFromTheParent) {
  auto* label = new TLabel(Form.get());
  label->SetAutoSize(false);
  label->SetBounds(100, 100, 30, 20);
  label->SetParent(Form.get());
  int clicks = 0, enters = 0;
  label->OnClick = [&](TObject*) { ++clicks; };
  label->SetWindowProc([&, old = label->GetWindowProc()](TMessage& M) {
    if (M.Msg == CM_MOUSEENTER) ++enters;
    old(M);
  });
  Backend->Click(At(label, 3, 3));
  Process();
  EXPECT_EQ(clicks, 1);
  // One entry for the whole click: the press and release do not enter the label again.
  EXPECT_EQ(enters, 1);
}

TEST_F(ControlMouseTest, AControlFreedInItsOwnClickIsNotTouchedAfterwards) {
  bool freed = false;
  // The probe is deleted while its own mouse message is still being handled, so the code that
  // called the handler must notice before using it again.
  high->OnClick = [&](TObject* Sender) {
    delete static_cast<TProbe*>(Sender);
    freed = true;
  };
  Backend->Click(At(high, 5, 5));
  Process(); // would crash or corrupt under the sanitizers if the control were touched
  EXPECT_TRUE(freed);
  // The press had captured the mouse for the control, and its destruction has to let go of that as
  // well.
  EXPECT_EQ(GetCaptureControl(), nullptr);
  EXPECT_EQ(Form->ControlCount(), 1);
}

// A procedure that puts the old one back while it runs keeps running to its end.
TEST_F(ControlMouseTest, AWindowProcReplacedWhileItRunsStaysAliveUntilItReturns) {
  auto token = std::make_shared<int>(0);
  // The token is moved into the procedure, so the weak pointer expires just when the last copy of
  // that procedure is destroyed.
  std::weak_ptr<int> watch = token;
  bool heldToTheEnd = false;
  high->SetWindowProc([&, token = std::move(token), old = high->GetWindowProc()](TMessage& M) {
    if (M.Msg == WM_USER) {
      // This replaces the closure that is running. Its captures, among them old and watch, are
      // still used below, so the closure must be kept alive until it returns.
      high->SetWindowProc(old);
      heldToTheEnd = !watch.expired();
    }
    old(M);
  });
  high->Perform(WM_USER);
  EXPECT_TRUE(heldToTheEnd);
  EXPECT_TRUE(watch.expired()) << "the replaced procedure goes once it has returned";
}

// The mouse moves from one label to the next; the first one's leave frees the panel that
// holds both, which the hover tracking must not read afterwards (the sanitizers show it).
TEST_F(ControlMouseTest, ALeaveThatFreesTheParentEndsTheHoverTracking) {
  auto* panel = new TPanel(Form.get());
  panel->SetBounds(100, 60, 80, 40);
  panel->SetParent(Form.get());
  // Both labels are owned by the panel, so deleting it takes them along, including the one whose
  // leave message is being handled.
  auto* first = new TLabel(panel);
  auto* second = new TLabel(panel);
  for (TLabel* l : {first, second}) {
    l->SetAutoSize(false);
    l->SetParent(panel);
  }
  first->SetBounds(0, 0, 40, 40);
  second->SetBounds(40, 0, 40, 40);
  int enters = 0;
  second->SetWindowProc([&, old = second->GetWindowProc()](TMessage& M) {
    if (M.Msg == CM_MOUSEENTER) ++enters;
    old(M);
  });
  first->SetWindowProc([&, old = first->GetWindowProc()](TMessage& M) {
    if (M.Msg == CM_MOUSELEAVE) {
      // Returns without calling old, since the label it belongs to is gone with the panel.
      delete panel;
      return;
    }
    old(M);
  });
  Backend->MoveMouse(At(first, 5, 5));
  Process();
  Backend->MoveMouse(At(second, 5, 5));
  Process();
  EXPECT_EQ(enters, 0) << "the control the mouse went to went with the panel";
  // The two probes from the fixture are left; the panel is off the form's list.
  EXPECT_EQ(Form->ControlCount(), 2);
}

TEST_F(ControlMouseTest, RightClickOpensThePopupMenu) {
  auto* menu = new TPopupMenu(Form.get());
  high->SetPopupMenu(menu);
  int opened = 0;
  menu->OnPopup = [&](TObject*) { ++opened; };
  Backend->Click(At(high, 4, 4), ibRight);
  Process();
  EXPECT_EQ(opened, 1);
  // The popup point is in screen coordinates, the same ones the click was sent with.
  EXPECT_EQ(menu->PopupPoint(), At(high, 4, 4));
  EXPECT_EQ(menu->PopupComponent(), high);
  delete menu; // the control forgets a menu that goes
  EXPECT_EQ(high->PopupMenu(), nullptr);
}

TEST_F(ControlMouseTest, CursorOfTheControlUnderTheMouseAndTheScreenOverride) {
  high->SetCursor(crHandPoint);
  Backend->MoveMouse(At(high, 5, 5));
  Process();
  EXPECT_EQ(Backend->Cursor(), scHand);
  Backend->MoveMouse(At(low, 2, 2));
  Process();
  EXPECT_EQ(Backend->Cursor(), scArrow);
  Screen().SetCursor(crAppStart);
  // No mouse move and no message processing lie between, so the override must reach the backend at
  // once.
  EXPECT_EQ(Backend->Cursor(), scAppStarting);
  Backend->MoveMouse(At(high, 6, 6));
  Process();
  // Moving onto high, which has a cursor of its own, does not undo the override.
  EXPECT_EQ(Backend->Cursor(), scAppStarting);
  Screen().SetCursor(crDefault);
  // Dropping the override brings back the cursor of the control under the mouse, the hand of high,
  // again without a move.
  EXPECT_EQ(Backend->Cursor(), scHand);
}

// Takes the mouse messages of a designed form's controls and lets the rest through.
class TMouseTaker : public IDesignerHook {
public:
  std::vector<std::pair<TControl*, UINT>> Taken;
  bool IsDesignMsg(TControl* Sender, TMessage& M) override {
    // Returning false lets the message go on to the control, and true keeps it away. Hit tests lie
    // outside this range and so still arrive.
    if (M.Msg < WM_MOUSEMOVE || M.Msg > WM_MBUTTONDBLCLK) return false;
    Taken.push_back({Sender, M.Msg});
    return true;
  }
};

TEST_F(ControlMouseTest, ADesignedFormsDesignerTakesItsControlsMessagesFirst) {
  auto* label = new TLabel(Form.get());
  label->SetAutoSize(false);
  label->SetParent(Form.get());
  label->SetBounds(120, 10, 40, 20);
  TMouseTaker taker;
  // Setting the hook is not enough: until the form is switched to designing, clicks go to the
  // controls and the hook records nothing.
  Form->SetDesigner(&taker);
  int clicks = 0;
  high->OnClick = [&](TObject*) { ++clicks; };
  label->OnClick = [&](TObject*) { ++clicks; };

  Backend->Click(At(high, 5, 5)); // not designed yet: the control has it
  Process();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(taker.Taken.empty());

  Form->SetDesigning(true);
  Backend->Click(At(high, 5, 5));
  Backend->Click(At(label, 5, 5));
  Process();
  EXPECT_EQ(clicks, 1);
  // The press was taken before the control acted on it, so no button state is left behind.
  EXPECT_FALSE(high->ControlState().Contains(csLButtonDown));
  // Filters out moves and releases. A press may arrive as a double-click message when clicks
  // follow quickly, so both kinds count.
  const std::vector<std::pair<TControl*, UINT>> presses = [&] {
    std::vector<std::pair<TControl*, UINT>> v;
    for (auto& t : taker.Taken)
      if (t.second == WM_LBUTTONDOWN || t.second == WM_LBUTTONDBLCLK) v.push_back(t);
    return v;
  }();
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[0].first, high);
  EXPECT_EQ(presses[1].first, label); // a control without a window is offered as itself
  // What the designer leaves alone still reaches the control.
  EXPECT_GT(high->Count(WM_NCHITTEST), 0);
  // The hook is a local that ends with this test, while the form belongs to the fixture and
  // outlives it, so it must be detached here.
  Form->SetDesigner(nullptr);
}

} // namespace
} // namespace Platform::Testing
