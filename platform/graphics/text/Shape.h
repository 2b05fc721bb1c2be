#pragma once
// Placing the characters of one line: the pen moves by whole-pixel advances, tabs jump
// to the next stop when asked to.

#include "platform/graphics/text/FontFace.h"

#include <string_view>
#include <vector>

namespace Platform::Text {

// The pen stops growing here, so that no sum of advances of a huge text overflows the
// 32-bit device coordinates; characters past it are not placed.
inline constexpr int32_t MaxLineWidth = int32_t{1} << 28;

struct TPlacedGlyph {
  int32_t X = 0; // pen position, from the start of the line
  std::shared_ptr<const TGlyph> Glyph;
};

struct TShapedLine {
  std::vector<TPlacedGlyph> Glyphs; // the glyphs with ink, pens never decreasing
  std::vector<int32_t> Pens;        // Codes.size() + 1 pen positions; the last is the width
  [[nodiscard]] int32_t Width() const { return Pens.back(); }
};

[[nodiscard]] TShapedLine Shape(const TFontFace& Face, std::u32string_view Codes, bool ExpandTabs);

// Where the pen goes from Pen past Code.
[[nodiscard]] int32_t Advance(const TFontFace& Face, char32_t Code, int32_t Pen, bool ExpandTabs);

[[nodiscard]] int32_t Measure(const TFontFace& Face, std::u32string_view Codes, bool ExpandTabs);

} // namespace Platform::Text
