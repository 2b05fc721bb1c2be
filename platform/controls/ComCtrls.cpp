/*
 * Draws and lays out a strip of picture buttons and turns mouse messages into their hover, pressed
 * and checked looks. A button keeps only its own state; where it sits is up to the bar, so a
 * change of style or visibility asks the bar to realign, and AlignControls places the buttons. At
 * each paint a button reads the image list, background colour and flat look from its bar. The bar
 * does not own the image list: SetImages and Notification keep the pointer and the registrations
 * in step.
 */
#include "platform/controls/ComCtrls.h"

#include "platform/classes/TypInfo.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Theme.h"

#include <algorithm>

namespace Platform {

// Tool buttons --------------------------------------------------------------------------

PLATFORM_PUBLISHED_CLASS_IMPL(TToolButton, TGraphicControl, &NewComponentOf<TToolButton>) {
  P.Boolean("Down", &TToolButton::Down, &TToolButton::SetDown).Default(false);
  P.Integer("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex).Default(-1);
  P.Enum("Style", &TToolButton::Style, &TToolButton::SetStyle).Default(tbsButton);
}

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Without csDoubleClicks a second quick press is handled like the first, so two fast presses on
  // a check button flip it twice.
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption};
  SetBounds(0, 0, 23, 22);
}

// Null when the parent is not a tool bar, which the callers here test for.
TToolBar* TToolButton::ToolBar() const {
  return As<TToolBar>(Parent());
}

void TToolButton::SetStyle(TToolButtonStyle Value) {
  if (FStyle == Value) return;
  // Taken before FStyle changes, so a switch between tbsSeparator and tbsDivider keeps the width
  // the separator already has.
  const bool wasSeparator = IsSeparator();
  FStyle = Value;
  // A separator starts 8 pixels wide; a button takes the tool bar's width again.
  if (IsSeparator() && !wasSeparator && !InState(csLoading)) SetWidth(8);
  if (TToolBar* t = ToolBar()) t->Realign();
  Invalidate();
}

void TToolButton::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Invalidate();
}

void TToolButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  Invalidate();
}

void TToolButton::Click() {
  if (IsSeparator()) return;
  // The flip comes before the inherited Click, so an OnClick handler reads the new Down.
  if (FStyle == tbsCheck) SetDown(!FDown);
  TGraphicControl::Click();
}

void TToolButton::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  // While the press holds the mouse, enter and leave are not reported: the button
  // follows the pointer itself.
  if (FControlState.Contains(csLButtonDown)) {
    const bool inside = ClientRect().Contains({X, Y});
    if (inside != FMouseInside) {
      FMouseInside = inside;
      Invalidate();
    }
  }
  TGraphicControl::MouseMove(Shift, X, Y);
}

void TToolButton::WMLButtonDown(TMessage& M) {
  // WndProc has already set csLButtonDown when this runs, so with FMouseInside the button reads as
  // Pressed() from here on.
  FMouseInside = true;
  Invalidate();
  TGraphicControl::WMLButtonDown(M);
}

void TToolButton::WMLButtonUp(TMessage& M) {
  // The inherited handler may run OnClick, which can free the button, so FMouseInside is written
  // before it and the repaint waits for the check after it.
  std::weak_ptr<int> alive = FAlive;
  FMouseInside = ClientRect().Contains(LParamToPoint(M.LParam));
  TGraphicControl::WMLButtonUp(M);
  if (!alive.expired()) Invalidate();
}

void TToolButton::CMMouseEnter(TMessage& M) {
  FMouseInside = true;
  Invalidate();
  TGraphicControl::CMMouseEnter(M);
}

void TToolButton::CMMouseLeave(TMessage& M) {
  FMouseInside = false;
  Invalidate();
  TGraphicControl::CMMouseLeave(M);
}

void TToolButton::CMVisibleChanged(TMessage& M) {
  TGraphicControl::CMVisibleChanged(M);
  if (TToolBar* t = ToolBar()) t->Realign();
}

