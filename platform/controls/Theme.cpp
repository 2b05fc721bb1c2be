/*
 * Holds the colours and sizes of the theme and paints faces, fields, bevels, text and icons with
 * them. The colour table is also written into the system colours during static initialisation. A
 * control asks ThemeMetrics for sizes scaled to its resolution and passes them with its state set
 * to the drawing functions, which pick colours by state. Rounded shapes go through
 * ThemeFillRounded, which smooths edges by counting the samples of a pixel inside the shape and
 * mixing colours in that proportion. Text and icon drawing alter the canvas font only for the
 * duration of the call.
 */
#include "platform/controls/Theme.h"

#include "platform/graphics/Gdi.h"

#include <algorithm>
#include <iterator>

namespace Platform {

namespace {

constexpr TColor Rgb(uint8_t R, uint8_t G, uint8_t B) {
  return static_cast<TColor>(RGB(R, G, B));
}

// A calm light scheme: near-white faces on a soft grey, one blue accent, dark grey text
// rather than black, and borders that separate without shouting.
constexpr TThemeColors Colors{
    .Window = Rgb(255, 255, 255),
    .WindowText = Rgb(31, 35, 40),
    .BtnFace = Rgb(240, 241, 243),
    .BtnShadow = Rgb(168, 173, 181),
    .BtnHighlight = Rgb(255, 255, 255),
    .DkShadow = Rgb(110, 115, 123),
    .Light = Rgb(248, 249, 250),
    .GrayText = Rgb(140, 145, 153),
    .Highlight = Rgb(38, 110, 206),
    .HighlightText = Rgb(255, 255, 255),
    .InfoBk = Rgb(255, 251, 230),
    .InfoText = Rgb(31, 35, 40),

    .Face = Rgb(253, 253, 254),
    .FaceHover = Rgb(234, 242, 253),
    .FacePressed = Rgb(211, 226, 248),
    .FaceDisabled = Rgb(244, 245, 246),
    .Border = Rgb(184, 189, 197),
    .BorderHover = Rgb(120, 162, 226),
    .BorderPressed = Rgb(38, 110, 206),
    .BorderDisabled = Rgb(214, 217, 221),
    .Accent = Rgb(38, 110, 206),
    .AccentHover = Rgb(30, 96, 184),
    .AccentPressed = Rgb(22, 78, 156),
    .AccentText = Rgb(255, 255, 255),
    .FocusRing = Rgb(38, 110, 206),
    .FieldBorder = Rgb(168, 173, 181),
    .FieldBorderHover = Rgb(120, 125, 133),
    .Separator = Rgb(214, 217, 221),
    .BevelLight = Rgb(255, 255, 255),
    .BevelDark = Rgb(196, 200, 206),
    .IconInformation = Rgb(38, 110, 206),
    .IconWarning = Rgb(232, 160, 20),
    .IconError = Rgb(208, 52, 44),
    .IconQuestion = Rgb(38, 110, 206),
    .IconGlyph = Rgb(255, 255, 255),
};

// The system colours the theme gives values to; the captions and the desktop keep theirs.
const bool Installed = [] {
  // The two lists are paired by position: the colour at an index of values goes to the system
  // colour at the same index here. The static_assert catches a missing entry, but not two swapped
  // ones.
  const int32_t indexes[] = {
      COLOR_SCROLLBAR,    COLOR_MENU,       COLOR_WINDOW,        COLOR_WINDOWFRAME,
      COLOR_MENUTEXT,     COLOR_WINDOWTEXT, COLOR_ACTIVEBORDER,  COLOR_INACTIVEBORDER,
      COLOR_APPWORKSPACE, COLOR_HIGHLIGHT,  COLOR_HIGHLIGHTTEXT, COLOR_BTNFACE,
      COLOR_BTNSHADOW,    COLOR_GRAYTEXT,   COLOR_BTNTEXT,       COLOR_BTNHIGHLIGHT,
      COLOR_3DDKSHADOW,   COLOR_3DLIGHT,    COLOR_INFOTEXT,      COLOR_INFOBK};
  const TThemeColors& c = Colors;
  const TColor values[] = {c.Light,         c.Light,     c.Window,    c.FieldBorder, c.WindowText,
                           c.WindowText,    c.Separator, c.Separator, c.BevelDark,   c.Highlight,
                           c.HighlightText, c.BtnFace,   c.BtnShadow, c.GrayText,    c.WindowText,
                           c.BtnHighlight,  c.DkShadow,  c.Light,     c.InfoText,    c.InfoBk};
  static_assert(std::size(indexes) == std::size(values));
  COLORREF refs[std::size(values)];
  for (size_t i = 0; i < std::size(values); ++i) refs[i] = static_cast<COLORREF>(values[i]);
  SetSysColors(static_cast<int32_t>(std::size(indexes)), indexes, refs);
  return true;
}();

// Samples are taken on a grid of 1/8 pixel, at the centres of a 4 x 4 pattern.
constexpr int32_t Sub = 8;
// The 4 x 4 pattern gives 16 samples, which are also the sixteenths that Mix3 weighs colours in.
constexpr int32_t Samples = 16;

// Whether the sample (X, Y), in 1/8 pixels from the shape's top-left corner, lies inside a
// W x H rectangle (pixels) with corners of radius Rad.
bool InsideRounded(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t Rad) {
  // The right and bottom edges are exclusive, so shapes that touch do not share samples.
  if (W <= 0 || H <= 0 || X < 0 || Y < 0 || X >= W * Sub || Y >= H * Sub) return false;
  // A radius over half the shorter side would make opposite corners overlap, so it is cut to that
  // half.
  Rad = std::min({Rad, W / 2, H / 2});
  if (Rad <= 0) return true;
  const int32_t r = Rad * Sub;
  // How far the sample reaches into a corner zone, or 0 between the zones. With W 80 and Rad 4, r
  // is 32: X 9 and X 631 both give 23, and X 300 gives 0.
  const int32_t dx = X < r ? r - X : X > W * Sub - r ? X - (W * Sub - r) : 0;
  const int32_t dy = Y < r ? r - Y : Y > H * Sub - r ? Y - (H * Sub - r) : 0;
  // With either distance 0 the sample is beside a straight edge and inside; otherwise it must lie
  // within the quarter circle.
  return dx == 0 || dy == 0 || dx * dx + dy * dy <= r * r;
}

// How many of a pixel's samples a rounded rectangle covers, 0 to Samples.
int32_t Coverage(int32_t PX, int32_t PY, int32_t W, int32_t H, int32_t Rad) {
  int32_t n = 0;
  for (int32_t j = 0; j < 4; ++j)
    for (int32_t i = 0; i < 4; ++i)
      n += InsideRounded(PX * Sub + 2 * i + 1, PY * Sub + 2 * j + 1, W, H, Rad) ? 1 : 0;
  return n;
}

// A * (Samples - Wa - Wb) + B * Wa + C * Wb, per channel, over Samples, rounded.
TColor Mix3(TColor A, TColor B, int32_t Wb, TColor C, int32_t Wc) {
  // System colour values are resolved to plain RGB first, since the channels are taken apart
  // below.
  const auto a = static_cast<uint32_t>(ColorToRGB(A)), b = static_cast<uint32_t>(ColorToRGB(B)),
             c = static_cast<uint32_t>(ColorToRGB(C));
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t va = static_cast<int32_t>((a >> shift) & 0xFF),
                  vb = static_cast<int32_t>((b >> shift) & 0xFF),
                  vc = static_cast<int32_t>((c >> shift) & 0xFF);
    // The weights add up to Samples, so a channel stays within 0 to 255 as long as Wb + Wc is at
    // most 16 and neither is negative. Adding half of Samples rounds to nearest: 255 at weight 1
    // with 38 at weight 15 gives (255 + 570 + 8) / 16 = 52.
    const int32_t v = (va * (Samples - Wb - Wc) + vb * Wb + vc * Wc + Samples / 2) / Samples;
    out |= static_cast<uint32_t>(v) << shift;
  }
  return static_cast<TColor>(out);
}

void Fill(TCanvas* C, const TRect& R, TColor Colour) {
  if (R.IsEmpty()) return;
  // The style is set each time because the text and icon functions leave the brush clear.
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Colour);
  C->FillRect(R);
}

