// The AVX2 forms of the row kernels. Only the functions marked QUOREL_AVX2 use the wider
// instructions, so nothing in this file runs them on a processor without them, and no
// shared inline code is compiled for AVX2 behind the back of the other files.
//
// The arithmetic, per component, is the formulas' with the divisions folded into the
// signed high-half multiply:
//   Mix65536:  D + floor((C - D) * W / 65536), W = A * Q. The multiply reads W >= 32768
//              as W - 65536, which takes C - D off the result; starting from C instead
//              of D for those lanes puts it back. Where A = Q = 255 the result is C
//              itself: selected afterwards, or (W = 65536) a zero multiplier from C.
//   Mix256:    C K + D (256 - K) by pmaddubsw on bytes paired and made signed (below).
//   Shade:     on bytes: below 128 (P * V) >> 7; from 128 on, P + ((255 - P) * (V - 128)) >> 7
//              where 255 - P is P xor 255; the products of even and odd bytes are formed
//              apart by pmaddubsw, so no unpacking is needed.

#include "channels/BlendKernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include <algorithm>
#include <cstdint>
#include <immintrin.h>

#define QUOREL_AVX2 __attribute__((target("avx2")))

namespace Channels::Blend {

namespace {

QUOREL_AVX2 inline __m256i Load(const uint8_t* P) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P));
}
QUOREL_AVX2 inline void Store(uint8_t* P, __m256i V) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(P), V);
}

// Shade of every byte of P at its own level in V.
QUOREL_AVX2 inline __m256i ShadeLevels(__m256i P, __m256i V) {
  const __m256i Upper = _mm256_cmpgt_epi8(_mm256_setzero_si256(), V); // V >= 128
  const __m256i Mul = _mm256_xor_si256(P, Upper);
  const __m256i Even = _mm256_maddubs_epi16(Mul, _mm256_and_si256(V, _mm256_set1_epi16(0x007F)));
  const __m256i Odd = _mm256_maddubs_epi16(Mul, _mm256_and_si256(V, _mm256_set1_epi16(0x7F00)));
  // The even bytes' shifted products in the low byte of each word, the odd ones' in the
  // high byte: a byte select, on the multiplier ports, rather than a mask and an or.
  const __m256i Delta = _mm256_blendv_epi8(_mm256_srli_epi16(Even, 7), _mm256_slli_epi16(Odd, 1),
                                           _mm256_set1_epi16(static_cast<short>(0xFF00)));
  return _mm256_add_epi8(_mm256_and_si256(P, Upper), Delta);
}

// The 32 levels at V spread over the 96 component bytes of 32 pixels.
struct TSpread {
  __m256i E0, E1, E2;
};

QUOREL_AVX2 inline TSpread Spread(__m256i L) {
  // Lane patterns: the first pixel of each 16-byte lane of the 96 bytes is 0, 5, 10, 16,
  // 21, 26, entered at component 0, 1, 2, 0, 1, 2.
  const __m256i P0 = _mm256_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, //
                                      5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
  const __m256i P1 = _mm256_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15,
                                      15, //
                                      0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
  const __m256i P2 =
      _mm256_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, //
                       10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
  const __m256i Low = _mm256_permute2x128_si256(L, L, 0x00);
  const __m256i High = _mm256_permute2x128_si256(L, L, 0x11);
  return {_mm256_shuffle_epi8(Low, P0), _mm256_shuffle_epi8(L, P1), _mm256_shuffle_epi8(High, P2)};
}

// Power as words. The multiplies by it stay multiplies: for Power 255 the compiler would
// make each a shift and a subtraction, on the two ports that the shuffles and shifts keep
// busy already, while the multiplier ports have room.
QUOREL_AVX2 inline __m256i PowerWords(uint8_t Power) {
  __m256i Q = _mm256_set1_epi16(Power);
  __asm__("" : "+x"(Q));
  return Q;
}

// One half (16 components as words) of the Mix65536 step. Full: Power is 255.
QUOREL_AVX2 inline __m256i MixWords65536(__m256i D, __m256i C, __m256i A, __m256i Q) {
  const __m256i W = _mm256_mullo_epi16(A, Q);
  const __m256i FromC = _mm256_cmpgt_epi16(_mm256_setzero_si256(), W);
  const __m256i Hi = _mm256_mulhi_epi16(_mm256_sub_epi16(C, D), W);
  return _mm256_add_epi16(_mm256_blendv_epi8(D, C, FromC), Hi);
}

