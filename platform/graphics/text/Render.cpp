// Coverage output of one line. The glyphs are added into a strip buffer, a bounded number
// of columns at a time, and the strip is handed out row by row as runs of inked pixels:
// glyphs that touch or overlap never produce two spans for one pixel, and a line of any
// length needs no more memory than one strip.

#include "platform/graphics/text/FontFace.h"
#include "platform/graphics/text/Shape.h"
#include "platform/graphics/text/Utf8.h"

#include <algorithm>
#include <climits>

namespace Platform::Text {

namespace {

constexpr int32_t StripWidth = 512;

struct TBand {
  int32_t Top = 0; // rows, from the top of the cell
  int32_t Height = 0;
  int32_t From = 0; // columns, from the start of the line
  int32_t To = 0;
};

void AddSaturated(uint8_t* Dst, const uint8_t* Src, int32_t Count) {
  for (int32_t i = 0; i < Count; ++i) {
    const int sum = Dst[i] + Src[i];
    Dst[i] = static_cast<uint8_t>(sum > 255 ? 255 : sum);
  }
}

void RenderShaped(const TFontFace& Face, int32_t X, int32_t Y, const TShapedLine& Line,
                  int32_t PrefixFrom, int32_t PrefixTo, const TCoverageSink& Sink) {
  std::vector<TBand> bands;
  const int32_t width = Line.Width();
  if (Face.Spec().Underline && width > 0)
    bands.push_back({Face.UnderlineRows().Top, Face.UnderlineRows().Height, 0, width});
  if (Face.Spec().StrikeOut && width > 0)
    bands.push_back({Face.StrikeOutRows().Top, Face.StrikeOutRows().Height, 0, width});
  if (PrefixFrom < PrefixTo)
    bands.push_back({Face.UnderlineRows().Top, Face.UnderlineRows().Height, PrefixFrom, PrefixTo});
  if (Line.Glyphs.empty() && bands.empty()) return;

  // The extent of all ink, and the widest reach of a glyph left and right of its pen,
  // which bounds the glyphs a strip has to look at.
  int32_t top = INT32_MAX, bottom = INT32_MIN, left = INT32_MAX, right = INT32_MIN;
  int32_t reachLeft = INT32_MAX, reachRight = INT32_MIN;
  for (const auto& placed : Line.Glyphs) {
    const TGlyph& g = *placed.Glyph;
    top = std::min(top, g.Top);
    bottom = std::max(bottom, g.Top + g.Height);
    left = std::min(left, placed.X + g.Left);
    right = std::max(right, placed.X + g.Left + g.Width);
    reachLeft = std::min(reachLeft, g.Left);
    reachRight = std::max(reachRight, g.Left + g.Width);
  }
  for (const auto& band : bands) {
    top = std::min(top, band.Top);
    bottom = std::max(bottom, band.Top + band.Height);
    left = std::min(left, band.From);
    right = std::max(right, band.To);
  }
  const int32_t rows = bottom - top;
  std::vector<uint8_t> strip(size_t{StripWidth} * rows);

  size_t first = 0; // the first glyph that may still reach into the current strip
  for (int32_t from = left; from < right; from += StripWidth) {
    const int32_t to = std::min(right, from + StripWidth);
    const int32_t columns = to - from;
    std::fill(strip.begin(), strip.end(), 0);
    while (first < Line.Glyphs.size() && Line.Glyphs[first].X + reachRight <= from) ++first;
    for (size_t i = first; i < Line.Glyphs.size() && Line.Glyphs[i].X + reachLeft < to; ++i) {
      const TGlyph& g = *Line.Glyphs[i].Glyph;
      const int32_t gx = Line.Glyphs[i].X + g.Left;
      const int32_t c0 = std::max(gx, from), c1 = std::min(gx + g.Width, to);
      if (c0 >= c1) continue;
      for (int32_t r = 0; r < g.Height; ++r)
        AddSaturated(&strip[size_t{StripWidth} * (g.Top + r - top) + (c0 - from)],
                     &g.Coverage[static_cast<size_t>(g.Width) * r + (c0 - gx)], c1 - c0);
    }
    for (const auto& band : bands) {
      const int32_t c0 = std::max(band.From, from), c1 = std::min(band.To, to);
      for (int32_t r = 0; c0 < c1 && r < band.Height; ++r)
        std::fill_n(&strip[size_t{StripWidth} * (band.Top + r - top) + (c0 - from)], c1 - c0,
                    uint8_t{255});
    }
    // Device coordinates past the 32-bit range cannot be drawn; such pixels are dropped.
    for (int32_t r = 0; r < rows; ++r) {
      const uint8_t* row = &strip[size_t{StripWidth} * r];
      for (int32_t c = 0; c < columns;) {
        if (row[c] == 0) {
          ++c;
          continue;
        }
        const int32_t start = c;
        while (c < columns && row[c] != 0) ++c;
        const int64_t sx = int64_t{X} + from + start, sy = int64_t{Y} + top + r;
        if (sx >= INT32_MIN && sx + (c - start) <= INT32_MAX && sy >= INT32_MIN && sy <= INT32_MAX)
          Sink(static_cast<int32_t>(sx), static_cast<int32_t>(sy), c - start, row + start);
      }
    }
  }
}

} // namespace

void RenderLine(const TFontFace& Face, int32_t X, int32_t Y, std::string_view Text,
                const TCoverageSink& Sink) {
  RenderShaped(Face, X, Y, Shape(Face, DecodeText(Text), false), -1, -1, Sink);
}

void RenderLine(const TFontFace& Face, const TLaidOutLine& Line, const TCoverageSink& Sink) {
  RenderShaped(Face, Line.X, Line.Y, Shape(Face, DecodeText(Line.Text), Line.ExpandTabs),
               Line.UnderlineFrom - Line.X, Line.UnderlineTo - Line.X, Sink);
}

} // namespace Platform::Text
