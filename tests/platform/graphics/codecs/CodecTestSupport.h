/*
 * Supplies the expected pictures, fixture bytes and hand-made bitmaps that the codec tests work
 * on. Decoded images hold four bytes a pixel in the order blue, green, red, alpha, rows top-down
 * without padding, while tests write red first; PixelAt and MakeImage convert between the two.
 * SamePixels returns an assertion result, so a test wraps it in EXPECT_TRUE and gets the
 * difference as its message.
 */
#pragma once
// Helpers shared by the codec tests: fixture files and exact pixel comparison.

#include "platform/graphics/codecs/Codecs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace CodecTest {

using Platform::Codecs::TImage;

// A missing file is recorded as a non-fatal failure and gives an empty vector, so the caller
// carries on and may report a second error.
inline std::vector<uint8_t> ReadFixture(const std::string& Name) {
  std::ifstream In(std::string(QUOREL_TEST_DATA) + "/fixtures/" + Name, std::ios::binary);
  if (!In) ADD_FAILURE() << "missing fixture " << Name;
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// A pixel as people write colours: red, green, blue, alpha.
struct TRgba {
  // Alpha defaults to opaque, so {255, 0, 0} is solid red.
  uint8_t R, G, B, A = 255;
  friend bool operator==(const TRgba&, const TRgba&) = default;
};

// Without the casts a uint8_t would be printed as a character.
inline std::ostream& operator<<(std::ostream& Out, const TRgba& P) {
  return Out << "rgba(" << int(P.R) << "," << int(P.G) << "," << int(P.B) << "," << int(P.A) << ")";
}

// Nothing is checked here: X and Y must lie inside an image whose buffer has its full size.
inline TRgba PixelAt(const TImage& Image, int X, int Y) {
  const uint8_t* P = &Image.Pixels[(size_t(Y) * Image.Width + X) * 4];
  return {P[2], P[1], P[0], P[3]};
}

// Exact comparison, rows top-down; names the first pixel that differs.
inline ::testing::AssertionResult SamePixels(const TImage& Image, int Width, int Height,
                                             const std::vector<TRgba>& Expected) {
  if (Image.Width != Width || Image.Height != Height)
    return ::testing::AssertionFailure() << "size " << Image.Width << "x" << Image.Height
                                         << ", expected " << Width << "x" << Height;
  // Must come before the loops, since PixelAt would read past a short buffer. Expected must hold
  // Width * Height entries itself.
  if (Image.Pixels.size() != size_t(Width) * Height * 4)
    return ::testing::AssertionFailure() << "buffer of " << Image.Pixels.size() << " bytes";
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X)
      if (PixelAt(Image, X, Y) != Expected[size_t(Y) * Width + X])
        return ::testing::AssertionFailure()
               << "pixel (" << X << "," << Y << ") is " << PixelAt(Image, X, Y) << ", expected "
               << Expected[size_t(Y) * Width + X];
  return ::testing::AssertionSuccess();
}

// The pixel count is not compared with the size, which lets tests build pictures whose buffer is
// too short.
inline TImage MakeImage(int Width, int Height, const std::vector<TRgba>& Pixels, bool HasAlpha) {
  TImage Image;
  Image.Width = Width;
  Image.Height = Height;
  Image.HasAlpha = HasAlpha;
  for (const TRgba& P : Pixels)
    for (uint8_t V : {P.B, P.G, P.R, P.A}) Image.Pixels.push_back(V);
  return Image;
}

// The pictures the fixture script draws every bitmap variant from.
inline const std::vector<TRgba> Colours = {
    {255, 0, 0},   {0, 255, 0},   {0, 0, 255},     {255, 255, 0},   {0, 255, 255},
    {255, 0, 255}, {25, 0, 33},   {206, 239, 247}, {255, 255, 255}, {0, 0, 0},
    {58, 247, 99}, {107, 0, 132}, {140, 239, 165}, {173, 247, 181}, {214, 0, 66}};
inline const std::array<uint8_t, 15> Alphas = {255, 0,   128, 64,  1,   200, 255, 17,
                                               34,  250, 99,  100, 254, 3,   255};

// OneBit cuts the alpha at 128: 128 becomes 255 and 100 becomes 0. Takes at most 15 pixels, the
// length of Alphas.
inline std::vector<TRgba> WithAlpha(std::vector<TRgba> Pixels, bool OneBit) {
  for (size_t i = 0; i < Pixels.size(); ++i)
    Pixels[i].A = OneBit ? (Alphas[i] >= 128 ? 255 : 0) : Alphas[i];
  return Pixels;
}

// A one-row 16- or 32-bit bitmap with a plain info header; BI_BITFIELDS (3) puts the red,
// green and blue masks behind the header, BI_ALPHABITFIELDS (6) all four, BI_RGB (0) none.
inline std::vector<uint8_t> FieldsBitmap(int BitsPerPixel, uint32_t Compression,
                                         std::array<uint32_t, 4> Masks,
                                         const std::vector<uint32_t>& Pixels) {
  std::vector<uint8_t> Out;
  auto U16 = [&](uint32_t V) { Out.insert(Out.end(), {uint8_t(V), uint8_t(V >> 8)}); };
  auto U32 = [&](uint32_t V) { U16(V & 0xFFFF), U16(V >> 16); };
  const int MaskCount = Compression == 3 ? 3 : Compression == 6 ? 4 : 0;
  // Rows are padded to four bytes: one 16-bit pixel gives (2 + 3) / 4 * 4 = 4.
  const uint32_t Row = uint32_t(Pixels.size() * BitsPerPixel / 8 + 3) / 4 * 4;
  const uint32_t Offset = 14 + 40 + 4 * MaskCount;
  Out = {'B', 'M'};
  U32(Offset + Row), U32(0), U32(Offset);
  U32(40), U32(uint32_t(Pixels.size())), U32(1), U16(1), U16(uint32_t(BitsPerPixel));
  U32(Compression), U32(Row), U32(0), U32(0), U32(0), U32(0);
  for (int i = 0; i < MaskCount; ++i) U32(Masks[i]);
  for (uint32_t P : Pixels) BitsPerPixel == 16 ? U16(P) : U32(P);
  // Adds the row's padding as zeros, so the length matches the size in the header.
  Out.resize(Offset + Row);
  return Out;
}

// Overwrites four existing bytes, lowest first, so Offset + 4 must not exceed the size.
inline void PutU32(std::vector<uint8_t>& Data, size_t Offset, uint32_t V) {
  for (int i = 0; i < 4; ++i) Data[Offset + i] = uint8_t(V >> (8 * i));
}

} // namespace CodecTest
