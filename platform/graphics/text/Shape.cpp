/*
 * Lays one line of characters out along a pen that starts at 0 and stops at MaxLineWidth, with
 * Shape keeping every pen position and the inked glyphs while Measure walks the same way for the
 * final pen alone.
 */
#include "platform/graphics/text/Shape.h"

#include <algorithm>

namespace Platform::Text {

int32_t Advance(const TFontFace& Face, char32_t Code, int32_t Pen, bool ExpandTabs) {
  int64_t next;
  if (Code == U'\t' && ExpandTabs) {
    const int32_t tab = Face.TabWidth();
    // With stops 40 apart, pens 0 and 39 both go to 40, and a pen already at 40 goes on to 80.
    next = (int64_t{Pen} / tab + 1) * tab;
  } else {
    next = int64_t{Pen} + Face.GlyphFor(Code)->Advance;
  }
  return static_cast<int32_t>(std::min<int64_t>(next, MaxLineWidth));
}

TShapedLine Shape(const TFontFace& Face, std::u32string_view Codes, bool ExpandTabs) {
  TShapedLine line;
  line.Glyphs.reserve(Codes.size());
  line.Pens.reserve(Codes.size() + 1);
  int32_t pen = 0;
  for (char32_t c : Codes) {
    line.Pens.push_back(pen);
    // Pens still gets an entry for each character past the limit, so it keeps its Codes.size() + 1
    // entries.
    if (pen >= MaxLineWidth) continue;
    // An expanded tab draws nothing, whatever the face has at U+0009.
    if (c == U'\t' && ExpandTabs) {
      pen = Advance(Face, c, pen, true);
      continue;
    }
    auto glyph = Face.GlyphFor(c);
    const int32_t x = pen;
    pen = static_cast<int32_t>(std::min<int64_t>(int64_t{pen} + glyph->Advance, MaxLineWidth));
    if (glyph->Width > 0) line.Glyphs.push_back({x, std::move(glyph)});
  }
  line.Pens.push_back(pen);
  return line;
}

int32_t Measure(const TFontFace& Face, std::u32string_view Codes, bool ExpandTabs) {
  int32_t pen = 0;
  for (char32_t c : Codes) {
    if (pen >= MaxLineWidth) break;
    pen = Advance(Face, c, pen, ExpandTabs);
  }
  return pen;
}

} // namespace Platform::Text
