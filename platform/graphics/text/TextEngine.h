#pragma once
// Text for the drawing system: fonts found through fontconfig, glyphs rasterised by
// FreeType and cached, line layout for the DrawText format flags. The engine hands out
// coverage spans in device pixels; the device context composites them with its own
// clip and colour, so the engine never sees a surface.
//
// Rules that hold throughout:
// - Text is UTF-8. A byte that does not start a valid UTF-8 sequence stands for itself as
//   a Windows-1252 character (Latin-1 plus the printable 0x80..0x9F block: 0x80 is the
//   euro sign), so captions stored as single bytes by form files still show.
// - Control characters (below U+0020, and U+007F..U+009F) draw nothing and advance like
//   a space; characters the face has no glyph for draw the face's missing-glyph box.
// - Glyphs are grey-scale anti-aliased with light hinting (vertical snapping only): stems
//   and baselines are crisp, shapes keep their widths. Advances are whole pixels; there
//   is no kerning, so the width of a text is the sum of its characters' advances.
// - Where glyphs of one line overlap, their coverage adds up, saturating at 255.

#include "platform/classes/SysUtils.h"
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

// No face at all could be loaded for a request (a machine without fonts); the message
// names the face asked for and every fallback tried.
PLATFORM_EXCEPTION(EFontError, Exception);

// What a font asks for. Height counts as the control library counts it: negative is the
// character height (the em size) in pixels, positive the cell height (ascent + descent),
// 0 a default size.
//
// - 0 means a cell of DefaultCellHeight pixels, the cell of the system's default
//   8-point face on a 96 dpi screen.
// - Faces are rasterised at a whole number of pixels per em. A positive height picks the
//   em size that makes the face's cell (its OS/2 Windows ascent + descent, or the hhea
//   ascender - descender when it has none) closest to the height asked for.
// - Heights beyond MaxPixelHeight (either sign) are taken as MaxPixelHeight: a stray
//   value in a form file must not ask for gigabytes of glyph bitmaps.
// - The name is matched without regard to case. A name that fontconfig does not know
//   falls back by kind: typewriter names ("Courier New", "Courier", "Lucida Console", ...)
//   to "DejaVu Sans Mono", book names ("Times New Roman", "Times", "MS Serif", ...) to
//   "DejaVu Serif", every other name ("MS Sans Serif", "Arial", "Tahoma", "Helvetica",
//   nonsense) to "DejaVu Sans"; then to the system's own monospace / serif / sans-serif
//   face; then to any scalable face at all.
// - Bold and italic use the family's real bold and italic (or oblique) faces when it has
//   them; otherwise FreeType emboldens or slants the regular outlines.
struct TFontSpec {
  std::string Name;
  int32_t Height = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  friend bool operator==(const TFontSpec&, const TFontSpec&) = default;
};

inline constexpr int32_t DefaultCellHeight = 13;
inline constexpr int32_t MaxPixelHeight = 2048;

// Whole pixels. At E pixels per em a font-unit value v becomes round(v * E / unitsPerEm),
// halves away from zero. For a negative Height, Ascent and Descent are each rounded so;
// for a positive one, Ascent is rounded and Descent is what is left of the height asked
// for, so Height is exactly that height.
struct TFontMetrics {
  int32_t Ascent = 0;          // pixels above the baseline
  int32_t Descent = 0;         // pixels below the baseline
  int32_t Height = 0;          // Ascent + Descent: the cell, the distance between lines
  int32_t InternalLeading = 0; // Height minus the em size
  int32_t AveCharWidth = 0;
};

class TFontFace;

// A face at a size, resolved once and cached for the process. A missing face name falls
// back to a clean sans face at the same size ("MS Sans Serif" comes out as one). Raises
// EFontError only when no face at all can be loaded.
[[nodiscard]] std::shared_ptr<const TFontFace> GetFace(const TFontSpec& Spec);

[[nodiscard]] TFontMetrics Metrics(const TFontFace& Face);
// Advance width of a single line of text (no line breaks, no prefixes, no tab stops).
[[nodiscard]] int32_t TextWidth(const TFontFace& Face, std::string_view Text);