// 32 colour bytes and, for a colour that stays the same over many blocks, their words
// unpacked once (Lo, Hi); Unpacked is false where they are to be made as needed.
struct TColorBytes {
  __m256i Bytes, Lo, Hi;
  bool Unpacked;
};

QUOREL_AVX2 inline TColorBytes Unpacked(__m256i C) {
  const __m256i Z = _mm256_setzero_si256();
  return {C, _mm256_unpacklo_epi8(C, Z), _mm256_unpackhi_epi8(C, Z), true};
}

// Full: Power is 255, so a level of 255 takes C outright; that is one byte select after
// the arithmetic rather than a word select in each half.
template <bool Full>
QUOREL_AVX2 inline __m256i Mix65536Bytes(__m256i D, const TColorBytes& C, __m256i A, __m256i Q) {
  const __m256i Z = _mm256_setzero_si256();
  const __m256i CL = C.Unpacked ? C.Lo : _mm256_unpacklo_epi8(C.Bytes, Z);
  const __m256i CH = C.Unpacked ? C.Hi : _mm256_unpackhi_epi8(C.Bytes, Z);
  const __m256i Lo = MixWords65536(_mm256_unpacklo_epi8(D, Z), CL, _mm256_unpacklo_epi8(A, Z), Q);
  const __m256i Hi = MixWords65536(_mm256_unpackhi_epi8(D, Z), CH, _mm256_unpackhi_epi8(A, Z), Q);
  const __m256i R = _mm256_packus_epi16(Lo, Hi);
  if constexpr (Full)
    return _mm256_blendv_epi8(R, C.Bytes, _mm256_cmpeq_epi8(A, _mm256_set1_epi8(-1)));
  return R;
}

// Bit i set where the level of pixel i of a block equals Value.
QUOREL_AVX2 inline uint32_t Where(__m256i L, __m256i Value) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(L, Value)));
}

// The pixels whose components lie in each 32-byte third of a 96-byte block (the pixels
// at the seams belong to two thirds). A mask's edge blocks are mostly clear or solid in
// some third, and such a third needs no arithmetic.
inline constexpr uint32_t Thirds[3] = {0x000007FFu, 0x003FFC00u, 0xFFE00000u};

// A block of 32 pixels with levels L, not all of them 0 (Clear has a bit for each that
// is): the colours C over D. Full: Power is 255, so a level of 255 copies its colour.
template <bool Full>
QUOREL_AVX2 inline void MixBlock(uint8_t* D, __m256i L, uint32_t Clear, const TColorBytes (&C)[3],
                                 __m256i Q) {
  const uint32_t Solid = Full ? Where(L, _mm256_set1_epi8(-1)) : 0;
  if (Full && Solid == ~0u) {
    for (int k = 0; k < 3; ++k) Store(D + 32 * k, C[k].Bytes);
    return;
  }
  const TSpread S = Spread(L);
  const __m256i E[3] = {S.E0, S.E1, S.E2};
  // Mostly no third is all clear or all solid, which one test of both together says.
  const uint32_t Flat = Clear | Solid;
  if ((Flat & Thirds[0]) != Thirds[0] && (Flat & Thirds[1]) != Thirds[1] &&
      (Flat & Thirds[2]) != Thirds[2]) {
    for (int k = 0; k < 3; ++k)
      Store(D + 32 * k, Mix65536Bytes<Full>(Load(D + 32 * k), C[k], E[k], Q));
    return;
  }
  for (int k = 0; k < 3; ++k) {
    if ((Clear & Thirds[k]) == Thirds[k]) continue;
    if (Full && (Solid & Thirds[k]) == Thirds[k])
      Store(D + 32 * k, C[k].Bytes);
    else
      Store(D + 32 * k, Mix65536Bytes<Full>(Load(D + 32 * k), C[k], E[k], Q));
  }
}