bool Has(TThemeState S, TThemeStateItem I) {
  // Disabled masks the other states: a disabled button under the mouse shows no hover, press,
  // focus or default look.
  return S.Contains(I) && (I == tsDisabled || !S.Contains(tsDisabled));
}

// Inside a warning triangle in a D x D box (the sample in 1/8 pixels from its corner).
bool InsideTriangle(int32_t X, int32_t Y, int32_t D) {
  // Apex at the top middle, base along the bottom; the edges are half-planes.
  const int64_t w = int64_t{D} * Sub, top = w / 10, bottom = w - w / 16;
  if (Y < top || Y > bottom) return false;
  // Half the triangle's width at this height, growing linearly from 0 at the apex to w / 2 at the
  // base. For D 32 and Y 131 it is 106 * 128 / 215 = 63, so X from 65 to 191 is inside.
  const int64_t half = (Y - top) * (w / 2) / (bottom - top);
  return X >= w / 2 - half && X <= w / 2 + half;
}

} // namespace

const TThemeColors& ThemeColors() {
  (void)Installed;
  return Colors;
}

int32_t ThemeScale(int32_t Value, int32_t PixelsPerInch) {
  // A resolution of zero or less counts as unknown and leaves the value unscaled.
  if (PixelsPerInch <= 0 || PixelsPerInch == 96) return Value;
  const int32_t v = MulDiv(Value, PixelsPerInch, 96);
  // A positive size never scales down to nothing, so a one-pixel border survives at low
  // resolutions. At 144 pixels per inch 4 becomes 6.
  return Value > 0 ? std::max(1, v) : v;
}

