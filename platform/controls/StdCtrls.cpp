#include "platform/controls/StdCtrls.h"

#include "platform/classes/TypInfo.h"

namespace Platform {

static uint32_t AlignmentFormat(TAlignment A) {
  return A == taCenter ? DT_CENTER : A == taRightJustify ? DT_RIGHT : DT_LEFT;
}

PLATFORM_PUBLISHED_CLASS_IMPL(TLabel, TGraphicControl, &NewComponentOf<TLabel>) {
  P.Enum("Alignment", &TLabel::Alignment, &TLabel::SetAlignment).Default(taLeftJustify);
  P.Boolean("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize).Default(true);
  P.Boolean("Transparent", &TLabel::Transparent, &TLabel::SetTransparent).Default(false);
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
  if (Value)
    FControlStyle.Exclude(csOpaque);
  else
    FControlStyle.Include(csOpaque);
  Invalidate();
}

void TLabel::AdjustBounds() {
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
    const std::string text = FText.empty() ? std::string(" ") : FText;
    DrawText(dc, text.c_str(), -1, r, DT_CALCRECT | DT_LEFT);
  }
  SetBounds(Left(), Top(), r.Width(), r.Height());
}

void TLabel::CMTextChanged(TMessage& M) {
  TGraphicControl::CMTextChanged(M);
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
  c->Brush()->SetStyle(bsClear);
  DrawText(c->Handle(), FText.c_str(), -1, r, AlignmentFormat(FAlignment));
}

PLATFORM_PUBLISHED_CLASS_IMPL(TButton, TCustomControl, &NewComponentOf<TButton>) {
  P.Integer("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(mrNone);
  P.Color("Color", &TButton::Color, &TButton::SetColor)
      .Default(clBtnFace)
      .Stored(&TButton::IsColorStored);
  P.Boolean("ParentColor", &TButton::ParentColor, &TButton::SetParentColor).Default(false);
}

TButton::TButton(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks};
  SetBounds(0, 0, 75, 25);
  SetColor(clBtnFace);
}

void TButton::Click() {
  if (FModalResult != mrNone)
    if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(FModalResult);
  TCustomControl::Click();
}

void TButton::CMTextChanged(TMessage& M) {
  TCustomControl::CMTextChanged(M);
  Invalidate();
}

void TButton::CMMouseEnter(TMessage& M) {
  FMouseInside = true;
  if (FControlState.Contains(csLButtonDown)) Invalidate();
  TCustomControl::CMMouseEnter(M);
}

void TButton::CMMouseLeave(TMessage& M) {
  FMouseInside = false;
  if (FControlState.Contains(csLButtonDown)) Invalidate();
  TCustomControl::CMMouseLeave(M);
}

void TButton::WMLButtonDown(TMessage& M) {
  FMouseInside = true;
  Invalidate();
  TCustomControl::WMLButtonDown(M);
}

void TButton::WMLButtonUp(TMessage& M) {
  std::weak_ptr<int> alive = FAlive;
  TCustomControl::WMLButtonUp(M);
  if (!alive.expired()) Invalidate();
}

void TButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  // Pressed while the press that started on it goes on over it.
  const bool down = FControlState.Contains(csLButtonDown) && FMouseInside;
  Frame3D(c, r, down ? clBtnShadow : clBtnHighlight, down ? clBtnShadow : cl3DDkShadow, 1);
  if (!down) Frame3D(c, r, clBtnFace, clBtnShadow, 1);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  if (FText.empty()) return;
  c->SetFont(Font());
  c->Brush()->SetStyle(bsClear);
  if (down) r = r.Translated(1, 1);
  DrawText(c->Handle(), FText.c_str(), -1, r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

} // namespace Platform
