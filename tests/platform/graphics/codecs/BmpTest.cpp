/*
 * Checks BMP decoding and encoding against pictures known pixel by pixel, mostly 5 x 3 so that
 * rows need padding. The parameterised test decodes fixture files that hold the same few pictures
 * under different headers and depths, so one expected vector serves many of them. Other tests
 * build a bitmap in memory or patch header bytes of a fixture to reach unusual masks and colour
 * counts. The encoder tests look at raw byte offsets before decoding the result, so an error made
 * alike in both directions still shows.
 */
#include "CodecTestSupport.h"

#include "platform/graphics/codecs/Codecs.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Codecs;
using namespace CodecTest;

namespace {

// The two differ in each colour channel, so swapped channels or swapped palette entries change the
// result. Mono holds three rows of five, top row first.
const TRgba A{16, 32, 48}, B{240, 224, 208};
const std::vector<TRgba> Mono = {A, B, A, B, B, B, A, A, B, A, A, A, B, B, B};

// The picture size is not stored, because the test fixes it at 5 x 3 for all fixtures.
struct TVariant {
  const char* File;
  std::vector<TRgba> Pixels;
  bool HasAlpha;
};

class BmpVariant : public ::testing::TestWithParam<TVariant> {};

TEST_P(BmpVariant, DecodesToTheKnownPicture) {
  const TVariant& V = GetParam();
  TImage Image = DecodeBmp(ReadFixture(V.File));
  EXPECT_TRUE(SamePixels(Image, 5, 3, V.Pixels));
  // Checked apart from the pixels: an opaque picture has 255 in its fourth bytes whether the flag
  // is set or not.
  EXPECT_EQ(Image.HasAlpha, V.HasAlpha);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BmpVariant,
    ::testing::Values(
        TVariant{"bmp1-info.bmp", Mono, false}, TVariant{"bmp1-core.bmp", Mono, false},
        TVariant{"bmp4-info.bmp", Colours, false}, TVariant{"bmp4-core.bmp", Colours, false},
        TVariant{"bmp4-rle.bmp", Colours, false}, TVariant{"bmp8-info.bmp", Colours, false},
        TVariant{"bmp8-core.bmp", Colours, false},
        // ImageMagick encodes each row's padding as a run past the end of the row.
        TVariant{"bmp8-rle.bmp", Colours, false}, TVariant{"bmp16-555.bmp", Colours, false},
        TVariant{"bmp16-565.bmp", Colours, false},
        TVariant{"bmp16-1555.bmp", WithAlpha(Colours, true), true},
        TVariant{"bmp24-info.bmp", Colours, false}, TVariant{"bmp24-core.bmp", Colours, false},
        TVariant{"bmp24-v5.bmp", Colours, false}, TVariant{"bmp24-topdown.bmp", Colours, false},
        // The fourth byte of a BI_RGB pixel is alpha only when a header mask says so.
        TVariant{"bmp32-info-x.bmp", Colours, false},
        TVariant{"bmp32-v4-alpha.bmp", WithAlpha(Colours, false), true},
        TVariant{"bmp32-v5-alpha.bmp", WithAlpha(Colours, false), true},
        TVariant{"bmp32-bitfields-10bit.bmp", Colours, false}),
    [](const auto& Info) {
      // GoogleTest accepts only letters, digits and underscores here, so bmp24-v5.bmp becomes
      // bmp24_v5. The names must stay unique, so two fixtures may not differ only in their
      // extension.
      std::string Name = Info.param.File;
      Name = Name.substr(0, Name.find('.'));
      for (char& C : Name)
        if (C == '-') C = '_';
      return Name;
    });

TEST(Bmp, RleSkippedPixelsStayTransparent) {
  // T differs from opaque black only in its alpha, so a skipped pixel filled with black would
  // fail.
  const TRgba T{0, 0, 0, 0}, Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255};
  TImage Image = DecodeBmp(ReadFixture("bmp8-rle-delta.bmp"));
  EXPECT_TRUE(SamePixels(Image, 5, 3,
                         {T, Blue, T, T, T,          //
                          T, T, Green, Green, Green, //
                          Red, Red, T, T, T}));
  EXPECT_TRUE(Image.HasAlpha);
}

