// The AVX2 forms of the row conversions: eight pixels a block. A byte shuffle cannot
// cross the two 128-bit lanes, so a dword permute first gives each lane the twelve bytes
// of its four pixels (or gathers the two lanes' twelve packed bytes into one run of 24).
// The last pixels of a run, fewer than a full block can safely touch, go to the SSSE3 form.

#include "platform/graphics/PixelKernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define QUOREL_AVX2 __attribute__((target("avx2")))

namespace Platform::Gdi {
namespace {

QUOREL_AVX2 inline __m256i Load(const uint8_t* P) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P));
}
QUOREL_AVX2 inline void Store(uint8_t* P, __m256i V) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(P), V);
}

// Rows of the SSSE3 form, looked up once; the AVX2 form exists only where they do.
const TConvertRows* Tails() {
  static const TConvertRows* const Rows = Ssse3ConvertRows();
  return Rows;
}

QUOREL_AVX2 void Bgr24ToXrgb32Avx2(uint8_t* D, const uint8_t* S, size_t N) {
  const __m256i Lanes = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
  const __m256i Spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                          1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  size_t i = 0;
  // The 32-byte load of eight pixels' 24 bytes stays inside the run while eleven are left.
  for (; i + 11 <= N; i += 8) {
    const __m256i V = _mm256_permutevar8x32_epi32(Load(S + 3 * i), Lanes);
    Store(D + 4 * i, _mm256_shuffle_epi8(V, Spread));
  }
  Tails()->Bgr24ToXrgb32(D + 4 * i, S + 3 * i, N - i);
}

QUOREL_AVX2 void Xrgb32ToBgr24Avx2(uint8_t* D, const uint8_t* S, size_t N) {
  const __m256i Pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0,
                                        1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i Join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
  size_t i = 0;
  // The 32-byte store of 24 bytes writes eight past them, which the next block rewrites:
  // safe while eleven pixels are left.
  for (; i + 11 <= N; i += 8) {
    const __m256i V = _mm256_shuffle_epi8(Load(S + 4 * i), Pack);
    Store(D + 3 * i, _mm256_permutevar8x32_epi32(V, Join));
  }
  Tails()->Xrgb32ToBgr24(D + 3 * i, S + 4 * i, N - i);
}

} // namespace

const TConvertRows* Avx2ConvertRows() {
  static const TConvertRows Rows{"avx2", Bgr24ToXrgb32Avx2, Xrgb32ToBgr24Avx2};
  static const bool Supported = __builtin_cpu_supports("avx2") && Tails();
  return Supported ? &Rows : nullptr;
}

} // namespace Platform::Gdi

#else

namespace Platform::Gdi {
const TConvertRows* Avx2ConvertRows() {
  return nullptr;
}
} // namespace Platform::Gdi

#endif
