/*
 * Sizes a pixel buffer, allocates one 64-byte aligned block for it and describes that block in a
 * surface view. The size is checked before any memory is requested. FMemory ends up owning the
 * block, and FSurface.Bits points to its start.
 */
#include "platform/graphics/PixelSurface.h"

#include "platform/classes/SysUtils.h"
#include "platform/graphics/SurfaceLimits.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace Platform {

void TPixelBuffer::TFree::operator()(uint8_t* P) const {
  std::free(P);
}

TPixelBuffer::TPixelBuffer(TSurfaceFormat Format, int32_t Width, int32_t Height, bool BottomUp,
                           TFill Fill) {
  if (Width < 0 || Height < 0) throw EInvalidOperation("Negative pixel buffer size");
  const int64_t Stride = Format == TSurfaceFormat::sfBGR24 ? RowBytes24(Width) : int64_t{4} * Width;
  const int64_t Bytes = Stride * Height;
  // FSurface keeps the stride as int32_t, so a wider one must be refused before the cast below.
  if (Stride > INT32_MAX || Bytes > MaxBytes || !SurfaceFits(Width, Height))
    throw EInvalidOperation("Pixel buffer too large: " + std::to_string(Width) + " x " +
                            std::to_string(Height) + ", " + SurfaceLimitText());
  FSurface = {Format, Width, Height, static_cast<int32_t>(Stride), BottomUp, nullptr};
  if (Bytes == 0) return;
  // aligned_alloc wants a multiple of the alignment.
  const size_t Rounded = (static_cast<size_t>(Bytes) + 63) & ~size_t{63};
  // A 5 x 3 sfBGR24 buffer has a 16-byte stride (15 rounded up) and 48 bytes, so Rounded is 64.
  auto* Mem = static_cast<uint8_t*>(std::aligned_alloc(64, Rounded));
  if (!Mem) throw EOutOfMemory();
  if (Fill == TFill::Zero) {
    std::memset(Mem, 0, Rounded);
  } else {
    // Whole rows are copied and written to files, so the padding must not carry what the
    // memory held before.
    const int64_t Used = int64_t{BytesPerPixel(Format)} * Width;
    if (Used < Stride)
      for (int64_t Y = 0; Y < Height; ++Y) std::memset(Mem + Y * Stride + Used, 0, Stride - Used);
    std::memset(Mem + Bytes, 0, Rounded - static_cast<size_t>(Bytes));
  }
  // Nothing between the allocation and this line throws, so the raw pointer cannot leak.
  FMemory.reset(Mem);
  FSurface.Bits = Mem;
  FByteSize = Bytes;
}

} // namespace Platform
