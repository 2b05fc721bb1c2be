// The SSE2 forms of the row kernels: the baseline of every x86-64 processor. SSE2 has no
// byte shuffle, so levels are spread over the three components of their pixel as words,
// and the arithmetic runs on words; the rewriting of the formulas is the one described at
// the top of BlendAvx2.cpp.

#include "channels/BlendKernels.h"

#if defined(__SSE2__)

#include <algorithm>
#include <cstring>
#include <emmintrin.h>

namespace Channels::Blend {

namespace {

inline __m128i Load(const uint8_t* P) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
}
inline void Store(uint8_t* P, __m128i V) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(P), V);
}
inline bool AllEqual(__m128i V, __m128i Value) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(V, Value)) == 0xFFFF;
}

// Eight word levels, each repeated three times: the weights of 24 components.
struct TSpread {
  __m128i E[3];
};

inline TSpread SpreadWords(__m128i W) {
  return {{_mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_shuffle_epi32(W, _MM_SHUFFLE(1, 0, 0, 0)),
                                                   _MM_SHUFFLE(1, 0, 0, 0)),
                               _MM_SHUFFLE(2, 2, 1, 1)),
           _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_shuffle_epi32(W, _MM_SHUFFLE(2, 2, 1, 1)),
                                                   _MM_SHUFFLE(1, 1, 1, 0)),
                               _MM_SHUFFLE(1, 0, 0, 0)),
           _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_shuffle_epi32(W, _MM_SHUFFLE(3, 3, 3, 2)),
                                                   _MM_SHUFFLE(2, 2, 1, 1)),
                               _MM_SHUFFLE(1, 1, 1, 0))}};
}

// The 16 levels of a block as the word weights of its 48 components, in the order of the
// words of its three 16-byte pieces: low and high half of each.
struct TBlockWeights {
  __m128i W[6];
};

inline TBlockWeights SpreadBlock(__m128i L) {
  const __m128i Z = _mm_setzero_si128();
  const TSpread A = SpreadWords(_mm_unpacklo_epi8(L, Z));
  const TSpread B = SpreadWords(_mm_unpackhi_epi8(L, Z));
  return {{A.E[0], A.E[1], A.E[2], B.E[0], B.E[1], B.E[2]}};
}

inline __m128i Select(__m128i Mask, __m128i IfSet, __m128i IfClear) {
  return _mm_or_si128(_mm_and_si128(Mask, IfSet), _mm_andnot_si128(Mask, IfClear));
}

inline __m128i ShadeWords(__m128i P, __m128i V) {
  const __m128i Upper = _mm_cmpgt_epi16(V, _mm_set1_epi16(127));
  const __m128i K = _mm_and_si128(V, _mm_set1_epi16(127));
  const __m128i Mul = _mm_xor_si128(P, _mm_and_si128(Upper, _mm_set1_epi16(255)));
  return _mm_add_epi16(_mm_and_si128(P, Upper), _mm_srli_epi16(_mm_mullo_epi16(Mul, K), 7));
}

template <bool Full> inline __m128i MixWords65536(__m128i D, __m128i C, __m128i A, __m128i Q) {
  __m128i W = _mm_mullo_epi16(A, Q);
  const __m128i FromC = _mm_srai_epi16(W, 15);
  if constexpr (Full) W = _mm_andnot_si128(_mm_cmpeq_epi16(A, _mm_set1_epi16(255)), W);
  return _mm_add_epi16(Select(FromC, C, D), _mm_mulhi_epi16(_mm_sub_epi16(C, D), W));
}

// Applies Op(dest words, index of the 8-word group) to the 48 components of a block.
template <class TOp> inline void ForWords(uint8_t* D, TOp Op) {
  const __m128i Z = _mm_setzero_si128();
  for (int k = 0; k < 3; ++k) {
    const __m128i X = Load(D + 16 * k);
    const __m128i Lo = Op(_mm_unpacklo_epi8(X, Z), 2 * k);
    const __m128i Hi = Op(_mm_unpackhi_epi8(X, Z), 2 * k + 1);
    Store(D + 16 * k, _mm_packus_epi16(Lo, Hi));
  }
}

