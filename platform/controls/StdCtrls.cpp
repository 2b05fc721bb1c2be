/*
 * Draws a text label and a push button, and turns mouse, focus and key messages into repaints,
 * focus moves and clicks. Handlers change a few state fields and invalidate; TButton::DrawState
 * folds those fields into a theme state, and Paint hands it to the theme functions that do the
 * drawing. The button's keyboard paths end in Click, which passes ModalResult to the parent form.
 * Moving the focus or clicking can run handlers that free the button, so such calls come last or
 * are followed by a check of FAlive.
 */
#include "platform/controls/StdCtrls.h"

#include "platform/classes/TypInfo.h"

#include <utility>

namespace Platform {

static uint32_t AlignmentFormat(TAlignment A) {
  return A == taCenter ? DT_CENTER : A == taRightJustify ? DT_RIGHT : DT_LEFT;
}

PLATFORM_PUBLISHED_CLASS_IMPL(TLabel, TGraphicControl, &NewComponentOf<TLabel>) {
  // The defaults declared here match the initial values of the fields in the class, so change the
  // two together.
  P.Enum("Alignment", &TLabel::Alignment, &TLabel::SetAlignment).Default(taLeftJustify);
  P.Boolean("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize).Default(true);
  P.Boolean("Transparent", &TLabel::Transparent, &TLabel::SetTransparent).Default(false);
  P.Component("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
}

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle = {csCaptureMouse, csClickEvents,  csSetCaption,
                   csOpaque,       csReplicatable, csDoubleClicks};
  SetBounds(0, 0, 65, 17);
}

void TLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TLabel::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  AdjustBounds();
}

void TLabel::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  // csOpaque must agree with FTransparent, because Paint fills the background only while the label
  // is not transparent. The constructor starts with the flag included, to match FTransparent being
  // false.
  if (Value)
    FControlStyle.Exclude(csOpaque);
  else
    FControlStyle.Include(csOpaque);
  Invalidate();
}

void TLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  // The registration with the old control is dropped before the field is overwritten, and the new
  // control is asked to announce its end, so that Notification can clear the pointer.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // Without this FFocusControl would dangle once the control is freed, and CMDialogChar would call
  // into it.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TLabel::CMDialogChar(TMessage& M) {
  // The letter is left for others to handle unless the label is enabled and visible and its target
  // can take the focus now.
  if (FFocusControl && Enabled() && Visible() && IsAccel(static_cast<uint16_t>(M.WParam), FText) &&
      FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    M.Result = 1;
  }
}

void TLabel::CMEnabledChanged(TMessage& M) {
  TGraphicControl::CMEnabledChanged(M);
  Invalidate();
}

void TLabel::AdjustBounds() {
  // While the component is loading, its bounds stay as they are.
  if (!FAutoSize || InState(csLoading)) return;
  TRect r{0, 0, 0, 0};
  {
    // Measuring may raise (no font on the machine); the context goes on every path.
    HDC dc = CreateCompatibleDC(nullptr);
    struct TDCRelease {
      HDC DC;
      HGDIOBJ Old;
      ~TDCRelease() {
        SelectObject(DC, Old);
        DeleteDC(DC);
      }
    } release{dc, SelectObject(dc, HGDIOBJ(Font()->Handle()))};
    // An empty caption is measured as one space, so the label keeps the height of a line instead
    // of collapsing to nothing.
    const std::string text = FText.empty() ? std::string(" ") : FText;
    // DT_CALCRECT draws nothing: it only grows r to the size of the text.
    DrawText(dc, text.c_str(), -1, r, DT_CALCRECT | DT_LEFT);
  }
  // The top-left corner stays put, so a longer caption grows to the right whatever the alignment.
  SetBounds(Left(), Top(), r.Width(), r.Height());
}

void TLabel::CMTextChanged(TMessage& M) {
  TGraphicControl::CMTextChanged(M);
  // Invalidated first, while the bounds are still those of the old text; with AutoSize off,
  // AdjustBounds changes nothing.
  Invalidate();
  AdjustBounds();
}

void TLabel::CMFontChanged(TMessage& M) {
  TGraphicControl::CMFontChanged(M);
  AdjustBounds();
}

void TLabel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (!FTransparent) {
    c->Brush()->SetColor(Color());
    c->FillRect(r);
  }
  if (FText.empty()) return;
  c->SetFont(Font());
  TThemeState state;
  if (!Enabled()) state.Include(tsDisabled);
  ThemeDrawText(c, r, FText, AlignmentFormat(FAlignment), state);
}

