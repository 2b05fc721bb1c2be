#include "platform/graphics/codecs/Codecs.h"

#include <algorithm>

namespace Platform::Codecs {

TImageFormat DetectFormat(std::span<const uint8_t> Data) {
  auto StartsWith = [&](std::initializer_list<uint8_t> Magic) {
    return Data.size() >= Magic.size() && std::equal(Magic.begin(), Magic.end(), Data.begin());
  };
  if (StartsWith({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return TImageFormat::Png;
  // SOI followed by the first marker's prefix; the marker itself varies (APP0, APP1, DQT...).
  if (StartsWith({0xFF, 0xD8, 0xFF})) return TImageFormat::Jpeg;
  if (StartsWith({'B', 'M'})) return TImageFormat::Bmp;
  return TImageFormat::Unknown;
}

} // namespace Platform::Codecs
