#pragma once
// The largest pixel stores and windows the platform makes, checked before any memory is
// taken, so that a size read from a file (a form's ClientWidth, a bitmap header's width)
// is refused with a clear message instead of asking the system for gigabytes.
//
// Surfaces: sides up to 65536 pixels for every pixel store (a DIB section, a pixel
// buffer, a decoded picture, a channel). Those whose memory is all taken and filled at
// once (pixel buffers, DIB sections, decoded pictures) hold up to 2^28 pixels: 1 GiB at
// 32 bits a pixel, as much as a photograph from any camera needs. A channel's block,
// which takes memory only as it is touched, keeps its own byte limit
// (Channels::TProChannel::MaxDataSize).
//
// Windows (forms and every windowed control): sides up to 16384 pixels and up to 2^25
// pixels, which an 8K screen (7680 x 4320) fits. A top-level window keeps two
// framebuffers of 4 bytes a pixel, and a layer control a 3-byte cache as large as itself,
// so this bounds what one form can take to some hundreds of megabytes.

#include <cstdint>
#include <string>

namespace Platform {

inline constexpr int32_t MaxSurfaceSide = 1 << 16;
inline constexpr int64_t MaxSurfacePixels = int64_t{1} << 28;

inline constexpr int32_t MaxWindowSide = 1 << 14;
inline constexpr int64_t MaxWindowPixels = int64_t{1} << 25;

// Whether a Width x Height store or window keeps within the limits; sizes below 0 count
// as 0, as the stores take them.
[[nodiscard]] constexpr bool SurfaceFits(int64_t Width, int64_t Height) {
  Width = Width < 0 ? 0 : Width;
  Height = Height < 0 ? 0 : Height;
  return Width <= MaxSurfaceSide && Height <= MaxSurfaceSide && Width * Height <= MaxSurfacePixels;
}
[[nodiscard]] constexpr bool WindowFits(int64_t Width, int64_t Height) {
  Width = Width < 0 ? 0 : Width;
  Height = Height < 0 ? 0 : Height;
  return Width <= MaxWindowSide && Height <= MaxWindowSide && Width * Height <= MaxWindowPixels;
}

// "at most 16384 x 16384 and 33554432 pixels": the limit in words, for messages.
[[nodiscard]] inline std::string WindowLimitText() {
  return "at most " + std::to_string(MaxWindowSide) + " x " + std::to_string(MaxWindowSide) +
         " and " + std::to_string(MaxWindowPixels) + " pixels";
}
[[nodiscard]] inline std::string SurfaceLimitText() {
  return "at most " + std::to_string(MaxSurfaceSide) + " x " + std::to_string(MaxSurfaceSide) +
         " and " + std::to_string(MaxSurfacePixels) + " pixels";
}

} // namespace Platform
