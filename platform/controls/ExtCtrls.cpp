/*
 * Implements a timer component, which receives WM_TIMER through a window of its own, and a
 * bevelled container panel. The timer's setters all end in UpdateTimer, which rebuilds the one
 * system timer from the current fields; its messages then come back through the window callback to
 * Timer and the handler. The panel's setters store a value and repaint, and those for the bevels
 * also realign the children, because AdjustClientRect and Paint work from the same bevel fields.
 */
#include "platform/controls/ExtCtrls.h"

#include "platform/classes/SysUtils.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Theme.h"

namespace Platform {

PLATFORM_PUBLISHED_CLASS_IMPL(TTimer, TComponent, &NewComponentOf<TTimer>) {
  P.Boolean("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
  P.Integer("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000);
  P.Event("OnTimer", &TTimer::OnTimer, &TTimer::SetOnTimer);
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  FWindow = AllocateHWnd([this](HWND H, TMessage& M) {
    if (M.Msg == WM_TIMER) {
      // A timer on a form being designed keeps its settings but never fires.
      if (!InState(csDesigning)) Timer();
    } else
      DefWindowProc(H, M);
  });
}

TTimer::~TTimer() {
  // Clearing the flag first makes UpdateTimer kill the timer without starting another, before its
  // window goes.
  FEnabled = false;
  UpdateTimer();
  DeallocateHWnd(FWindow);
}

void TTimer::UpdateTimer() {
  KillTimer(FWindow, 1);
  if (FInterval != 0 && FEnabled && FOnTimer && !InState(csDesigning))
    if (!SetTimer(FWindow, 1, FInterval)) throw EOutOfResources("Not enough timers available");
}

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(uint32_t Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
  // Stored before the update, which tests it: assigning an empty handler stops the timer.
  FOnTimer = std::move(Value);
  UpdateTimer();
}

void TTimer::Timer() {
  // Through a copy, so a handler that frees the timer does not free itself while it runs.
  if (TNotifyEvent h = FOnTimer) h(this);
}

void Frame3D(TCanvas* Canvas, TRect& R, TColor TopColor, TColor BottomColor, int32_t Width) {
  // With R = (0, 0, 10, 10) and Width 2, the rings leave R at (2, 2, 8, 8). The light lines stop
  // one pixel short, so the top-right and bottom-left corners are dark. A Width too big for R ends
  // once R is empty.
  for (int32_t i = 0; i < Width && !R.IsEmpty(); ++i) {
    Canvas->Brush()->SetColor(TopColor);
    Canvas->FillRect({R.Left, R.Top, R.Right - 1, R.Top + 1});
    Canvas->FillRect({R.Left, R.Top, R.Left + 1, R.Bottom - 1});
    Canvas->Brush()->SetColor(BottomColor);
    Canvas->FillRect({R.Left, R.Bottom - 1, R.Right, R.Bottom});
    Canvas->FillRect({R.Right - 1, R.Top, R.Right, R.Bottom});
    InflateRect(R, -1, -1);
  }
}

PLATFORM_PUBLISHED_CLASS_IMPL(TPanel, TCustomControl, &NewComponentOf<TPanel>) {
  P.Enum("Alignment", &TPanel::Alignment, &TPanel::SetAlignment).Default(taCenter);
  P.Enum("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner).Default(bvNone);
  P.Enum("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter).Default(bvRaised);
  P.Integer("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth).Default(1);
  P.Color("Color", &TPanel::Color, &TPanel::SetColor)
      .Default(clBtnFace)
      .Stored(&TPanel::IsColorStored);
  P.Boolean("ParentColor", &TPanel::ParentColor, &TPanel::SetParentColor).Default(false);
}

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                   csOpaque,          csDoubleClicks, csReplicatable};
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

void TPanel::SetBevelOuter(TBevelCut Value) {
  if (FBevelOuter == Value) return;
  FBevelOuter = Value;
  Realign();
  Invalidate();
}

void TPanel::SetBevelInner(TBevelCut Value) {
  if (FBevelInner == Value) return;
  FBevelInner = Value;
  Realign();
  Invalidate();
}

void TPanel::SetBevelWidth(int32_t Value) {
  // Widths below 1 are ignored, so the inset cannot turn negative.
  if (FBevelWidth == Value || Value < 1) return;
  FBevelWidth = Value;
  Realign();
  Invalidate();
}

void TPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

// Any cut but bvNone takes room, bvSpace included: two bevels of width 2 inset by 4, turning 185 x
// 41 into 177 x 33.
void TPanel::AdjustClientRect(TRect& Rect) {
  int32_t inset = 0;
  if (FBevelOuter != bvNone) inset += FBevelWidth;
  if (FBevelInner != bvNone) inset += FBevelWidth;
  InflateRect(Rect, -inset, -inset);
}

void TPanel::CMTextChanged(TMessage& M) {
  TCustomControl::CMTextChanged(M);
  Invalidate();
}

void TPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  auto bevel = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    // bvSpace is a ring in the panel's own colour, a plain gap that still shrinks r.
    if (cut == bvSpace)
      Frame3D(c, r, Color(), Color(), FBevelWidth);
    else
      ThemeDrawBevel(c, r, cut == bvRaised, FBevelWidth);
  };
  // Outer before inner: both work on the same r, captured by reference.
  bevel(FBevelOuter);
  bevel(FBevelInner);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  if (FText.empty()) return;
  c->SetFont(Font());
  uint32_t format = DT_SINGLELINE | DT_VCENTER;
  format |= FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
  TThemeState state;
  if (!Enabled()) state.Include(tsDisabled);
  ThemeDrawText(c, r, FText, format, state);
}

} // namespace Platform
