/*
 * Checks colour names and values, font properties, and drawing through TCanvas on bitmaps and on a
 * bare device context. Results are read back another way than they were made: from the bitmap's
 * bytes, with GetPixel, or from the context's own settings. The canvas passes font and brush
 * changes on when its handle is asked for, so a test that looks at the context calls Handle()
 * again after each change.
 */
#include "GdiTestSupport.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"

using namespace Platform;
using namespace GdiTest;

TEST(ColorsTest, SystemColoursResolveAndNamesRoundTrip) {
  EXPECT_EQ(ColorToRGB(clBtnFace), 0xC0C0C0);
  EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
  EXPECT_EQ(ColorToRGB(clWindowText), 0);
  // Colours are 0xBBGGRR: this one has red and green at FF and blue at E1.
  EXPECT_EQ(ColorToRGB(clInfoBk), 0xE1FFFF);
  EXPECT_EQ(ColorToRGB(clRed), 0x0000FF) << "red is the lowest byte";
  EXPECT_EQ(ColorToRGB(clNone), clNone) << "markers come back unchanged";
  EXPECT_EQ(ColorToRGB(static_cast<TColor>(0xFF000063)), 0) << "no such system colour";

  for (TColor C : {clBlack, clRed, clAqua, clBtnFace, clWindowText, cl3DLight, clNone, clDefault}) {
    std::string Name;
    ASSERT_TRUE(ColorToIdent(C, Name)) << C;
    TColor Back = 0;
    ASSERT_TRUE(IdentToColor(Name, Back));
    EXPECT_EQ(Back, C) << Name;
  }
  TColor C = 0;
  // Reading a name ignores its case; writing gives the one spelling.
  EXPECT_TRUE(IdentToColor("CLBTNFACE", C));
  EXPECT_EQ(C, clBtnFace);
  std::string Name;
  EXPECT_FALSE(ColorToIdent(0x123456, Name));
  EXPECT_FALSE(IdentToColor("clPink", C));

  struct Case {
    const char* Text;
    TColor Value;
  };
  // The last two are the same system colour: -16777201 is 0xFF00000F when seen as 32 bits.
  for (const Case& K : {Case{"clNone", clNone}, Case{"$00FF8000", 0xFF8000}, Case{"255", 255},
                        Case{"-16777201", clBtnFace}, Case{"$FF00000F", clBtnFace}}) {
    EXPECT_EQ(StringToColor(K.Text), K.Value) << K.Text;
  }
  // The long hex number needs 33 bits, and the last text has a blank between the sign and the
  // digit.
  for (const char* Bad : {"", "$", "clPink", "12x", "$1FFFFFFFF", "- 1"})
    EXPECT_THROW((void)StringToColor(Bad), EConvertError) << Bad;
  EXPECT_EQ(ColorToString(0x123456), "$00123456");
  EXPECT_EQ(ColorToString(clWindow), "clWindow");
}

TEST(FontTest, DefaultsSizeAndChangeNotification) {
  TFont F;
  EXPECT_EQ(F.Name(), "MS Sans Serif");
  EXPECT_EQ(F.Height(), -11);
  EXPECT_EQ(F.Size(), 8);
  EXPECT_EQ(F.Color(), clWindowText);
  EXPECT_TRUE(F.Style().Empty());

  struct Case {
    int32_t Size, Height;
  };
  // The height is -Size * 96 / 72, rounded: 8 gives -10.67 and so -11, and 10 gives -13.33 and so
  // -13. A negative size turns into a positive height.
  for (Case C : {Case{8, -11}, Case{10, -13}, Case{12, -16}, Case{9, -12}, Case{-20, 27}}) {
    F.SetSize(C.Size);
    EXPECT_EQ(F.Height(), C.Height) << C.Size;
    EXPECT_EQ(F.Size(), C.Size);
  }

  int Changes = 0;
  F.OnChange = [&](TObject*) { ++Changes; };
  F.SetHeight(F.Height());
  F.SetName(F.Name());
  F.SetColor(F.Color());
  EXPECT_EQ(Changes, 0) << "unchanged values do not notify";
  HFONT Before = F.Handle();
  F.SetStyle({fsBold, fsUnderline});
  EXPECT_EQ(Changes, 1);
  EXPECT_NE(F.Handle(), Before) << "a change makes a new handle";
  LOGFONTA L;
  ASSERT_TRUE(GetLogFont(F.Handle(), L));
  EXPECT_EQ(L.lfWeight, FW_BOLD);
  EXPECT_EQ(L.lfUnderline, 1);
  // The height left by the last case of the loop above, size -20.
  EXPECT_EQ(L.lfHeight, 27);

  TFont Other;
  Other.SetName("Courier New");
  Other.SetHeight(-20);
  Other.SetColor(clRed);
  Other.SetStyle({fsItalic});
  F.Assign(&Other);
  // Name, height, colour and style all differ, yet the count rises by one, from 1 to 2.
  EXPECT_EQ(Changes, 2) << "Assign reports once";
  EXPECT_EQ(F.Name(), "Courier New");
  EXPECT_EQ(F.Height(), -20);
  EXPECT_EQ(F.Color(), clRed);
  EXPECT_EQ(F.Style(), TFontStyles({fsItalic}));
}