TThemeMetrics ThemeMetrics(int32_t PixelsPerInch) {
  // Normalised here too, so that the PixelsPerInch stored in the result is usable.
  if (PixelsPerInch <= 0) PixelsPerInch = 96;
  auto s = [&](int32_t V) { return ThemeScale(V, PixelsPerInch); };
  TThemeMetrics m{};
  m.PixelsPerInch = PixelsPerInch;
  m.Radius = s(4);
  m.BorderWidth = s(1);
  m.FocusRingWidth = s(2);
  m.PaddingX = s(12);
  m.PaddingY = s(4);
  m.Spacing = s(8);
  m.Margin = s(12);
  m.ButtonWidth = s(80);
  m.ButtonHeight = s(28);
  m.FieldHeight = s(24);
  m.ItemHeight = s(20);
  m.ToolButtonSize = s(24);
  m.ScrollBarWidth = s(12);
  m.IconSize = s(32);
  m.PressOffset = s(1);
  return m;
}

TColor ThemeFaceColor(TThemeState S) {
  const TThemeColors& c = Colors;
  // The order of the tests is the priority: disabled, then default with its own pressed and hover
  // shades, then pressed or checked, then hover. ThemeBorderColor keeps the same order, so face
  // and border change together.
  if (Has(S, tsDisabled)) return c.FaceDisabled;
  if (Has(S, tsDefault))
    return Has(S, tsPressed) ? c.AccentPressed : Has(S, tsHover) ? c.AccentHover : c.Accent;
  if (Has(S, tsPressed) || Has(S, tsChecked)) return c.FacePressed;
  if (Has(S, tsHover)) return c.FaceHover;
  return c.Face;
}