// Uses two pixels across the line, from R's left or top edge, however thick R is. The brush is
// left at the highlight colour.
static void EtchedLine(TCanvas* C, const TRect& R, bool Vertical) {
  // A groove: the separator colour, and the light line beside it.
  const TThemeColors& t = ThemeColors();
  C->Brush()->SetColor(t.Separator);
  C->FillRect(Vertical ? TRect{R.Left, R.Top, R.Left + 1, R.Bottom}
                       : TRect{R.Left, R.Top, R.Right, R.Top + 1});
  C->Brush()->SetColor(t.BtnHighlight);
  C->FillRect(Vertical ? TRect{R.Left + 1, R.Top, R.Left + 2, R.Bottom}
                       : TRect{R.Left, R.Top + 1, R.Right, R.Top + 2});
}

void TToolButton::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  TToolBar* bar = ToolBar();
  const bool flat = bar && bar->Flat();
  const TColor back = bar ? bar->Color() : clBtnFace;
  if (IsSeparator()) {
    // For a separator 8 wide and 22 high the groove covers x 3 and 4 and runs from y 3 up to 19. A
    // plain tbsSeparator on a bar that is not flat is only a gap.
    if (flat || FStyle == tbsDivider)
      EtchedLine(c, {r.Width() / 2 - 1, 3, r.Width() / 2 + 1, r.Bottom - 3}, true);
    return;
  }
  TThemeState s;
  if (!Enabled()) s.Include(tsDisabled);
  if (Hot()) s.Include(tsHover);
  if (Pressed()) s.Include(tsPressed);
  if (FDown) s.Include(tsChecked);
  const TThemeMetrics m = ThemeMetrics(ControlPixelsPerInch(this));
  // A flat bar shows a button's face only while it is under the mouse, pressed or down.
  if (!flat || s.Contains(tsHover) || s.Contains(tsPressed) || s.Contains(tsChecked))
    ThemeFillRounded(c, r, m.Radius, ThemeFaceColor(s), ThemeBorderColor(s), m.BorderWidth, back);
  TImageList* images = bar ? bar->Images() : nullptr;
  if (!images || FImageIndex < 0 || FImageIndex >= images->Count()) return;
  // Icons grow by whole factors only: repeated pixels keep them sharp, and a picture drawn
  // for 16 pixels has no good shape at 24.
  const int32_t k = std::max(1, m.PixelsPerInch / 96);
  // Centres the scaled picture: 16 by 16 on a 23 by 22 button at 96 pixels per inch starts at 3,
  // 3. At 144 the factor is still 1, because the division drops the half; at 192 it is 2.
  int32_t x = (r.Width() - images->Width() * k) / 2, y = (r.Height() - images->Height() * k) / 2;
  if (s.Contains(tsPressed)) x += m.PressOffset, y += m.PressOffset;
  images->DrawScaled(c, x, y, FImageIndex, Enabled(), k);
}

// Tool bars -----------------------------------------------------------------------------

PLATFORM_PUBLISHED_CLASS_IMPL(TToolBar, TCustomControl, &NewComponentOf<TToolBar>) {
  P.Enum("Align", &TToolBar::Align, &TToolBar::SetAlign).Default(alTop);
  P.Integer("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight).Default(22);
  P.Integer("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth).Default(23);
  P.Set("EdgeBorders", &TToolBar::EdgeBorders, &TToolBar::SetEdgeBorders)
      .Default(TEdgeBorders{ebTop});
  P.Boolean("Flat", &TToolBar::Flat, &TToolBar::SetFlat).Default(false);
  P.Component("Images", &TToolBar::Images, &TToolBar::SetImages);
}

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents,
                   csSetCaption,      csOpaque,       csDoubleClicks};
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
}

TToolBar::~TToolBar() {
  Destroying();
  // The image list holds a callback that captures this bar, so the registration has to go before
  // the bar does.
  SetImages(nullptr);
}

void TToolBar::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

void TToolBar::SetEdgeBorders(TEdgeBorders Value) {
  if (FEdgeBorders == Value) return;
  FEdgeBorders = Value;
  Realign();
  Invalidate();
}

