/*
 * Checks PNG decoding to four 8-bit channels and PNG encoding back to bytes. Small fixtures of
 * different colour types and bit depths are compared with results listed by hand. The encoder
 * tests start from pictures made in memory: some go through EncodePng and DecodePng and compare
 * the whole buffer, one walks the chunks of the file itself, and the last expects a refusal.
 */
#include "CodecTestSupport.h"

#include "platform/graphics/codecs/Codecs.h"

#include <gtest/gtest.h>

#include <string>

using namespace Platform;
using namespace Platform::Codecs;
using namespace CodecTest;

namespace {

// Pixels lists whole rows, top row first, and the test derives the height from it: 6 pixels at
// width 3 mean 2 rows, 15 at width 5 mean 3. Its size must therefore be a multiple of Width.
struct TVariant {
  const char* File;
  int Width;
  bool HasAlpha;
  std::vector<TRgba> Pixels;
};

class PngVariant : public ::testing::TestWithParam<TVariant> {};

TEST_P(PngVariant, DecodesToEightBitBgra) {
  const TVariant& V = GetParam();
  TImage Image = DecodePng(ReadFixture(V.File));
  EXPECT_TRUE(SamePixels(Image, V.Width, int(V.Pixels.size()) / V.Width, V.Pixels));
  // The flag is true for the tRNS fixtures as well, though their samples carry no alpha of their
  // own.
  EXPECT_EQ(Image.HasAlpha, V.HasAlpha);
}

TRgba Grey(uint8_t V, uint8_t A = 255) {
  return {V, V, V, A};
}

// The sample values each fixture holds are in make-fixtures.sh. Depths below 8 widen by
// repeating their bits; 16-bit samples round v * 255 / 65535 (0x12FF gives 19, not the
// 18 of its high byte); a tRNS colour or palette alpha becomes the alpha channel.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, PngVariant,
    ::testing::Values(
        TVariant{"png-gray1.png",
                 3,
                 false,
                 {Grey(0), Grey(255), Grey(255), Grey(255), Grey(0), Grey(0)}},
        TVariant{"png-gray2.png",
                 3,
                 false,
                 {Grey(0), Grey(85), Grey(170), Grey(255), Grey(170), Grey(85)}},
        TVariant{"png-gray4-trns.png",
                 3,
                 true,
                 {Grey(0), Grey(17), Grey(85, 0), Grey(170), Grey(255), Grey(85, 0)}},
        TVariant{"png-gray16.png",
                 3,
                 false,
                 {Grey(0), Grey(128), Grey(255), Grey(19), Grey(1), Grey(254)}},
        TVariant{
            "png-graya8.png",
            3,
            true,
            {Grey(0, 255), Grey(128, 0), Grey(255, 128), Grey(10, 20), Grey(30, 40), Grey(50, 60)}},
        TVariant{
            "png-graya16.png",
            3,
            true,
            {Grey(128, 255), Grey(255, 0), Grey(19, 128), Grey(0, 0), Grey(1, 1), Grey(254, 254)}},
        TVariant{
            "png-rgb8-trns.png",
            3,
            true,
            {{10, 20, 30, 0}, {40, 50, 60}, {10, 20, 30, 0}, {1, 2, 3}, {255, 0, 0}, {0, 0, 255}}},
        TVariant{"png-rgb16.png",
                 3,
                 false,
                 {{19, 128, 255},
                  {19, 128, 255},
                  {19, 128, 255},
                  {1, 254, 0},
                  {1, 254, 0},
                  {1, 254, 0}}},
        TVariant{"png-rgba16.png",
                 3,
                 true,
                 {{255, 0, 0, 128},
                  {255, 0, 0, 128},
                  {255, 0, 0, 128},
                  {0, 19, 0},
                  {0, 19, 0},
                  {0, 19, 0}}},
        TVariant{"png-rgba8-adam7.png", 5, true, WithAlpha(Colours, false)},
        TVariant{"png-pal1.png",
                 3,
                 false,
                 {{200, 100, 50}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {200, 100, 50}, {200, 100, 50}}},
        TVariant{"png-pal2.png",
                 3,
                 false,
                 {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 8, 7}, {0, 0, 255}, {0, 255, 0}}},
        TVariant{"png-pal4-trns.png",
                 3,
                 true,
                 {{255, 0, 0, 0},
                  {255, 0, 0, 128},
                  {255, 0, 0},
                  {10, 20, 30},
                  {10, 20, 30},
                  {255, 0, 0, 0}}},
        TVariant{
            "png-pal8.png",
            3,
            false,
            {{11, 22, 33}, {77, 88, 99}, {44, 55, 66}, {44, 55, 66}, {77, 88, 99}, {11, 22, 33}}}),
    [](const auto& Info) {
      std::string Name = Info.param.File;
      // The second argument is a length, hence the - 4: in png-gray4-trns.png the dot is at 14,
      // and ten characters from position 4 give gray4-trns. The hyphen then has to go, as
      // GoogleTest does not accept it in a name.
      Name = Name.substr(4, Name.find('.') - 4);
      for (char& C : Name)
        if (C == '-') C = '_';
      return Name;
    });

