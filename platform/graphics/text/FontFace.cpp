#include "platform/graphics/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>

namespace Platform::Text {

class TFreeType {
public:
  TFreeType() {
    if (FT_Init_FreeType(&FLibrary) != 0) throw EOutOfResources("FreeType could not start");
  }
  ~TFreeType() { FT_Done_FreeType(FLibrary); }
  TFreeType(const TFreeType&) = delete;
  TFreeType& operator=(const TFreeType&) = delete;
  [[nodiscard]] FT_Library Handle() const { return FLibrary; }

private:
  FT_Library FLibrary = nullptr;
};

namespace {

std::shared_ptr<TFreeType> FreeType() {
  static const std::shared_ptr<TFreeType> library = std::make_shared<TFreeType>();
  return library;
}

// Cache key of the blank that stands in when a face has no space glyph.
constexpr uint32_t BlankKey = 0xFFFFFFFFu;

// Light hinting snaps only vertically: crisp baselines and x-heights, unchanged widths,
// and the same pixels on every run. Embedded bitmaps would make sizes look unlike
// their neighbours, so outlines always.
constexpr FT_Int32 LoadFlags = FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;

int64_t RoundedDiv(int64_t Num, int64_t Den) {
  return Num >= 0 ? (2 * Num + Den) / (2 * Den) : -((-2 * Num + Den) / (2 * Den));
}

bool IsControl(char32_t C) {
  return C < 0x20 || (C >= 0x7F && C < 0xA0);
}

} // namespace

TFontFace::TFontFace(const TFaceSource& Source, const TFontSpec& Spec)
    : FLibrary(FreeType()), FSpec(Spec) {
  FInfo.FileName = Source.FileName;
  FInfo.FaceIndex = Source.FaceIndex;
  FInfo.Family = Source.Family;
  const auto fail = [&](const std::string& Why) {
    throw EFontError("Cannot use font file \"" + Source.FileName + "\": " + Why);
  };
  if (FT_New_Face(FLibrary->Handle(), Source.FileName.c_str(), Source.FaceIndex, &FFace) != 0)
    fail("FreeType cannot read it");
  // From here on the destructor will not run if we throw, so release by hand.
  try {
    if (!FT_IS_SCALABLE(FFace) || FFace->units_per_EM == 0) fail("it has no outlines");
    if (FT_Select_Charmap(FFace, FT_ENCODING_UNICODE) != 0) {
      if (FT_Select_Charmap(FFace, FT_ENCODING_MS_SYMBOL) != 0) fail("it has no usable charmap");
      FSymbolMap = true;
    }
    FUnitsPerEm = FFace->units_per_EM;

    // The file's own style decides, not fontconfig's answer: a match for a bold request
    // reports bold even when fontconfig merely plans to embolden a regular face.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(FFace, FT_SFNT_OS2));
    const bool hasOs2 = os2 && os2->version != 0xFFFF;
    // A demibold face is bold enough; emboldening it once more would smear it.
    const bool isBold =
        (FFace->style_flags & FT_STYLE_FLAG_BOLD) || (hasOs2 && os2->usWeightClass >= 600);
    const bool isItalic = (FFace->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    FInfo.SynthesizedBold = Spec.Bold && !isBold;
    FInfo.SynthesizedItalic = Spec.Italic && !isItalic;

    // The system counts a cell from the OS/2 Windows metrics; fonts without them (or
    // with zeros there) have the hhea ones.
    int64_t cellAscent = hasOs2 ? os2->usWinAscent : 0;
    int64_t cellDescent = hasOs2 ? os2->usWinDescent : 0;
    if (cellAscent + cellDescent <= 0) {
      cellAscent = FFace->ascender;
      cellDescent = -FFace->descender;
    }
    if (cellAscent + cellDescent <= 0) {
      cellAscent = FUnitsPerEm * 4 / 5;
      cellDescent = FUnitsPerEm - cellAscent;
    }

    const int32_t height = Spec.Height;
    const int64_t ppem = height < 0 ? -int64_t{height}
                                    : std::max<int64_t>(1, RoundedDiv(int64_t{height} * FUnitsPerEm,
                                                                      cellAscent + cellDescent));
    if (FT_Set_Pixel_Sizes(FFace, 0, static_cast<FT_UInt>(ppem)) != 0)
      fail("it cannot be sized to " + std::to_string(ppem) + " pixels");
    FInfo.PixelsPerEm = static_cast<int32_t>(ppem);

    FMetrics.Ascent = Scale(cellAscent);
    if (height < 0) {
      FMetrics.Descent = Scale(cellDescent);
    } else {
      FMetrics.Ascent = std::min(FMetrics.Ascent, height);
      FMetrics.Descent = height - FMetrics.Ascent;
    }
    FMetrics.Height = FMetrics.Ascent + FMetrics.Descent;
    FMetrics.InternalLeading = FMetrics.Height - FInfo.PixelsPerEm;
    if (hasOs2 && os2->xAvgCharWidth > 0) {
      FMetrics.AveCharWidth = Scale(os2->xAvgCharWidth);
    } else {
      FMetrics.AveCharWidth = GlyphFor(U'x')->Advance;
    }
    const int32_t tabUnit =
        FMetrics.AveCharWidth > 0 ? FMetrics.AveCharWidth : GlyphFor(U' ')->Advance;
    FTabWidth = std::max(1, 8 * tabUnit);

    // FreeType gives the centre of the underline stroke, below the baseline when negative.
    FUnderline.Height = std::max(1, Scale(FFace->underline_thickness));
    const int32_t centre =
        FFace->underline_position != 0 ? Scale(-FFace->underline_position) : FInfo.PixelsPerEm / 10;
    FUnderline.Top = FMetrics.Ascent + centre - FUnderline.Height / 2;
    FUnderline.Top = std::max(0, std::min(FUnderline.Top, FMetrics.Height - FUnderline.Height));

    if (hasOs2 && os2->yStrikeoutSize > 0) {
      FStrikeOut.Height = std::max(1, Scale(os2->yStrikeoutSize));
      FStrikeOut.Top = FMetrics.Ascent - Scale(os2->yStrikeoutPosition);
    } else {
      FStrikeOut.Height = FUnderline.Height;
      FStrikeOut.Top = FMetrics.Ascent - FMetrics.Ascent / 3;
    }
    FStrikeOut.Top = std::max(0, FStrikeOut.Top);
  } catch (...) {
    FT_Done_Face(FFace);
    throw;
  }
}

TFontFace::~TFontFace() {
  FT_Done_Face(FFace);
}

int32_t TFontFace::Scale(int64_t FontUnits) const {
  return static_cast<int32_t>(RoundedDiv(FontUnits * FInfo.PixelsPerEm, FUnitsPerEm));
}

std::shared_ptr<const TGlyph> TFontFace::GlyphFor(char32_t Code) const {
  if (IsControl(Code)) Code = U' ';
  uint32_t index = 0;
  if (FSymbolMap) {
    index = FT_Get_Char_Index(FFace, Code < 0x100 ? 0xF000 + Code : Code);
    if (index == 0) index = FT_Get_Char_Index(FFace, Code);
  } else {
    index = FT_Get_Char_Index(FFace, Code);
  }
  if (index == 0 && Code == U' ') {
    if (auto blank = FCache.Find(BlankKey)) return blank;
    auto blank = std::make_shared<TGlyph>();
    blank->Advance = std::max(1, FInfo.PixelsPerEm / 4);
    FCache.Add(BlankKey, blank);
    return blank;
  }
  if (auto cached = FCache.Find(index)) return cached;
  auto glyph = Render(index);
  FCache.Add(index, glyph);
  return glyph;
}

std::shared_ptr<const TGlyph> TFontFace::Render(uint32_t GlyphIndex) const {
  auto glyph = std::make_shared<TGlyph>();
  if (FT_Load_Glyph(FFace, GlyphIndex, LoadFlags) != 0) return glyph;
  FT_GlyphSlot slot = FFace->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (FInfo.SynthesizedItalic) FT_GlyphSlot_Oblique(slot);
    if (FInfo.SynthesizedBold) FT_GlyphSlot_Embolden(slot);
  }
  glyph->Advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0)
    return glyph;
  glyph->Left = slot->bitmap_left;
  glyph->Top = FMetrics.Ascent - slot->bitmap_top;
  glyph->Width = static_cast<int32_t>(bitmap.width);
  glyph->Height = static_cast<int32_t>(bitmap.rows);
  glyph->Coverage.resize(size_t{bitmap.width} * bitmap.rows);
  const int pitch = bitmap.pitch;
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    // A negative pitch means the rows are stored bottom up.
    const unsigned char* row =
        pitch >= 0 ? bitmap.buffer + size_t{y} * pitch
                   : bitmap.buffer + size_t{bitmap.rows - 1 - y} * static_cast<size_t>(-pitch);
    std::memcpy(glyph->Coverage.data() + size_t{y} * bitmap.width, row, bitmap.width);
  }
  if (bitmap.num_grays != 256 && bitmap.num_grays > 1) {
    for (auto& c : glyph->Coverage) c = static_cast<uint8_t>(c * 255 / (bitmap.num_grays - 1));
  }
  return glyph;
}

} // namespace Platform::Text
