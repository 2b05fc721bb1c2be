#pragma once
// THintWindow: the small window a control's Hint shows in, and the timing around it
// (TApplication's hint part, in HintWindow.cpp).
//
// Timing, with the mouse over a control whose ShowHint is in force (ParentShowHint
// follows the parent) and whose Hint is not empty:
//
//   the mouse rests on it HintPause (500 ms)      the hint shows below the pointer
//   it moves on to another control with a hint    that one shows after HintShortPause (50 ms)
//   HintHidePause (2500 ms) passes                the hint goes, until the mouse moves to
//                                                 another control
//   a mouse button or a key is pressed            the hint goes, likewise
//   the mouse leaves the control                  the hint goes
//
// The hint window takes no mouse (hit testing passes through it) and no keyboard.

#include "platform/controls/Controls.h"

namespace Platform {

class THintWindow : public TCustomControl {
  PLATFORM_CLASS(THintWindow)
public:
  explicit THintWindow(TComponent* AOwner);

  // The size the text needs, lines broken at MaxWidth.
  [[nodiscard]] TRect CalcHintRect(int32_t MaxWidth, const std::string& Hint);
  // Shows Hint in R (screen coordinates) above every other window.
  void ActivateHint(const TRect& R, const std::string& Hint);
  void ReleaseHandle();
  [[nodiscard]] bool Active() const;

protected:
  HWND ParentWindow() override { return nullptr; }
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void WMNCHitTest(TMessage& Message) override;
  void UpdateShowing() override {}
};

// The part of a hint before its first '|' (the part after it is for a status line).
[[nodiscard]] std::string GetShortHint(const std::string& Hint);

} // namespace Platform
