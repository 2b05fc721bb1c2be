// Hints on the virtual clock: the pause before one shows, the short pause between
// neighbours, the time it stays, and what takes it away.

#include "ControlTestSupport.h"

#include "platform/controls/ComCtrls.h"
#include "platform/controls/HintWindow.h"

namespace Platform::Testing {
namespace {

// Puts three buttons on a toolbar, moves a simulated mouse over them and steps the clock to just
// before and exactly on each deadline. The tests see the hint through Application(), which holds
// the hint window and the control whose hint is due or showing. The buttons are owned by the form
// but parented to the bar, and they take ShowHint from the bar.
class HintTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    Bar = new TToolBar(Form.get());
    Bar->SetParent(Form.get());
    Bar->SetShowHint(true);
    // One hint with a second part after the bar character, one plain and one empty.
    for (const char* hint : {"Import Channel|Reads a bitmap", "Export Channel", ""}) {
      auto* b = new TToolButton(Form.get());
      b->SetParent(Bar);
      b->SetHint(hint);
      Buttons.push_back(b);
    }
    ShowForm();
  }
  // The hint window may not exist yet, so null counts as not shown.
  [[nodiscard]] bool Shown() const {
    THintWindow* w = Application().HintWindow();
    return w && w->Active();
  }
  // Gives an empty string when no hint is up, so comparing it with a text also checks that the
  // hint is showing.
  [[nodiscard]] std::string Text() const {
    return Shown() ? Application().HintWindow()->Caption() : "";
  }
  TToolBar* Bar = nullptr;
  std::vector<TToolButton*> Buttons;
};

TEST_F(HintTest, AHintShowsAfterTheMouseRestsAndGoesAfterAFewSeconds) {
  Backend->MoveMouse(At(Buttons[0], 5, 5));
  // 499 + 1 puts the deadline at exactly 500; the 2499 + 1 further down does the same for the 2500
  // a hint stays.
  Backend->Advance(499);
  EXPECT_FALSE(Shown());
  Backend->Advance(1);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Text(), "Import Channel"); // the part before '|'
  TRect r;
  GetWindowRect(Application().HintWindow()->Handle(), r);
  const TPoint p = At(Buttons[0], 5, 5);
  EXPECT_EQ(r.Left, p.X);
  EXPECT_GT(r.Top, p.Y);
  // The hint takes no mouse: what lies beneath it is hit.
  EXPECT_EQ(WindowFromPoint({r.Left + 2, r.Top + 2}), Form->Handle());
  Backend->Advance(2499);
  EXPECT_TRUE(Shown());
  Backend->Advance(1);
  EXPECT_FALSE(Shown());
  Backend->MoveMouse(At(Buttons[0], 7, 7)); // still the same button: not again
  Backend->Advance(3000);
  EXPECT_FALSE(Shown());
}

TEST_F(HintTest, TheNextButtonsHintFollowsQuicklyAndEmptyHintsShowNothing) {
  Backend->MoveMouse(At(Buttons[0], 5, 5));
  // Past the 500 pause but well within the hint's 2500, so it is still up when the mouse moves on.
  Backend->Advance(600);
  ASSERT_TRUE(Shown());
  Backend->MoveMouse(At(Buttons[1], 5, 5));
  // With a hint just showing, the neighbour's pause is 50 instead of 500.
  Backend->Advance(49);
  EXPECT_FALSE(Shown());
  Backend->Advance(1);
  EXPECT_EQ(Text(), "Export Channel");
  Backend->MoveMouse(At(Buttons[2], 5, 5));
  Backend->Advance(1000);
  EXPECT_FALSE(Shown());
  // Off the form's hints altogether: a bar that does not show them.
  Bar->SetShowHint(false);
  Backend->MoveMouse(At(Buttons[0], 5, 5));
  Backend->Advance(1000);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(Buttons[0]->ShowHint());
}

TEST_F(HintTest, APressAKeyOrLeavingTakesTheHintAway) {
  struct TCase {
    const char* Name;
    std::function<void()> Act;
  } cases[] = {
      {"press", [this] { Backend->PressButton(); }},
      {"key", [this] { Backend->KeyDown(VK_SHIFT); }},
      {"leave", [this] { Backend->MoveMouse(At(Form.get(), 150, 120)); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts off the toolbar, so that moving onto the button counts as a new entry.
    Backend->MoveMouse(At(Form.get(), 190, 140));
    Backend->Advance(100);
    Backend->MoveMouse(At(Buttons[1], 5, 5));
    Backend->Advance(600);
    ASSERT_TRUE(Shown());
    c.Act();
    Backend->Advance(10);
    EXPECT_FALSE(Shown());
    // Both are released whatever the case did, so the next one starts with nothing held down.
    Backend->ReleaseButton();
    Backend->KeyUp(VK_SHIFT);
    // After the press and the key the mouse still rests on the button, and the hint must not come
    // back.
    Backend->Advance(3000);
    EXPECT_FALSE(Shown());
  }
}

TEST_F(HintTest, AControlFreedWhileItsHintIsDueIsForgotten) {
  Backend->MoveMouse(At(Buttons[0], 5, 5));
  Backend->Advance(200);
  // The control is already noted at 200, before its hint is due at 500.
  EXPECT_EQ(Application().HintControl(), Buttons[0]);
  delete Buttons[0];
  EXPECT_EQ(Application().HintControl(), nullptr);
  // Runs past the old deadline, where a control still remembered would be used after its deletion.
  Backend->Advance(1000);
  EXPECT_FALSE(Shown());
}

} // namespace
} // namespace Platform::Testing
