#include "CodecTestSupport.h"

#include "platform/graphics/codecs/Codecs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace Platform;
using namespace Platform::Codecs;
using namespace CodecTest;

namespace {

// Smooth colour ramps with a soft ripple: enough detail for the scaled transforms to
// matter, nothing a lossy coder has to smear.
TImage Landscape(int Width, int Height) {
  TImage Image;
  Image.Width = Width;
  Image.Height = Height;
  Image.Pixels.resize(size_t(Width) * Height * 4);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      uint8_t* P = &Image.Pixels[(size_t(Y) * Width + X) * 4];
      P[0] = uint8_t(64 + 48 * std::sin(X / 23.0) * std::cos(Y / 17.0));
      P[1] = uint8_t(Y * 255 / Height);
      P[2] = uint8_t(X * 255 / Width);
      P[3] = 255;
    }
  return Image;
}

// The full-size decode averaged over Denom x Denom blocks (partial blocks at the edges
// average what they have): what a scaled decode should look like.
TImage Reduced(const TImage& Full, int Denom) {
  TImage Out;
  Out.Width = (Full.Width + Denom - 1) / Denom;
  Out.Height = (Full.Height + Denom - 1) / Denom;
  Out.Pixels.resize(size_t(Out.Width) * Out.Height * 4);
  for (int Y = 0; Y < Out.Height; ++Y)
    for (int X = 0; X < Out.Width; ++X)
      for (int C = 0; C < 4; ++C) {
        int Sum = 0, Count = 0;
        for (int y = Y * Denom; y < std::min(Full.Height, (Y + 1) * Denom); ++y)
          for (int x = X * Denom; x < std::min(Full.Width, (X + 1) * Denom); ++x, ++Count)
            Sum += Full.Pixels[(size_t(y) * Full.Width + x) * 4 + C];
        Out.Pixels[(size_t(Y) * Out.Width + X) * 4 + C] = uint8_t((Sum + Count / 2) / Count);
      }
  return Out;
}

struct TDifference {
  int Max = 0;
  double Mean = 0;
};

TDifference Compare(const TImage& A, const TImage& B) {
  TDifference D;
  long Total = 0;
  for (size_t i = 0; i < A.Pixels.size(); ++i) {
    const int Delta = std::abs(int(A.Pixels[i]) - int(B.Pixels[i]));
    D.Max = std::max(D.Max, Delta);
    Total += Delta;
  }
  D.Mean = double(Total) / A.Pixels.size();
  return D;
}

TEST(Jpeg, ScaledDecodingGivesTheLibrarysSizesAndAReducedPicture) {
  struct TCase {
    int Width, Height, Denom, ScaledWidth, ScaledHeight;
  } Cases[] = {
      {640, 480, 1, 640, 480},
      {640, 480, 2, 320, 240},
      {640, 480, 4, 160, 120},
      {640, 480, 8, 80, 60},
      // Odd sizes round up, as the library's scaled transforms do.
      {641, 481, 2, 321, 241},
      {641, 481, 8, 81, 61},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Width << "x" << C.Height << " at 1/" << C.Denom);
    const std::vector<uint8_t> File = EncodeJpeg(Landscape(C.Width, C.Height), 90);
    const TImage Scaled = DecodeJpeg(File, C.Denom);
    ASSERT_EQ(Scaled.Width, C.ScaledWidth);
    ASSERT_EQ(Scaled.Height, C.ScaledHeight);
    EXPECT_FALSE(Scaled.HasAlpha);
    // The scaled inverse transforms filter a little differently from a box average; on
    // this picture they stay within 4 levels (0.5 on average) of it.
    const TDifference D = Compare(Scaled, Reduced(DecodeJpeg(File), C.Denom));
    EXPECT_LE(D.Max, 4);
    EXPECT_LE(D.Mean, 0.5);
  }
}

TEST(Jpeg, ReadJpegInfoGivesTheFullSize) {
  const TJpegInfo Info = ReadJpegInfo(EncodeJpeg(Landscape(33, 17), 75));
  EXPECT_EQ(Info.Width, 33);
  EXPECT_EQ(Info.Height, 17);
}

TEST(Jpeg, EncodeKeepsColoursDropsAlphaAndHonoursQuality) {
  TImage Source = Landscape(64, 48);
  for (size_t i = 3; i < Source.Pixels.size(); i += 4) Source.Pixels[i] = 0;
  Source.HasAlpha = true;
  const std::vector<uint8_t> Fine = EncodeJpeg(Source, 95), Coarse = EncodeJpeg(Source, 20);
  EXPECT_EQ(DetectFormat(Fine), TImageFormat::Jpeg);
  EXPECT_LT(Coarse.size(), Fine.size());
  TImage Back = DecodeJpeg(Fine);
  EXPECT_FALSE(Back.HasAlpha);
  for (size_t i = 3; i < Back.Pixels.size(); i += 4) Source.Pixels[i] = 255;
  EXPECT_LE(Compare(Back, Source).Max, 8);
}

// Four 8x8 blocks of flat colour (grey: four grey levels side by side), written by
// ImageMagick at quality 95; flat blocks come back within a few levels.
TEST(Jpeg, DecodesGreyCmykAndProgressiveFiles) {
  const std::vector<TRgba> Blocks = {{200, 30, 40}, {20, 180, 60}, {30, 40, 190}, {128, 128, 128}};
  struct TCase {
    const char* File;
    int Width, Height, Tolerance;
    std::vector<TRgba> Colours; // block by block, left to right, top to bottom
  } Cases[] = {
      {"jpeg-gray.jpg", 32, 8, 2, {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}}},
      {"jpeg-progressive.jpg", 16, 16, 3, Blocks},
      {"jpeg-cmyk.jpg", 16, 16, 4, Blocks},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.File);
    const TImage Image = DecodeJpeg(ReadFixture(C.File));
    ASSERT_EQ(Image.Width, C.Width);
    ASSERT_EQ(Image.Height, C.Height);
    const int Across = C.Width / 8;
    for (int Y = 0; Y < C.Height; ++Y)
      for (int X = 0; X < C.Width; ++X) {
        const TRgba Want = C.Colours[(Y / 8) * Across + X / 8], Got = PixelAt(Image, X, Y);
        ASSERT_LE(std::abs(Got.R - Want.R), C.Tolerance) << Got << " at " << X << "," << Y;
        ASSERT_LE(std::abs(Got.G - Want.G), C.Tolerance) << Got << " at " << X << "," << Y;
        ASSERT_LE(std::abs(Got.B - Want.B), C.Tolerance) << Got << " at " << X << "," << Y;
        ASSERT_EQ(Got.A, 255);
      }
  }
}

TEST(Jpeg, OnlyTheLibrarysScalesAreOffered) {
  const std::vector<uint8_t> File = ReadFixture("jpeg-gray.jpg");
  for (int Denom : {0, 3, 16, -2}) EXPECT_THROW((void)DecodeJpeg(File, Denom), EInvalidOperation);
}

} // namespace
