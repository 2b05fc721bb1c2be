#include "TextFixture.h"

#include "platform/graphics/text/FontFace.h"
#include "platform/graphics/text/Utf8.h"

#include <algorithm>

using namespace TextTest;

// Light hinting puts the stem of 'l' on whole rows (ascender to baseline), and leaves
// its sideways position to the outline: the same two columns in every row.
TEST(Render, CoverageOfASmallGlyphIsExact) {
  auto face = Pinned(-13);
  TCoverage cov;
  RenderLine(*face, 20, 30, "l", cov.Sink());
  std::string expected;
  for (int row = 0; row < 15; ++row)
    expected += row >= 2 && row <= 11 ? "   0 200 100   0\n" : "   0   0   0   0\n";
  EXPECT_EQ(cov.Text(TRect(20, 30, 24, 45)), expected);
  EXPECT_EQ(TextWidth(*face, "l"), 4);
}

namespace {

// Each glyph on its own at its pen position, added up, plus the face's full rows.
std::map<std::pair<int32_t, int32_t>, int> GlyphByGlyph(const TFontFace& Face, int32_t X, int32_t Y,
                                                        const std::string& Text) {
  auto plain = Face.Spec();
  plain.Underline = plain.StrikeOut = false;
  auto glyphs = GetFace(plain);
  std::map<std::pair<int32_t, int32_t>, int> sum;
  int32_t pen = X;
  for (char ch : Text) {
    TCoverage one;
    RenderLine(*glyphs, pen, Y, std::string(1, ch), one.Sink());
    for (const auto& [yx, v] : one.Pixels()) sum[yx] = std::min(255, sum[yx] + v);
    pen += TextWidth(*glyphs, std::string(1, ch));
  }
  const auto fill = [&](TFontFace::TRows Rows) {
    for (int32_t y = Rows.Top; y < Rows.Top + Rows.Height; ++y)
      for (int32_t x = X; x < pen; ++x) sum[{Y + y, x}] = 255;
  };
  if (Face.Spec().Underline) fill(Face.UnderlineRows());
  if (Face.Spec().StrikeOut) fill(Face.StrikeOutRows());
  return sum;
}

} // namespace

// The strips a long line is rendered in must not show: the line is exactly its glyphs,
// each at its pen position, with overlapping ink added up.
TEST(Render, ALineIsTheSumOfItsGlyphs) {
  struct Case {
    TFontSpec Spec;
    std::string Text;
  };
  // Filled one by one: GCC 12 takes the braced face requests for uninitialised strings.
  std::vector<Case> cases(3);
  cases[0].Spec = {"DejaVu Sans", -13};
  cases[0].Text = "The quick brown fox jumps over the lazy dog. ";
  cases[1].Spec = {"DejaVu Math TeX Gyre", -31, true, true}; // slanted glyphs overlap
  cases[1].Text = "fffff////VAVAVAWAWA";
  cases[2].Spec = {"DejaVu Sans", -40, false, false, true, true};
  cases[2].Text = "Wide text over many strips, underlined. ";
  // A slanted 'j' reaches 5 pixels left of its pen: with each number of leading f's
  // another j starts near a strip's first column and must still reach back into the strip
  // before.
  for (int n = 0; n <= 10; ++n) {
    Case c;
    c.Spec = cases[1].Spec;
    c.Text = std::string(n, 'f') + std::string(60, 'j');
    cases.push_back(c);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    auto face = GetFace(c.Spec);
    std::string text;
    while (TextWidth(*face, text) < 1600) text += c.Text; // several 512-pixel strips
    TCoverage line;
    RenderLine(*face, -7, 5, text, line.Sink());
    EXPECT_EQ(line.Pixels(), GlyphByGlyph(*face, -7, 5, text));
  }
}

TEST(Render, SingleByteCharactersDrawAsTheirUtf8Forms) {
  auto face = Pinned(-13);
  const auto same = [&](const char* A, const char* B) {
    TCoverage a, b;
    RenderLine(*face, 0, 0, A, a.Sink());
    RenderLine(*face, 0, 0, B, b.Sink());
    EXPECT_EQ(a.Pixels(), b.Pixels()) << A << " / " << B;
    EXPECT_EQ(TextWidth(*face, A), TextWidth(*face, B));
  };
  same("caf\xE9", "caf\xC3\xA9");
  same("\x80", "\xE2\x82\xAC");
  // Control characters draw nothing and take a space's room.
  same("a\tb", "a b");
  same("a\r\nb", "a  b");
}

TEST(Render, ACharacterTheFaceLacksDrawsTheMissingGlyphBox) {
  auto face = Pinned(-13);
  TCoverage cov;
  RenderLine(*face, 0, 0, "\xE4\xB8\x80", cov.Sink()); // a CJK ideograph DejaVu does not have
  EXPECT_FALSE(cov.Pixels().empty());
  EXPECT_GT(TextWidth(*face, "\xE4\xB8\x80"), 0);
}

TEST(Render, TheGlyphCacheStaysBounded) {
  auto face = Pinned(-20);
  std::string text; // every character DejaVu Sans has up to U+2FFF: several thousand glyphs
  for (char32_t c = 0x20; c < 0x3000; ++c) text += EncodeUtf8(std::u32string(1, c));
  TCoverage first;
  RenderLine(*face, 0, 0, text, first.Sink());
  EXPECT_LE(face->Cache().Count(), TGlyphCache::MaxGlyphs);
  EXPECT_LE(face->Cache().Bytes(), TGlyphCache::MaxBytes);
  // Glyphs rendered again after their eviction come out the same.
  TCoverage again;
  RenderLine(*face, 0, 0, text, again.Sink());
  EXPECT_EQ(first.Pixels(), again.Pixels());

  // A huge size keeps at least the glyph in use.
  auto huge = Pinned(-MaxPixelHeight);
  TCoverage big;
  RenderLine(*huge, 0, 0, "MW", big.Sink());
  EXPECT_GE(huge->Cache().Count(), 1u);
  EXPECT_GT(big.Extent().Height(), 1000);
}

TEST(Render, EmptyAndBlankTextsReportNoSpans) {
  auto face = Pinned(-13);
  int calls = 0;
  const TCoverageSink count = [&](int32_t, int32_t, int32_t, const uint8_t*) { ++calls; };
  RenderLine(*face, 0, 0, "", count);
  RenderLine(*face, 0, 0, "   ", count);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(TextWidth(*face, ""), 0);
  // Underlined blanks still draw the underline, as wide as the blanks.
  TCoverage cov;
  RenderLine(*Pinned(-13, true), 3, 0, "   ", cov.Sink());
  EXPECT_EQ(cov.Extent(), TRect(3, 13, 3 + TextWidth(*face, "   "), 14));
}