struct TFieldsCase {
  const char* Name;
  int BitsPerPixel;
  uint32_t Compression;
  std::array<uint32_t, 4> Masks;
  uint32_t Pixel;
  TRgba Expected;
};

// Each channel is widened as round(v * 255 / max); the rows pick values where truncating,
// dropping low bits or overflowing 32 bits would give another byte.
TEST(Bmp, BitFieldsOfAnyWidthScaleToEightBitsWithRounding) {
  // In the 565 row red is 16 of 31: 16 * 255 / 31 = 131.6, so 132, where truncating gives 131. In
  // the 31-bit row blue is 0x40000000 of 0x7FFFFFFF, just over 127.5, so 128, and the product with
  // 255 needs more than 32 bits. A mask of zero reads as 0 for a colour and as 255 for alpha.
  const TFieldsCase Cases[] = {
      {"565", 16, 3, {0xF800, 0x07E0, 0x001F, 0}, 0x8000 | 0x0400 | 0x0001, {132, 130, 8}},
      {"default 555 ignores the top bit", 16, 0, {}, 0xFFFF, {255, 255, 255}},
      {"three-bit channels",
       16,
       3,
       {0x0007, 0x0038, 0x01C0, 0},
       3 | 4 << 3 | 7 << 6,
       {109, 146, 255}},
      {"4444 with alpha", 16, 6, {0x0F00, 0x00F0, 0x000F, 0xF000}, 0x8421, {68, 34, 17, 136}},
      {"twelve bits", 32, 3, {0xFFF00000, 0x000FFF00, 0x000000FF, 0}, 0x00FFFF80, {1, 255, 128}},
      {"one bit, none and 31 bits",
       32,
       3,
       {0x80000000, 0, 0x7FFFFFFF, 0},
       0xC0000000,
       {255, 0, 128}},
      {"two-bit alpha",
       32,
       6,
       {0x00FF0000, 0x0000FF00, 0x000000FF, 0xC0000000},
       0x40112233,
       {17, 34, 51, 85}},
  };
  for (const TFieldsCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TImage Image = DecodeBmp(FieldsBitmap(C.BitsPerPixel, C.Compression, C.Masks, {C.Pixel}));
    EXPECT_TRUE(SamePixels(Image, 1, 1, {C.Expected}));
    EXPECT_EQ(Image.HasAlpha, C.Masks[3] != 0);
  }
}

TEST(Bmp, ToleratesHarmlessOddities) {
  auto Full = ReadFixture("bmp24-info.bmp");
  auto NoLastPad = Full;
  // A row is 5 * 3 = 15 bytes plus one of padding, so dropping one byte leaves all pixels present.
  NoLastPad.pop_back();
  EXPECT_TRUE(SamePixels(DecodeBmp(NoLastPad), 5, 3, Colours)) << "last row without its padding";

  // A colour table shorter than the indices used: the missing entries read as opaque black.
  auto Short = ReadFixture("bmp8-rle-delta.bmp");
  // Offset 46 is the colour count, 14 + 32 bytes into the file. With two entries left red keeps
  // its colour, while blue and green lie past them and turn black.
  PutU32(Short, 46, 2);
  const TRgba T{0, 0, 0, 0}, Red{255, 0, 0}, Black{0, 0, 0};
  EXPECT_TRUE(SamePixels(DecodeBmp(Short), 5, 3,
                         {T, Black, T, T, T, T, T, Black, Black, Black, Red, Red, T, T, T}));

  // A count of colours far above what the bit depth can index reads just the first ones.
  auto Huge = ReadFixture("bmp1-info.bmp");
  PutU32(Huge, 46, 0xFFFFFFFF);
  EXPECT_TRUE(SamePixels(DecodeBmp(Huge), 5, 3, Mono));
}