// Mix256 with one weight K for all, 1 to 255: the colour and pixel bytes paired and taken
// 128 down into signed bytes, so that one pmaddubsw by the bytes (K, 256 - K) forms
// C K + D (256 - K) - 32768, whose shift by 8 is the result less 128. It takes 3 shuffles
// where unpacking both to words took 5, and measured 3 % faster.
QUOREL_AVX2 inline __m256i Mix256Bytes(__m256i D, __m256i C, __m256i Weights) {
  const __m256i Bias = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i CS = _mm256_xor_si256(C, Bias), DS = _mm256_xor_si256(D, Bias);
  const __m256i Lo = _mm256_maddubs_epi16(Weights, _mm256_unpacklo_epi8(CS, DS));
  const __m256i Hi = _mm256_maddubs_epi16(Weights, _mm256_unpackhi_epi8(CS, DS));
  return _mm256_xor_si256(_mm256_packs_epi16(_mm256_srai_epi16(Lo, 8), _mm256_srai_epi16(Hi, 8)),
                          Bias);
}

// Palette colours are looked up LookAhead blocks ahead of the arithmetic, into a ring of
// RingSlots blocks: the vector loads then find them in the cache rather than waiting on
// the stores still being written, which a lookup of the block itself did, and the
// lookups (integer units) run beside the blends of the blocks before them (vector
// units). Looking a chunk of 256 pixels up before blending it kept the two apart and
// measured 5 - 9 % slower.
constexpr size_t LookAhead = 2, RingSlots = 4;

// Shade at one level K (the level without its top bit) for a whole run; Light for levels
// above 128, which shade 255 - P and add, where the dark side keeps the products alone.
// The factors are made once a run.
struct TUniformShade {
  __m256i KEven, KOdd;
};

QUOREL_AVX2 inline TUniformShade UniformShade(uint8_t Level) {
  const uint8_t K = Level & 0x7F;
  return {_mm256_set1_epi16(K), _mm256_set1_epi16(static_cast<short>(K << 8))};
}

template <bool Light> QUOREL_AVX2 inline __m256i ShadeAt(__m256i X, const TUniformShade& S) {
  const __m256i Mul = Light ? _mm256_xor_si256(X, _mm256_set1_epi8(-1)) : X;
  const __m256i Even = _mm256_maddubs_epi16(Mul, S.KEven);
  const __m256i Odd = _mm256_maddubs_epi16(Mul, S.KOdd);
  const __m256i Delta = _mm256_blendv_epi8(_mm256_srli_epi16(Even, 7), _mm256_slli_epi16(Odd, 1),
                                           _mm256_set1_epi16(static_cast<short>(0xFF00)));
  return Light ? _mm256_add_epi8(X, Delta) : Delta;
}

template <bool Light> QUOREL_AVX2 void ShadeRun(uint8_t* P, size_t N, uint8_t Level) {
  if (N < 32) return Scalar::ShadeBytes(P, N, Level);
  const TUniformShade S = UniformShade(Level);
  // The first and last 32 bytes are shaded from their first values before the run changes
  // any of them and stored last, so the run needs no scalar head or tail, and the blocks
  // between start on a 32-byte boundary: loads and stores across one measured a quarter
  // slower, and a frame's centre rows start three bytes into a row. The bytes they share
  // with the blocks come out the same either way.
  const __m256i First = ShadeAt<Light>(Load(P), S);
  const __m256i Last = ShadeAt<Light>(Load(P + N - 32), S);
  uint8_t* const End = P + N;
  uint8_t* Q = P + 32 - (reinterpret_cast<uintptr_t>(P) & 31);
  for (; End - Q >= 128; Q += 128) {
    const __m256i A = Load(Q), B = Load(Q + 32), C = Load(Q + 64), D = Load(Q + 96);
    Store(Q, ShadeAt<Light>(A, S));
    Store(Q + 32, ShadeAt<Light>(B, S));
    Store(Q + 64, ShadeAt<Light>(C, S));
    Store(Q + 96, ShadeAt<Light>(D, S));
  }
  for (; End - Q >= 32; Q += 32) Store(Q, ShadeAt<Light>(Load(Q), S));
  Store(P, First);
  Store(End - 32, Last);
}

QUOREL_AVX2 void ShadeBytesAvx2(uint8_t* P, size_t N, uint8_t Level) {
  if (Level == 128) return; // neutral
  if (Level > 128)
    ShadeRun<true>(P, N, Level);
  else
    ShadeRun<false>(P, N, Level);
}

