#pragma once
// Pictures the fuzzers skip: legal sizes (up to MaxPixels) whose zero-filled buffer alone
// would take most of a run's time and memory. Sizes above the limit still go in, since
// refusing them is what the decoders must do.

#include "platform/graphics/codecs/Codecs.h"

#include <cstdint>

// The sides come from headers: each may be anything up to 2^32 - 1 (or negative, from a
// signed field), so their product is not formed unless it fits.
inline bool TooSlowToFuzz(int64_t Width, int64_t Height) {
  constexpr int64_t Slow = int64_t{1} << 22;
  if (Width <= 0 || Height <= 0) return false;
  if (Width > Platform::Codecs::MaxPixels || Height > Platform::Codecs::MaxPixels / Width)
    return false; // over the limit: the decoder must refuse it, and cheaply
  const int64_t Pixels = Width * Height;
  return Pixels > Slow;
}
