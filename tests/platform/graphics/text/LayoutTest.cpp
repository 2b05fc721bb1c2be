/*
 * Checks where LayoutText puts lines of text in a rectangle and how RenderLine draws what it
 * returns. Each test pins one face at a known size, passes texts and format flags through
 * LayoutText, and compares line texts, positions, widths or bounds. Expected widths are measured
 * with TextWidth on the same face, so the tables state layout rules rather than glyph sizes. Two
 * tests go on to draw the lines into a TCoverage and compare pixels.
 */
#include "TextFixture.h"

#include "platform/graphics/text/FontFace.h"

using namespace TextTest;

namespace {

// DejaVu Sans at -13: a 15-pixel cell.
constexpr int32_t Cell = 15;
const TRect Box(10, 20, 110, 70); // 100 x 50

enum THorz { hLeft, hCenter, hRight };

// Works out the expected left edge independently of LayoutText. For text wider than the rectangle,
// centring and right alignment give a position left of R.Left.
int32_t XFor(THorz H, const TRect& R, int32_t Width) {
  switch (H) {
  case hCenter: {
    const int32_t spare = R.Width() - Width; // halves round down, also below zero
    // C++ division cuts towards zero, so -5 / 2 would give -2. The negative branch gives -((5 + 1)
    // / 2) = -3 for a spare of -5, and -(7 / 2) = -3 for -6.
    return R.Left + (spare >= 0 ? spare / 2 : -((-spare + 1) / 2));
  }
  case hRight:
    return R.Right - Width;
  default:
    return R.Left;
  }
}

} // namespace

// The nine caption formats with a caption holding a line break.
TEST(Layout, CaptionFormats) {
  auto face = Pinned(-13);
  const char* caption = "Ab\r\nCdef";
  // The low two bits of Format align horizontally (0 left, 1 centre, 2 right), 0x04 centres
  // vertically, 0x08 puts the text at the bottom and 0x20 asks for a single line. So 0x2A is
  // single line, bottom and right, with its top at 70 - 15 = 55.
  struct Case {
    uint32_t Format;
    THorz H;
    int32_t Top; // of the first line
    size_t Lines;
  } cases[] = {
      {0x25, hCenter, 20 + 17, 1}, // (50 - 15) / 2 = 17
      {0x24, hLeft, 37, 1},          {0x01, hCenter, 20, 2}, {0x26, hRight, 37, 1},
      {0x29, hCenter, 70 - Cell, 1}, {0x00, hLeft, 20, 2},   {0x28, hLeft, 55, 1},
      {0x02, hRight, 20, 2},         {0x2A, hRight, 55, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Format);
    const TTextLayout layout = LayoutText(*face, caption, Box, c.Format);
    ASSERT_EQ(layout.Lines.size(), c.Lines);
    // In single-line formats the break stays in the text, and the whole caption is measured as one
    // line.
    const std::vector<std::string> texts =
        c.Lines == 1 ? std::vector<std::string>{caption} : std::vector<std::string>{"Ab", "Cdef"};
    int32_t widest = 0;
    for (size_t i = 0; i < c.Lines; ++i) {
      const TLaidOutLine& line = layout.Lines[i];
      EXPECT_EQ(line.Text, texts[i]);
      EXPECT_EQ(line.Width, TextWidth(*face, texts[i]));
      EXPECT_EQ(line.X, XFor(c.H, Box, line.Width)) << "line " << i;
      EXPECT_EQ(line.Y, c.Top + static_cast<int32_t>(i) * Cell);
      // The caption has no & in it, and -1 stands for no underline.
      EXPECT_EQ(line.UnderlineFrom, -1);
      widest = std::max(widest, line.Width);
    }
    // Bounds starts at the corner of the rectangle even where the lines are centred or at the
    // bottom, so it tells the size of the text and not its place.
    EXPECT_EQ(layout.Bounds, TRect(10, 20, 10 + widest, 20 + static_cast<int32_t>(c.Lines) * Cell));
  }
}

