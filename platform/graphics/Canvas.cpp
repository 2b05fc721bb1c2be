/*
 * Draws through a context that is supplied from outside or made on demand by CreateHandle. Drawing
 * calls first ask Required for the context, which brings in the font and brush they need, then
 * fire OnChanging, draw and fire OnChange. Two flags remember what is selected; a change to the
 * font or brush clears its flag, so the selection is repeated at the next use.
 */
#include "platform/graphics/Canvas.h"

#include "platform/classes/SysUtils.h"
#include "platform/graphics/Graphic.h"

namespace Platform {

PLATFORM_CLASS_IMPL(TCanvas, TPersistent, &NewObjectOf<TCanvas>)

TCanvas::TCanvas() {
  // The canvas depends on these two handlers: with another OnChange on its font or brush, a change
  // would leave the old selection in use.
  FFont.OnChange = [this](TObject*) { FFontSelected = false; };
  FBrush.OnChange = [this](TObject*) { FBrushSelected = false; };
}

TCanvas::~TCanvas() {
  // Runs while FFont and FBrush still exist, since members are destroyed after this body.
  SetHandle(HDC());
}

void TCanvas::DeselectHandles() {
  if (!FHandle) return;
  // Stock objects take the place of ours, so ours can be freed while the context lives on.
  if (FFontSelected) SelectObject(FHandle, HFONT(GetStockObject(SYSTEM_FONT)));
  if (FBrushSelected) SelectObject(FHandle, HBRUSH(GetStockObject(WHITE_BRUSH)));
  FFontSelected = FBrushSelected = false;
}

void TCanvas::SetHandle(HDC Value) {
  if (Value == FHandle) return;
  DeselectHandles();
  FHandle = Value;
}

HDC TCanvas::Required(unsigned Need) {
  if (!FHandle) CreateHandle();
  if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
  if ((Need & NeedFont) && !FFontSelected) {
    SelectObject(FHandle, FFont.Handle());
    // Colours go to the context as 24 bits, so clDefault (0x20000000) becomes 0, black.
    SetTextColor(FHandle, static_cast<COLORREF>(ColorToRGB(FFont.Color())) & 0xFFFFFF);
    FFontSelected = true;
  }
  if ((Need & NeedBrush) && !FBrushSelected) {
    SelectObject(FHandle, FBrush.Handle());
    SetBkColor(FHandle, static_cast<COLORREF>(ColorToRGB(FBrush.Color())) & 0xFFFFFF);
    SetBkMode(FHandle, FBrush.Style() == bsClear ? TRANSPARENT : OPAQUE);
    FBrushSelected = true;
  }
  return FHandle;
}

HDC TCanvas::Handle() {
  return Required(NeedFont | NeedBrush);
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

void TCanvas::FillRect(const TRect& R) {
  HDC DC = Required(NeedBrush);
  Changing();
  Platform::FillRect(DC, R, FBrush.Handle());
  Changed();
}

void TCanvas::Draw(int32_t X, int32_t Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  // Called for its effect: without a context it raises here, before OnChanging has fired.
  Required(NeedFont | NeedBrush);
  Changing();
  Graphic->Draw(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
  Changed();
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Required(NeedFont | NeedBrush);
  Changing();
  Graphic->Draw(this, R);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect) {
  if (!Source) return;
  HDC DC = Required(NeedBrush);
  // Both contexts are obtained before Changing, so a failure in either leaves OnChanging unfired.
  HDC Src = Source->Handle();
  Changing();
  StretchBlt(DC, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Src, SourceRect.Left,
             SourceRect.Top, SourceRect.Width(), SourceRect.Height(), SRCCOPY);
  Changed();
}

void TCanvas::TextOut(int32_t X, int32_t Y, const std::string& Text) {
  HDC DC = Required(NeedFont | NeedBrush);
  Changing();
  TextOutA(DC, X, Y, Text.data(), static_cast<int32_t>(Text.size()));
  Changed();
}

TSize TCanvas::TextExtent(const std::string& Text) {
  HDC DC = Required(NeedFont);
  TSize Size;
  GetTextExtentPoint32A(DC, Text.data(), static_cast<int32_t>(Text.size()), Size);
  return Size;
}

TRect TCanvas::ClipRect() {
  TRect R;
  GetClipBox(Required(0), R);
  return R;
}

TColor TCanvas::Pixels(int32_t X, int32_t Y) {
  const COLORREF C = GetPixel(Required(0), X, Y);
  // -1 has the top byte 0xFF, so ColorToRGB would read it as system colour 255 and give 0; test
  // for it first.
  return C == CLR_INVALID ? static_cast<TColor>(-1) : static_cast<TColor>(C);
}

void TCanvas::SetPixels(int32_t X, int32_t Y, TColor Color) {
  HDC DC = Required(0);
  Changing();
  SetPixel(DC, X, Y, static_cast<COLORREF>(ColorToRGB(Color)) & 0xFFFFFF);
  Changed();
}

} // namespace Platform
