/*
 * Draws text into small off-screen bitmaps and judges the result by reading pixels back. Most
 * tests reduce the drawing to its ink box, the smallest rectangle holding every pixel that is not
 * background, and compare that with a box worked out from measured text extents, so they do not
 * depend on the exact glyph shapes. One test goes further and compares each pixel with coverage
 * taken straight from the text engine. Drawings that are compared with each other start from a
 * fresh white fixture, because leftover ink would widen the box.
 */
#include "GdiTestSupport.h"

#include "platform/graphics/PixelKernels.h"

#include <cstring>

using namespace Platform;
using namespace GdiTest;

namespace {

// The caller owns the font and has to delete it once it is no longer selected into a DC. The copy
// stops at LF_FACESIZE - 1 characters, so a longer name is cut and the last element is left alone.
HFONT MakeFont(int32_t Height, const char* Name = "MS Sans Serif", bool Bold = false) {
  LOGFONTA L;
  L.lfHeight = Height;
  L.lfWeight = Bold ? FW_BOLD : FW_NORMAL;
  std::strncpy(L.lfFaceName, Name, LF_FACESIZE - 1);
  return CreateFontIndirectA(L);
}

// The box holding every pixel that is not the background colour.
TRect InkBox(const TPixelSurface& S, COLORREF Background) {
  TRect Box;
  for (int32_t Y = 0; Y < S.Height; ++Y)
    for (int32_t X = 0; X < S.Width; ++X) {
      const uint8_t* P = S.PixelAt(X, Y);
      // Pixels are stored blue first, so the bytes are swapped back into RGB order before
      // comparing. Each hit grows the box by a one-pixel rectangle with exclusive edges: a single
      // dot at (3, 2) gives (3, 2, 4, 3).
      if (RGB(P[2], P[1], P[0]) != Background) Box = Box.United(TRect(X, Y, X + 1, Y + 1));
    }
  return Box;
}

// A white 120 by 60 canvas with a font selected. The transparent mode matters to Ink, as an opaque
// background could count as ink. On the way out the old font goes back first, so that Font is no
// longer in use by the DC when it is deleted.
struct TTextFixture {
  TDibDC D{120, 60};
  HFONT Font = MakeFont(-13);
  HFONT Old;
  TTextFixture() {
    D.Fill(White);
    Old = SelectObject(D.DC, Font);
    SetBkMode(D.DC, TRANSPARENT);
  }
  ~TTextFixture() {
    SelectObject(D.DC, Old);
    DeleteObject(Font);
  }
  [[nodiscard]] TRect Ink() const { return InkBox(*SurfaceOf(D.Bitmap), White); }
};

} // namespace

