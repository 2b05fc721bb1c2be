// The bitmap writer: the most widely read form, an info header with bottom-up BI_RGB rows.

#include "platform/graphics/codecs/BmpFormat.h"

#include <limits>

namespace Platform::Codecs {

using namespace Detail;

namespace {

// Low byte first, and bits above the sixteenth are dropped: 0x1234 is stored as 34 12.
void PutU16(std::vector<uint8_t>& Out, uint32_t V) {
  Out.push_back(static_cast<uint8_t>(V));
  Out.push_back(static_cast<uint8_t>(V >> 8));
}

void PutU32(std::vector<uint8_t>& Out, uint32_t V) {
  PutU16(Out, V & 0xFFFF);
  PutU16(Out, V >> 16);
}

// File and info header, leaving the file ready for the colour table and the rows.
std::vector<uint8_t> StartFile(int32_t Width, int32_t Height, int BitsPerPixel,
                               uint32_t PaletteEntries) {
  // Rows round up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, which take 4 words or
  // 16 bytes.
  const uint64_t Stride = (uint64_t(Width) * BitsPerPixel + 31) / 32 * 4;
  const uint64_t ImageSize = Stride * uint64_t(Height);
  // Both headers, then four bytes per colour: 256 entries put the pixels at 14 + 40 + 1024 = 1078.
  const uint64_t Offset = 14 + 40 + 4 * uint64_t{PaletteEntries};
  // The header stores these sizes in 32 bits, so the 64-bit sum is tested before the casts below
  // can cut it.
  if (Offset + ImageSize > std::numeric_limits<uint32_t>::max())
    Fail(BmpKind, "the picture is too large for a bitmap file");

  std::vector<uint8_t> Out;
  Out.reserve(static_cast<size_t>(Offset + ImageSize));
  Out.push_back('B');
  Out.push_back('M');
  PutU32(Out, static_cast<uint32_t>(Offset + ImageSize));
  PutU32(Out, 0);
  PutU32(Out, static_cast<uint32_t>(Offset));
  PutU32(Out, 40);
  PutU32(Out, static_cast<uint32_t>(Width));
  // A positive height marks the rows as bottom-up, so the encoders must append the last row first.
  PutU32(Out, static_cast<uint32_t>(Height));
  PutU16(Out, 1);
  PutU16(Out, static_cast<uint32_t>(BitsPerPixel));
  PutU32(Out, 0); // BI_RGB
  PutU32(Out, static_cast<uint32_t>(ImageSize));
  PutU32(Out, 0); // no resolution: the same picture always gives the same bytes
  PutU32(Out, 0);
  PutU32(Out, PaletteEntries);
  PutU32(Out, 0);
  return Out;
}

// Counts from the row's own bytes, not from Out.size(), because the 54 bytes of headers are not a
// multiple of 4. A 15-byte row gets one zero, a 16-byte row none.
void PadRow(std::vector<uint8_t>& Out, uint64_t RowBytes) {
  for (uint64_t i = RowBytes; i % 4 != 0; ++i) Out.push_back(0);
}

} // namespace

std::vector<uint8_t> EncodeBmp24(const TImage& Image) {
  CheckImage(Image, BmpKind);
  std::vector<uint8_t> Out = StartFile(Image.Width, Image.Height, 24, 0);
  const size_t W = static_cast<size_t>(Image.Width);
  // The test comes before the decrement, so the body sees Height - 1 down to 0 and an empty
  // picture writes no rows.
  for (size_t Row = static_cast<size_t>(Image.Height); Row-- > 0;) {
    const uint8_t* Src = Image.Pixels.data() + Row * W * 4;
    // Pixels are stored blue, green, red, alpha, already the file's order; the alpha byte is
    // dropped.
    for (size_t X = 0; X < W; ++X, Src += 4) Out.insert(Out.end(), Src, Src + 3);
    PadRow(Out, W * 3);
  }
  return Out;
}

std::vector<uint8_t> EncodeBmp8(const TPaletteImage& Image) {
  const size_t Count = CheckedPixelCount(Image.Width, Image.Height, BmpKind);
  // The row loop indexes by width and height alone, so a shorter buffer would be read past its
  // end.
  if (Image.Indices.size() != Count)
    Fail(BmpKind, "the index buffer holds " + std::to_string(Image.Indices.size()) +
                      " bytes, not the " + std::to_string(Count) + " its size needs");
  std::vector<uint8_t> Out = StartFile(Image.Width, Image.Height, 8, 256);
  // The palette must be exactly 1024 bytes, or the rows would not start at the offset already
  // written.
  Out.insert(Out.end(), Image.Palette.begin(), Image.Palette.end());
  const size_t W = static_cast<size_t>(Image.Width);
  for (size_t Row = static_cast<size_t>(Image.Height); Row-- > 0;) {
    const uint8_t* Src = Image.Indices.data() + Row * W;
    Out.insert(Out.end(), Src, Src + W);
    PadRow(Out, W);
  }
  return Out;
}

std::vector<uint8_t> EncodeBmp4(const TPaletteImage& Image) {
  const size_t Count = CheckedPixelCount(Image.Width, Image.Height, BmpKind);
  if (Image.Indices.size() != Count)
    Fail(BmpKind, "the index buffer holds " + std::to_string(Image.Indices.size()) +
                      " bytes, not the " + std::to_string(Count) + " its size needs");
  // Checked before packing: a left index of 16 would lose its set bit in the shift, and a right
  // one would spill into its neighbour's nibble.
  for (uint8_t I : Image.Indices)
    if (I > 15) Fail(BmpKind, "index " + std::to_string(I) + " does not fit in 4 bits");
  std::vector<uint8_t> Out = StartFile(Image.Width, Image.Height, 4, 16);
  // Only the first 16 entries go out, matching the count given to StartFile.
  Out.insert(Out.end(), Image.Palette.begin(), Image.Palette.begin() + 16 * 4);
  const size_t W = static_cast<size_t>(Image.Width);
  for (size_t Row = static_cast<size_t>(Image.Height); Row-- > 0;) {
    const uint8_t* Src = Image.Indices.data() + Row * W;
    // The left pixel of each pair sits in the high nibble.
    for (size_t X = 0; X < W; X += 2)
      Out.push_back(static_cast<uint8_t>(Src[X] << 4 | (X + 1 < W ? Src[X + 1] : 0)));
    // An odd width still uses a whole last byte: 5 pixels take 3 bytes and one of padding.
    PadRow(Out, (W + 1) / 2);
  }
  return Out;
}

} // namespace Platform::Codecs