QUOREL_AVX2 void WhiteAlphaAvx2(uint8_t* D, const uint8_t* V, size_t N) {
  const __m256i L127 = _mm256_set1_epi8(127);
  const __m256i L128 = _mm256_set1_epi8(static_cast<char>(128));
  const TUniformShade Lightest = UniformShade(255);
  size_t i = 0;
  for (; i + 32 <= N; i += 32, D += 96) {
    __m256i L = Load(V + i);
    // Level 127 leaves the pixel as it is, which is what level 128 does by the formula.
    L = _mm256_sub_epi8(L, _mm256_cmpeq_epi8(L, L127));
    const uint32_t Neutral = Where(L, L128);
    if (Neutral == ~0u) continue;
    // Thirds of a block at the rim of a neutral area are often neutral, level 0 makes
    // black whatever was there, and a third all at 255 needs no levels spread.
    const uint32_t Black = Where(L, _mm256_setzero_si256());
    const uint32_t Bright = Where(L, _mm256_set1_epi8(-1));
    if (Black == ~0u || Bright == ~0u) {
      for (int k = 0; k < 3; ++k)
        Store(D + 32 * k,
              Black == ~0u ? _mm256_setzero_si256() : ShadeAt<true>(Load(D + 32 * k), Lightest));
      continue;
    }
    const TSpread S = Spread(L);
    const __m256i E[3] = {S.E0, S.E1, S.E2};
    // Mostly no third is all of one kind, and one test of all three kinds together says
    // so: the thirds are then shaded without a test each.
    const uint32_t Flat = Neutral | Black | Bright;
    if ((Flat & Thirds[0]) != Thirds[0] && (Flat & Thirds[1]) != Thirds[1] &&
        (Flat & Thirds[2]) != Thirds[2]) {
      for (int k = 0; k < 3; ++k) Store(D + 32 * k, ShadeLevels(Load(D + 32 * k), E[k]));
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      const uint32_t T = Thirds[k];
      if ((Neutral & T) == T) continue;
      if ((Black & T) == T)
        Store(D + 32 * k, _mm256_setzero_si256());
      else if ((Bright & T) == T)
        Store(D + 32 * k, ShadeAt<true>(Load(D + 32 * k), Lightest));
      else
        Store(D + 32 * k, ShadeLevels(Load(D + 32 * k), E[k]));
    }
  }
  Scalar::WhiteAlpha(D, V + i, N - i);
}

// Third K of 96 bytes of blue, green, red repeated: made once per row, in a few
// instructions, since short rows make this a visible part of their cost.
QUOREL_AVX2 inline __m256i Repeated(const uint8_t* BGR, int K) {
  const __m256i Each = _mm256_set1_epi32(BGR[0] | BGR[1] << 8 | BGR[2] << 16);
  // Byte j of third K is component (32 K + j) mod 3: third 1 starts at red, third 2 at
  // green.
  const __m256i Phase0 = _mm256_setr_epi8(0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, //
                                          1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1);
  const __m256i Phase1 = _mm256_setr_epi8(2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, //
                                          0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0);
  const __m256i Phase2 = _mm256_setr_epi8(1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, //
                                          2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2);
  return _mm256_shuffle_epi8(Each, K == 0 ? Phase0 : K == 1 ? Phase1 : Phase2);
}

template <bool Full>
QUOREL_AVX2 void ColorAlphaLoop(uint8_t* D, const uint8_t* V, size_t N, const uint8_t* BGR,
                                uint8_t Power) {
  const TColorBytes C[3] = {Unpacked(Repeated(BGR, 0)), Unpacked(Repeated(BGR, 1)),
                            Unpacked(Repeated(BGR, 2))};
  const __m256i Q = PowerWords(Power);
  size_t i = 0;
  for (; i + 32 <= N; i += 32, D += 96) {
    const __m256i L = Load(V + i);
    const uint32_t Clear = Where(L, _mm256_setzero_si256());
    if (Clear != ~0u) MixBlock<Full>(D, L, Clear, C, Q);
  }
  Scalar::ColorAlpha(D, V + i, N - i, BGR, Power);
}

QUOREL_AVX2 void ColorAlphaAvx2(uint8_t* D, const uint8_t* V, size_t N, const uint8_t* BGR,
                                uint8_t Power) {
  if (Power == 0) return; // weight 0 everywhere
  if (Power == 255)
    ColorAlphaLoop<true>(D, V, N, BGR, Power);
  else
    ColorAlphaLoop<false>(D, V, N, BGR, Power);
}

