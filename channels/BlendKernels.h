#pragma once
// Row kernels of the blending operations, in a scalar form that is the reference and in
// vector forms that must give the same bytes. The rectangle walks (BlendSurface.h) call
// whichever table is active.
//
// Choosing the table: the widest form the processor runs, within the limit that
// QUOREL_NO_SIMD and QUOREL_SIMD set (Platform::WidestVectorForm) when the first blend
// runs; SetBlendPath overrides both, for tests and benchmarks that compare the forms.

#include "platform/classes/SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace Channels::Blend {

// In the order of Platform::TVectorForm, narrowest first.
enum class TBlendPath : uint8_t { Scalar, Sse2, Ssse3, Avx2, Avx512 };

// Pixels are 3 bytes (blue, green, red); a run of N pixels is 3 * N bytes. The channel
// bytes of a run are N consecutive bytes. Runs may start at any address.
struct TBlendRows {
  const char* Name;
  // N bytes, each through Shade at one Level.
  void (*ShadeBytes)(uint8_t* P, size_t N, uint8_t Level);
  // Each pixel through Shade at its level V; level 127 leaves the pixel as it is.
  void (*WhiteAlpha)(uint8_t* D, const uint8_t* V, size_t N);
  // Colour BGR (blue, green, red) over each pixel with weight V * Power / 65536, copied
  // outright where V and Power are both 255.
  void (*ColorAlpha)(uint8_t* D, const uint8_t* V, size_t N, const uint8_t* BGR, uint8_t Power);
  // Palette entry (blue, green, red, unused) of each index over its pixel with weight
  // Power / 256.
  void (*Color)(uint8_t* D, const uint8_t* I, size_t N, const uint8_t* Palette, uint8_t Power);
  // Palette entry of each index over its pixel with weight A * Power / 65536, copied
  // outright where A and Power are both 255.
  void (*AlphaColor)(uint8_t* D, const uint8_t* I, const uint8_t* A, size_t N,
                     const uint8_t* Palette, uint8_t Power);
};

[[nodiscard]] const TBlendRows& ScalarRows();
// nullptr when this build or this processor cannot run them.
[[nodiscard]] const TBlendRows* Sse2Rows();
[[nodiscard]] const TBlendRows* Ssse3Rows();
[[nodiscard]] const TBlendRows* Avx2Rows();
// AVX-512 with byte granularity (BW) and byte permutes (VBMI).
[[nodiscard]] const TBlendRows* Avx512Rows();

[[nodiscard]] const TBlendRows* RowsFor(TBlendPath Path);
// The paths this processor can run, scalar first.
[[nodiscard]] std::vector<TBlendPath> AvailablePaths();

// The table the blending operations use now.
[[nodiscard]] const TBlendRows& Rows();
[[nodiscard]] TBlendPath ActivePath();
// Forces a path (it must be available, else Platform::EInvalidOperation); std::nullopt goes
// back to the choice made from the processor and the environment.
void SetBlendPath(std::optional<TBlendPath> Path);

// Restores the previous choice when it goes out of scope; for tests.
class TBlendPathOverride {
public:
  [[nodiscard]] explicit TBlendPathOverride(TBlendPath Path);
  ~TBlendPathOverride();
  TBlendPathOverride(const TBlendPathOverride&) = delete;
  TBlendPathOverride& operator=(const TBlendPathOverride&) = delete;

private:
  std::optional<TBlendPath> FPrevious;
};

// The palette entries of N indexes as 3 N bytes of blue, green, red, for the vector
// kernels to blend from. Loads and stores of the integer units, which run beside the
// kernels' arithmetic: on x86-64 this beats both the gather instructions and byte-shuffle
// lookups in sixteen 16-entry tables, which are bound by the two shuffle ports.
class TPaletteLookup {
public:
  // Rows of RowPixels pixels will be looked up; long ones pay for a copy of the palette
  // with its unused bytes 0, from which eight entries are woven into three words and
  // stored as such: a third of the stores of one per entry, which bound that form.
  TPaletteLookup(const uint8_t* Palette, size_t RowPixels);
  // Out has room for 3 N + 8 bytes.
  void operator()(uint8_t* Out, const uint8_t* I, size_t N) const;
  // 32 indexes (Out has room for 104 bytes), inline, for kernels that look a block up a
  // few blocks ahead of the arithmetic, so that the integer units look up while the
  // vector units blend.
  void Block32(uint8_t* Out, const uint8_t* I) const {
    if (!FWoven) return (*this)(Out, I, 32);
    for (int k = 0; k < 32; k += 8) Weave8(Out + 3 * k, I + k);
  }

private:
  void Weave8(uint8_t* Out, const uint8_t* I) const {
    auto E = [&](uint8_t Index) {
      uint32_t V;
      std::memcpy(&V, FClean + 4 * size_t{Index}, 4);
      return uint64_t{V};
    };
    const uint64_t a = E(I[0]), b = E(I[1]), c = E(I[2]), d = E(I[3]);
    const uint64_t e = E(I[4]), f = E(I[5]), g = E(I[6]), h = E(I[7]);
    const uint64_t W0 = a | b << 24 | c << 48, W1 = c >> 16 | d << 8 | e << 32 | f << 56,
                   W2 = f >> 8 | g << 16 | h << 40;
    std::memcpy(Out, &W0, 8);
    std::memcpy(Out + 8, &W1, 8);
    std::memcpy(Out + 16, &W2, 8);
  }

  const uint8_t* FPalette;
  bool FWoven;
  alignas(32) uint8_t FClean[1024];
};

namespace Scalar {
// The reference kernels, also the tails of the vector ones.
void ShadeBytes(uint8_t* P, size_t N, uint8_t Level);
void WhiteAlpha(uint8_t* D, const uint8_t* V, size_t N);
void ColorAlpha(uint8_t* D, const uint8_t* V, size_t N, const uint8_t* BGR, uint8_t Power);
void Color(uint8_t* D, const uint8_t* I, size_t N, const uint8_t* Palette, uint8_t Power);
void AlphaColor(uint8_t* D, const uint8_t* I, const uint8_t* A, size_t N, const uint8_t* Palette,
                uint8_t Power);
} // namespace Scalar

} // namespace Channels::Blend
