#pragma once
// A face at one size: the FreeType face, its metrics in whole pixels, the rows of its
// underline and strike-out, and the cache of its rendered glyphs.

#include "platform/graphics/text/FontMatch.h"
#include "platform/graphics/text/GlyphCache.h"
#include "platform/graphics/text/TextEngine.h"

#include <memory>

struct FT_FaceRec_;

namespace Platform::Text {

class TFreeType;

class TFontFace {
public:
  // Spec.Height must already be normalised (non-zero, within MaxPixelHeight). Raises
  // EFontError when FreeType cannot use the file at that size.
  TFontFace(const TFaceSource& Source, const TFontSpec& Spec);
  ~TFontFace();
  TFontFace(const TFontFace&) = delete;
  TFontFace& operator=(const TFontFace&) = delete;

  [[nodiscard]] const TFontSpec& Spec() const { return FSpec; }
  [[nodiscard]] const TFontMetrics& Metrics() const { return FMetrics; }
  [[nodiscard]] const TFaceInfo& Info() const { return FInfo; }

  // The glyph that draws Code: control characters give the blank of a space, characters
  // the face lacks its missing-glyph box. A glyph FreeType fails to render comes out blank
  // with its advance, so one bad outline never stops a line.
  [[nodiscard]] std::shared_ptr<const TGlyph> GlyphFor(char32_t Code) const;

  // Distance between tab stops.
  [[nodiscard]] int32_t TabWidth() const { return FTabWidth; }

  // Rows, counted down from the top of the cell.
  struct TRows {
    int32_t Top = 0;
    int32_t Height = 0;
  };
  [[nodiscard]] TRows UnderlineRows() const { return FUnderline; }
  [[nodiscard]] TRows StrikeOutRows() const { return FStrikeOut; }

  [[nodiscard]] const TGlyphCache& Cache() const { return FCache; }

private:
  [[nodiscard]] std::shared_ptr<const TGlyph> Render(uint32_t GlyphIndex) const;
  [[nodiscard]] int32_t Scale(int64_t FontUnits) const;

  std::shared_ptr<TFreeType> FLibrary; // outlives FFace, whatever order statics die in
  FT_FaceRec_* FFace = nullptr;
  bool FSymbolMap = false; // a symbol font: its characters sit at U+F000 + code
  TFontSpec FSpec;
  TFaceInfo FInfo;
  TFontMetrics FMetrics;
  int32_t FUnitsPerEm = 0;
  int32_t FTabWidth = 1;
  TRows FUnderline, FStrikeOut;
  mutable TGlyphCache FCache;
};

} // namespace Platform::Text
