// Fonts and text on device contexts. The text engine lays out and rasterises; this file
// maps to device coordinates, clips the coverage spans and composites them.

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/PixelKernels.h"

#include <cstring>

namespace Platform {

using namespace Gdi;

namespace {

Text::TFontSpec SpecOf(const LOGFONTA& F) {
  Text::TFontSpec S;
  // The bounded length lets a name fill the whole array without a terminator.
  S.Name.assign(F.lfFaceName, strnlen(F.lfFaceName, LF_FACESIZE));
  S.Height = F.lfHeight;
  // Semi-bold and heavier come out bold: the engine knows only the two weights.
  S.Bold = F.lfWeight >= 600;
  S.Italic = F.lfItalic != 0;
  S.Underline = F.lfUnderline != 0;
  S.StrikeOut = F.lfStrikeOut != 0;
  return S;
}

// The face is looked up on first use and kept in the font object, so later calls with the same
// font skip the lookup.
const Text::TFontFace& FaceOf(TDeviceContext& DC) {
  TFontObject& F = *DC.State.Font;
  if (!F.Face) F.Face = Text::GetFace(SpecOf(F.LogFont));
  return *F.Face;
}

// Null text gives an empty view whatever Count says. A negative Count means the text ends at its
// terminator; otherwise Count is taken as given, so the caller must supply that many bytes.
std::string_view TextOf(const char* Text, int32_t Count) {
  if (!Text) return {};
  return Count < 0 ? std::string_view(Text) : std::string_view(Text, static_cast<size_t>(Count));
}

// Composites the engine's spans (device coordinates) inside the DC's clip and, when
// given, inside Limit (device coordinates too).
Text::TCoverageSink SinkFor(const TDeviceContext& DC, const TRect* Limit) {
  // The sink keeps a reference to DC and the bare Limit pointer, so it must not outlive either.
  return [&DC, Limit](int32_t X, int32_t Y, int32_t Count, const uint8_t* Coverage) {
    TRect Span(X, Y, X + Count, Y + 1);
    if (Limit) Span = Span.Intersected(*Limit);
    const TPixelSurface& S = DC.Target();
    const COLORREF Color = DC.State.TextColor;
    DC.ForEachClipBox(Span, [&](const TRect& Box) {
      // Boxes arrive with the device origin added, while X lacks it, so both come off to find the
      // first visible coverage byte: with X = 10, origin 100 and a box starting at 113, three
      // bytes are skipped.
      CoverageSpan(S, Box.Left, Box.Top, Box.Width(), Coverage + (Box.Left - DC.DeviceOrigin.X - X),
                   Color);
    });
  };
}

void FillBackground(const TDeviceContext& DC, const TRect& Device, const TRect* Limit) {
  const TRect Area = Limit ? Device.Intersected(*Limit) : Device;
  const TPixelSurface& S = DC.Target();
  const COLORREF Color = DC.State.BkColor;
  DC.ForEachClipBox(Area, [&](const TRect& Box) { FillBox(S, Box, Color); });
}

} // namespace

HFONT CreateFontIndirectA(const LOGFONTA& Font) {
  LOGFONTA F = Font;
  // Terminates the copy, so a name that fills the array loses its last character and the caller's
  // struct stays as it was.
  F.lfFaceName[LF_FACESIZE - 1] = 0;
  return HFONT(AddObject(std::make_shared<TFontObject>(F)));
}

// Leaves Out untouched when the handle is not a font.
bool GetLogFont(HFONT Font, LOGFONTA& Out) {
  auto* F = FindAs<TFontObject>(Font.Id);
  if (!F) return false;
  Out = F->LogFont;
  return true;
}

bool TextOutA(HDC Handle, int32_t X, int32_t Y, const char* Text, int32_t Count) {
  TDeviceContext* DC = FindDC(Handle);
  if (!DC) return false;
  const std::string_view S = TextOf(Text, Count);
  const Text::TFontFace& Face = FaceOf(*DC);
  const TPoint P = DC->ToDevice(TPoint(X, Y));
  if (DC->State.BkMode == OPAQUE) {
    const int32_t W = Text::TextWidth(Face, S), H = Text::Metrics(Face).Height;
    // The box goes down before the glyphs, which are blended over it; the text position is its top
    // left corner.
    FillBackground(*DC, TRect(P.X, P.Y, P.X + W, P.Y + H), nullptr);
  }
  Text::RenderLine(Face, P.X, P.Y, S, SinkFor(*DC, nullptr));
  return true;
}

bool GetTextExtentPoint32A(HDC Handle, const char* Text, int32_t Count, TSize& Size) {
  TDeviceContext* DC = FindDC(Handle);
  if (!DC) return false;
  const Text::TFontFace& Face = FaceOf(*DC);
  // These are the same measures TextOutA uses for its opaque box.
  Size = {Text::TextWidth(Face, TextOf(Text, Count)), Text::Metrics(Face).Height};
  return true;
}

bool GetTextMetricsA(HDC Handle, TEXTMETRICA& Metrics) {
  TDeviceContext* DC = FindDC(Handle);
  if (!DC) return false;
  const Text::TFontMetrics M = Text::Metrics(FaceOf(*DC));
  const LOGFONTA& F = DC->State.Font->LogFont;
  // Fields not set below read as zero.
  Metrics = {};
  Metrics.tmHeight = M.Height;
  Metrics.tmAscent = M.Ascent;
  Metrics.tmDescent = M.Descent;
  Metrics.tmInternalLeading = M.InternalLeading;
  Metrics.tmAveCharWidth = M.AveCharWidth;
  // Reports the weight that is drawn, by the threshold in SpecOf: 650 gives FW_BOLD, 500 gives
  // FW_NORMAL.
  Metrics.tmWeight = F.lfWeight >= 600 ? FW_BOLD : FW_NORMAL;
  Metrics.tmItalic = F.lfItalic;
  Metrics.tmUnderlined = F.lfUnderline;
  Metrics.tmStruckOut = F.lfStrikeOut;
  return true;
}

int32_t DrawTextA(HDC Handle, const char* Text, int32_t Count, TRect& Rect, uint32_t Format) {
  TDeviceContext* DC = FindDC(Handle);
  if (!DC || !Text) return 0;
  const Text::TFontFace& Face = FaceOf(*DC);
  const int32_t LineHeight = Text::Metrics(Face).Height;
  // Laid out in device coordinates, so the spans need no further mapping.
  const TRect Device = DC->ToDevice(Rect);
  const Text::TTextLayout Layout = Text::LayoutText(Face, TextOf(Text, Count), Device, Format);

  int32_t Height = static_cast<int32_t>(Layout.Lines.size()) * LineHeight;
  // A line moved down inside the box reports the distance from the box's top to the line's bottom:
  // top 10, line at 40 and height 16 give 46, not 16.
  if ((Format & DT_SINGLELINE) && (Format & (DT_VCENTER | DT_BOTTOM)) && !Layout.Lines.empty())
    Height = Layout.Lines.back().Y + LineHeight - Device.Top;

  if (Format & DT_CALCRECT) {
    // Measuring places nothing, so the answer is the box's own height.
    Rect = DC->ToLogical(Layout.Bounds);
    return Layout.Bounds.Height();
  }
  // DT_NOCLIP lifts only the rectangle's limit; the DC's own clip still applies. Device is a local
  // that outlives the sink pointing at it.
  const TRect* Limit = (Format & DT_NOCLIP) ? nullptr : &Device;
  const Text::TCoverageSink Sink = SinkFor(*DC, Limit);
  for (const Text::TLaidOutLine& Line : Layout.Lines) {
    // Only the line's own width is filled, not the full width of the rectangle.
    if (DC->State.BkMode == OPAQUE)
      FillBackground(*DC, TRect(Line.X, Line.Y, Line.X + Line.Width, Line.Y + LineHeight), Limit);
    Text::RenderLine(Face, Line, Sink);
  }
  return Height;
}

} // namespace Platform
