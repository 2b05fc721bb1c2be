#include "TextFixture.h"

#include "platform/graphics/text/FontFace.h"

using namespace TextTest;

// DejaVu Sans: 2048 units per em, Windows ascent 1901, descent 483.
TEST(Font, MetricsOfPinnedHeights) {
  struct Case {
    int32_t Height;
    int32_t PixelsPerEm, Ascent, Descent, CellHeight, InternalLeading;
  } cases[] = {
      {-13, 13, 12, 3, 15, 2}, // em given: ascent 12.07, descent 3.07
      {-11, 11, 10, 3, 13, 2}, // descent 2.59 rounds up
      {16, 14, 13, 3, 16, 2},  // cell given: em 13.74 rounds to 14, the cell stays 16
      {13, 11, 10, 3, 13, 2},
      {0, 11, 10, 3, 13, 2}, // the default is a 13-pixel cell
      {1, 1, 1, 0, 1, 0},
      {-1000000, MaxPixelHeight, 1901, 483, 2384, 336}, // a stray height is capped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Height);
    auto face = Pinned(c.Height);
    const TFontMetrics m = Metrics(*face);
    EXPECT_EQ(Describe(*face).PixelsPerEm, c.PixelsPerEm);
    EXPECT_EQ(m.Ascent, c.Ascent);
    EXPECT_EQ(m.Descent, c.Descent);
    EXPECT_EQ(m.Height, c.CellHeight);
    EXPECT_EQ(m.InternalLeading, c.InternalLeading);
  }
  EXPECT_EQ(Metrics(*Pinned(-13)).AveCharWidth, 7); // 1038 units
}

TEST(Font, MissingNamesFallBackToTheSansFaceAtTheSameSize) {
  const auto sans = Pinned(-13);
  for (const char* name : {"MS Sans Serif", "Qwzx Not A Font", "", "MS Shell Dlg"}) {
    SCOPED_TRACE(name);
    auto face = GetFace({name, -13});
    EXPECT_EQ(Describe(*face).FileName, PinnedFile);
    const TFontMetrics a = Metrics(*face), b = Metrics(*sans);
    EXPECT_EQ(a.Ascent, b.Ascent);
    EXPECT_EQ(a.Descent, b.Descent);
    EXPECT_EQ(TextWidth(*face, "Hello, world"), TextWidth(*sans, "Hello, world"));
  }
}

