// The SSSE3 forms of the row conversions: one byte shuffle moves four pixels between the
// two layouts. Loads and stores never pass the ends of a run: a 16-byte access is used
// only while the run is long enough to hold it, and the last pixels go through exact
// 8 + 4 byte accesses and then the scalar form.

#include "platform/graphics/PixelKernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstring>

#define QUOREL_SSSE3 __attribute__((target("ssse3")))

namespace Platform::Gdi {
namespace {

// Bytes b g r of four pixels spread into b g r 0 (a negative index gives 0).
QUOREL_SSSE3 inline __m128i SpreadMask() {
  return _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
}
// The reverse: b g r of four 32-bit pixels packed into the low 12 bytes, 0 above.
QUOREL_SSSE3 inline __m128i PackMask() {
  return _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
}

// Twelve bytes exactly, as the low part of a vector.
QUOREL_SSSE3 inline __m128i Load12(const uint8_t* S) {
  int32_t High;
  std::memcpy(&High, S + 8, 4);
  return _mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(S)),
                      _mm_slli_si128(_mm_cvtsi32_si128(High), 8));
}
QUOREL_SSSE3 inline void Store12(uint8_t* D, __m128i V) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(D), V);
  const int32_t High = _mm_cvtsi128_si32(_mm_srli_si128(V, 8));
  std::memcpy(D + 8, &High, 4);
}

QUOREL_SSSE3 void Bgr24ToXrgb32Ssse3(uint8_t* D, const uint8_t* S, size_t N) {
  const __m128i Spread = SpreadMask();
  size_t i = 0;
  // A 16-byte load at pixel i stays inside the run while six pixels are left.
  for (; i + 6 <= N; i += 4) {
    const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + 3 * i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(D + 4 * i), _mm_shuffle_epi8(V, Spread));
  }
  if (i + 4 <= N) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(D + 4 * i),
                     _mm_shuffle_epi8(Load12(S + 3 * i), Spread));
    i += 4;
  }
  ScalarConvertRows().Bgr24ToXrgb32(D + 4 * i, S + 3 * i, N - i);
}

QUOREL_SSSE3 void Xrgb32ToBgr24Ssse3(uint8_t* D, const uint8_t* S, size_t N) {
  const __m128i Pack = PackMask();
  size_t i = 0;
  // A 16-byte store of twelve bytes writes four past them; the next block rewrites those,
  // so it is safe while six pixels are left.
  for (; i + 6 <= N; i += 4) {
    const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + 4 * i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(D + 3 * i), _mm_shuffle_epi8(V, Pack));
  }
  if (i + 4 <= N) {
    const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + 4 * i));
    Store12(D + 3 * i, _mm_shuffle_epi8(V, Pack));
    i += 4;
  }
  ScalarConvertRows().Xrgb32ToBgr24(D + 3 * i, S + 4 * i, N - i);
}

} // namespace

const TConvertRows* Ssse3ConvertRows() {
  static const TConvertRows Rows{"ssse3", Bgr24ToXrgb32Ssse3, Xrgb32ToBgr24Ssse3};
  static const bool Supported = __builtin_cpu_supports("ssse3");
  return Supported ? &Rows : nullptr;
}

} // namespace Platform::Gdi

#else

namespace Platform::Gdi {
const TConvertRows* Ssse3ConvertRows() {
  return nullptr;
}
} // namespace Platform::Gdi

#endif
