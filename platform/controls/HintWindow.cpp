/*
 * Shows and hides the popup hint for the control under the mouse. Messages enter at
 * HintMouseMessage, which finds the control whose hint applies, records it through SetHintControl
 * and starts the one hint timer. HintTimerExpired either shows the window and restarts the timer
 * to hide it, or hides it, as FHintTimerShows says. FHintDone blocks a further showing until
 * SetHintControl records a different control.
 */
#include "platform/controls/HintWindow.h"

#include "platform/controls/Forms.h"
#include "platform/controls/Theme.h"

#include <algorithm>

namespace Platform {

namespace {
constexpr int32_t HintPadding = 4;
constexpr int32_t MaxHintWidth = 300;
constexpr int32_t PointerHeight = 20; // the hint goes below the pointer's arrow
constexpr uint32_t HintFormat = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;
} // namespace

// "Open|Opens a file" gives "Open"; a leading bar gives an empty string, which HintTargetOf treats
// as no hint.
std::string GetShortHint(const std::string& Hint) {
  const size_t bar = Hint.find('|');
  return bar == std::string::npos ? Hint : Hint.substr(0, bar);
}

// The window -------------------------------------------------------------------------------

PLATFORM_CLASS_IMPL(THintWindow, TCustomControl, &NewComponentOf<THintWindow>)

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle.Include(csOpaque);
  // Visibility is driven by ShowWindow in ActivateHint and ReleaseHandle, not by the Visible
  // property, and UpdateShowing is overridden to do nothing.
  SetVisible(false);
  SetColor(clInfoBk);
  Font()->SetColor(clInfoText);
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Replaces the style the base class filled in, so this has to come after the inherited call.
  Params.Style = WS_POPUP;
  Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
}

// The handle alone proves nothing, because ReleaseHandle hides the window and keeps it.
bool THintWindow::Active() const {
  return FHandle && IsWindowVisible(FHandle);
}

TRect THintWindow::CalcHintRect(int32_t MaxWidth, const std::string& Hint) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, HGDIOBJ(Font()->Handle()));
  TRect r{0, 0, MaxWidth, 0};
  DrawText(dc, Hint.empty() ? " " : Hint.c_str(), -1, r, HintFormat | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteDC(dc);
  // Must agree with the margins in Paint. Text of 100 x 13 gives 110 x 21, and Paint then leaves
  // 101 x 13 for the text inside the border and padding.
  return {0, 0, r.Width() + 2 * HintPadding + 2, r.Height() + 2 * HintPadding};
}

// HandleNeeded comes before the first use of FHandle. SWP_NOACTIVATE and SW_SHOWNA leave the focus
// where it is, and Invalidate repaints a reused window with its new text.
void THintWindow::ActivateHint(const TRect& R, const std::string& Hint) {
  FText = Hint;
  HandleNeeded();
  SetBounds(R.Left, R.Top, R.Width(), R.Height());
  SetWindowPos(FHandle, HWND_TOP, R.Left, R.Top, R.Width(), R.Height(), SWP_NOACTIVATE);
  ShowWindow(FHandle, SW_SHOWNA);
  Invalidate();
}

void THintWindow::ReleaseHandle() {
  if (FHandle) ShowWindow(FHandle, SW_HIDE);
}

void THintWindow::WMNCHitTest(TMessage& M) {
  M.Result = HTTRANSPARENT;
}

void THintWindow::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  c->Brush()->SetColor(ThemeColors().Border);
  c->FillRect(r);
  c->Brush()->SetColor(Color());
  c->FillRect({1, 1, r.Right - 1, r.Bottom - 1});
  c->SetFont(Font());
  c->Brush()->SetStyle(bsClear);
  TRect t{HintPadding + 1, HintPadding, r.Right - HintPadding, r.Bottom - HintPadding};
  DrawText(c->Handle(), FText.c_str(), -1, t, HintFormat);
}

// The application's part --------------------------------------------------------------------

void TApplication::SetShowHint(bool Value) {
  FShowHint = Value;
  if (!Value) CancelHint();
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FHintControl) {
    // Cleared directly, since SetHintControl would call back into the control being removed.
    FHintControl = nullptr;
    StopHintTimer();
    if (FHintWindow) FHintWindow->ReleaseHandle();
  }
  if (AComponent == FHintWindow) FHintWindow = nullptr;
}

// The control whose hint the mouse over Control asks for: the first one up the parent chain
// that shows hints; none when that one has no hint to show.
static TControl* HintTargetOf(TControl* Control) {
  TControl* c = Control;
  while (c && !c->ShowHint()) c = c->Parent();
  // The walk has ended at the nearest control that shows hints, so an empty hint there is not
  // replaced by one from further up.
  if (!c || GetShortHint(c->Hint()).empty() || As<THintWindow>(c)) return nullptr;
  return c;
}

