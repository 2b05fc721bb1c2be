#pragma once
// The pixel loops under every drawing call. Kernels expect clipped input: their boxes lie
// inside the destination surface, and what they read lies inside the source.

#include "platform/graphics/Handles.h"
#include "platform/graphics/PixelSurface.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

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

// Row conversions of the one-to-one copies between the two opaque formats, in a scalar
// form that is the reference and vector forms that give the same bytes. CopyBox walks the
// rows (top-down or bottom-up is the walk's business) and calls the active table.
//
// Choosing the table: the widest vector form the processor runs, within the limit that
// QUOREL_NO_SIMD and QUOREL_SIMD set (WidestVectorForm) when the first copy runs;
// SetPixelPath overrides both, for tests and benchmarks that compare the forms.
enum class TPixelPath : uint8_t { Scalar, Ssse3, Avx2 };

// N pixels from S to D; the two runs do not overlap and may start at any address. Only
// the 3 * N or 4 * N bytes of each run are read or written.
struct TConvertRows {
  const char* Name;
  // Blue, green, red to blue, green, red, 0.
  void (*Bgr24ToXrgb32)(uint8_t* D, const uint8_t* S, size_t N);
  // Blue, green, red, x to blue, green, red.
  void (*Xrgb32ToBgr24)(uint8_t* D, const uint8_t* S, size_t N);
};

[[nodiscard]] const TConvertRows& ScalarConvertRows();
// nullptr when this build or this processor cannot run them.
[[nodiscard]] const TConvertRows* Ssse3ConvertRows();
[[nodiscard]] const TConvertRows* Avx2ConvertRows();

[[nodiscard]] const TConvertRows* ConvertRowsFor(TPixelPath Path);
// The paths this processor can run, scalar first.
[[nodiscard]] std::vector<TPixelPath> AvailablePixelPaths();
[[nodiscard]] const TConvertRows& ConvertRows();
[[nodiscard]] TPixelPath ActivePixelPath();
// Forces a path (EInvalidOperation when it is not available); std::nullopt goes back to
// the choice made from the processor and the environment.
void SetPixelPath(std::optional<TPixelPath> Path);

// Restores the previous choice when it goes out of scope.
class TPixelPathOverride {
public:
  [[nodiscard]] explicit TPixelPathOverride(TPixelPath Path);
  ~TPixelPathOverride();
  TPixelPathOverride(const TPixelPathOverride&) = delete;
  TPixelPathOverride& operator=(const TPixelPathOverride&) = delete;

private:
  std::optional<TPixelPath> FPrevious;
};

} // namespace Platform::Gdi