TEST(TextDrawingTest, FormatFlagsPlaceTheTextBox) {
  const char* Text = "Hamburg";
  TSize Extent;
  {
    TTextFixture F;
    ASSERT_TRUE(GetTextExtentPoint32A(F.D.DC, Text, -1, Extent));
    ASSERT_GT(Extent.cx, 20);
  }
  const TRect R(10, 5, 110, 55);
  TRect Reference;
  {
    TTextFixture F;
    TRect Rc = R;
    DrawTextA(F.D.DC, Text, -1, Rc, DT_SINGLELINE | DT_LEFT | DT_TOP);
    Reference = F.Ink();
    ASSERT_FALSE(Reference.IsEmpty());
  }
  struct Case {
    const char* Name;
    uint32_t Format;
    int32_t DX, DY; // where the text box lands relative to DT_LEFT | DT_TOP
  };
  // The space left over in the 100 by 50 rectangle. Text 60 wide, for example, leaves 40, so right
  // alignment shifts it by 40 and centring by 20.
  const int32_t FreeX = R.Width() - Extent.cx, FreeY = R.Height() - Extent.cy;
  const Case Cases[] = {
      {"centre", DT_SINGLELINE | DT_CENTER, FreeX / 2, 0},
      {"right", DT_SINGLELINE | DT_RIGHT, FreeX, 0},
      {"vertical centre", DT_SINGLELINE | DT_VCENTER, 0, FreeY / 2},
      {"bottom", DT_SINGLELINE | DT_BOTTOM, 0, FreeY},
      {"centre of both", DT_SINGLELINE | DT_CENTER | DT_VCENTER, FreeX / 2, FreeY / 2},
      {"bottom right", DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, FreeX, FreeY},
      {"vertical flags need a single line", DT_VCENTER | DT_BOTTOM, 0, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTextFixture F;
    TRect Rc = R;
    DrawTextA(F.D.DC, Text, -1, Rc, C.Format);
    // Comparing with the shifted reference box avoids having to know where the ink sits inside the
    // text cell.
    EXPECT_EQ(F.Ink(), Reference.Translated(C.DX, C.DY));
    EXPECT_EQ(Rc, R) << "drawing leaves the rectangle alone";
  }
}

TEST(TextDrawingTest, CalcRectMeasuresAndDrawsNothing) {
  TTextFixture F;
  TSize One;
  GetTextExtentPoint32A(F.D.DC, "Two lines", -1, One);
  TSize Wide;
  GetTextExtentPoint32A(F.D.DC, "and the second", -1, Wide);
  ASSERT_GT(Wide.cx, One.cx);
  struct Case {
    const char* Text;
    uint32_t Format;
    TRect Expected;
  };
  // The left and top corner stays put even with centring flags; only right and bottom are
  // replaced. The two-line row takes its width from the second line, which the assertion before
  // made sure is the wider one.
  const Case Cases[] = {
      {"Two lines", DT_SINGLELINE, {5, 7, 5 + One.cx, 7 + One.cy}},
      {"Two lines", DT_SINGLELINE | DT_CENTER | DT_VCENTER, {5, 7, 5 + One.cx, 7 + One.cy}},
      {"Two lines\nand the second", 0, {5, 7, 5 + Wide.cx, 7 + 2 * One.cy}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    TRect Rc(5, 7, 50, 20);
    const int32_t H = DrawTextA(F.D.DC, C.Text, -1, Rc, C.Format | DT_CALCRECT);
    EXPECT_EQ(Rc, C.Expected);
    EXPECT_EQ(H, Rc.Height());
  }
  EXPECT_TRUE(F.Ink().IsEmpty());

  // Under a window origin the box stays in logical coordinates.
  SetWindowOrgEx(F.D.DC, 100, 200, nullptr);
  TRect Rc(105, 207, 150, 220);
  DrawTextA(F.D.DC, "Two lines", -1, Rc, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(Rc, TRect(105, 207, 105 + One.cx, 207 + One.cy));
}

TEST(TextDrawingTest, ReturnValueIsTheHeightOrTheBottomOffset) {
  TTextFixture F;
  TEXTMETRICA M;
  ASSERT_TRUE(GetTextMetricsA(F.D.DC, M));
  EXPECT_EQ(M.tmHeight, M.tmAscent + M.tmDescent);
  TRect R(0, 0, 100, 40);
  EXPECT_EQ(DrawTextA(F.D.DC, "a", -1, R, DT_SINGLELINE), M.tmHeight);
  EXPECT_EQ(DrawTextA(F.D.DC, "a\nb\nc", -1, R, 0), 3 * M.tmHeight);
  EXPECT_EQ(DrawTextA(F.D.DC, "a", -1, R, DT_SINGLELINE | DT_BOTTOM), 40);
  // The result runs from the top of the rectangle to the bottom of the text. With a height of 16
  // that is (40 - 16) / 2 + 16 = 28.
  EXPECT_EQ(DrawTextA(F.D.DC, "a", -1, R, DT_SINGLELINE | DT_VCENTER),
            (40 - M.tmHeight) / 2 + M.tmHeight);
  EXPECT_EQ(DrawTextA(HDC(), "a", -1, R, 0), 0);
}

TEST(TextDrawingTest, TextIsClippedToItsRectangleUnlessNoClip) {
  const TRect R(20, 10, 40, 30);
  for (bool NoClip : {false, true}) {
    SCOPED_TRACE(NoClip);
    TTextFixture F;
    TRect Rc = R;
    DrawTextA(F.D.DC, "Wide text that overflows", -1, Rc,
              DT_SINGLELINE | DT_VCENTER | (NoClip ? uint32_t{DT_NOCLIP} : 0u));
    const TRect Ink = F.Ink();
    ASSERT_FALSE(Ink.IsEmpty());
    if (NoClip) {
      EXPECT_GT(Ink.Right, R.Right);
    } else {
      // Intersecting with R changes nothing only when all the ink already lies inside R.
      EXPECT_EQ(Ink.Intersected(R), Ink);
    }
  }
  // And the DC's own clip holds either way.
  TTextFixture F;
  // Excludes the whole canvas, so nothing may show from either DrawTextA or TextOutA, even with
  // DT_NOCLIP.
  ExcludeClipRect(F.D.DC, 0, 0, 120, 60);
  TRect Rc = R;
  DrawTextA(F.D.DC, "Hidden", -1, Rc, DT_NOCLIP);
  TextOutA(F.D.DC, 0, 0, "Hidden", -1);
  EXPECT_TRUE(F.Ink().IsEmpty());
}

TEST(TextDrawingTest, CoverageIsCompositedExactlyInTheTextColour) {
  const COLORREF Ground = RGB(40, 90, 200), Ink = RGB(250, 10, 60);
  TDibDC D(80, 24);
  D.Fill(Ground);
  HFONT Font = MakeFont(-15);
  HFONT Old = SelectObject(D.DC, Font);
  SetBkMode(D.DC, TRANSPARENT);
  SetTextColor(D.DC, Ink);
  SetWindowOrgEx(D.DC, -3, -2, nullptr); // text at logical (0, 0) lands on device (3, 2)
  // The length of 3 stops before the "x", and the ampersand is drawn as an ordinary character,
  // which is why the engine is given "Ag&" below.
  ASSERT_TRUE(TextOutA(D.DC, 0, 0, "Ag&x", 3));

  // The same line rendered by the engine on its own, at the device position.
  LOGFONTA L;
  GetLogFont(Font, L);
  auto Face = Text::GetFace({"MS Sans Serif", -15});
  // Starts at zero, so pixels the engine never reports count as bare ground.
  std::vector<uint8_t> Coverage(80 * 24);
  Text::RenderLine(*Face, 3, 2, "Ag&", [&](int32_t X, int32_t Y, int32_t N, const uint8_t* C) {
    for (int32_t i = 0; i < N; ++i)
      if (X + i >= 0 && X + i < 80 && Y >= 0 && Y < 24) Coverage[Y * 80 + X + i] = C[i];
  });
  int Partial = 0;
  for (int32_t Y = 0; Y < 24; ++Y)
    for (int32_t X = 0; X < 80; ++X) {
      const uint8_t C = Coverage[Y * 80 + X];
      // Counts the partly covered pixels, as a glyph made only of 0 and 255 would not exercise the
      // blending.
      Partial += C > 0 && C < 255;
      const COLORREF Want = RGB(Gdi::Mix(GetRValue(Ink), GetRValue(Ground), C),
                                Gdi::Mix(GetGValue(Ink), GetGValue(Ground), C),
                                Gdi::Mix(GetBValue(Ink), GetBValue(Ground), C));
      // GetPixel takes logical coordinates, and the window origin of (-3, -2) puts device (3, 2)
      // at logical (0, 0), hence the subtraction.
      ASSERT_EQ(GetPixel(D.DC, X - 3, Y - 2), Want) << X << "," << Y;
    }
  EXPECT_GT(Partial, 10) << "the glyphs are anti-aliased";
  SelectObject(D.DC, Old);
  DeleteObject(Font);
}

TEST(TextDrawingTest, OpaqueModeFillsTheCellFirst) {
  TTextFixture F;
  SetBkMode(F.D.DC, OPAQUE);
  SetBkColor(F.D.DC, Yellow);
  TSize S;
  GetTextExtentPoint32A(F.D.DC, "Box", -1, S);
  TextOutA(F.D.DC, 4, 3, "Box", -1);
  // The filled cell differs from white everywhere, so the ink box is the full measured extent and
  // not just the glyphs.
  EXPECT_EQ(F.Ink(), TRect(4, 3, 4 + S.cx, 3 + S.cy));
  EXPECT_EQ(GetPixel(F.D.DC, 4, 3), Yellow);
}