void TApplication::SetHintControl(TControl* Control) {
  if (Control == FHintControl) return;
  if (FHintControl) FHintControl->RemoveFreeNotification(this);
  FHintControl = Control;
  if (Control) Control->FreeNotification(this);
  // Reached only when the control really changes, so a hint that was cancelled or timed out stays
  // away while the mouse remains on the same control.
  FHintDone = false;
}

void TApplication::StartHintTimer(uint32_t Ms, bool ToShow) {
  StopHintTimer();
  FHintTimerShows = ToShow;
  FHintTimer = SetTimer(nullptr, 0, std::max<uint32_t>(Ms, 1),
                        [this](HWND, UINT, UINT_PTR, DWORD) { HintTimerExpired(); });
}

void TApplication::StopHintTimer() {
  if (FHintTimer) KillTimer(nullptr, FHintTimer);
  FHintTimer = 0;
}

void TApplication::CancelHint() {
  StopHintTimer();
  if (FHintWindow && FHintWindow->Active()) FHintWindow->ReleaseHandle();
  // FHintControl is kept, so further moves over the same control return early in HintMouseMessage
  // and do not restart the timer.
  FHintDone = true;
}

void TApplication::HintMouseMessage(TControl* Control, const TMessage& M) {
  switch (M.Msg) {
  case WM_MOUSEMOVE: {
    if (!FShowHint) return;
    TControl* target = HintTargetOf(Control);
    if (target == FHintControl) return;
    // Read before ReleaseHandle, after which Active would return false.
    const bool wasShown = FHintWindow && FHintWindow->Active();
    if (wasShown) FHintWindow->ReleaseHandle();
    // A hint hidden by a mouse leave still counts for four short pauses: at 50 ms, one hidden 150
    // ms ago gives the short pause, one hidden 250 ms ago the full one.
    const bool recent =
        wasShown || (FHintWasShown && Backend().Now() - FHintHiddenAt <= FHintShortPause * 4);
    SetHintControl(target);
    FHintWasShown = false;
    if (!target) {
      StopHintTimer();
      return;
    }
    // Moving from one hint straight to the next shows it almost at once.
    StartHintTimer(recent ? FHintShortPause : FHintPause, true);
    return;
  }
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
  case WM_RBUTTONDOWN:
  case WM_RBUTTONDBLCLK:
  case WM_MBUTTONDOWN:
  case WM_MBUTTONDBLCLK:
  case WM_KEYDOWN:
  case WM_SYSKEYDOWN:
    if (FHintControl) CancelHint();
    return;
  case CM_MOUSELEAVE: {
    if (!FHintControl) return;
    auto* w = As<TWinControl>(Control);
    if (Control != FHintControl && !(w && w->ContainsControl(FHintControl))) return;
    // A parent hears the mouse leave when it moves into one of its children: the mouse is
    // still on the hint's control then.
    TPoint p;
    const TRect r = FHintControl->ClientRect();
    if (Control != FHintControl && GetCursorPos(p) && r.Contains(FHintControl->ScreenToClient(p)))
      return;
    const bool wasShown = FHintWindow && FHintWindow->Active();
    StopHintTimer();
    if (wasShown) {
      FHintWindow->ReleaseHandle();
      FHintWasShown = true;
      FHintHiddenAt = Backend().Now();
    }
    SetHintControl(nullptr);
    return;
  }
  default:
    return;
  }
}

void TApplication::HintTimerExpired() {
  const bool show = FHintTimerShows;
  StopHintTimer();
  if (!show) {
    if (FHintWindow) FHintWindow->ReleaseHandle();
    FHintDone = true;
    return;
  }
  TControl* c = FHintControl;
  // The state may have changed while the timer ran, so it is checked again here.
  if (!c || FHintDone || !FShowHint || !c->Showing()) return;
  TPoint p;
  if (!GetCursorPos(p)) return;
  // Created on first use and then reused; Notification resets the pointer if the window is freed.
  if (!FHintWindow) {
    FHintWindow = new THintWindow(this);
    FHintWindow->FreeNotification(this);
  }
  const std::string text = GetShortHint(c->Hint());
  TRect r = FHintWindow->CalcHintRect(MaxHintWidth, text);
  int32_t x = p.X, y = p.Y + PointerHeight;
  const int32_t sw = Screen().Width(), sh = Screen().Height();
  // On the screen: to the left of the right edge, above the pointer near the bottom.
  if (x + r.Width() > sw) x = std::max(0, sw - r.Width());
  if (y + r.Height() > sh) y = std::max(0, p.Y - r.Height() - 2);
  FHintWindow->ActivateHint(Bounds(x, y, r.Width(), r.Height()), text);
  StartHintTimer(FHintHidePause, false);
}

} // namespace Platform