// The 48 component bytes starting at P as six groups of eight words.
inline TBlockWeights Words(const uint8_t* P) {
  const __m128i Z = _mm_setzero_si128();
  TBlockWeights R;
  for (int k = 0; k < 3; ++k) {
    const __m128i X = Load(P + 16 * k);
    R.W[2 * k] = _mm_unpacklo_epi8(X, Z);
    R.W[2 * k + 1] = _mm_unpackhi_epi8(X, Z);
  }
  return R;
}

// Palette colours are looked up a chunk ahead of the arithmetic, so that the vector loads
// find them in the cache instead of waiting on the word stores that made them.
constexpr size_t ChunkPixels = 256;

void ShadeBytesSse2(uint8_t* P, size_t N, uint8_t Level) {
  if (Level == 128) return;
  const __m128i Upper = _mm_set1_epi16(Level >= 128 ? 255 : 0);
  const __m128i K = _mm_set1_epi16(Level & 0x7F);
  const __m128i Z = _mm_setzero_si128();
  auto Words = [&](__m128i W) {
    return _mm_add_epi16(_mm_and_si128(W, Upper),
                         _mm_srli_epi16(_mm_mullo_epi16(_mm_xor_si128(W, Upper), K), 7));
  };
  size_t i = 0;
  for (; i + 16 <= N; i += 16) {
    const __m128i X = Load(P + i);
    Store(P + i, _mm_packus_epi16(Words(_mm_unpacklo_epi8(X, Z)), Words(_mm_unpackhi_epi8(X, Z))));
  }
  Scalar::ShadeBytes(P + i, N - i, Level);
}

void WhiteAlphaSse2(uint8_t* D, const uint8_t* V, size_t N) {
  const __m128i L127 = _mm_set1_epi8(127), L128 = _mm_set1_epi8(static_cast<char>(128));
  size_t i = 0;
  for (; i + 16 <= N; i += 16, D += 48) {
    __m128i L = Load(V + i);
    L = _mm_sub_epi8(L, _mm_cmpeq_epi8(L, L127)); // 127 leaves the pixel alone, as 128 does
    if (AllEqual(L, L128)) continue;
    const TBlockWeights E = SpreadBlock(L);
    ForWords(D, [&](__m128i X, int g) { return ShadeWords(X, E.W[g]); });
  }
  Scalar::WhiteAlpha(D, V + i, N - i);
}

template <bool Full>
void ColorAlphaLoop(uint8_t* D, const uint8_t* V, size_t N, const uint8_t* BGR, uint8_t Power) {
  // Made once per row; short rows feel a slow way of making it.
  uint8_t Pattern[48];
  for (int j = 0; j < 48; j += 3) std::memcpy(Pattern + j, BGR, 3);
  const TBlockWeights C = Words(Pattern);
  const __m128i P0 = Load(Pattern), P1 = Load(Pattern + 16), P2 = Load(Pattern + 32);
  const __m128i Q = _mm_set1_epi16(Power);
  const __m128i Zero = _mm_setzero_si128(), Ones = _mm_set1_epi8(-1);
  size_t i = 0;
  for (; i + 16 <= N; i += 16, D += 48) {
    const __m128i L = Load(V + i);
    if (AllEqual(L, Zero)) continue;
    if (Full && AllEqual(L, Ones)) {
      Store(D, P0);
      Store(D + 16, P1);
      Store(D + 32, P2);
      continue;
    }
    const TBlockWeights E = SpreadBlock(L);
    ForWords(D, [&](__m128i X, int g) { return MixWords65536<Full>(X, C.W[g], E.W[g], Q); });
  }
  Scalar::ColorAlpha(D, V + i, N - i, BGR, Power);
}

