// The queue's order, paint and timer generation, and timers on the virtual clock.

#include "WindowTestSupport.h"

namespace Platform::Testing {
namespace {

using QueueTest = WindowTest;

// A window that notes the clock at each WM_TIMER.
HWND TickRecorder(Headless::THeadlessBackend& B, std::vector<uint64_t>& Ticks) {
  TCreateParams p;
  // The handler holds references to the clock's backend and the caller's vector, so both have to
  // outlive the messages sent to this window.
  p.Proc = [&B, &Ticks](HWND h, TMessage& m) {
    if (m.Msg == WM_TIMER)
      Ticks.push_back(B.Now());
    else
      DefWindowProc(h, m);
  };
  return CreateWindowEx(p);
}

TEST_F(QueueTest, PostedMessagesComeInOrderAndBeforePaint) {
  HWND w = Make(nullptr, Bounds(0, 0, 20, 20), Px(1, 2, 3));
  Process();
  Log.clear();
  // The paint is requested before the posts, so its last place in the log comes from the queue's
  // priorities and not from the order of the calls.
  InvalidateRect(w, nullptr, false);
  PostMessage(w, WM_USER + 1);
  PostMessage(w, WM_USER + 2);
  // A sent message is handled at once, outside the queue.
  SendMessage(w, WM_USER + 3);
  EXPECT_EQ(MessagesOf(w, {WM_USER + 1, WM_USER + 2, WM_USER + 3}), std::vector<UINT>{WM_USER + 3});
  Process();
  EXPECT_EQ(MessagesOf(w, {WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_PAINT}),
            (std::vector<UINT>{WM_USER + 3, WM_USER + 1, WM_USER + 2, WM_PAINT}));
}

TEST_F(QueueTest, PeekWithoutRemoveLeavesTheMessage) {
  HWND w = Make(nullptr, Bounds(0, 0, 5, 5), 0);
  Process();
  PostMessage(w, WM_USER, 7, 8);
  TMsg m;
  // The message is copied out but stays queued, so the next peek finds it again.
  ASSERT_TRUE(PeekMessage(m, PM_NOREMOVE));
  EXPECT_EQ(m.message, UINT{WM_USER});
  ASSERT_TRUE(PeekMessage(m, PM_REMOVE));
  EXPECT_EQ(m.wParam, 7u);
  // One post, one removal: the first peek has not left a second copy behind.
  EXPECT_FALSE(PeekMessage(m, PM_REMOVE));
}

TEST_F(QueueTest, QuitEndsGetMessageAfterPostedMessages) {
  HWND w = Make(nullptr, Bounds(0, 0, 5, 5), 0);
  Process();
  PostMessage(w, WM_USER);
  PostQuitMessage(3);
  TMsg m;
  ASSERT_TRUE(GetMessage(m));
  EXPECT_EQ(m.message, UINT{WM_USER});
  // The quit request makes GetMessage return false, and its exit code 3 arrives in wParam.
  EXPECT_FALSE(GetMessage(m));
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(QueueTest, WaitingWithNothingDueIsAnErrorNotAHang) {
  TMsg m;
  // A fresh backend has no message, timer or scheduled event, so there is no moment to which the
  // virtual clock could move.
  EXPECT_THROW(GetMessage(m), EInvalidOperation);
}

TEST_F(QueueTest, MessagesForADestroyedWindowAreDropped) {
  HWND w = Make(nullptr, Bounds(0, 0, 5, 5), 0);
  PostMessage(w, WM_USER);
  SetTimer(w, 1, 10);
  // Both the posted message and the timer are still pending here and have to go with the window.
  DestroyWindow(w);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(PostMessage(w, WM_USER));
  // Ten periods of the old timer would fit into this time.
  Backend->Advance(100);
  EXPECT_EQ(Count(w, WM_USER), 0);
  EXPECT_EQ(Count(w, WM_TIMER), 0);
  EXPECT_EQ(SendMessage(w, WM_USER), 0);
}

// Tick times of a timer as the clock is stepped.
struct TTickCase {
  const char* Name;
  UINT Period;
  std::vector<uint64_t> Steps; // Advance calls
  std::vector<uint64_t> Ticks; // expected clock values at each WM_TIMER
};

class TimerPeriods : public WindowTest, public ::testing::WithParamInterface<TTickCase> {};

TEST_P(TimerPeriods, TicksAtEveryPeriod) {
  const TTickCase& c = GetParam();
  std::vector<uint64_t> ticks;
  HWND w = TickRecorder(*Backend, ticks);
  SetTimer(w, 5, c.Period);
  // Steps are relative and add up: 49, 1 and 100 stop the clock at 49, 50 and 150.
  for (uint64_t s : c.Steps) Backend->Advance(s);
  EXPECT_EQ(ticks, c.Ticks);
}

// In the first case nothing is due at 49, the next step reaches 50 exactly, and the last one
// crosses 100 and 150. Advance delivers each tick at its own time, even when one step spans
// several periods. A period of 1 is raised to 10, so 25 gives ticks at 10 and 20.
INSTANTIATE_TEST_SUITE_P(
    Clock, TimerPeriods,
    ::testing::Values(TTickCase{"FiftyMs", 50, {49, 1, 100}, {50, 100, 150}},
                      TTickCase{"StepsAcrossSeveralPeriods", 30, {100}, {30, 60, 90}},
                      TTickCase{"BelowMinimumCountsAsTen", 1, {25}, {10, 20}}),
    [](const auto& i) { return std::string(i.param.Name); });

TEST_F(QueueTest, MissedPeriodsFoldIntoOneTickAndKeepThePhase) {
  std::vector<uint64_t> ticks;
  HWND w = TickRecorder(*Backend, ticks);
  SetTimer(w, 1, 50);
  Backend->Sleep(170); // a handler kept the loop busy over three periods
  Process();
  // The due times 50, 100 and 150 all passed during the sleep, which delivers nothing itself.
  // Process then gives a single tick, stamped with the current clock.
  EXPECT_EQ(ticks, std::vector<uint64_t>{170});
  Backend->Advance(30); // next due at 200, not at 220
  EXPECT_EQ(ticks, (std::vector<uint64_t>{170, 200}));
}

TEST_F(QueueTest, SetTimerAgainRestartsThePeriodAndKillStopsIt) {
  std::vector<uint64_t> ticks;
  HWND w = TickRecorder(*Backend, ticks);
  SetTimer(w, 1, 50);
  Backend->Advance(40);
  // Same window and same id, so the running timer is replaced: it is now due at 40 + 50 = 90, and
  // the old due time 50 passes without a tick.
  SetTimer(w, 1, 50);
  Backend->Advance(60);
  EXPECT_EQ(ticks, std::vector<uint64_t>{90});
  EXPECT_TRUE(KillTimer(w, 1));
  // The result tells whether a timer was there to stop, so a second kill reports false.
  EXPECT_FALSE(KillTimer(w, 1));
  Backend->Advance(200);
  EXPECT_EQ(ticks.size(), 1u);
}

TEST_F(QueueTest, TimerWaitsForAnEmptyQueueAndPaints) {
  HWND w = Make(nullptr, Bounds(0, 0, 5, 5), 0);
  Process();
  Log.clear();
  SetTimer(w, 1, 10);
  // The timer is due before the paint and the message are even requested, and is still served
  // last.
  Backend->Sleep(10);
  InvalidateRect(w, nullptr, false);
  PostMessage(w, WM_USER);
  Process();
  EXPECT_EQ(MessagesOf(w, {WM_USER, WM_PAINT, WM_TIMER}),
            (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
}

TEST_F(QueueTest, TimerProcWithoutWindowAndKillingItselfInside) {
  int calls = 0;
  UINT_PTR id = 0;
  // The id is known once SetTimer returns, so the callback captures the variable by reference and
  // reads it when it runs.
  id = SetTimer(nullptr, 0, 20, [&](HWND, UINT, UINT_PTR, DWORD) {
    ++calls;
    KillTimer(nullptr, id);
  });
  EXPECT_NE(id, 0u);
  // Time for five ticks of 20; the kill inside the first one must hold back the other four.
  Backend->Advance(100);
  EXPECT_EQ(calls, 1);
}

TEST_F(QueueTest, ModalLoopDrivenByScheduledInput) {
  // GetMessage waits by moving the virtual clock to what comes next.
  HWND w = Make(nullptr, Bounds(0, 0, 50, 50), 0);
  Backend->Schedule(500, [&] { PostMessage(w, WM_USER); });
  Backend->Schedule(900, [] { PostQuitMessage(0); });
  uint64_t userAt = 0;
  TMsg m;
  // The loop has no clock code of its own: waiting brings it to 500, where the scheduled call
  // posts, and then to 900, where the quit ends it.
  while (GetMessage(m)) {
    if (m.message == WM_USER) userAt = Backend->Now();
    DispatchMessage(m);
  }
  EXPECT_EQ(userAt, 500u);
  EXPECT_EQ(Backend->Now(), 900u);
}

} // namespace
} // namespace Platform::Testing
