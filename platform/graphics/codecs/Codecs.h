#pragma once
// Picture file decoders and encoders. They know nothing of device contexts: they turn
// bytes into plain pixel arrays and back, and the graphic classes draw those.

#include "platform/classes/SysUtils.h"
#include "platform/graphics/SurfaceLimits.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct QJpegDecoder;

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
// - The pixels are read from the file header's pixel data offset.
// - 16- and 32-bit channels of any width widen to 8 bits as round(v * 255 / (2^n - 1)).
//   BI_RGB means 5-5-5 at 16 bits and x-8-8-8 at 32; the fourth byte is alpha only when a
//   mask says so (the alpha mask of a V3, V4 or V5 header, or BI_ALPHABITFIELDS), and
//   HasAlpha is set exactly then.
// - Palette indices past the colour table give opaque black.
// - RLE: pixels the stream skips (delta, early end of line or of bitmap) are transparent
//   black and HasAlpha is set when there are any; pixels of a run past the end of its row
//   are dropped. Runs below the last row, deltas off the bitmap, a stream that ends
//   before the last row and top-down RLE are errors.
// - Only the padding of the last row may be missing; any other shortfall is an error.
// A 0 x 0 or 0-wide picture reads as an empty image.
[[nodiscard]] TImage DecodeBmp(std::span<const uint8_t> Data);
// The run-length pixel data of an RLE8 (BitsPerPixel 8) or RLE4 (4) bitmap, by the rules of
// DecodeBmp, as palette indices: Rows holds Height bottom-up rows of Stride bytes, one byte
// a pixel, and pixels the stream skips keep what they held. With Rows nullptr the stream is
// only checked. Returns how many bytes of Stream the picture took, its end-of-bitmap code
// included. Raises EInvalidGraphic for what DecodeBmp refuses.
size_t DecodeBmpRleIndices(std::span<const uint8_t> Stream, int BitsPerPixel, uint32_t Width,
                           uint32_t Height, uint8_t* Rows, size_t Stride);
// Bitmap files, file header included, bottom-up BI_RGB with an info header and no
// resolution; the 8-bit file always carries all 256 palette entries. A buffer that does
// not match the picture's size raises EInvalidGraphic.
[[nodiscard]] std::vector<uint8_t> EncodeBmp24(const TImage& Image);
[[nodiscard]] std::vector<uint8_t> EncodeBmp8(const TPaletteImage& Image);
// The 4-bit file carries the first 16 palette entries; an index above 15 raises
// EInvalidGraphic.
[[nodiscard]] std::vector<uint8_t> EncodeBmp4(const TPaletteImage& Image);

struct TJpegInfo {
  int32_t Width = 0;
  int32_t Height = 0;
};
// Reads the header only; refuses what DecodeJpeg would refuse for its size.
[[nodiscard]] TJpegInfo ReadJpegInfo(std::span<const uint8_t> Data);
// Decodes at 1/ScaleDenom of the full size (1, 2, 4 or 8) with the library's own scaled
// decoding; the result has the library's rounded-up scaled dimensions. Grey and CMYK
// files come out as opaque BGRA. A file that ends early (even just its EOI marker) or
// whose entropy-coded data is corrupt is an error, not a partly grey picture; more than
// 1000 scans is an error too. Another ScaleDenom raises EInvalidOperation.
[[nodiscard]] TImage DecodeJpeg(std::span<const uint8_t> Data, int ScaleDenom = 1);
// DecodeJpeg in two steps, for a caller with pixel memory of its own. The constructor
// reads and checks the header and starts decoding, so that the scaled size is known, and
// every refusal of a size made, before that memory is had; ReadRows then decodes, by the
// rules of DecodeJpeg. PixelBytes is 3 (blue, green, red) or 4 (blue, green, red, 255).
class TJpegDecoder {
public:
  TJpegDecoder(std::span<const uint8_t> Data, int ScaleDenom, int PixelBytes);
  ~TJpegDecoder();
  TJpegDecoder(const TJpegDecoder&) = delete;
  TJpegDecoder& operator=(const TJpegDecoder&) = delete;

  [[nodiscard]] TJpegInfo FullSize() const { return FFull; }
  [[nodiscard]] int32_t Width() const { return FWidth; }
  [[nodiscard]] int32_t Height() const { return FHeight; }
  // Writes each row top to bottom, row Y at Top + Y * Stride (a negative Stride for rows
  // kept bottom-up), pixel bytes only: whatever lies between rows is left alone. Once.
  void ReadRows(uint8_t* Top, ptrdiff_t Stride);

private:
  struct TFree {
    void operator()(QJpegDecoder* D) const;
  };
  std::unique_ptr<QJpegDecoder, TFree> FDecoder;
  TJpegInfo FFull;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
};
// Baseline JFIF, 4:2:0; alpha is ignored; Quality is clamped to 1..100.
[[nodiscard]] std::vector<uint8_t> EncodeJpeg(const TImage& Image, int Quality = 90);

// Every colour type and bit depth, interlaced or not, as 8-bit BGRA; 16-bit samples
// round v * 255 / 65535. HasAlpha when the file has an alpha channel or a tRNS chunk.
// The file must be complete up to its IEND chunk.
[[nodiscard]] TImage DecodePng(std::span<const uint8_t> Data);
// Writes RGBA when Image.HasAlpha, RGB otherwise. The same pixels always give the same
// bytes: only IHDR, IDAT and IEND chunks, no time or text.
[[nodiscard]] std::vector<uint8_t> EncodePng(const TImage& Image);

// The largest picture a decoder will allocate for, the platform's surface limit
// (SurfaceLimits.h); anything larger, or longer than MaxSurfaceSide a side, is refused
// with EInvalidGraphic before a byte of pixel memory is taken.
inline constexpr int64_t MaxPixels = MaxSurfacePixels;

} // namespace Codecs
} // namespace Platform
