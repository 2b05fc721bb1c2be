// RLE8 and RLE4. The stream is a list of two-byte commands: a run (count, colour) or an
// escape (0, code) for end of line, end of bitmap, a delta or an absolute run. Pixels of a
// run past the end of its row are dropped, because common writers encode a row's padding
// that way. Anything else that would reach outside the picture (a run below the last
// row, a delta off the bitmap) or a stream that stops before the picture is done is
// refused: such data has no meaning we could keep.
//
// One walk of the commands serves both callers: the picture decoder, which looks each
// index up in the colour table, and the palette-index reader, which keeps the index.

#include "platform/graphics/codecs/BmpFormat.h"

#include <algorithm>

namespace Platform::Codecs {

namespace Detail {

namespace {

[[noreturn]] void Bad(const char* Reason) {
  Fail(BmpKind, Reason);
}

// Keeps the position and the checks; TSink::Put(X, Y, Index) stores one pixel, Y counted
// in rows from the bottom.
template <class TSink> class TRleWriter {
public:
  TRleWriter(TSink& Sink, uint32_t Width, uint32_t Height)
      : FSink(Sink), FWidth(Width), FHeight(Height) {}

  void StartRun() const {
    if (FY >= FHeight) Bad("RLE data runs past the last row");
  }
  void Put(uint8_t Index) {
    if (FX == FWidth) return;
    FSink.Put(FX, FY, Index);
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
  TSink& FSink;
  uint32_t FWidth;
  uint32_t FHeight;
  uint32_t FX = 0;
  uint32_t FY = 0; // rows from the bottom
  uint64_t FWritten = 0;
};

struct TRleResult {
  size_t Consumed;
  bool Complete;
};

template <class TSink>
TRleResult WalkRle(std::span<const uint8_t> Stream, int BitsPerPixel, uint32_t Width,
                   uint32_t Height, TSink& Sink) {
  const bool Four = BitsPerPixel == 4;
  TRleWriter<TSink> Out(Sink, Width, Height);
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
  return {Pos, Out.Complete()};
}

// Colours into a top-down BGRA picture.
struct TColourSink {
  const TBmpPalette& Palette;
  TImage& Image;
  void Put(uint32_t X, uint32_t Y, uint8_t Index) {
    const uint64_t Row = static_cast<uint64_t>(Image.Height) - 1 - Y;
    std::copy_n(Palette[Index].data(), 4, Image.Pixels.data() + (Row * Image.Width + X) * 4);
  }
};

// Indices into bottom-up rows, or nowhere when there are none (a check of the stream).
struct TIndexSink {
  uint8_t* Rows;
  size_t Stride;
  void Put(uint32_t X, uint32_t Y, uint8_t Index) {
    if (Rows) Rows[Y * Stride + X] = Index;
  }
};

} // namespace

void DecodeBmpRle(std::span<const uint8_t> Stream, int BitsPerPixel, const TBmpPalette& Palette,
                  TImage& Image) {
  TColourSink Sink{Palette, Image};
  const TRleResult R = WalkRle(Stream, BitsPerPixel, static_cast<uint32_t>(Image.Width),
                               static_cast<uint32_t>(Image.Height), Sink);
  Image.HasAlpha = !R.Complete;
}

} // namespace Detail

size_t DecodeBmpRleIndices(std::span<const uint8_t> Stream, int BitsPerPixel, uint32_t Width,
                           uint32_t Height, uint8_t* Rows, size_t Stride) {
  if (BitsPerPixel != 4 && BitsPerPixel != 8)
    Detail::Fail(Detail::BmpKind, "RLE with " + std::to_string(BitsPerPixel) + " bits per pixel");
  Detail::TIndexSink Sink{Rows, Stride};
  return Detail::WalkRle(Stream, BitsPerPixel, Width, Height, Sink).Consumed;
}

} // namespace Platform::Codecs