TColor ThemeBorderColor(TThemeState S) {
  const TThemeColors& c = Colors;
  if (Has(S, tsDisabled)) return c.BorderDisabled;
  if (Has(S, tsDefault))
    return Has(S, tsPressed) ? c.AccentPressed : Has(S, tsHover) ? c.AccentHover : c.Accent;
  if (Has(S, tsPressed) || Has(S, tsChecked)) return c.BorderPressed;
  if (Has(S, tsHover)) return c.BorderHover;
  return c.Border;
}

TColor ThemeTextColor(TThemeState S, TColor FontColor) {
  // Disabled and default buttons override the control's font colour, since their faces are the
  // theme's own; otherwise the font colour stands.
  if (Has(S, tsDisabled)) return Colors.GrayText;
  if (Has(S, tsDefault)) return Colors.AccentText;
  return FontColor;
}

void ThemeFillRounded(TCanvas* C, const TRect& R, int32_t Radius, TColor FillColour, TColor Border,
                      int32_t BorderWidth, TColor Back) {
  const int32_t w = R.Width(), h = R.Height();
  if (w <= 0 || h <= 0) return;
  // Without a border colour the width is dropped, so the fill reaches the outer edge.
  if (Border == clNone) BorderWidth = 0;
  // The upper limit is just enough for the border to swallow the shape: at w 5 it is 3, which
  // leaves an inner width of -1 and thus no fill.
  BorderWidth = std::clamp(BorderWidth, 0, std::min(w, h) / 2 + 1);
  Radius = std::max(0, std::min({Radius, w / 2, h / 2}));
  // The inner outline runs parallel to the outer one, so its radius is smaller by the border's
  // width.
  const int32_t innerRadius = std::max(0, Radius - BorderWidth);
  const int32_t iw = w - 2 * BorderWidth, ih = h - 2 * BorderWidth;
  // The corner squares are mixed pixel by pixel; everything else is a band of one colour.
  const int32_t corner = std::max(Radius, BorderWidth);
  auto pixel = [&](int32_t x, int32_t y) {
    // Samples in the inner shape take the fill, those only in the outer one the border, and the
    // rest Back. With radius 4 and border 1 on an 80 x 28 face, pixel (1, 1) has 15 outer and 0
    // inner samples: 15 parts border and 1 part Back.
    const int32_t outer = Coverage(x, y, w, h, Radius);
    const int32_t inner =
        iw > 0 && ih > 0 ? Coverage(x - BorderWidth, y - BorderWidth, iw, ih, innerRadius) : 0;
    // With no fill, pixels wholly inside the border are left alone, so what was drawn there stays;
    // those on the border's inner edge are mixed with Back.
    if (FillColour == clNone && inner == Samples) return;
    if (outer == 0) return; // outside the shape: what is behind stays
    const TColor border = Border == clNone ? FillColour : Border;
    const TColor fill = FillColour == clNone ? Back : FillColour;
    C->SetPixels(R.Left + x, R.Top + y, Mix3(Back, border, outer - inner, fill, inner));
  };
  // When the corner squares meet or overlap there is no room for bands, so the whole shape is
  // mixed pixel by pixel.
  if (w <= 2 * corner || h <= 2 * corner) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) pixel(x, y);
    return;
  }
  for (int32_t y = 0; y < corner; ++y)
    for (int32_t x = 0; x < corner; ++x) {
      // One pass over a corner square serves all four, mirrored across both axes.
      pixel(x, y);
      pixel(w - 1 - x, y);
      pixel(x, h - 1 - y);
      pixel(w - 1 - x, h - 1 - y);
    }
  const TColor border = Border == clNone ? FillColour : Border;
  if (BorderWidth > 0 && border != clNone) {
    // The straight border strips stop short of the corner squares, which already hold their final
    // pixels.
    Fill(C, {R.Left + corner, R.Top, R.Right - corner, R.Top + BorderWidth}, border);
    Fill(C, {R.Left + corner, R.Bottom - BorderWidth, R.Right - corner, R.Bottom}, border);
    Fill(C, {R.Left, R.Top + corner, R.Left + BorderWidth, R.Bottom - corner}, border);
    Fill(C, {R.Right - BorderWidth, R.Top + corner, R.Right, R.Bottom - corner}, border);
  }
  if (FillColour == clNone) return;
  // The fill is three bands: the middle one at full inner height, then the strips left and right
  // of it between the corner squares. When corner equals BorderWidth the side strips are empty and
  // Fill skips them.
  Fill(C, {R.Left + corner, R.Top + BorderWidth, R.Right - corner, R.Bottom - BorderWidth},
       FillColour);
  Fill(C, {R.Left + BorderWidth, R.Top + corner, R.Left + corner, R.Bottom - corner}, FillColour);
  Fill(C, {R.Right - corner, R.Top + corner, R.Right - BorderWidth, R.Bottom - corner}, FillColour);
}