QUOREL_AVX2 void ColorAvx2(uint8_t* D, const uint8_t* I, size_t N, const uint8_t* Palette,
                           uint8_t Power) {
  if (Power == 0) return;
  const __m256i W = _mm256_set1_epi16(static_cast<short>(Power | (256 - Power) << 8));
  const TPaletteLookup LookUp(Palette, N);
  const size_t Blocks = N / 32;
  alignas(32) uint8_t Ring[RingSlots][128];
  for (size_t b = 0; b < std::min(LookAhead, Blocks); ++b)
    LookUp.Block32(Ring[b % RingSlots], I + 32 * b);
  for (size_t b = 0; b < Blocks; ++b, D += 96) {
    if (b + LookAhead < Blocks)
      LookUp.Block32(Ring[(b + LookAhead) % RingSlots], I + 32 * (b + LookAhead));
    const uint8_t* C = Ring[b % RingSlots];
    Store(D, Mix256Bytes(Load(D), Load(C), W));
    Store(D + 32, Mix256Bytes(Load(D + 32), Load(C + 32), W));
    Store(D + 64, Mix256Bytes(Load(D + 64), Load(C + 64), W));
  }
  const size_t i = 32 * Blocks;
  Scalar::Color(D, I + i, N - i, Palette, Power);
}

QUOREL_AVX2 inline void PrepareBlock(const TPaletteLookup& LookUp, uint8_t (*Ring)[128],
                                     uint32_t* Clear, size_t b, const uint8_t* I,
                                     const uint8_t* A) {
  const uint32_t C = Where(Load(A + 32 * b), _mm256_setzero_si256());
  Clear[b % RingSlots] = C;
  if (C != ~0u) LookUp.Block32(Ring[b % RingSlots], I + 32 * b);
}

template <bool Full>
QUOREL_AVX2 void AlphaColorLoop(uint8_t* D, const uint8_t* I, const uint8_t* A, size_t N,
                                const uint8_t* Palette, uint8_t Power) {
  const __m256i Q = PowerWords(Power);
  const TPaletteLookup LookUp(Palette, N);
  const size_t Blocks = N / 32;
  alignas(32) uint8_t Ring[RingSlots][128];
  uint32_t Clear[RingSlots];
  // Only the blocks with something to draw are looked up: a realistic mask leaves most
  // blocks of a glyph's surroundings clear.
  for (size_t b = 0; b < std::min(LookAhead, Blocks); ++b)
    PrepareBlock(LookUp, Ring, Clear, b, I, A);
  for (size_t b = 0; b < Blocks; ++b, D += 96) {
    if (b + LookAhead < Blocks) PrepareBlock(LookUp, Ring, Clear, b + LookAhead, I, A);
    const uint32_t C = Clear[b % RingSlots];
    if (C == ~0u) continue;
    const uint8_t* Col = Ring[b % RingSlots];
    const TColorBytes Colors[3] = {{Load(Col), {}, {}, false},
                                   {Load(Col + 32), {}, {}, false},
                                   {Load(Col + 64), {}, {}, false}};
    MixBlock<Full>(D, Load(A + 32 * b), C, Colors, Q);
  }
  const size_t i = 32 * Blocks;
  Scalar::AlphaColor(D, I + i, A + i, N - i, Palette, Power);
}

QUOREL_AVX2 void AlphaColorAvx2(uint8_t* D, const uint8_t* I, const uint8_t* A, size_t N,
                                const uint8_t* Palette, uint8_t Power) {
  if (Power == 0) return;
  if (Power == 255)
    AlphaColorLoop<true>(D, I, A, N, Palette, Power);
  else
    AlphaColorLoop<false>(D, I, A, N, Palette, Power);
}

} // namespace

const TBlendRows* Avx2Rows() {
  static const TBlendRows Rows{"avx2",         ShadeBytesAvx2, WhiteAlphaAvx2,
                               ColorAlphaAvx2, ColorAvx2,      AlphaColorAvx2};
  static const bool Supported = __builtin_cpu_supports("avx2");
  return Supported ? &Rows : nullptr;
}

} // namespace Channels::Blend

#else

namespace Channels::Blend {
const TBlendRows* Avx2Rows() {
  return nullptr;
}
} // namespace Channels::Blend

#endif