TEST(Bmp, Encode24WritesBottomUpRowsThatReadBack) {
  TImage Source = MakeImage(5, 3, WithAlpha(Colours, false), true);
  std::vector<uint8_t> File = EncodeBmp24(Source);
  // Each row has 15 bytes of colour, rounded up to 16.
  ASSERT_EQ(File.size(), 14u + 40 + 3 * 16);
  EXPECT_EQ(DetectFormat(File), TImageFormat::Bmp);
  // The first stored pixel is the bottom-left one, blue first.
  EXPECT_EQ(File[54], 99);
  EXPECT_EQ(File[55], 247);
  EXPECT_EQ(File[56], 58);
  TImage Back = DecodeBmp(File);
  EXPECT_TRUE(SamePixels(Back, 5, 3, Colours)) << "alpha is dropped";
  EXPECT_FALSE(Back.HasAlpha);
}

TEST(Bmp, Encode8KeepsIndicesAndTheWholePalette) {
  TPaletteImage Source;
  Source.Width = 5;
  Source.Height = 3;
  // Palette entries take four bytes, blue first. Pixel i uses entry i, so a moved or changed index
  // shows up as another colour.
  for (size_t i = 0; i < Colours.size(); ++i) {
    Source.Palette[4 * i] = Colours[i].B;
    Source.Palette[4 * i + 1] = Colours[i].G;
    Source.Palette[4 * i + 2] = Colours[i].R;
    Source.Indices.push_back(uint8_t(i));
  }
  std::vector<uint8_t> File = EncodeBmp8(Source);
  EXPECT_EQ(File.size(), 14u + 40 + 1024 + 3 * 8);
  EXPECT_EQ(File[46], 0) << "256 colours used";
  EXPECT_EQ(File[47], 1);
  // Pixel data starts at 14 + 40 + 1024 = 1078, and index 10 is the first pixel of the third row.
  EXPECT_EQ(File[1078], 10) << "bottom row first";
  EXPECT_TRUE(SamePixels(DecodeBmp(File), 5, 3, Colours));
}

TEST(Bmp, Encode4PacksTwoPixelsAByteWithSixteenColours) {
  TPaletteImage Source;
  Source.Width = 5;
  Source.Height = 3;
  for (size_t i = 0; i < Colours.size(); ++i) {
    Source.Palette[4 * i] = Colours[i].B;
    Source.Palette[4 * i + 1] = Colours[i].G;
    Source.Palette[4 * i + 2] = Colours[i].R;
    Source.Indices.push_back(uint8_t(i));
  }
  std::vector<uint8_t> File = EncodeBmp4(Source);
  EXPECT_EQ(File.size(), 14u + 40 + 64 + 3 * 4);
  EXPECT_EQ(File[28], 4) << "bits per pixel";
  EXPECT_EQ(File[46], 16) << "16 colours used";
  // Here the pixels start at 14 + 40 + 64 = 118. The bottom row holds indices 10 to 14, packed as
  // AB CD E0.
  EXPECT_EQ(File[118], 0xAB) << "bottom row first, the left pixel in the high nibble";
  EXPECT_EQ(File[120], 0xE0) << "an odd width pads its last nibble";
  EXPECT_TRUE(SamePixels(DecodeBmp(File), 5, 3, Colours));

  // Sixteen does not fit in four bits, and the encoder must throw rather than cut it down to 0.
  Source.Indices[7] = 16;
  EXPECT_THROW((void)EncodeBmp4(Source), EInvalidGraphic);
}

TEST(Bmp, EmptyPicturesRoundTripAndMismatchedBuffersAreRefused) {
  // A picture without pixels has a BMP form, while EncodePng throws for one.
  TImage Empty = DecodeBmp(EncodeBmp24(TImage{}));
  EXPECT_EQ(Empty.Width, 0);
  EXPECT_EQ(Empty.Height, 0);
  EXPECT_TRUE(Empty.Pixels.empty());

  // One pixel supplies 4 bytes where 2 x 2 needs 16.
  TImage Short = MakeImage(2, 2, {{1, 2, 3}}, false);
  EXPECT_THROW((void)EncodeBmp24(Short), EInvalidGraphic);
  TPaletteImage Indices;
  Indices.Width = 3;
  Indices.Height = 1;
  EXPECT_THROW((void)EncodeBmp8(Indices), EInvalidGraphic);
}

} // namespace
