#pragma once
// TTimer and TPanel.

#include "platform/controls/Controls.h"

namespace Platform {

// Calls OnTimer every Interval milliseconds, between messages, while Enabled, Interval is
// not 0 and OnTimer is assigned. Writing Enabled with the value it has changes nothing, so
// enabling a running timer keeps its period; any other change starts a new period.
/// Calls `OnTimer` every `Interval` milliseconds between messages while it is `Enabled`; time
/// comes from the backend's clock, so a headless run steps it exactly.
class TTimer : public TComponent {
  PLATFORM_PUBLISHED_CLASS(TTimer)
public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  [[nodiscard]] bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  [[nodiscard]] uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t Value);
  [[nodiscard]] const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent Value);

protected:
  virtual void Timer();

private:
  void UpdateTimer();

  bool FEnabled = true;
  uint32_t FInterval = 1000;
  TNotifyEvent FOnTimer;
  HWND FWindow = nullptr;
};

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
using enum TBevelCut;
PLATFORM_ENUM_NAMES(TBevelCut, "bvNone", "bvLowered", "bvRaised", "bvSpace");

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
using enum TAlignment;
PLATFORM_ENUM_NAMES(TAlignment, "taLeftJustify", "taRightJustify", "taCenter");

// A plain container: its colour, a bevel of BevelWidth pixels and its caption.
/// A plain container: its colour, a bevel of `BevelWidth` pixels and its caption.
class TPanel : public TCustomControl {
  PLATFORM_PUBLISHED_CLASS(TPanel)
public:
  explicit TPanel(TComponent* AOwner);

  [[nodiscard]] TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  [[nodiscard]] TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  [[nodiscard]] int32_t BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int32_t Value);
  [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

protected:
  void Paint() override;
  void CMTextChanged(TMessage& Message) override;
  void AdjustClientRect(TRect& Rect) override;

private:
  TBevelCut FBevelOuter = bvRaised;
  TBevelCut FBevelInner = bvNone;
  int32_t FBevelWidth = 1;
  TAlignment FAlignment = taCenter;
};

// Draws a bevel of Width pixels inside R and shrinks R by it: light above and left, dark
// below and right for bvRaised, the other way round for bvLowered.
void Frame3D(TCanvas* Canvas, TRect& R, TColor TopColor, TColor BottomColor, int32_t Width);

} // namespace Platform
