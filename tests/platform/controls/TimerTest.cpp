// TTimer on the virtual clock.

#include "ControlTestSupport.h"

namespace Platform::Testing {
namespace {

class TimerTest : public ControlTest {
protected:
  // The timer has no owner, so the fixture holds it. It is not enabled here: the tests rely on a
  // new timer running already.
  void SetUp() override {
    ControlTest::SetUp();
    Timer = std::make_unique<TTimer>(nullptr);
    Timer->SetInterval(50);
    Timer->SetOnTimer([this](TObject*) { Ticks.push_back(Backend->Now()); });
  }
  // The timer goes first, while what the base set up for it still stands.
  void TearDown() override {
    Timer.reset();
    ControlTest::TearDown();
  }
  std::unique_ptr<TTimer> Timer;
  std::vector<uint64_t> Ticks;
};

TEST_F(TimerTest, TicksEveryIntervalWhileEnabled) {
  // The fourth tick would be due at 200, 25 past the end.
  Backend->Advance(175);
  EXPECT_EQ(Ticks, (std::vector<uint64_t>{50, 100, 150}));
  Timer->SetEnabled(false);
  Backend->Advance(200);
  EXPECT_EQ(Ticks.size(), 3u);
}

TEST_F(TimerTest, EnablingARunningTimerKeepsItsPeriod) {
  Backend->Advance(30);
  // A restart here would move the tick from 50 to 80.
  Timer->SetEnabled(true);
  Backend->Advance(20);
  EXPECT_EQ(Ticks, std::vector<uint64_t>{50});
}

TEST_F(TimerTest, DisablingAndEnablingStartsANewPeriod) {
  Backend->Advance(30);
  Timer->SetEnabled(false);
  Timer->SetEnabled(true);
  // The new period starts at 30, so the tick comes at 80; the clock stops at 90, before the next
  // at 130.
  Backend->Advance(60);
  EXPECT_EQ(Ticks, std::vector<uint64_t>{80});
}

TEST_F(TimerTest, NoHandlerOrZeroIntervalMeansNoTicks) {
  Timer->SetInterval(0);
  Backend->Advance(100);
  Timer->SetInterval(50);
  Timer->SetOnTimer(nullptr);
  Backend->Advance(100);
  EXPECT_TRUE(Ticks.empty());
}

TEST_F(TimerTest, ABusyLoopGetsOneTickNotABacklog) {
  // Five ticks fell due, at 50 to 250, but one arrives, at 260. The next keeps the old rhythm:
  // 300, not 310.
  Backend->Sleep(260);
  Application().ProcessMessages();
  EXPECT_EQ(Ticks, std::vector<uint64_t>{260});
  Backend->Advance(40);
  EXPECT_EQ(Ticks, (std::vector<uint64_t>{260, 300}));
}

TEST_F(TimerTest, ATimerFreedInItsOwnHandlerStops) {
  Timer->SetOnTimer([this](TObject*) {
    Ticks.push_back(Backend->Now());
    // This destroys the timer whose handler is running, so it comes last.
    Timer.reset();
  });
  Backend->Advance(200);
  EXPECT_EQ(Ticks, std::vector<uint64_t>{50});
}

TEST_F(TimerTest, ATimerOnADesignedFormNeverFires) {
  TForm designed(nullptr);
  designed.SetDesigning(true);
  auto* t = new TTimer(&designed); // designed from its start, as the form it joins
  t->SetInterval(50);
  t->SetOnTimer([this](TObject*) { Ticks.push_back(Backend->Now()); });
  // Both timers write to Ticks, so one check covers them.
  Timer->SetDesigning(true); // one that was running already stops firing too
  Backend->Advance(200);
  EXPECT_TRUE(Ticks.empty());
  EXPECT_TRUE(t->Enabled());
  EXPECT_EQ(t->Interval(), 50u);
}

} // namespace
} // namespace Platform::Testing
