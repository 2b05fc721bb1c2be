#pragma once
// Pictures the fuzzers skip: legal sizes (up to MaxPixels) whose zero-filled buffer alone
// would take most of a run's time and memory. Sizes above the limit still go in, since
// refusing them is what the decoders must do.

#include "platform/graphics/codecs/Codecs.h"

#include <cstdint>

inline bool TooSlowToFuzz(int64_t Width, int64_t Height) {
  const int64_t Pixels = Width * Height;
  return Pixels > (int64_t{1} << 22) && Pixels <= Platform::Codecs::MaxPixels;
}
