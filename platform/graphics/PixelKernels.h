#pragma once
// The pixel loops under every drawing call. Kernels expect clipped input: their boxes lie
// inside the destination surface, and what they read lies inside the source.

#include "platform/graphics/Handles.h"
#include "platform/graphics/PixelSurface.h"

#include <cstdint>

namespace Platform::Gdi {

// Coverage or alpha C mixes T over D, correctly rounded:
// round((T*C + D*(255-C)) / 255) for every input.
[[nodiscard]] constexpr uint8_t Mix(uint32_t T, uint32_t D, uint32_t C) {
  const uint32_t X = T * C + D * (255 - C) + 128;
  return static_cast<uint8_t>((X + (X >> 8)) >> 8);
}

void FillBox(const TPixelSurface& Dst, const TRect& Box, COLORREF Color);
// Box of Dst takes the pixels of Src from (SrcX, SrcY) on; sfARGB32 sources blend.
void CopyBox(const TPixelSurface& Dst, const TRect& Box, const TPixelSurface& Src, int32_t SrcX,
             int32_t SrcY);
// Pixel (x, y) of Box takes Src pixel (ColMap[x - Box.Left], RowMap[y - Box.Top]); a
// negative entry leaves the pixel alone. sfARGB32 sources blend.
void StretchBox(const TPixelSurface& Dst, const TRect& Box, const TPixelSurface& Src,
                const int32_t* ColMap, const int32_t* RowMap);
// Composites Count coverage values in Color from (X, Y) to the right.
void CoverageSpan(const TPixelSurface& Dst, int32_t X, int32_t Y, int32_t Count,
                  const uint8_t* Coverage, COLORREF Color);

} // namespace Platform::Gdi