// A seeded picture large enough to need several output buffer growths.
TImage Noise(int Width, int Height, bool HasAlpha) {
  TImage Image;
  Image.Width = Width;
  Image.Height = Height;
  Image.HasAlpha = HasAlpha;
  // The fixed seed gives the same picture in each run, so a failure can be repeated.
  uint32_t State = 12345;
  for (int i = 0; i < Width * Height * 4; ++i) {
    // Relies on unsigned arithmetic wrapping modulo 2 to the 32nd; a signed type would overflow.
    State = State * 1103515245 + 12345;
    // Takes bits 23 to 30, because the lowest bits of such a generator repeat after short periods.
    Image.Pixels.push_back(uint8_t(State >> 23));
  }
  return Image;
}

TEST(Png, RoundTripsKeepEveryByteAndTheAlphaFlag) {
  // This is 300 * 200 * 4 = 240000 bytes. Comparing them whole also shows that colours under a low
  // alpha are not altered. The variable hides the helper function of the same name within this
  // test.
  const TImage WithAlpha = Noise(300, 200, true);
  const TImage Back = DecodePng(EncodePng(WithAlpha));
  EXPECT_TRUE(Back.HasAlpha);
  EXPECT_EQ(Back.Width, 300);
  EXPECT_EQ(Back.Pixels, WithAlpha.Pixels);

  // Without the flag the file is RGB: whatever the fourth bytes held reads back as 255.
  TImage Opaque = Noise(7, 5, false);
  TImage Read = DecodePng(EncodePng(Opaque));
  EXPECT_FALSE(Read.HasAlpha);
  // Done only after encoding, so the encoder really saw the random fourth bytes.
  for (size_t i = 3; i < Opaque.Pixels.size(); i += 4) Opaque.Pixels[i] = 255;
  EXPECT_EQ(Read.Pixels, Opaque.Pixels);
}

// Golden images everywhere compare these bytes: no time stamp, text or other chunk that
// could differ between two runs.
TEST(Png, EncodingIsDeterministicWithOnlyTheImageChunks) {
  const TImage Image = MakeImage(5, 3, WithAlpha(Colours, false), true);
  const std::vector<uint8_t> File = EncodePng(Image);
  EXPECT_EQ(File, EncodePng(Image));
  EXPECT_EQ(DetectFormat(File), TImageFormat::Png);
  std::string Chunks;
  // The first chunk follows the 8-byte signature. A chunk is length, type, data and checksum, so
  // the step is 4 + 4 + 4 + Length: the 13 data bytes of IHDR lead from 8 to 33. The condition
  // keeps length and type inside the file.
  for (size_t Pos = 8; Pos + 8 <= File.size();) {
    // Lengths are big-endian. The cast widens the top byte first, since shifting it by 24 could
    // overflow an int.
    const size_t Length =
        size_t(File[Pos]) << 24 | File[Pos + 1] << 16 | File[Pos + 2] << 8 | File[Pos + 3];
    Chunks += std::string(File.begin() + Pos + 4, File.begin() + Pos + 8) + " ";
    Pos += 12 + Length;
  }
  EXPECT_EQ(Chunks, "IHDR IDAT IEND ");
}

TEST(Png, EncoderRefusesPicturesItCannotWrite) {
  EXPECT_THROW((void)EncodePng(MakeImage(2, 2, {{1, 2, 3}}, false)), EInvalidGraphic);
  // EXPECT_THROW would check only the type. The message matters here, so the exception is caught
  // by hand and FAIL covers the case where nothing is thrown.
  try {
    (void)EncodePng(TImage{});
    FAIL() << "an empty picture has no PNG form";
  } catch (const EInvalidGraphic& E) {
    EXPECT_NE(std::string(E.what()).find("is zero in IHDR"), std::string::npos) << E.what();
  }
}

} // namespace
