/*
 * Keeps a colour and a style and turns them into a brush handle on first request. Changes go
 * through Changed, which drops the cached handle and then tells the listener, so the next Handle
 * call builds one from the new values.
 */
#include "platform/graphics/Brush.h"

#include "platform/graphics/Gdi.h"

namespace Platform {

PLATFORM_CLASS_IMPL(TBrush, TPersistent, &NewObjectOf<TBrush>)

TBrush::~TBrush() {
  FreeHandle();
}

void TBrush::FreeHandle() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = {};
}

void TBrush::Changed() {
  FreeHandle();
  if (OnChange) OnChange(this);
}

void TBrush::Assign(TPersistent* Source) {
  if (auto* B = As<TBrush>(Source)) {
    if (B == this) return;
    FColor = B->FColor;
    FStyle = B->FStyle;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TBrush::SetColor(TColor Value) {
  const TBrushStyle NewStyle = FStyle == bsClear ? bsSolid : FStyle;
  if (Value == FColor && NewStyle == FStyle) return;
  FColor = Value;
  FStyle = NewStyle;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

HBRUSH TBrush::Handle() {
  if (!FHandle) {
    LOGBRUSH L;
    L.lbStyle = FStyle == bsClear ? BS_NULL : BS_SOLID;
    // The mask keeps the low 24 bits, so clNone (0x1FFFFFFF) gives 0xFFFFFF, white.
    L.lbColor = static_cast<COLORREF>(ColorToRGB(FColor)) & 0xFFFFFF;
    FHandle = CreateBrushIndirect(L);
  }
  return FHandle;
}

} // namespace Platform