void ThemeDrawFace(TCanvas* C, const TRect& R, TThemeState S, TColor Back, const TThemeMetrics& M) {
  const bool focused = Has(S, tsFocused);
  // The focus ring takes the place of the border instead of lying around it, so a focused face
  // keeps its outer size.
  ThemeFillRounded(C, R, M.Radius, ThemeFaceColor(S),
                   focused ? Colors.FocusRing : ThemeBorderColor(S),
                   focused ? M.FocusRingWidth : M.BorderWidth, Back);
  // On the accent-filled default button the ring would vanish: a light line inside it shows it.
  if (focused && Has(S, tsDefault)) {
    TRect in = R;
    InflateRect(in, -M.FocusRingWidth, -M.FocusRingWidth);
    // The line's edges are blended into the face colour, since it lies on the accent fill and not
    // on the parent. The fill is clNone, so the face drawn before stays.
    ThemeFillRounded(C, in, std::max(0, M.Radius - M.FocusRingWidth), clNone, Colors.AccentText,
                     M.BorderWidth, ThemeFaceColor(S));
  }
}

TRect ThemeDrawField(TCanvas* C, const TRect& R, TThemeState S, TColor Back,
                     const TThemeMetrics& M) {
  const bool focused = Has(S, tsFocused);
  const TColor border = Has(S, tsDisabled) ? Colors.BorderDisabled
                        : focused          ? Colors.FocusRing
                        : Has(S, tsHover)  ? Colors.FieldBorderHover
                                           : Colors.FieldBorder;
  const TColor inside = Has(S, tsDisabled) ? Colors.FaceDisabled : Colors.Window;
  const int32_t width = focused ? M.FocusRingWidth : M.BorderWidth;
  ThemeFillRounded(C, R, M.Radius, inside, border, width, Back);
  TRect in = R;
  // The caller gets the area inside the border. It is narrower while focused, because the ring is
  // wider than the border: 2 pixels a side instead of 1 at 96 pixels per inch.
  InflateRect(in, -width, -width);
  return in;
}

void ThemeDrawFocusRing(TCanvas* C, const TRect& R, TColor Back, const TThemeMetrics& M) {
  ThemeFillRounded(C, R, M.Radius, clNone, Colors.FocusRing, M.FocusRingWidth, Back);
}

void ThemeDrawBevel(TCanvas* C, TRect& R, bool Raised, int32_t Width) {
  const TColor top = Raised ? Colors.BevelLight : Colors.BevelDark;
  const TColor bottom = Raised ? Colors.BevelDark : Colors.BevelLight;
  // R is the caller's rectangle and shrinks by a pixel a side for each ring, so it ends as the
  // area inside the bevel. Width 2 turns 10 x 10 into 6 x 6; the loop stops early if nothing is
  // left.
  for (int32_t i = 0; i < Width && !R.IsEmpty(); ++i) {
    // The top and left lines end one pixel short, so the top-right and bottom-left pixels belong
    // to the bottom and right lines.
    Fill(C, {R.Left, R.Top, R.Right - 1, R.Top + 1}, top);
    Fill(C, {R.Left, R.Top, R.Left + 1, R.Bottom - 1}, top);
    Fill(C, {R.Left, R.Bottom - 1, R.Right, R.Bottom}, bottom);
    Fill(C, {R.Right - 1, R.Top, R.Right, R.Bottom}, bottom);
    InflateRect(R, -1, -1);
  }
}

