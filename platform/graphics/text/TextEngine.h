#pragma once
// Text for the drawing system: fonts found through fontconfig, glyphs rasterised by
// FreeType and cached, line layout for the DrawText format flags. The engine hands out
// coverage spans in device pixels; the device context composites them with its own
// clip and colour, so the engine never sees a surface.

#include "platform/classes/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// DrawText format flags.
enum : uint32_t {
  DT_TOP = 0x0000,
  DT_LEFT = 0x0000,
  DT_CENTER = 0x0001,
  DT_RIGHT = 0x0002,
  DT_VCENTER = 0x0004,
  DT_BOTTOM = 0x0008,
  DT_WORDBREAK = 0x0010,
  DT_SINGLELINE = 0x0020,
  DT_EXPANDTABS = 0x0040,
  DT_NOCLIP = 0x0100,
  DT_CALCRECT = 0x0400,
  DT_NOPREFIX = 0x0800,
};

namespace Text {

// What a font asks for. Height counts as the control library counts it: negative is the
// character height (the em size) in pixels, positive the cell height (ascent + descent),
// 0 a default size.
struct TFontSpec {
  std::string Name;
  int32_t Height = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  friend bool operator==(const TFontSpec&, const TFontSpec&) = default;
};

struct TFontMetrics {
  int32_t Ascent = 0;          // pixels above the baseline
  int32_t Descent = 0;         // pixels below the baseline
  int32_t Height = 0;          // Ascent + Descent: the cell, the distance between lines
  int32_t InternalLeading = 0; // Height minus the em size
  int32_t AveCharWidth = 0;
};

class TFontFace;

// A face at a size, resolved once and cached for the process. A missing face name falls
// back to a clean sans face at the same size ("MS Sans Serif" comes out as one).
[[nodiscard]] std::shared_ptr<const TFontFace> GetFace(const TFontSpec& Spec);

[[nodiscard]] TFontMetrics Metrics(const TFontFace& Face);
// Advance width of a single line of UTF-8 text (bytes that are not UTF-8 count as Latin-1).
[[nodiscard]] int32_t TextWidth(const TFontFace& Face, std::string_view Text);

// Receives Count coverage values (0 no ink .. 255 full ink) for device pixels
// (X, Y) .. (X + Count - 1, Y). Spans of one call never overlap.
using TCoverageSink = std::function<void(int32_t X, int32_t Y, int32_t Count, const uint8_t* Coverage)>;

// Renders one line with the top of its cell at (X, Y), underline and strike-out included.
void RenderLine(const TFontFace& Face, int32_t X, int32_t Y, std::string_view Text,
                const TCoverageSink& Sink);

struct TLaidOutLine {
  std::string Text; // what RenderLine draws (prefix characters removed)
  int32_t X = 0;    // top-left of the line's cell
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t UnderlineFrom = -1; // a '&' prefix underlines one character: its pixel span
  int32_t UnderlineTo = -1;
};

struct TTextLayout {
  std::vector<TLaidOutLine> Lines;
  TRect Bounds; // what DT_CALCRECT reports: Rect's left/top, extended to the text
};

// Lays Text out inside Rect by the DT_ flags, as DrawText does.
[[nodiscard]] TTextLayout LayoutText(const TFontFace& Face, std::string_view Text, const TRect& Rect,
                                     uint32_t Format);

} // namespace Text
} // namespace Platform
