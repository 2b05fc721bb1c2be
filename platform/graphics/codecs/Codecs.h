#pragma once
// Picture file decoders and encoders. They know nothing of device contexts: they turn
// bytes into plain pixel arrays and back, and the graphic classes draw those.

#include "platform/classes/SysUtils.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Platform {

// A picture file that cannot be read: corrupt, truncated, hostile or of an unknown kind.
// The message gives the reason.
PLATFORM_EXCEPTION(EInvalidGraphic, Exception);

namespace Codecs {

// 32 bits a pixel in the byte order blue, green, red, alpha; rows top-down and packed
// (stride 4 x Width); alpha is straight (not premultiplied) and 255 when !HasAlpha.
struct TImage {
  int32_t Width = 0;
  int32_t Height = 0;
  bool HasAlpha = false;
  std::vector<uint8_t> Pixels;
};

// One byte a pixel indexing a 256-entry palette of blue, green, red, 0 quads; rows
// top-down and packed (stride Width).
struct TPaletteImage {
  int32_t Width = 0;
  int32_t Height = 0;
  std::array<uint8_t, 1024> Palette{};
  std::vector<uint8_t> Indices;
};

enum class TImageFormat { Unknown, Bmp, Jpeg, Png };

// Tells the format from the first bytes; a BMP is recognised by its "BM" signature.
[[nodiscard]] TImageFormat DetectFormat(std::span<const uint8_t> Data);

// A bitmap file, 14-byte file header included: 1, 4, 8, 16, 24 and 32 bits per pixel;
// core, info, V4 and V5 headers; top-down or bottom-up; BI_RGB, BI_BITFIELDS, RLE4, RLE8.
[[nodiscard]] TImage DecodeBmp(std::span<const uint8_t> Data);
// Bitmap files, file header included, bottom-up with an info header.
[[nodiscard]] std::vector<uint8_t> EncodeBmp24(const TImage& Image);
[[nodiscard]] std::vector<uint8_t> EncodeBmp8(const TPaletteImage& Image);

struct TJpegInfo {
  int32_t Width = 0;
  int32_t Height = 0;
};
// Reads the header only.
[[nodiscard]] TJpegInfo ReadJpegInfo(std::span<const uint8_t> Data);
// Decodes at 1/ScaleDenom of the full size (1, 2, 4 or 8) with the library's own scaled
// decoding; the result has the library's rounded-up scaled dimensions.
[[nodiscard]] TImage DecodeJpeg(std::span<const uint8_t> Data, int ScaleDenom = 1);
[[nodiscard]] std::vector<uint8_t> EncodeJpeg(const TImage& Image, int Quality = 90);

[[nodiscard]] TImage DecodePng(std::span<const uint8_t> Data);
// Writes RGBA when Image.HasAlpha, RGB otherwise.
[[nodiscard]] std::vector<uint8_t> EncodePng(const TImage& Image);

// The largest picture a decoder will allocate for; anything larger is refused with
// EInvalidGraphic before a byte of pixel memory is taken.
inline constexpr int64_t MaxPixels = int64_t{1} << 28;

} // namespace Codecs
} // namespace Platform