void ColorAlphaSse2(uint8_t* D, const uint8_t* V, size_t N, const uint8_t* BGR, uint8_t Power) {
  if (Power == 0) return;
  if (Power == 255)
    ColorAlphaLoop<true>(D, V, N, BGR, Power);
  else
    ColorAlphaLoop<false>(D, V, N, BGR, Power);
}

void ColorSse2(uint8_t* D, const uint8_t* I, size_t N, const uint8_t* Palette, uint8_t Power) {
  if (Power == 0) return;
  const __m128i W = _mm_set1_epi16(static_cast<short>(Power << 8));
  const bool FromC = Power >= 128;
  uint8_t Colors[3 * ChunkPixels + 8];
  const TPaletteLookup LookUp(Palette, N);
  size_t i = 0;
  while (N - i >= 16) {
    const size_t Chunk = std::min(ChunkPixels, (N - i) & ~size_t{15});
    LookUp(Colors, I + i, Chunk);
    for (size_t j = 0; j < Chunk; j += 16, D += 48) {
      const TBlockWeights C = Words(Colors + 3 * j);
      ForWords(D, [&](__m128i X, int g) {
        return _mm_add_epi16(FromC ? C.W[g] : X, _mm_mulhi_epi16(_mm_sub_epi16(C.W[g], X), W));
      });
    }
    i += Chunk;
  }
  Scalar::Color(D, I + i, N - i, Palette, Power);
}

template <bool Full>
void AlphaColorLoop(uint8_t* D, const uint8_t* I, const uint8_t* A, size_t N,
                    const uint8_t* Palette, uint8_t Power) {
  const __m128i Q = _mm_set1_epi16(Power);
  const __m128i Zero = _mm_setzero_si128(), Ones = _mm_set1_epi8(-1);
  uint8_t Colors[3 * ChunkPixels + 8];
  const TPaletteLookup LookUp(Palette, N);
  size_t i = 0;
  while (N - i >= 16) {
    const size_t Chunk = std::min(ChunkPixels, (N - i) & ~size_t{15});
    // Blocks with nothing to draw are not looked up.
    size_t Run = 0;
    for (size_t j = 0; j <= Chunk; j += 16) {
      if (j < Chunk && !AllEqual(Load(A + i + j), Zero)) continue;
      if (j > Run) LookUp(Colors + 3 * Run, I + i + Run, j - Run);
      Run = j + 16;
    }
    for (size_t j = 0; j < Chunk; j += 16, D += 48) {
      const __m128i L = Load(A + i + j);
      if (AllEqual(L, Zero)) continue;
      if (Full && AllEqual(L, Ones)) {
        std::memcpy(D, Colors + 3 * j, 48);
        continue;
      }
      const TBlockWeights C = Words(Colors + 3 * j);
      const TBlockWeights E = SpreadBlock(L);
      ForWords(D, [&](__m128i X, int g) { return MixWords65536<Full>(X, C.W[g], E.W[g], Q); });
    }
    i += Chunk;
  }
  Scalar::AlphaColor(D, I + i, A + i, N - i, Palette, Power);
}

void AlphaColorSse2(uint8_t* D, const uint8_t* I, const uint8_t* A, size_t N,
                    const uint8_t* Palette, uint8_t Power) {
  if (Power == 0) return;
  if (Power == 255)
    AlphaColorLoop<true>(D, I, A, N, Palette, Power);
  else
    AlphaColorLoop<false>(D, I, A, N, Palette, Power);
}

} // namespace

const TBlendRows* Sse2Rows() {
  static const TBlendRows Rows{"sse2",         ShadeBytesSse2, WhiteAlphaSse2,
                               ColorAlphaSse2, ColorSse2,      AlphaColorSse2};
  return &Rows;
}

} // namespace Channels::Blend

#else

namespace Channels::Blend {
const TBlendRows* Sse2Rows() {
  return nullptr;
}
} // namespace Channels::Blend

#endif