// Where a face came from: for diagnostics, and for tests that pin a font file.
struct TFaceInfo {
  std::string FileName;
  int32_t FaceIndex = 0;
  std::string Family; // the family fontconfig reports for the file
  int32_t PixelsPerEm = 0;
  bool SynthesizedBold = false; // the family had no bold face
  bool SynthesizedItalic = false;
};
[[nodiscard]] TFaceInfo Describe(const TFontFace& Face);

// Receives Count coverage values (0 no ink .. 255 full ink) for device pixels
// (X, Y) .. (X + Count - 1, Y). Spans of one call never overlap.
using TCoverageSink =
    std::function<void(int32_t X, int32_t Y, int32_t Count, const uint8_t* Coverage)>;

// Renders one line with the top of its cell at (X, Y), underline and strike-out included.
// Only pixels with some ink are reported.
void RenderLine(const TFontFace& Face, int32_t X, int32_t Y, std::string_view Text,
                const TCoverageSink& Sink);

struct TLaidOutLine {
  std::string Text; // what RenderLine draws (prefix characters removed), always valid UTF-8
  int32_t X = 0;    // top-left of the line's cell
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t UnderlineFrom = -1; // a '&' prefix underlines one character: its pixel span,
  int32_t UnderlineTo = -1;   // device x from (inclusive) to (exclusive)
  bool ExpandTabs = false;    // tabs advance to the next stop of 8 average characters
};

// Renders a laid-out line: its text at (X, Y), the prefix underline and expanded tabs.
// This, not the plain RenderLine of Line.Text, is how DrawText output is drawn.
void RenderLine(const TFontFace& Face, const TLaidOutLine& Line, const TCoverageSink& Sink);

struct TTextLayout {
  std::vector<TLaidOutLine> Lines;
  TRect Bounds; // what DT_CALCRECT reports: Rect's left/top, extended to the text
};

// Lays Text out inside Rect by the DT_ flags, as DrawText does.
//
// - Lines: with DT_SINGLELINE the whole text is one line and line breaks draw as blanks;
//   otherwise "\r\n", "\n" and "\r" each end a line. A break at the very end of the text
//   starts no further line; the empty text is one empty line.
// - DT_WORDBREAK (not with DT_SINGLELINE) also ends a line at the last space before a
//   word that would cross Rect's right edge; the spaces at such a break are dropped. A word
//   wider than Rect stays whole on a line of its own.
// - Prefixes, unless DT_NOPREFIX: "&&" shows "&"; "&x" shows x and underlines it (when a
//   line has several, the last one counts); a '&' at the end of a line shows nothing.
// - DT_EXPANDTABS: tab stops every 8 AveCharWidth, counted from the start of each line.
// - Horizontally each line on its own: DT_LEFT at Rect.Left, DT_RIGHT ending at Rect.Right,
//   DT_CENTER at Rect.Left + floor((Rect width - line width) / 2) (an odd pixel left over
//   goes to the right; the division floors for text wider than Rect too). DT_CENTER wins
//   over DT_RIGHT.
// - Vertically, as the system does, DT_VCENTER and DT_BOTTOM act only with DT_SINGLELINE:
//   DT_VCENTER at Rect.Top + floor((Rect height - Height) / 2), DT_BOTTOM with the cell
//   ending at Rect.Bottom; DT_VCENTER wins over DT_BOTTOM. Multi-line text always starts at
//   Rect.Top, one cell Height per line.
// - Bounds is (Rect.Left, Rect.Top) to (Rect.Left + widest line, Rect.Top + lines * Height),
//   whatever the alignment flags.
// - DT_CALCRECT and DT_NOCLIP change nothing here: drawing nothing, and clipping to Rect,
//   are for the device context to do.
[[nodiscard]] TTextLayout LayoutText(const TFontFace& Face, std::string_view Text,
                                     const TRect& Rect, uint32_t Format);

} // namespace Text
} // namespace Platform
