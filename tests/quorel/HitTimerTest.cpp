// The hover timer on the virtual clock, driven by the mouse through the real input path:
// fade sequences, re-entry, several buttons, restarts, destruction mid-fade, levels
// changed mid-fade, and buttons that outlive the timer.

#include "ButtonTestSupport.h"

namespace Quorel::Testing {
namespace {

using HitTimerTest = ButtonTest;
using Powers = std::vector<int>;

TEST_F(HitTimerTest, FadesInEightStepsFromActiveToInactive) {
  struct TCase {
    uint8_t Active, Inactive;
    Powers Steps;
  } cases[] = {
      {255, 64, {231, 207, 183, 159, 135, 111, 87, 64}},
      // A rising fade: the negative products truncate toward zero.
      {0, 255, {32, 64, 96, 128, 160, 192, 224, 255}},
      {200, 100, {187, 175, 162, 150, 137, 125, 112, 100}},
  };
  auto* b = AddButton();
  ShowForm();
  for (const TCase& c : cases) {
    b->SetGlyphActive(c.Active);
    b->SetGlyphInactive(c.Inactive);
    Enter(b);
    ASSERT_EQ(b->Power(), c.Active);
    b->Painted.clear();
    LeaveAll();
    EXPECT_EQ(b->Power(), c.Active) << "the first step waits for a tick";
    EXPECT_EQ(Ticks(b, 8), c.Steps) << int(c.Active) << " to " << int(c.Inactive);
    EXPECT_EQ(b->Painted, c.Steps) << "each step is painted once";
    EXPECT_EQ(HitTimer->Count(), 0);
    EXPECT_FALSE(HitTimer->Enabled());
    EXPECT_EQ(Ticks(b, 2), (Powers{c.Inactive, c.Inactive}));
  }
}

TEST_F(HitTimerTest, EnteringMidFadePaintsOnlyTheActivePower) {
  auto* b = AddButton();
  ShowForm();
  Enter(b);
  LeaveAll();
  EXPECT_EQ(Ticks(b, 2), (Powers{231, 207}));
  b->Painted.clear();
  Enter(b);
  // StopFade took it to 64 and the entry at once to 255, inside one message.
  EXPECT_EQ(b->Power(), 255);
  EXPECT_EQ(b->Painted, Powers{255});
  EXPECT_EQ(HitTimer->StepsOf(b), 0);
  EXPECT_FALSE(HitTimer->Enabled());
  EXPECT_EQ(Ticks(b, 3), (Powers{255, 255, 255}));
}

TEST_F(HitTimerTest, ButtonsLeftTwentyMillisecondsApartShareTheTicks) {
  auto* a = AddButton({10, 10});
  auto* b = AddButton({40, 10});
  ShowForm();
  Enter(a);
  Enter(b); // leaves a: the timer's period starts now
  Backend->Advance(20);
  LeaveAll();
  ASSERT_EQ(HitTimer->Count(), 2);
  // b's fade joins the running period rather than restarting it: the first tick comes
  // 50 ms after a left, 30 ms after b did (a restart would put it 20 ms later).
  Backend->Advance(THitTimer::FadeInterval - 20 - 1);
  EXPECT_EQ(a->Power(), 255);
  EXPECT_EQ(b->Power(), 255);
  const Powers fade{231, 207, 183, 159, 135, 111, 87, 64};
  for (int i = 0; i < 8; ++i) {
    Backend->Advance(i == 0 ? 1 : THitTimer::FadeInterval);
    if (i < 7) {
      EXPECT_EQ(a->Power(), fade[i]) << "tick " << i + 1;
      // b left later, yet its first step comes with a's first tick.
      EXPECT_EQ(b->Power(), fade[i]) << "tick " << i + 1;
    }
    EXPECT_EQ(HitTimer->Enabled(), i < 7) << "tick " << i + 1;
  }
  EXPECT_EQ(a->Power(), 64);
  EXPECT_EQ(b->Power(), 64);
  EXPECT_EQ(HitTimer->Count(), 0);
}

TEST_F(HitTimerTest, LeavingAgainRestartsTheCountAndListsOnce) {
  auto* b = AddButton();
  ShowForm();
  Enter(b);
  LeaveAll();
  EXPECT_EQ(Ticks(b, 3), (Powers{231, 207, 183}));
  Enter(b);
  LeaveAll();
  EXPECT_EQ(HitTimer->Count(), 1);
  EXPECT_EQ(HitTimer->StepsOf(b), 8);
  EXPECT_EQ(Ticks(b, 2), (Powers{231, 207}));
  // A second StartFade while listed restarts without listing twice.
  HitTimer->StartFade(b);
  EXPECT_EQ(HitTimer->Count(), 1);
  EXPECT_EQ(HitTimer->StepsOf(b), 8);
  EXPECT_EQ(Ticks(b, 8), (Powers{231, 207, 183, 159, 135, 111, 87, 64}));
}

TEST_F(HitTimerTest, DestroyingAFadingButtonTakesItOffTheList) {
  auto* gone = AddButton({10, 10});
  auto* stays = AddButton({40, 10});
  ShowForm();
  Enter(gone);
  Enter(stays);
  LeaveAll();
  EXPECT_EQ(Ticks(stays, 2), (Powers{231, 207}));
  delete gone;
  EXPECT_EQ(HitTimer->Count(), 1);
  EXPECT_TRUE(HitTimer->Enabled());
  // The remaining ticks step the other button only; the sanitizer build would catch a
  // touch of the freed one.
  EXPECT_EQ(Ticks(stays, 6), (Powers{183, 159, 135, 111, 87, 64}));
  EXPECT_FALSE(HitTimer->Enabled());
}

TEST_F(HitTimerTest, LevelsAreReadAnewAtEveryStep) {
  auto* b = AddButton();
  ShowForm();
  Enter(b);
  LeaveAll();
  EXPECT_EQ(Ticks(b, 2), (Powers{231, 207}));
  b->SetGlyphActive(127); // not the level shown, so the power stays
  EXPECT_EQ(b->Power(), 207);
  // 64 + 63 * K / 8 for K = 5 .. 1, then the end.
  EXPECT_EQ(Ticks(b, 6), (Powers{103, 95, 87, 79, 71, 64}));
}

TEST_F(HitTimerTest, AButtonOutlivingTheTimerDropsToInactiveOnItsOwn) {
  auto b = std::make_unique<TButtonLayer>(nullptr);
  b->SetGlyph(SolidGlyph(20, 16, 0x00FF00).get());
  b->SetParent(Form.get());
  ShowForm();
  Enter(b.get());
  LeaveAll();
  EXPECT_EQ(Ticks(b.get(), 1), Powers{231});
  FinalizeUnits();
  ASSERT_EQ(HitTimer, nullptr);
  EXPECT_EQ(b->Power(), 231) << "a listed button keeps its power when the timer goes";
  Enter(b.get());
  EXPECT_EQ(b->Power(), 255);
  LeaveAll();
  EXPECT_EQ(b->Power(), 64);
  EXPECT_EQ(Ticks(b.get(), 2), (Powers{64, 64}));
  // A new start-up brings a new timer, which the button uses from then on.
  InitializeUnits();
  ASSERT_NE(HitTimer, nullptr);
  Enter(b.get());
  LeaveAll();
  EXPECT_EQ(Ticks(b.get(), 1), Powers{231});
  b.reset();
  EXPECT_EQ(HitTimer->Count(), 0);
}

TEST_F(HitTimerTest, ADesignedButtonStaysAtRest) {
  auto* b = AddButton();
  Form->SetDesigning(true);
  ShowForm();
  Enter(b);
  EXPECT_EQ(b->Power(), b->GlyphInactive());
  LeaveAll();
  EXPECT_EQ(HitTimer->StepsOf(b), 0);
  EXPECT_EQ(HitTimer->Count(), 0);
  EXPECT_EQ(b->Power(), b->GlyphInactive());
}

} // namespace
} // namespace Quorel::Testing