PLATFORM_PUBLISHED_CLASS_IMPL(TButton, TCustomControl, &NewComponentOf<TButton>) {
  P.Boolean("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
  P.Boolean("Default", &TButton::Default, &TButton::SetDefault).Default(false);
  P.Boolean("TabStop", &TButton::TabStop, &TButton::SetTabStop).Default(true);
  P.Integer("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(mrNone);
  // The default repeats the colour the constructor sets, as TabStop's default of true does.
  P.Color("Color", &TButton::Color, &TButton::SetColor)
      .Default(clBtnFace)
      .Stored(&TButton::IsColorStored);
  P.Boolean("ParentColor", &TButton::ParentColor, &TButton::SetParentColor).Default(false);
}

TButton::TButton(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks};
  SetBounds(0, 0, 75, 25);
  SetColor(clBtnFace);
  SetTabStop(true);
}

void TButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  // The default button is drawn in the accent colour, so the change shows at once. SetCancel needs
  // no repaint, since DrawState does not look at FCancel.
  Invalidate();
}

TThemeState TButton::DrawState() const {
  TThemeState s;
  if (!Enabled()) s.Include(tsDisabled);
  if (FMouseInside) s.Include(tsHover);
  // Pressed while the press that started on it goes on over it.
  if ((FControlState.Contains(csLButtonDown) && FMouseInside) || FKeyPressed) s.Include(tsPressed);
  if (Focused()) s.Include(tsFocused);
  if (FDefault) s.Include(tsDefault);
  return s;
}

void TButton::Click() {
  // The result reaches the form before the inherited Click runs, and no member is touched after
  // that call, which may free the button.
  if (FModalResult != mrNone)
    if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(FModalResult);
  TCustomControl::Click();
}

void TButton::CMTextChanged(TMessage& M) {
  TCustomControl::CMTextChanged(M);
  Invalidate();
}

void TButton::CMEnabledChanged(TMessage& M) {
  TCustomControl::CMEnabledChanged(M);
  Invalidate();
}

void TButton::CMMouseEnter(TMessage& M) {
  FMouseInside = true;
  Invalidate();
  TCustomControl::CMMouseEnter(M);
}

void TButton::CMMouseLeave(TMessage& M) {
  // A press under way stops showing as pressed here, since DrawState wants both csLButtonDown and
  // FMouseInside; it shows again if the mouse comes back.
  FMouseInside = false;
  Invalidate();
  TCustomControl::CMMouseLeave(M);
}

void TButton::WMLButtonDown(TMessage& M) {
  // Set here as well, so the press shows even if no enter message came before it.
  FMouseInside = true;
  Invalidate();
  if (!Focused() && CanFocus()) {
    std::weak_ptr<int> alive = FAlive;
    SetFocus(); // the previous control's OnExit may do anything
    // The button was freed while the focus moved; touching any member now would be a use after
    // free.
    if (alive.expired()) return;
  }
  TCustomControl::WMLButtonDown(M);
}

void TButton::WMLButtonDblClk(TMessage& M) {
  // The second press of a quick pair is a press like the first: it shows, and its release
  // clicks. OnDblClick still hears of the pair.
  FMouseInside = true;
  Invalidate();
  FControlState.Include(csClicked);
  TCustomControl::WMLButtonDblClk(M);
}

void TButton::WMLButtonUp(TMessage& M) {
  std::weak_ptr<int> alive = FAlive;
  TCustomControl::WMLButtonUp(M);
  // Repainted only after the inherited handler has dealt with the release, and only if the button
  // survived it.
  if (!alive.expired()) Invalidate();
}

void TButton::WMCaptureChanged(TMessage& M) {
  TCustomControl::WMCaptureChanged(M);
  Invalidate();
}

void TButton::WMSetFocus(TMessage& M) {
  Invalidate();
  TCustomControl::WMSetFocus(M);
}

void TButton::WMKillFocus(TMessage& M) {
  // Losing the focus with Space still down calls the press off: KeyUp then finds the flag clear
  // and does not click.
  FKeyPressed = false;
  Invalidate();
  TCustomControl::WMKillFocus(M);
}

