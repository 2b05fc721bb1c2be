#pragma once
// The pieces of the bitmap reader that its RLE half shares.

#include "platform/graphics/codecs/CodecSupport.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Platform::Codecs::Detail {

inline constexpr const char* BmpKind = "bitmap";

// Little-endian reads that never leave the buffer: every access is checked against its
// size, so offsets and counts taken from a hostile file can be used as they come.
class TByteReader {
public:
  explicit TByteReader(std::span<const uint8_t> Data) : FData(Data) {}

  [[nodiscard]] size_t Size() const { return FData.size(); }
  // True when Count bytes start at Offset; the test itself cannot overflow.
  [[nodiscard]] bool Has(uint64_t Offset, uint64_t Count) const {
    return Offset <= FData.size() && Count <= FData.size() - Offset;
  }
  // The bytes at Offset, or "Invalid bitmap image: truncated <What>".
  [[nodiscard]] std::span<const uint8_t> Bytes(uint64_t Offset, uint64_t Count,
                                               const char* What) const;
  [[nodiscard]] uint8_t U8(uint64_t Offset) const { return Bytes(Offset, 1, "file")[0]; }
  [[nodiscard]] uint16_t U16(uint64_t Offset) const;
  [[nodiscard]] uint32_t U32(uint64_t Offset) const;
  [[nodiscard]] int32_t I32(uint64_t Offset) const { return static_cast<int32_t>(U32(Offset)); }

private:
  std::span<const uint8_t> FData;
};

// Colour table entries as blue, green, red, alpha; entries the file does not give are
// opaque black, so an index past the table never reads outside it.
using TBmpPalette = std::array<std::array<uint8_t, 4>, 256>;

// Decodes RLE8 (BitsPerPixel 8) or RLE4 (4) data, which is always bottom-up, into Image,
// whose pixels must be zero on entry. Pixels the stream skips with a delta or an early
// end of line stay transparent black; HasAlpha is set exactly when some were skipped.
void DecodeBmpRle(std::span<const uint8_t> Stream, int BitsPerPixel, const TBmpPalette& Palette,
                  TImage& Image);

} // namespace Platform::Codecs::Detail
