#pragma once
// The headless backend: framebuffers in memory, a screen of any depth and size, a
// virtual clock that only moves when told to, input injected at screen points, and
// message boxes and the cursor recorded. Tests, the command-line tool and CI run on it.

#include "platform/windows/Backend.h"
#include "platform/windows/Windows.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Platform::Headless {

struct TMessageBoxRecord {
  HWND Owner;
  std::string Text;
  std::string Caption;
  UINT Flags;
  uint64_t Time;
};

class THeadlessBackend : public TBackend {
public:
  // A driven backend is one that a test or a tool holds and feeds (Schedule, injected
  // input, Advance). The one chosen for want of a display is not driven: nothing can
  // ever come to it, so a loop that waits on it with nothing scheduled raises ENoDisplay,
  // whatever timers run (they would only spin the virtual clock for ever).
  explicit THeadlessBackend(bool Driven = true);

  // The clock --------------------------------------------------------------------------

  uint64_t Now() override { return FNow; }
  // Handles every message there is, paints and due timers included, without moving the
  // clock.
  void ProcessMessages();
  // Moves the clock forward by Ms, stopping at every timer and scheduled action due on
  // the way, with all messages handled at each stop and at the end.
  void Advance(uint64_t Ms);
  // Runs Action when the clock reaches At (from Advance, or while a loop waits). This is
  // how a test drives a modal loop: a loop waiting with nothing due and nothing scheduled
  // would wait forever, and raises EInvalidOperation instead (ENoDisplay when the backend
  // is not driven).
  void Schedule(uint64_t At, std::function<void()> Action);
  // Moves the clock without handling anything, as a handler busy for Ms would.
  void Sleep(uint64_t Ms) { FNow += Ms; }
  void After(uint64_t Ms, std::function<void()> Action) { Schedule(FNow + Ms, std::move(Action)); }

  // The screen -------------------------------------------------------------------------

  void SetScreen(int32_t BitsPerPixel, int32_t PaletteSize, int32_t Width, int32_t Height);
  // The screen's resolution (96 unless set); forms are scaled to it as they are shown.
  void SetPixelsPerInch(int32_t Value) { FCaps.PixelsPerInch = Value; }
  TDisplayCaps ScreenCaps() override { return FCaps; }

  // Input (queued; it becomes messages when the queue hands it out) --------------------

  void MoveMouse(TPoint ScreenPoint);
  void PressButton(TInputButton Button = ibLeft);
  void ReleaseButton(TInputButton Button = ibLeft);
  // Move there, press and release.
  void Click(TPoint ScreenPoint, TInputButton Button = ibLeft);
  void KeyDown(uint16_t VirtKey);
  void KeyUp(uint16_t VirtKey);
  void TypeChar(uint32_t Char);
  void Wheel(int32_t Delta);
  [[nodiscard]] TPoint MousePos() const { return FMouse; }

  // What was shown ---------------------------------------------------------------------

  // Answers for the next message boxes, in order; without one the box answers with its
  // first button (IDOK, IDABORT, IDYES or IDRETRY).
  void QueueMessageBoxAnswer(int32_t Answer) { FAnswers.push_back(Answer); }
  [[nodiscard]] const std::vector<TMessageBoxRecord>& MessageBoxes() const { return FBoxes; }
  void ClearMessageBoxes() { FBoxes.clear(); }
  [[nodiscard]] TSystemCursor Cursor() const { return FCursor; }
  [[nodiscard]] const std::vector<TSystemCursor>& CursorHistory() const { return FCursorHistory; }
  // The rectangles each Present call showed, oldest first, since the last call. A program
  // that runs for long and never asks keeps only the newest PresentLogLimit of them.
  static constexpr size_t PresentLogLimit = size_t{1} << 16;
  [[nodiscard]] std::vector<std::pair<HWND, std::vector<TRect>>> TakePresented();
  [[nodiscard]] const TTopLevelState* TopLevelState(HWND Window) const;
  // The presented pixels of a top-level window (what a person would see of it).
  [[nodiscard]] TWindowImage PresentedImage(HWND TopLevel) const;
  // The whole screen: the visible top-level windows' presented pixels by stacking order
  // over the desktop colour.
  [[nodiscard]] TWindowImage ScreenImage(uint32_t Desktop = 0x000000) const;

  // TBackend ----------------------------------------------------------------------------

  void PollEvents() override;
  void WaitForEvent(uint64_t Deadline) override;
  TFramebuffer* AttachSurface(HWND Window, int32_t Width, int32_t Height) override;
  void ReleaseSurface(HWND Window) override;
  void TopLevelChanged(HWND Window, const TTopLevelState& State) override;
  void Present(HWND Window, const std::vector<TRect>& Rects) override;
  void SetCursor(TSystemCursor Shape) override;
  int32_t MessageBox(HWND Owner, const std::string& Text, const std::string& Caption,
                     UINT Flags) override;

private:
  struct TSurface {
    std::vector<uint32_t> Pixels;    // what the window system draws
    std::vector<uint32_t> Presented; // what has been shown
    TFramebuffer FB;
  };
  struct TScheduled {
    uint64_t At;
    uint64_t Order;
    std::function<void()> Action;
  };
  bool RunDueActions();
  [[nodiscard]] uint64_t NextAction() const;

  bool FDriven;
  uint64_t FNow = 0;
  uint64_t FOrder = 0;
  TDisplayCaps FCaps;
  TPoint FMouse{-1, -1};
  std::map<HWND, TSurface> FSurfaces;
  std::map<HWND, TTopLevelState> FStates;
  std::vector<TScheduled> FScheduled;
  std::deque<int32_t> FAnswers;
  std::vector<TMessageBoxRecord> FBoxes;
  TSystemCursor FCursor = scArrow;
  std::vector<TSystemCursor> FCursorHistory;
  std::vector<std::pair<HWND, std::vector<TRect>>> FPresented;
};

// Makes a fresh headless backend the process's backend (there must be no windows) and
// returns it.
THeadlessBackend& Install();
// Registers "headless" with the backend factories.
void Register();

// PNG files of what the window system drew ---------------------------------------------

[[nodiscard]] std::vector<uint8_t> EncodePng(const TWindowImage& Image);
[[nodiscard]] std::vector<uint8_t> WindowPng(HWND Window);
void SaveWindowPng(HWND Window, const std::string& FileName);

} // namespace Platform::Headless