void TToolBar::SetImages(TImageList* Value) {
  if (FImages == Value) return;
  if (FImages) {
    FImages->UnRegisterChanges(this);
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (Value) {
    Value->RegisterChanges(this, [this](TObject* S) { ImagesChanged(S); });
    Value->FreeNotification(this);
  }
  Invalidate();
}

void TToolBar::ImagesChanged(TObject*) {
  Invalidate();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // The list is going away by itself, so the pointer is only forgotten; later paints find no
  // images and draw no pictures.
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    Invalidate();
  }
}

void TToolBar::SetButtonWidth(int32_t Value) {
  // Clamped before the comparison, so 0 on a bar already at 1 causes no realign.
  Value = std::max(1, Value);
  if (FButtonWidth == Value) return;
  FButtonWidth = Value;
  Realign();
}

void TToolBar::SetButtonHeight(int32_t Value) {
  Value = std::max(1, Value);
  if (FButtonHeight == Value) return;
  FButtonHeight = Value;
  Realign();
}

int TToolBar::ButtonCount() const {
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (As<TToolButton>(Controls(i))) ++n;
  return n;
}

// Index counts tool buttons only: with a button, a label and a button on the bar, Buttons(1) is
// the second button.
TToolButton* TToolBar::Buttons(int Index) const {
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = As<TToolButton>(Controls(i)))
      if (Index-- == 0) return b;
  throw EInvalidOperation("List index out of bounds (" + std::to_string(Index) + ")");
}

// Takes room only for the edges in use: with ebTop alone, a client area 150 by 29 keeps y 2 to 29
// at full width.
void TToolBar::AdjustClientRect(TRect& Rect) {
  if (FEdgeBorders.Contains(ebLeft)) Rect.Left += EdgeWidth;
  if (FEdgeBorders.Contains(ebTop)) Rect.Top += EdgeWidth;
  if (FEdgeBorders.Contains(ebRight)) Rect.Right -= EdgeWidth;
  if (FEdgeBorders.Contains(ebBottom)) Rect.Bottom -= EdgeWidth;
}

void TToolBar::ChangeScale(int32_t M, int32_t D) {
  if (M == D || D <= 0) return;
  // Scaled before the inherited call, which may change the bar's bounds and lay the buttons out
  // again with these numbers. From 96 to 144, a height of 22 becomes 33.
  FButtonWidth = std::max(1, MulDiv(FButtonWidth, M, D));
  FButtonHeight = std::max(1, MulDiv(FButtonHeight, M, D));
  TCustomControl::ChangeScale(M, D);
}

void TToolBar::AlignControls(TControl* AControl, TRect& Rect) {
  // The base class places its children first; the buttons then start from the whole inner area,
  // whatever was left in Rect.
  TCustomControl::AlignControls(AControl, Rect);
  TRect inner = ClientRect();
  AdjustClientRect(inner);
  // Without a left edge, two buttons of 23, a separator of 8 and another button start at 0, 23, 46
  // and 54.
  int32_t x = inner.Left;
  for (int i = 0, n = ButtonCount(); i < n; ++i) {
    TToolButton* b = Buttons(i);
    if (!b->Visible()) continue;
    const int32_t w = b->IsSeparator() ? b->Width() : FButtonWidth;
    b->SetBounds(x, inner.Top, w, FButtonHeight);
    x += w;
  }
}

void TToolBar::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  if (FEdgeBorders.Contains(ebTop)) EtchedLine(c, {r.Left, r.Top, r.Right, r.Top + 2}, false);
  if (FEdgeBorders.Contains(ebBottom))
    EtchedLine(c, {r.Left, r.Bottom - 2, r.Right, r.Bottom}, false);
  if (FEdgeBorders.Contains(ebLeft)) EtchedLine(c, {r.Left, r.Top, r.Left + 2, r.Bottom}, true);
  if (FEdgeBorders.Contains(ebRight)) EtchedLine(c, {r.Right - 2, r.Top, r.Right, r.Bottom}, true);
}

} // namespace Platform
