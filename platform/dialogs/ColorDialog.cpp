/*
 * Converts colours between RGB and a 240-step hue, saturation and lightness scale in integer
 * arithmetic, derives the table of basic colours from that conversion, and runs the colour dialog.
 * Run hands the stored colour to a form and takes the form's colour back only on confirmation,
 * while Answer sets it from a prepared answer without a form. Both conversions round, so a trip
 * there and back may not return the exact colour.
 */
#include "platform/dialogs/ColorDialog.h"

#include "platform/dialogs/ColorDialogForm.h"

#include <algorithm>
#include <array>

namespace Platform {

namespace {
// A multiple of 6, so the sixth, third and half used below are exact: 40, 80 and 120.
constexpr int32_t HLSMax = 240;
constexpr int32_t RGBMax = 255;
constexpr int32_t GreyHue = 160; // what a grey reports: it has no hue of its own

// One channel's level around the hue circle: it climbs from N1 to N2 over the first 40 steps,
// holds N2 up to 120, falls back by 160 and then rests at N1. HSLToRGB passes hues from -80 to
// 319, so a single wrap is enough.
int32_t HueToRGB(int32_t N1, int32_t N2, int32_t Hue) {
  if (Hue < 0) Hue += HLSMax;
  if (Hue > HLSMax) Hue -= HLSMax;
  if (Hue < HLSMax / 6) return N1 + (((N2 - N1) * Hue + HLSMax / 12) / (HLSMax / 6));
  if (Hue < HLSMax / 2) return N2;
  if (Hue < HLSMax * 2 / 3)
    return N1 + (((N2 - N1) * (HLSMax * 2 / 3 - Hue) + HLSMax / 12) / (HLSMax / 6));
  return N1;
}
} // namespace

THSL RGBToHSL(TColor C) {
  C = ColorToRGB(C);
  const int32_t r = C & 0xFF, g = (C >> 8) & 0xFF, b = (C >> 16) & 0xFF;
  const int32_t mx = std::max({r, g, b}), mn = std::min({r, g, b});
  THSL o;
  o.L = ((mx + mn) * HLSMax + RGBMax) / (2 * RGBMax);
  if (mx == mn) {
    o.H = GreyHue;
    return o;
  }
  // Neither divisor below can be zero, since unequal channels rule out both black and white.
  const int32_t d = mx - mn;
  o.S = o.L <= HLSMax / 2 ? (d * HLSMax + (mx + mn) / 2) / (mx + mn)
                          : (d * HLSMax + (2 * RGBMax - mx - mn) / 2) / (2 * RGBMax - mx - mn);
  const int32_t rd = ((mx - r) * (HLSMax / 6) + d / 2) / d;
  const int32_t gd = ((mx - g) * (HLSMax / 6) + d / 2) / d;
  const int32_t bd = ((mx - b) * (HLSMax / 6) + d / 2) / d;
  if (r == mx)
    o.H = bd - gd;
  else if (g == mx)
    o.H = HLSMax / 3 + rd - bd;
  else
    o.H = 2 * HLSMax / 3 + gd - rd;
  // The difference can be negative and % keeps the sign: red 255, green 0, blue 128 gives 20 - 40
  // = -20, which becomes 220.
  o.H = ((o.H % HLSMax) + HLSMax) % HLSMax;
  o.S = std::min(o.S, HLSMax);
  return o;
}

TColor HSLToRGB(THSL V) {
  // Out-of-range input is clamped, not wrapped: hue 240 becomes 239, not 0.
  const int32_t h = std::clamp(V.H, 0, HLSMax - 1), s = std::clamp(V.S, 0, HLSMax),
                l = std::clamp(V.L, 0, HLSMax);
  int32_t r, g, b;
  if (s == 0) {
    r = g = b = (l * RGBMax + HLSMax / 2) / HLSMax;
  } else {
    // m2 is the highest channel level and m1 the lowest, mirrored around the lightness. Pure red
    // {0, 240, 120} gives 240 and 0, hence channels 255, 0, 0.
    const int32_t m2 = l <= HLSMax / 2 ? (l * (HLSMax + s) + HLSMax / 2) / HLSMax
                                       : l + s - (l * s + HLSMax / 2) / HLSMax;
    const int32_t m1 = 2 * l - m2;
    r = (HueToRGB(m1, m2, h + HLSMax / 3) * RGBMax + HLSMax / 2) / HLSMax;
    g = (HueToRGB(m1, m2, h) * RGBMax + HLSMax / 2) / HLSMax;
    b = (HueToRGB(m1, m2, h - HLSMax / 3) * RGBMax + HLSMax / 2) / HLSMax;
  }
  r = std::clamp(r, 0, 255), g = std::clamp(g, 0, 255), b = std::clamp(b, 0, 255);
  return static_cast<TColor>(r | (g << 8) | (b << 16));
}

const TColor* BasicColors() {
  // Eight hues at five lightnesses, full saturation, and a row of greys from black to white.
  static const auto table = [] {
    std::array<TColor, BasicColorCount> t{};
    const int32_t hues[8] = {0, 20, 40, 80, 120, 150, 180, 210};
    const int32_t lights[5] = {200, 160, 120, 80, 40};
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 8; ++col) t[row * 8 + col] = HSLToRGB({hues[col], 240, lights[row]});
    for (int col = 0; col < 8; ++col) {
      const int32_t v = col * 255 / 7;
      t[40 + col] = static_cast<TColor>(v | (v << 8) | (v << 16));
    }
    return t;
  }();
  return table.data();
}

PLATFORM_PUBLISHED_CLASS_IMPL(TColorDialog, TCommonDialog, &NewComponentOf<TColorDialog>) {
  // These defaults repeat the initial values of FColor and FOptions, so change them together.
  P.Color("Color", &TColorDialog::Color, &TColorDialog::SetColor).Default(clBlack);
  P.Set("Options", &TColorDialog::Options, &TColorDialog::SetOptions)
      .Default(TColorDialogOptions{});
  P.Event("OnShow", &TColorDialog::OnShow);
  P.Event("OnClose", &TColorDialog::OnClose);
}

TColorDialog::TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

bool TColorDialog::Answer(const TDialogAnswer& A, std::string& Refusal) {
  if (!A.Confirm) return false;
  // An answer of the wrong kind leaves the colour alone and reports why; a cancelling one leaves
  // Refusal untouched.
  if (!A.IsColour) {
    Refusal = "A colour dialog was answered with a file name";
    return false;
  }
  FColor = A.Color;
  return true;
}

bool TColorDialog::Run() {
  TColorDialogForm form(FColor, FOptions.Contains(cdFullOpen),
                        FOptions.Contains(cdPreventFullOpen));
  if (!ShowDialogForm(&form, form.OkButton)) return false;
  // The form holds plain RGB, so a system colour set before comes back resolved.
  FColor = form.Current();
  return true;
}

} // namespace Platform