// Odd leftovers put the extra pixel right of (below) the text; text larger than the
// rectangle overhangs one pixel more on the left (top).
TEST(Layout, CentringRoundsHalvesDown) {
  auto face = Pinned(-13);
  const int32_t w = TextWidth(*face, "Hello");
  struct Case {
    int32_t Spare; // rectangle size minus text size, both ways
    int32_t Offset;
  } cases[] = {{0, 0}, {5, 2}, {6, 3}, {-5, -3}, {-6, -3}, {-1, -1}};
  for (const auto& c : cases) {
    // Built from the measured text, so the spare room is exact in both directions: 5 pixels too
    // many put the text 2 in, 5 too few put it 3 out.
    const TRect r(100, 200, 100 + w + c.Spare, 200 + Cell + c.Spare);
    const TTextLayout layout =
        LayoutText(*face, "Hello", r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    EXPECT_EQ(layout.Lines[0].X, 100 + c.Offset) << c.Spare;
    EXPECT_EQ(layout.Lines[0].Y, 200 + c.Offset) << c.Spare;
  }
}

TEST(Layout, LineBreaksAndBounds) {
  auto face = Pinned(-13);
  const int32_t wa = TextWidth(*face, "a"), wlong = TextWidth(*face, "longer");
  // An empty text still gives one empty line, one cell high and zero wide. A lone carriage return,
  // a lone line feed and the pair of them each count as one break.
  struct Case {
    const char* Text;
    uint32_t Format;
    std::vector<std::string> Lines;
    TRect Bounds;
  } cases[] = {
      {"", 0, {""}, {10, 20, 10, 20 + Cell}},
      {"", DT_SINGLELINE, {""}, {10, 20, 10, 20 + Cell}},
      {"a\n", 0, {"a"}, {10, 20, 10 + wa, 20 + Cell}}, // a final break starts no line
      {"a\n\n", 0, {"a", ""}, {10, 20, 10 + wa, 20 + 2 * Cell}},
      {"a\rlonger\n\na", 0, {"a", "longer", "", "a"}, {10, 20, 10 + wlong, 20 + 4 * Cell}},
      {"a\r\n\r\nlonger", DT_CALCRECT, {"a", "", "longer"}, {10, 20, 10 + wlong, 20 + 3 * Cell}},
      // Vertical flags act on single lines only; multi-line text starts at the top.
      {"a\nlonger", DT_VCENTER | DT_CENTER, {"a", "longer"}, {10, 20, 10 + wlong, 20 + 2 * Cell}},
      {"a\nlonger", DT_BOTTOM, {"a", "longer"}, {10, 20, 10 + wlong, 20 + 2 * Cell}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const TTextLayout layout = LayoutText(*face, c.Text, Box, c.Format);
    std::vector<std::string> texts;
    for (const auto& l : layout.Lines) texts.push_back(l.Text);
    EXPECT_EQ(texts, c.Lines);
    EXPECT_EQ(layout.Bounds, c.Bounds);
    EXPECT_EQ(layout.Lines[0].Y, 20);
  }
  // Bounds keep the rectangle's corner whatever the alignment.
  EXPECT_EQ(LayoutText(*face, "a", Box, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT | DT_CALCRECT).Bounds,
            TRect(10, 20, 10 + wa, 20 + Cell));
}

TEST(Layout, PrefixesUnderlineOneCharacter) {
  auto face = Pinned(-13);
  const auto w = [&](const char* S) { return TextWidth(*face, S); };
  // In &&&x the first two characters give a literal & and the third marks x, so the underline runs
  // from the width of & to the width of &x. A trailing & disappears without marking anything. The
  // single byte E9 in the last row comes back as the UTF-8 pair C3 A9.
  struct Case {
    const char* Text;
    uint32_t Format;
    const char* Shown;
    int32_t From, To; // from the line's left; -1 for no underline
  } cases[] = {
      {"&File", 0, "File", 0, w("F")},
      {"Save &As", 0, "Save As", w("Save "), w("Save A")},
      {"a&&b", 0, "a&b", -1, -1},
      {"&&&x", 0, "&x", w("&"), w("&x")},
      {"&a&b", 0, "ab", w("a"), w("ab")}, // the last prefix counts
      {"x&", 0, "x", -1, -1},
      {"&File", DT_NOPREFIX, "&File", -1, -1},
      {"&Caf\xE9", DT_SINGLELINE | DT_CENTER, "Caf\xC3\xA9", 0, w("C")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const TTextLayout layout = LayoutText(*face, c.Text, Box, c.Format);
    ASSERT_EQ(layout.Lines.size(), 1u);
    const TLaidOutLine& line = layout.Lines[0];
    EXPECT_EQ(line.Text, c.Shown);
    EXPECT_EQ(line.Width, w(c.Shown));
    // The table holds offsets while the line stores absolute columns, so line.X is added, except
    // to the -1 that means no underline.
    EXPECT_EQ(line.UnderlineFrom, c.From < 0 ? -1 : line.X + c.From);
    EXPECT_EQ(line.UnderlineTo, c.To < 0 ? -1 : line.X + c.To);
  }
  // Each line of a multi-line text has its own prefix.
  const TTextLayout two = LayoutText(*face, "&ab\r\nc&d", Box, DT_RIGHT);
  // Asserted because both lines are indexed below. Under DT_RIGHT the X of each line depends on
  // its own width, and its underline must be counted from there.
  ASSERT_EQ(two.Lines.size(), 2u);
  EXPECT_EQ(two.Lines[0].UnderlineFrom, two.Lines[0].X);
  EXPECT_EQ(two.Lines[1].UnderlineFrom, two.Lines[1].X + w("c"));
}

TEST(Layout, APrefixUnderlineIsDrawnUnderItsCharacterOnly) {
  auto face = Pinned(-13);
  // The line shows xxx with the middle letter marked, so columns on both sides of the underline
  // are tested as well.
  const TLaidOutLine line = LayoutText(*face, "x&xx", Box, DT_SINGLELINE).Lines[0];
  TCoverage cov;
  RenderLine(*face, line, cov.Sink());
  // UnderlineRows counts from the top of the cell, hence line.Y is added. The letter x has nothing
  // below the baseline, so this row holds the underline alone and other columns must read 0.
  const int32_t row = line.Y + face->UnderlineRows().Top;
  for (int32_t x = line.X; x < line.X + line.Width; ++x) {
    const bool under = x >= line.UnderlineFrom && x < line.UnderlineTo;
    EXPECT_EQ(cov.At(x, row), under ? 255 : 0) << x;
  }
  EXPECT_EQ(line.UnderlineTo - line.UnderlineFrom, TextWidth(*face, "x"));
}

TEST(Layout, WordBreakFillsLinesUpToTheRightEdge) {
  auto face = Pinned(-13);
  // The exact width of two words: a line may fill the rectangle completely, and one pixel less
  // forces a break.
  const int32_t fits = TextWidth(*face, "one two");
  // A word wider than the rectangle is not split but gets a line to itself, even at width 0.
  struct Case {
    const char* Text;
    int32_t Width;
    std::vector<std::string> Lines;
  } cases[] = {
      {"one two three", fits, {"one two", "three"}},
      {"one two three", fits - 1, {"one", "two", "three"}},
      {"one two   three four", fits, {"one two", "three", "four"}}, // blanks at a break go
      {"  one two", fits, {"  one", "two"}},                        // leading blanks stay
      {"unbreakableword x", 10, {"unbreakableword", "x"}},
      {"one two\nthree", 1000, {"one two", "three"}},
      {"one two three", 0, {"one", "two", "three"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const TRect r(0, 0, c.Width, 100);
    const TTextLayout layout = LayoutText(*face, c.Text, r, DT_WORDBREAK | DT_CENTER);
    std::vector<std::string> texts;
    for (const auto& l : layout.Lines) {
      texts.push_back(l.Text);
      // Also covers lines wider than the rectangle, where centring gives a negative X.
      EXPECT_EQ(l.X, XFor(hCenter, r, l.Width));
    }
    EXPECT_EQ(texts, c.Lines);
  }
  // Without DT_WORDBREAK, or with DT_SINGLELINE, a long line stays whole.
  for (uint32_t format : {0u, uint32_t{DT_WORDBREAK | DT_SINGLELINE}})
    EXPECT_EQ(LayoutText(*face, "one two three", TRect(0, 0, fits, 100), format).Lines.size(), 1u);
}

TEST(Layout, ExpandedTabsJumpToStopsOfEightAverageCharacters) {
  auto face = Pinned(-13);
  const int32_t stop = 8 * Metrics(*face).AveCharWidth; // 56
  const int32_t wb = TextWidth(*face, "b");
  // The a ends before 56, so b starts there; the next tab leads to 112, the one after it to 168,
  // and c follows. The result is wider than the 100 pixels of Box, which does not limit it.
  const TLaidOutLine line =
      LayoutText(*face, "a\tb\t\tc", Box, DT_EXPANDTABS | DT_SINGLELINE).Lines[0];
  EXPECT_TRUE(line.ExpandTabs);
  EXPECT_EQ(line.Width, 3 * stop + TextWidth(*face, "c"));
  // Without DT_EXPANDTABS a tab is as wide as a blank.
  EXPECT_EQ(LayoutText(*face, "a\tb", Box, DT_SINGLELINE).Lines[0].Width, TextWidth(*face, "a b"));

  // The 'b' is drawn at the first stop.
  TCoverage tabbed, plain;
  // The tabbed line must give the same pixels as a b drawn one stop further right. Box.Left is 10,
  // so stops counted from column 0 instead of the start of the line would show.
  RenderLine(*face, LayoutText(*face, "\tb", Box, DT_EXPANDTABS).Lines[0], tabbed.Sink());
  RenderLine(*face, Box.Left + stop, Box.Top, "b", plain.Sink());
  EXPECT_EQ(tabbed.Pixels(), plain.Pixels());
  EXPECT_GT(wb, 0);
}
