// The SSSE3 forms of the row kernels, for processors without AVX2. What SSSE3 adds to
// SSE2 and what pays here: the byte shuffle spreads 16 levels over their 48 components
// in three instructions, and the byte multiply-add shades bytes without widening them to
// words (the arithmetic at the top of BlendAvx2.cpp). The luminosity rows gain most; the
// colour rows spend their time in the word arithmetic and the palette lookups, which
// SSSE3 does not make cheaper, so they stay the SSE2 ones.

#include "channels/BlendKernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include <tmmintrin.h>

#define QUOREL_SSSE3 __attribute__((target("ssse3")))

namespace Channels::Blend {

namespace {

QUOREL_SSSE3 inline __m128i Load(const uint8_t* P) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
}
QUOREL_SSSE3 inline void Store(uint8_t* P, __m128i V) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(P), V);
}
QUOREL_SSSE3 inline uint32_t Where(__m128i L, __m128i Value) {
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(L, Value)));
}

// Shade of every byte of P at its own level in V.
QUOREL_SSSE3 inline __m128i ShadeLevels(__m128i P, __m128i V) {
  const __m128i Upper = _mm_cmpgt_epi8(_mm_setzero_si128(), V); // V >= 128
  const __m128i K = _mm_and_si128(V, _mm_set1_epi8(0x7F));
  const __m128i Mul = _mm_xor_si128(P, Upper);
  const __m128i Even = _mm_maddubs_epi16(Mul, _mm_and_si128(K, _mm_set1_epi16(0x00FF)));
  const __m128i Odd =
      _mm_maddubs_epi16(Mul, _mm_and_si128(K, _mm_set1_epi16(static_cast<short>(0xFF00))));
  const __m128i Delta = _mm_or_si128(
      _mm_srli_epi16(Even, 7),
      _mm_and_si128(_mm_slli_epi16(Odd, 1), _mm_set1_epi16(static_cast<short>(0xFF00))));
  return _mm_add_epi8(_mm_and_si128(P, Upper), Delta);
}

// Shade at one level K (the level without its top bit) for a whole run; Light for levels
// above 128, as in BlendAvx2.cpp.
struct TUniformShade {
  __m128i KEven, KOdd;
};

QUOREL_SSSE3 inline TUniformShade UniformShade(uint8_t Level) {
  const uint8_t K = Level & 0x7F;
  return {_mm_set1_epi16(K), _mm_set1_epi16(static_cast<short>(K << 8))};
}

template <bool Light> QUOREL_SSSE3 inline __m128i ShadeAt(__m128i X, const TUniformShade& S) {
  const __m128i Mul = Light ? _mm_xor_si128(X, _mm_set1_epi8(-1)) : X;
  const __m128i Even = _mm_maddubs_epi16(Mul, S.KEven);
  const __m128i Odd = _mm_maddubs_epi16(Mul, S.KOdd);
  const __m128i Delta = _mm_or_si128(
      _mm_srli_epi16(Even, 7),
      _mm_and_si128(_mm_slli_epi16(Odd, 1), _mm_set1_epi16(static_cast<short>(0xFF00))));
  return Light ? _mm_add_epi8(X, Delta) : Delta;
}

template <bool Light> QUOREL_SSSE3 void ShadeRun(uint8_t* P, size_t N, uint8_t Level) {
  if (N < 16) return Scalar::ShadeBytes(P, N, Level);
  const TUniformShade S = UniformShade(Level);
  // The last 16 bytes, shaded from their first values and stored last: no scalar tail.
  const __m128i Last = ShadeAt<Light>(Load(P + N - 16), S);
  size_t i = 0;
  for (; i + 64 <= N; i += 64) {
    const __m128i A = Load(P + i), B = Load(P + i + 16), C = Load(P + i + 32), D = Load(P + i + 48);
    Store(P + i, ShadeAt<Light>(A, S));
    Store(P + i + 16, ShadeAt<Light>(B, S));
    Store(P + i + 32, ShadeAt<Light>(C, S));
    Store(P + i + 48, ShadeAt<Light>(D, S));
  }
  for (; i + 16 <= N; i += 16) Store(P + i, ShadeAt<Light>(Load(P + i), S));
  Store(P + N - 16, Last);
}

QUOREL_SSSE3 void ShadeBytesSsse3(uint8_t* P, size_t N, uint8_t Level) {
  if (Level == 128) return; // neutral
  if (Level > 128)
    ShadeRun<true>(P, N, Level);
  else
    ShadeRun<false>(P, N, Level);
}

// The pixels whose components lie in each 16-byte third of a 48-byte block.
inline constexpr uint32_t Thirds[3] = {0x003Fu, 0x07E0u, 0xFC00u};

QUOREL_SSSE3 void WhiteAlphaSsse3(uint8_t* D, const uint8_t* V, size_t N) {
  const __m128i P0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
  const __m128i P1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
  const __m128i P2 = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
  const __m128i L127 = _mm_set1_epi8(127), L128 = _mm_set1_epi8(static_cast<char>(128));
  size_t i = 0;
  for (; i + 16 <= N; i += 16, D += 48) {
    __m128i L = Load(V + i);
    // Level 127 leaves the pixel as it is, which is what level 128 does by the formula.
    L = _mm_sub_epi8(L, _mm_cmpeq_epi8(L, L127));
    const uint32_t Neutral = Where(L, L128);
    if (Neutral == 0xFFFF) continue;
    const __m128i E[3] = {_mm_shuffle_epi8(L, P0), _mm_shuffle_epi8(L, P1),
                          _mm_shuffle_epi8(L, P2)};
    for (int k = 0; k < 3; ++k)
      if ((Neutral & Thirds[k]) != Thirds[k])
        Store(D + 16 * k, ShadeLevels(Load(D + 16 * k), E[k]));
  }
  Scalar::WhiteAlpha(D, V + i, N - i);
}

} // namespace

const TBlendRows* Ssse3Rows() {
  static const bool Supported = Sse2Rows() && __builtin_cpu_supports("ssse3");
  if (!Supported) return nullptr;
  static const TBlendRows* const Sse2 = Sse2Rows();
  static const TBlendRows Rows{"ssse3",          ShadeBytesSsse3, WhiteAlphaSsse3,
                               Sse2->ColorAlpha, Sse2->Color,     Sse2->AlphaColor};
  return &Rows;
}

} // namespace Channels::Blend

#else

namespace Channels::Blend {
const TBlendRows* Ssse3Rows() {
  return nullptr;
}
} // namespace Channels::Blend

#endif
