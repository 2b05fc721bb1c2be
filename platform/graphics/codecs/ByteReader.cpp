/*
 * Bounds-checked little-endian reads for bitmap data: U16 and U32 both go through Bytes, which
 * raises EInvalidGraphic rather than hand back a short span.
 */
#include "platform/graphics/codecs/BmpFormat.h"

#include <string>

namespace Platform::Codecs::Detail {

std::span<const uint8_t> TByteReader::Bytes(uint64_t Offset, uint64_t Count,
                                            const char* What) const {
  if (!Has(Offset, Count)) Fail(BmpKind, std::string("truncated ") + What);
  return FData.subspan(static_cast<size_t>(Offset), static_cast<size_t>(Count));
}

uint16_t TByteReader::U16(uint64_t Offset) const {
  auto B = Bytes(Offset, 2, "header");
  return static_cast<uint16_t>(B[0] | B[1] << 8);
}

uint32_t TByteReader::U32(uint64_t Offset) const {
  auto B = Bytes(Offset, 4, "header");
  // Each byte widens before its shift: as an int, a top byte of 0x80 or more would reach the sign
  // bit.
  return uint32_t{B[0]} | uint32_t{B[1]} << 8 | uint32_t{B[2]} << 16 | uint32_t{B[3]} << 24;
}

} // namespace Platform::Codecs::Detail
