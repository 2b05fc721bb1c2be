/*
 * Size checks and failure reporting for the codecs. AllocateImage and CheckImage both take their
 * byte count from CheckedPixelCount, so pictures read and pictures written obey the same limits.
 */
#include "platform/graphics/codecs/CodecSupport.h"

namespace Platform::Codecs::Detail {

void Fail(const char* Kind, const std::string& Reason) {
  throw EInvalidGraphic(std::string("Invalid ") + Kind + " image: " + Reason);
}

size_t CheckedPixelCount(int64_t Width, int64_t Height, const char* Kind) {
  if (Width < 0 || Height < 0)
    Fail(Kind, "negative dimensions " + std::to_string(Width) + " x " + std::to_string(Height));
  // Each side is at most 2^32 here, so the product cannot overflow 64 bits unless both are
  // huge; dividing first keeps it exact for every input.
  if (Width > MaxSurfaceSide || Height > MaxSurfaceSide)
    Fail(Kind, "dimensions " + std::to_string(Width) + " x " + std::to_string(Height) +
                   " exceed the limit of " + std::to_string(MaxSurfaceSide) + " pixels a side");
  // Integer division keeps this exact: were the limit 100, width 30 would give 3, so height 3 (90
  // pixels) passes and 4 (120) is refused. Width 0 skips the division and counts as zero pixels.
  if (Width != 0 && Height > MaxPixels / Width)
    Fail(Kind, "dimensions " + std::to_string(Width) + " x " + std::to_string(Height) +
                   " exceed the limit of " + std::to_string(MaxPixels) + " pixels");
  return static_cast<size_t>(Width * Height);
}

TImage AllocateImage(int64_t Width, int64_t Height, bool HasAlpha, const char* Kind) {
  // Comes first so that a refused size raises before it is narrowed to 32 bits.
  const size_t Count = CheckedPixelCount(Width, Height, Kind);
  TImage Image;
  Image.Width = static_cast<int32_t>(Width);
  Image.Height = static_cast<int32_t>(Height);
  Image.HasAlpha = HasAlpha;
  Image.Pixels.assign(Count * 4, 0);
  return Image;
}

void CheckImage(const TImage& Image, const char* Kind) {
  const size_t Count = CheckedPixelCount(Image.Width, Image.Height, Kind);
  // The match is exact, so a longer buffer is refused too: 2 x 3 needs 24 bytes.
  if (Image.Pixels.size() != Count * 4)
    Fail(Kind, "the pixel buffer holds " + std::to_string(Image.Pixels.size()) +
                   " bytes, not the " + std::to_string(Count * 4) + " its size needs");
}

} // namespace Platform::Codecs::Detail