namespace {

// The button an arrow key moves the focus to from From: among the buttons beside it (on the
// same parent) that can take the focus, those in line with it (overlapping it across the
// arrow's way) whose centre lies that way, the nearest along the way, then across. So the
// arrows keep to rows and columns and stop at their ends: nullptr when none lies that way.
TButton* ButtonToward(TButton* From, uint16_t Key) {
  TWinControl* group = From->Parent();
  if (!group) return nullptr;
  const bool horizontal = Key == VK_LEFT || Key == VK_RIGHT;
  const int sign = Key == VK_LEFT || Key == VK_UP ? -1 : 1;
  const TRect f = From->BoundsRect();
  // Doubled centres, so that halves count.
  const int64_t fx = int64_t{f.Left} + f.Right, fy = int64_t{f.Top} + f.Bottom;
  TButton* best = nullptr;
  // Distance along the way first, distance across second; pairs compare in that order, so across
  // only breaks ties.
  std::pair<int64_t, int64_t> bestScore;
  for (int i = 0; i < group->ControlCount(); ++i) {
    auto* b = As<TButton>(group->Controls(i));
    if (!b || b == From || !b->CanFocus()) continue;
    const TRect r = b->BoundsRect();
    const int64_t along =
        horizontal ? int64_t{r.Left} + r.Right - fx : int64_t{r.Top} + r.Bottom - fy;
    const int64_t across =
        horizontal ? int64_t{r.Top} + r.Bottom - fy : int64_t{r.Left} + r.Right - fx;
    // The spans must truly overlap: buttons that merely share an edge line are not in line.
    const bool inLine =
        horizontal ? r.Top < f.Bottom && f.Top < r.Bottom : r.Left < f.Right && f.Left < r.Right;
    // For buttons 75 wide at Left 0 and 83 the doubled centres are 75 and 241, so along is 166:
    // VK_RIGHT from the first accepts the second, and VK_LEFT gives -166 and rejects it.
    if (along * sign <= 0 || !inLine) continue;
    const std::pair<int64_t, int64_t> score{along * sign, across < 0 ? -across : across};
    // Strictly less, so of two equal candidates the earlier in the parent's control order wins.
    if (!best || score < bestScore) {
      best = b;
      bestScore = score;
    }
  }
  return best;
}

} // namespace

void TButton::KeyDown(uint16_t& Key, TShiftState Shift) {
  // The inherited handler goes first and gets Key by reference; if it sets Key to 0, none of the
  // branches below matches.
  TCustomControl::KeyDown(Key, Shift);
  if (Shift.Contains(ssAlt) || Shift.Contains(ssCtrl)) return;
  if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) {
    // The arrows walk a group of buttons, a row or a grid of them on one panel; Tab still
    // goes along the tab order, through the group and out of it.
    if (Shift.Contains(ssShift)) return;
    if (TButton* next = ButtonToward(this, Key)) {
      Key = 0;
      next->SetFocus();
    }
  } else if (Key == VK_SPACE) {
    Key = 0;
    // Holding Space repeats the key-down message; only the first one changes the state and
    // repaints.
    if (!FKeyPressed) {
      FKeyPressed = true;
      Invalidate();
    }
  } else if (Key == VK_RETURN) {
    Key = 0;
    Click(); // last: it may free the button
  }
}

void TButton::KeyUp(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  // A Space release counts only if its press was seen here and the focus was not lost in between.
  if (Key != VK_SPACE || !FKeyPressed) return;
  Key = 0;
  FKeyPressed = false;
  Invalidate();
  Click();
}

void TButton::CMDialogKey(TMessage& M) {
  const auto key = static_cast<uint16_t>(M.WParam);
  if (((key == VK_RETURN && FDefault) || (key == VK_ESCAPE && FCancel)) && CanFocus()) {
    // The message is marked as handled before Click, which may free the button.
    M.Result = 1;
    Click();
  }
}

void TButton::CMDialogChar(TMessage& M) {
  if (!IsAccel(static_cast<uint16_t>(M.WParam), FText) || !CanFocus()) return;
  M.Result = 1;
  std::weak_ptr<int> alive = FAlive;
  SetFocus();
  if (!alive.expired()) Click();
}

void TButton::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  const TThemeState s = DrawState();
  const TThemeMetrics m = ThemeMetrics(ControlPixelsPerInch(this));
  // The parent's colour is what the rounded corners are blended into.
  const TColor back = Parent() ? Parent()->Color() : Color();
  ThemeDrawFace(c, r, s, back, m);
  if (FText.empty()) return;
  c->SetFont(Font());
  // The caption moves right and down with the press, by one pixel at 96 pixels per inch.
  const int32_t shift = s.Contains(tsPressed) ? m.PressOffset : 0;
  ThemeDrawText(c, r.Translated(shift, shift), FText, DT_SINGLELINE | DT_VCENTER | DT_CENTER, s);
}

} // namespace Platform
