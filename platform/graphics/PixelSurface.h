#pragma once
// Pixel memory that device contexts draw into. A surface is a view: it names memory that
// someone else owns (a DIB section, a window framebuffer, a decoded picture) and says how
// rows and pixels lie in it.

#include "platform/classes/Types.h"

#include <cstdint>
#include <memory>

namespace Platform {

enum class TSurfaceFormat : uint8_t {
  // Bytes blue, green, red; rows padded to a multiple of 4 bytes. DIB sections.
  sfBGR24,
  // A 32-bit word 0x00RRGGBB a pixel (bytes blue, green, red, 0). Window framebuffers;
  // the drawing calls always write 0 into the top byte.
  sfXRGB32,
  // A 32-bit word 0xAARRGGBB a pixel with straight (not premultiplied) alpha. Only ever a
  // source: pictures with transparency are drawn from it, blended over the destination.
  sfARGB32,
};

[[nodiscard]] constexpr int32_t BytesPerPixel(TSurfaceFormat F) {
  return F == TSurfaceFormat::sfBGR24 ? 3 : 4;
}

struct TPixelSurface {
  TSurfaceFormat Format = TSurfaceFormat::sfBGR24;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Stride = 0;      // bytes from one row to the next in memory, > 0
  bool BottomUp = false;   // true: Bits holds the bottom row, as in a DIB with positive height
  uint8_t* Bits = nullptr; // the first byte of the memory block

  // The first byte of image row Y, counted from the top (0 <= Y < Height).
  [[nodiscard]] uint8_t* Row(int32_t Y) const {
    const int64_t MemRow = BottomUp ? Height - 1 - Y : Y;
    return Bits + MemRow * Stride;
  }
  [[nodiscard]] uint8_t* PixelAt(int32_t X, int32_t Y) const {
    return Row(Y) + static_cast<int64_t>(X) * BytesPerPixel(Format);
  }
  [[nodiscard]] TRect Extent() const { return {0, 0, Width, Height}; }
  [[nodiscard]] bool HasPixels() const { return Bits && Width > 0 && Height > 0; }

  // A window framebuffer: 0x00RRGGBB words, rows top-down, Stride in bytes.
  [[nodiscard]] static TPixelSurface XRGB32(void* Pixels, int32_t Width, int32_t Height,
                                            int32_t Stride) {
    return {TSurfaceFormat::sfXRGB32, Width, Height, Stride, false, static_cast<uint8_t*>(Pixels)};
  }
};

// Rows of a 24-bit surface: 3 bytes a pixel rounded up to a multiple of 4.
[[nodiscard]] constexpr int64_t RowBytes24(int64_t Width) {
  return (Width * 3 + 3) & ~int64_t{3};
}

// Owned, zero-filled pixel memory aligned to 64 bytes, with the surface that views it.
// Raises EOutOfMemory when the memory cannot be had, and EInvalidOperation for negative
// or oversized dimensions (nothing is allocated then). A surface with no area has no
// memory: Bits is nullptr.
class TPixelBuffer {
public:
  // What a new buffer's pixels hold: zero, or (for an owner that writes every pixel at
  // once, such as a decoder) whatever the memory held, which saves a pass over it. The
  // bytes that are no pixel's, at row ends and past the last row, are zero either way.
  enum class TFill : uint8_t { Zero, Unset };

  TPixelBuffer(TSurfaceFormat Format, int32_t Width, int32_t Height, bool BottomUp = false,
               TFill Fill = TFill::Zero);

  [[nodiscard]] const TPixelSurface& Surface() const { return FSurface; }
  [[nodiscard]] int64_t ByteSize() const { return FByteSize; }

  // The most pixel bytes one buffer may hold; larger sizes are refused.
  static constexpr int64_t MaxBytes = int64_t{1} << 31;

private:
  struct TFree {
    void operator()(uint8_t* P) const;
  };
  std::unique_ptr<uint8_t, TFree> FMemory;
  TPixelSurface FSurface;
  int64_t FByteSize = 0;
};

} // namespace Platform