void ThemeDrawText(TCanvas* C, const TRect& R, const std::string& Text, uint32_t Format,
                   TThemeState S) {
  if (Text.empty()) return;
  TFont* f = C->Font();
  const TColor was = f->Color();
  const TColor want = ThemeTextColor(S, was);
  // The canvas's own font is recoloured, and the guard below puts the colour back on leaving, even
  // by an exception. Otherwise the next text on this canvas would come out in the state's colour.
  if (want != was) f->SetColor(want);
  struct TRestore {
    TFont* F;
    TColor Was;
    ~TRestore() {
      if (F->Color() != Was) F->SetColor(Was);
    }
  } restore{f, was};
  C->Brush()->SetStyle(bsClear);
  // DrawText takes the rectangle by reference, so it gets a copy and the caller's stays as it was.
  TRect r = R;
  DrawText(C->Handle(), Text.c_str(), -1, r, Format);
}

void ThemeDrawIcon(TCanvas* C, const TRect& R, TThemeIcon Icon, TColor Back) {
  if (Icon == tiNone) return;
  const int32_t d = std::min(R.Width(), R.Height());
  if (d <= 0) return;
  // The icon is a square centred in R: in an area of 40 x 32 it is 32 wide and starts 4 pixels in
  // from the left.
  const TRect box = Bounds(R.Left + (R.Width() - d) / 2, R.Top + (R.Height() - d) / 2, d, d);
  const TColor colour = Icon == tiWarning    ? Colors.IconWarning
                        : Icon == tiError    ? Colors.IconError
                        : Icon == tiQuestion ? Colors.IconQuestion
                                             : Colors.IconInformation;
  if (Icon == tiWarning) {
    for (int32_t y = 0; y < d; ++y)
      for (int32_t x = 0; x < d; ++x) {
        int32_t n = 0;
        for (int32_t j = 0; j < 4; ++j)
          for (int32_t i = 0; i < 4; ++i)
            n += InsideTriangle(x * Sub + 2 * i + 1, y * Sub + 2 * j + 1, d) ? 1 : 0;
        // Pixels with no sample inside are skipped, so the surroundings of the triangle stay as
        // they were; the others mix n sixteenths of the colour into Back.
        if (n) C->SetPixels(box.Left + x, box.Top + y, Mix3(Back, colour, n, Back, 0));
      }
  } else {
    // A radius of half the side turns the square into a disc.
    ThemeFillRounded(C, box, d / 2, colour, clNone, 0, Back);
  }
  const char* sign = Icon == tiWarning    ? "!"
                     : Icon == tiError    ? "\xC3\x97"
                     : Icon == tiQuestion ? "?"
                                          : "i";
  TFont* f = C->Font();
  TFont saved;
  // Colour, style and height all change below, so the whole font is saved. The guard is declared
  // after the copy and thus destroyed before it, while the copy still exists.
  saved.Assign(f);
  struct TRestore {
    TFont* F;
    TFont* Saved;
    ~TRestore() { F->Assign(Saved); }
  } restore{f, &saved};
  f->SetColor(Colors.IconGlyph);
  f->SetStyle({fsBold});
  // A negative height asks for the character height without the internal leading. At d 32 it is 24
  // for the error sign and 20 for the others.
  f->SetHeight(-(Icon == tiError ? d * 3 / 4 : d * 5 / 8));
  C->Brush()->SetStyle(bsClear);
  TRect t = box;
  // The triangle's weight sits low: its sign goes down with it.
  if (Icon == tiWarning) t.Top += d / 8;
  DrawText(C->Handle(), sign, -1, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

} // namespace Platform
