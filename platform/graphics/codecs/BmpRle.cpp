// RLE8 and RLE4. The stream is a list of two-byte commands: a run (count, colour) or an
// escape (0, code) for end of line, end of bitmap, a delta or an absolute run. Pixels of a
// run past the end of its row are dropped, because common writers encode a row's padding
// that way. Anything else that would reach outside the picture (a run below the last
// row, a delta off the bitmap) or a stream that stops before the picture is done is
// refused: such data has no meaning we could keep.

#include "platform/graphics/codecs/BmpFormat.h"

#include <algorithm>

namespace Platform::Codecs::Detail {

namespace {

[[noreturn]] void Bad(const char* Reason) {
  Fail(BmpKind, Reason);
}

class TRleWriter {
public:
  TRleWriter(const TBmpPalette& Palette, TImage& Image)
      : FPalette(Palette), FImage(Image), FWidth(static_cast<uint32_t>(Image.Width)),
        FHeight(static_cast<uint32_t>(Image.Height)) {}

  void StartRun() const {
    if (FY >= FHeight) Bad("RLE data runs past the last row");
  }
  void Put(uint8_t Index) {
    if (FX == FWidth) return;
    uint8_t* Dst = FImage.Pixels.data() + ((uint64_t{FHeight} - 1 - FY) * FWidth + FX) * 4;
    std::copy_n(FPalette[Index].data(), 4, Dst);
    ++FX;
    ++FWritten;
  }
  void EndOfLine() {
    if (FY >= FHeight) Bad("RLE data runs past the last row");
    FX = 0;
    ++FY;
  }
  void Delta(uint32_t Dx, uint32_t Dy) {
    if (Dx > FWidth - FX || Dy > FHeight - FY) Bad("an RLE delta moves outside the bitmap");
    FX += Dx;
    FY += Dy;
  }
  [[nodiscard]] bool PastLastRow() const { return FY >= FHeight; }
  [[nodiscard]] bool Complete() const { return FWritten == uint64_t{FWidth} * FHeight; }

private:
  const TBmpPalette& FPalette;
  TImage& FImage;
  uint32_t FWidth;
  uint32_t FHeight;
  uint32_t FX = 0;
  uint32_t FY = 0; // rows from the bottom
  uint64_t FWritten = 0;
};

} // namespace

void DecodeBmpRle(std::span<const uint8_t> Stream, int BitsPerPixel, const TBmpPalette& Palette,
                  TImage& Image) {
  const bool Four = BitsPerPixel == 4;
  TRleWriter Out(Palette, Image);
  size_t Pos = 0;
  auto Remaining = [&] { return Stream.size() - Pos; };

  for (;;) {
    if (Remaining() < 2) {
      // A stream that stops just after its last row lacks only the end-of-bitmap code.
      if (Out.PastLastRow()) break;
      Bad("truncated RLE data");
    }
    const uint8_t Count = Stream[Pos], Code = Stream[Pos + 1];
    Pos += 2;
    if (Count > 0) {
      Out.StartRun();
      for (uint32_t i = 0; i < Count; ++i) Out.Put(Four ? ((i & 1) ? Code & 15 : Code >> 4) : Code);
      continue;
    }
    if (Code == 0) {
      Out.EndOfLine();
    } else if (Code == 1) {
      break;
    } else if (Code == 2) {
      if (Remaining() < 2) Bad("truncated RLE data");
      Out.Delta(Stream[Pos], Stream[Pos + 1]);
      Pos += 2;
    } else {
      // An absolute run of Code pixels, its bytes padded to a 16-bit boundary.
      const size_t Bytes = Four ? (Code + 1u) / 2 : Code;
      if (Remaining() < Bytes) Bad("truncated RLE data");
      Out.StartRun();
      for (uint32_t i = 0; i < Code; ++i) {
        const uint8_t B = Stream[Pos + (Four ? i / 2 : i)];
        Out.Put(Four ? ((i & 1) ? B & 15 : B >> 4) : B);
      }
      Pos += std::min(Remaining(), Bytes + (Bytes & 1));
    }
  }
  Image.HasAlpha = !Out.Complete();
}

} // namespace Platform::Codecs::Detail
