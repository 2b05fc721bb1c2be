#pragma once
// The three per-component formulas of every blending operation. Every other form of a
// pixel loop (the vector kernels included) must give exactly these bytes.

#include <cstdint>

namespace Channels {

// Luminosity of component P at level V, 128 being neutral: below it P darkens toward
// black, above it P lightens toward white (255 only reaches 253, as the shift by 7
// divides by 128 rather than 127).
[[nodiscard]] constexpr uint8_t Shade(uint8_t P, uint8_t V) {
  if (V < 128) return static_cast<uint8_t>((P * V) >> 7);
  return static_cast<uint8_t>(P + (((255 - P) * (V - 128)) >> 7));
}

// C over D with weight K of 256 (not 255: K = 255 puts 255 over 0 at 254).
[[nodiscard]] constexpr uint8_t Mix256(uint8_t C, uint8_t D, uint8_t K) {
  return static_cast<uint8_t>((C * K + D * (256 - K)) >> 8);
}

// C over D with weight A * Q of 65536. Even A = Q = 255 stops short of C, so the
// operations copy C outright in that one case before reaching for this.
[[nodiscard]] constexpr uint8_t Mix65536(uint8_t C, uint8_t D, uint8_t A, uint8_t Q) {
  const uint32_t W = uint32_t{A} * Q;
  return static_cast<uint8_t>((C * W + D * (65536u - W)) >> 16);
}

} // namespace Channels