TEST(CanvasTest, DrawingIsVisibleThroughTheBitsAndTheOtherWayRound) {
  TBitmap B;
  B.SetSize(5, 2);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(clRed);
  C->FillRect(TRect(1, 0, 3, 1));
  const uint8_t* Top = B.ScanLine(0);
  // Bytes run blue, green, red. Pixels 1 and 2 are red, so bytes 5 and 8 are 255; pixel 3 is
  // outside the exclusive right edge.
  EXPECT_EQ(std::vector<uint8_t>(Top, Top + 12),
            std::vector<uint8_t>({0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0}));
  EXPECT_EQ(B.Surface().Bits + 16, Top) << "the top row is the second in memory";

  uint8_t* Bottom = B.ScanLine(1);
  // Pixel 4 starts at byte 12, and its green is the byte after that.
  Bottom[3 * 4 + 1] = 255; // green at (4, 1)
  EXPECT_EQ(C->Pixels(4, 1), clLime);
  EXPECT_THROW((void)B.ScanLine(2), EInvalidGraphicOperation);
}

TEST(CanvasTest, SelectsWhatChangedBeforeHandingOutTheContext) {
  TDibDC D(40, 20);
  D.Fill(White);
  {
    TCanvas C;
    C.SetHandle(D.DC);
    C.Font()->SetColor(clBlue);
    C.Brush()->SetColor(clYellow);
    HDC H = C.Handle();
    EXPECT_EQ(GetTextColor(H), Blue);
    EXPECT_EQ(GetBkColor(H), Yellow);
    EXPECT_EQ(GetBkMode(H), OPAQUE);

    // Someone draws on the handle directly in between; the canvas reselects only what
    // changed since.
    SetTextColor(H, Green);
    EXPECT_EQ(GetTextColor(C.Handle()), Green);
    C.Font()->SetColor(clWindowText);
    EXPECT_EQ(GetTextColor(C.Handle()), Black);
    C.Brush()->SetStyle(bsClear);
    EXPECT_EQ(GetBkMode(C.Handle()), TRANSPARENT);

    C.Brush()->SetColor(clRed); // solid again
    C.FillRect(TRect(0, 0, 2, 1));
    EXPECT_EQ(GetPixel(D.DC, 1, 0), Red);
    C.Font()->SetHeight(-30);
    // A negative height measures the characters without the space above them, so a line of text is
    // taller than 30.
    EXPECT_GT(C.TextHeight("Xg"), 30);
    EXPECT_GT(C.TextWidth("Xg"), C.TextWidth("X"));
  }
  // The canvas let go: stock objects are back in the context.
  HBRUSH Probe = CreateSolidBrush(0);
  // Selecting a probe is how the test learns which brush was in the context. The stock brush goes
  // back before the probe is deleted.
  EXPECT_EQ(SelectObject(D.DC, Probe), HBRUSH(GetStockObject(WHITE_BRUSH)));
  SelectObject(D.DC, HBRUSH(GetStockObject(WHITE_BRUSH)));
  DeleteObject(Probe);
}

TEST(CanvasTest, TextOutUsesTheFontColourAndClearBrush) {
  TBitmap B;
  B.SetSize(60, 20);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(clWhite);
  C->FillRect(TRect(0, 0, 60, 20));
  C->Brush()->SetStyle(bsClear);
  C->Font()->SetColor(clRed);
  C->Font()->SetStyle({fsBold});
  C->TextOut(2, 2, "Mm");
  int Red_ = 0, Other = 0;
  for (int32_t Y = 0; Y < 20; ++Y)
    for (int32_t X = 0; X < 60; ++X) {
      const TColor P = C->Pixels(X, Y);
      // The text has to leave some pixels of pure red, and its smoothed edges may hold nothing but
      // mixtures of red and white.
      if (P == clRed)
        ++Red_;
      else if (P != clWhite && (P & 0xFF) != 0xFF)
        ++Other; // blends of red on white keep 0xFF red
    }
  EXPECT_GT(Red_, 10);
  EXPECT_EQ(Other, 0);
}

TEST(CanvasTest, WithoutAContextDrawingIsRefused) {
  TCanvas C;
  EXPECT_FALSE(C.HandleAllocated());
  // Caught by hand because the wording matters here as well as the type.
  try {
    C.FillRect(TRect(0, 0, 1, 1));
    FAIL() << "no exception";
  } catch (const EInvalidOperation& E) {
    EXPECT_STREQ(E.what(), "Canvas does not allow drawing");
  }
}

TEST(CanvasTest, DrawAndStretchDrawABitmapUnderClipAndOrigin) {
  TBitmap Src;
  Src.SetSize(2, 1);
  Src.Canvas()->SetPixels(0, 0, clRed);
  Src.Canvas()->SetPixels(1, 0, clBlue);

  TBitmap Dst;
  Dst.SetSize(6, 2);
  TCanvas* C = Dst.Canvas();
  C->Draw(1, 0, &Src);
  // Logical row 0 is now device row 1. The clip, given in logical units too, keeps columns 0 to 4
  // of that row, so the stretched rrrbbb loses its last pixel.
  SetWindowOrgEx(C->Handle(), 0, -1, nullptr);
  IntersectClipRect(C->Handle(), 0, 0, 5, 1);
  C->StretchDraw(TRect(0, 0, 6, 1), &Src);
  EXPECT_EQ(Picture(Dst.Surface()), std::vector<std::string>({".rb...", "rrrbb."}));
  C->Draw(0, 0, nullptr); // nothing to draw is not an error
}