TEST(Font, FallbackKeepsTheKindOfFace) {
  struct Case {
    const char* Name;
    const char* Family; // what a missing face of that name comes out as
  } cases[] = {
      {"Arial", "DejaVu Sans"},        {"Tahoma", "DejaVu Sans"},
      {"Helvetica", "DejaVu Sans"},    {"Courier New", "DejaVu Sans Mono"},
      {"courier", "DejaVu Sans Mono"}, {"Times New Roman", "DejaVu Serif"},
      {"MS Serif", "DejaVu Serif"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (FindFamily(c.Name, false, false)) continue; // installed here: then it is used as it is
    EXPECT_EQ(Describe(*GetFace({c.Name, -12})).Family, c.Family);
  }
}

TEST(Font, FamiliesWithStylesUseTheirRealFaces) {
  struct Case {
    bool Bold, Italic;
    const char* File;
  } cases[] = {
      {false, false, "DejaVuSans.ttf"},
      {true, false, "DejaVuSans-Bold.ttf"},
      {false, true, "DejaVuSans-Oblique.ttf"},
      {true, true, "DejaVuSans-BoldOblique.ttf"},
  };
  for (const auto& c : cases) {
    const TFaceInfo info = Describe(*GetFace({"MS Sans Serif", -13, c.Bold, c.Italic}));
    EXPECT_EQ(info.FileName.substr(info.FileName.rfind('/') + 1), c.File);
    EXPECT_FALSE(info.SynthesizedBold);
    EXPECT_FALSE(info.SynthesizedItalic);
  }
}

namespace {

struct TInk {
  long Total = 0;
  double TopCentre = 0, BottomCentre = 0; // mean column of the ink in the top and bottom rows
};

TInk InkOf(const TFontFace& Face, const char* Text) {
  TCoverage cov;
  RenderLine(Face, 0, 0, Text, cov.Sink());
  const TRect e = cov.Extent();
  TInk ink;
  const auto centre = [&](int32_t Y) {
    double sum = 0, weighted = 0;
    for (int32_t x = e.Left; x < e.Right; ++x) {
      sum += cov.At(x, Y);
      weighted += double(cov.At(x, Y)) * x;
    }
    return weighted / sum;
  };
  for (const auto& [yx, c] : cov.Pixels()) ink.Total += c;
  ink.TopCentre = centre(e.Top);
  ink.BottomCentre = centre(e.Bottom - 1);
  return ink;
}

} // namespace

// A family with one face only: bold and italic are made from its outlines.
TEST(Font, StylesAFamilyLacksAreSynthesised) {
  const char* family = "DejaVu Math TeX Gyre";
  ASSERT_TRUE(FindFamily(family, false, false)) << "fonts-dejavu-core ships this face";
  auto regular = GetFace({family, -24});
  auto bold = GetFace({family, -24, true});
  auto italic = GetFace({family, -24, false, true});
  EXPECT_FALSE(Describe(*regular).SynthesizedBold);
  EXPECT_TRUE(Describe(*bold).SynthesizedBold);
  EXPECT_TRUE(Describe(*italic).SynthesizedItalic);
  EXPECT_EQ(Describe(*bold).FileName, Describe(*regular).FileName);

  const TInk r = InkOf(*regular, "I"), b = InkOf(*bold, "I"), i = InkOf(*italic, "I");
  EXPECT_GT(b.Total, r.Total * 5 / 4);
  EXPECT_GE(TextWidth(*bold, "III"), TextWidth(*regular, "III"));
  // Upright, the stem's top and bottom sit in the same columns; slanted, the top leans right.
  EXPECT_NEAR(r.TopCentre, r.BottomCentre, 1.0);
  EXPECT_GT(i.TopCentre - i.BottomCentre, 2.0);
  EXPECT_EQ(TextWidth(*italic, "III"), TextWidth(*regular, "III"));
}

TEST(Font, RequestsAreCachedWithoutRegardToTheCaseOfTheName) {
  auto a = GetFace({"DejaVu Sans", -13});
  EXPECT_EQ(GetFace({"dejavu SANS", -13}), a);
  EXPECT_NE(GetFace({"DejaVu Sans", -14}), a);
  EXPECT_NE(GetFace({"DejaVu Sans", -13, false, false, true}), a);
  // 0 is the default size, not a size of its own.
  EXPECT_EQ(GetFace({"DejaVu Sans", 0}), GetFace({"DejaVu Sans", DefaultCellHeight}));
}

// Rows counted from the top of the 15-pixel cell of DejaVu Sans at -13 (baseline below row 11).
TEST(Font, UnderlineAndStrikeOutRowsComeFromTheFaceMetrics) {
  struct Case {
    bool Underline, StrikeOut;
    std::vector<int32_t> FullRows;
  } cases[] = {
      {true, false, {13}}, // centre 85 units below the baseline, 90 thick
      {false, true, {9}},  // top 530 units above the baseline, 102 thick
      {true, true, {9, 13}},
      {false, false, {}},
  };
  for (const auto& c : cases) {
    auto face = Pinned(-13, c.Underline, c.StrikeOut);
    const int32_t width = TextWidth(*face, "ac");
    TCoverage cov;
    RenderLine(*face, 0, 0, "ac", cov.Sink());
    std::vector<int32_t> full;
    for (int32_t y = 0; y < Metrics(*face).Height; ++y) {
      bool all = true;
      for (int32_t x = 0; x < width; ++x) all = all && cov.At(x, y) == 255;
      if (all) full.push_back(y);
    }
    EXPECT_EQ(full, c.FullRows) << cov.Text(TRect(0, 0, width, 15));
    if (c.Underline) {
      EXPECT_EQ(cov.At(width, 13), 0) << "the underline ends with the text";
    }
  }
}
