/*
 * Keeps a font's attributes and turns them into a drawing handle on demand. Setters for name,
 * height and style ignore an unchanged value; otherwise they store it and go through Changed,
 * which drops the cached handle and notifies the listener. The next Handle call builds a new one
 * from the current fields.
 */
#include "platform/graphics/Font.h"

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Gdi.h"

#include <algorithm>
#include <cstdlib>

namespace Platform {

// Form files keep a font's attributes where they differ from a new font's.
PLATFORM_PUBLISHED_CLASS_IMPL(TFont, TPersistent, &NewObjectOf<TFont>) {
  P.Color("Color", &TFont::Color, &TFont::SetColor).Default(clWindowText);
  P.Integer("Height", &TFont::Height, &TFont::SetHeight).Default(int32_t{-11});
  P.String("Name", &TFont::Name, &TFont::SetName).Stored([](const TFont& F) {
    return F.Name() != "MS Sans Serif";
  });
  P.Set("Style", &TFont::Style, &TFont::SetStyle,
        {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"})
      .Default(TFontStyles{});
}

int32_t MulDiv(int32_t A, int32_t B, int32_t C) {
  if (C == 0) return -1;
  const int64_t P = int64_t{A} * B;
  // Adding half the divisor before truncating rounds halves away from zero, so the sign is applied
  // afterwards: 8 * 96 / 72 becomes (768 + 36) / 72 = 11.
  const int64_t Q = (std::llabs(P) + std::llabs(int64_t{C}) / 2) / std::llabs(int64_t{C});
  return static_cast<int32_t>(((P < 0) != (C < 0)) ? -Q : Q);
}

TFont::TFont() : FPixelsPerInch(DisplayCaps().PixelsPerInch) {
  if (FPixelsPerInch <= 0) FPixelsPerInch = 96;
  FHeight = -MulDiv(8, FPixelsPerInch, 72);
}

TFont::~TFont() {
  FreeHandle();
}

void TFont::FreeHandle() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = {};
}

void TFont::Changed() {
  // Freed before the listener runs, so a Handle call made inside OnChange already gets the new
  // attributes.
  FreeHandle();
  if (OnChange) OnChange(this);
}

void TFont::Assign(TPersistent* Source) {
  if (auto* F = As<TFont>(Source)) {
    if (F == this) return;
    FName = F->FName;
    FHeight = F->FHeight;
    FColor = F->FColor;
    FStyle = F->FStyle;
    FPixelsPerInch = F->FPixelsPerInch;
    // Called once after all fields are copied, so the listener never sees a half-assigned font.
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TFont::SetName(const std::string& Value) {
  if (Value == FName) return;
  FName = Value;
  Changed();
}

void TFont::SetHeight(int32_t Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

int32_t TFont::Size() const {
  // The sign flips: Height -11 at 96 per inch reads as 8, and a positive cell height gives a
  // negative size.
  return -MulDiv(FHeight, 72, FPixelsPerInch);
}

void TFont::SetSize(int32_t Value) {
  SetHeight(-MulDiv(Value, FPixelsPerInch, 72));
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  if (OnChange) OnChange(this); // the handle does not carry the colour
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TFont::SetPixelsPerInch(int32_t Value) {
  if (Value <= 0 || Value == FPixelsPerInch) return;
  FPixelsPerInch = Value; // Height stays; only Size reads differently
}

HFONT TFont::Handle() {
  if (!FHandle) {
    LOGFONTA L;
    L.lfHeight = FHeight;
    L.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    L.lfItalic = FStyle.Contains(fsItalic);
    L.lfUnderline = FStyle.Contains(fsUnderline);
    L.lfStrikeOut = FStyle.Contains(fsStrikeOut);
    // Longer names are cut to 31 bytes; the zero-filled lfFaceName then still ends in NUL.
    const size_t N = std::min(FName.size(), size_t{LF_FACESIZE - 1});
    std::copy_n(FName.begin(), N, L.lfFaceName);
    FHandle = CreateFontIndirectA(L);
  }
  return FHandle;
}

} // namespace Platform
