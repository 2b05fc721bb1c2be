// The AVX-512 forms (byte-granular BW and VBMI) of the row kernels. What AVX2 cannot do
// well is look a byte up in a 256-entry table: its gathers cost more than the whole
// blend. VBMI's two-table byte permute looks up 64 indexes in 128 entries at once, so
// the palette is taken apart into one 256-byte plane per component and each index costs
// a few instructions. The same permutes spread levels over their pixel's components
// (one instruction where AVX2 needs five) and weave the planes back into blue, green,
// red, which makes the solid colour rows faster too. The arithmetic is the one at the
// top of BlendAvx2.cpp, on 64-byte registers; runs shorter than a block go to the AVX2
// rows.

#include "channels/BlendKernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

// GCC 12 reads the deliberately undefined pass-through operand inside the byte-permute
// intrinsics as uninitialised; the operand is never observed.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#define QUOREL_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace Channels::Blend {

namespace {

QUOREL_AVX512 inline __m512i Load(const uint8_t* P) {
  return _mm512_loadu_si512(P);
}
QUOREL_AVX512 inline void Store(uint8_t* P, __m512i V) {
  _mm512_storeu_si512(P, V);
}

// Index vectors, built once: byte j of Spread[k] is the pixel of component byte 64k + j;
// Weave[k] takes blue and green from the two planes, WeaveRed[k] red from the third.
struct TTables {
  alignas(64) uint8_t Spread[3][64];
  alignas(64) uint8_t Weave[3][64];
  uint64_t RedBytes[3];
  alignas(64) uint8_t Plane[3][64];     // byte 4 (j mod 32) + c of two palette registers
  alignas(64) uint8_t Component[3][64]; // (64 k + j) mod 3: blue, green, red repeated
};

const TTables& Tables() {
  static const TTables T = [] {
    TTables R{};
    for (int k = 0; k < 3; ++k) {
      R.RedBytes[k] = 0;
      for (int j = 0; j < 64; ++j) {
        const int g = 64 * k + j, Pixel = g / 3, Comp = g % 3;
        R.Spread[k][j] = static_cast<uint8_t>(Pixel);
        R.Component[k][j] = static_cast<uint8_t>(Comp);
        R.Weave[k][j] = static_cast<uint8_t>(Comp == 1 ? 64 + Pixel : Pixel);
        if (Comp == 2) R.RedBytes[k] |= uint64_t{1} << j;
      }
    }
    for (int c = 0; c < 3; ++c)
      for (int j = 0; j < 64; ++j) R.Plane[c][j] = static_cast<uint8_t>(4 * (j % 32) + c);
    return R;
  }();
  return T;
}

// The pixels whose components lie in each 64-byte third of a 192-byte block (the pixels
// at the seams belong to two thirds); a third that is all clear or all solid needs no
// arithmetic.
inline constexpr uint64_t Thirds[3] = {0x00000000003FFFFFull, 0x000007FFFFE00000ull,
                                       0xFFFFFC0000000000ull};

// The palette as three planes (blue, green, red) of four registers of 64 entries.
struct TPlanes {
  __m512i P[3][4];
};

QUOREL_AVX512 inline TPlanes Planes(const uint8_t* Palette) {
  const TTables& T = Tables();
  TPlanes R;
  for (int c = 0; c < 3; ++c) {
    const __m512i Pick = Load(T.Plane[c]);
    for (int m = 0; m < 4; ++m) {
      const uint8_t* Q = Palette + 256 * m;
      const __m512i Lo = _mm512_permutex2var_epi8(Load(Q), Pick, Load(Q + 64));
      const __m512i Hi = _mm512_permutex2var_epi8(Load(Q + 128), Pick, Load(Q + 192));
      R.P[c][m] = _mm512_mask_blend_epi8(0xFFFFFFFF00000000ULL, Lo, Hi);
    }
  }
  return R;
}

QUOREL_AVX512 inline __m512i Lookup(const __m512i (&T)[4], __m512i Idx, __mmask64 High) {
  return _mm512_mask_blend_epi8(High, _mm512_permutex2var_epi8(T[0], Idx, T[1]),
                                _mm512_permutex2var_epi8(T[2], Idx, T[3]));
}

// The palette colours of 64 indexes as 192 bytes of blue, green, red.
struct TColors {
  __m512i C[3];
};

QUOREL_AVX512 inline TColors Colors(const TPlanes& P, const uint8_t* I) {
  const TTables& T = Tables();
  const __m512i Idx = Load(I);
  const __mmask64 High = _mm512_movepi8_mask(Idx);
  const __m512i B = Lookup(P.P[0], Idx, High), G = Lookup(P.P[1], Idx, High),
                R = Lookup(P.P[2], Idx, High);
  TColors Out;
  for (int k = 0; k < 3; ++k)
    Out.C[k] = _mm512_mask_permutexvar_epi8(_mm512_permutex2var_epi8(B, Load(T.Weave[k]), G),
                                            T.RedBytes[k], Load(T.Spread[k]), R);
  return Out;
}

QUOREL_AVX512 inline __m512i SpreadLevels(__m512i L, int k) {
  return _mm512_permutexvar_epi8(Load(Tables().Spread[k]), L);
}

QUOREL_AVX512 inline __m512i MixWords65536(__m512i D, __m512i C, __m512i A, __m512i Q) {
  const __m512i W = _mm512_mullo_epi16(A, Q);
  const __mmask32 FromC = _mm512_movepi16_mask(W);
  return _mm512_add_epi16(_mm512_mask_blend_epi16(FromC, D, C),
                          _mm512_mulhi_epi16(_mm512_sub_epi16(C, D), W));
}

// Full: Power is 255, and a level of 255 takes C outright.
template <bool Full>
QUOREL_AVX512 inline __m512i Mix65536Bytes(__m512i D, __m512i C, __m512i A, __m512i Q) {
  const __m512i Z = _mm512_setzero_si512();
  const __m512i R =
      _mm512_packus_epi16(MixWords65536(_mm512_unpacklo_epi8(D, Z), _mm512_unpacklo_epi8(C, Z),
                                        _mm512_unpacklo_epi8(A, Z), Q),
                          MixWords65536(_mm512_unpackhi_epi8(D, Z), _mm512_unpackhi_epi8(C, Z),
                                        _mm512_unpackhi_epi8(A, Z), Q));
  if constexpr (Full)
    return _mm512_mask_blend_epi8(_mm512_cmpeq_epi8_mask(A, _mm512_set1_epi8(-1)), R, C);
  return R;
}

QUOREL_AVX512 inline __m512i Mix256Bytes(__m512i D, __m512i C, __m512i W, bool FromC) {
  const __m512i Z = _mm512_setzero_si512();
  const __m512i DL = _mm512_unpacklo_epi8(D, Z), DH = _mm512_unpackhi_epi8(D, Z);
  const __m512i CL = _mm512_unpacklo_epi8(C, Z), CH = _mm512_unpackhi_epi8(C, Z);
  return _mm512_packus_epi16(
      _mm512_add_epi16(FromC ? CL : DL, _mm512_mulhi_epi16(_mm512_sub_epi16(CL, DL), W)),
      _mm512_add_epi16(FromC ? CH : DH, _mm512_mulhi_epi16(_mm512_sub_epi16(CH, DH), W)));
}

template <bool Full>
QUOREL_AVX512 void ColorAlphaLoop(uint8_t* D, const uint8_t* V, size_t N, const uint8_t* BGR,
                                  uint8_t Power) {
  size_t i = 0;
  if (N >= 64) {
    const TTables& T = Tables();
    const __m512i Each = _mm512_set1_epi32(BGR[0] | BGR[1] << 8 | BGR[2] << 16);
    __m512i C[3];
    for (int k = 0; k < 3; ++k) C[k] = _mm512_permutexvar_epi8(Load(T.Component[k]), Each);
    const __m512i Q = _mm512_set1_epi16(Power);
    for (; i + 64 <= N; i += 64, D += 192) {
      const __m512i L = Load(V + i);
      const __mmask64 Clear = _mm512_testn_epi8_mask(L, L);
      if (Clear == ~__mmask64{0}) continue;
      const __mmask64 Solid = Full ? _mm512_cmpeq_epi8_mask(L, _mm512_set1_epi8(-1)) : 0;
      for (int k = 0; k < 3; ++k) {
        const uint64_t Third = Thirds[k];
        if ((Clear & Third) == Third) continue;
        if (Full && (Solid & Third) == Third)
          Store(D + 64 * k, C[k]);
        else
          Store(D + 64 * k, Mix65536Bytes<Full>(Load(D + 64 * k), C[k], SpreadLevels(L, k), Q));
      }
    }
  }
  Avx2Rows()->ColorAlpha(D, V + i, N - i, BGR, Power);
}

QUOREL_AVX512 void ColorAlpha512(uint8_t* D, const uint8_t* V, size_t N, const uint8_t* BGR,
                                 uint8_t Power) {
  if (Power == 0) return;
  if (Power == 255)
    ColorAlphaLoop<true>(D, V, N, BGR, Power);
  else
    ColorAlphaLoop<false>(D, V, N, BGR, Power);
}

QUOREL_AVX512 void Color512(uint8_t* D, const uint8_t* I, size_t N, const uint8_t* Palette,
                            uint8_t Power) {
  if (Power == 0) return;
  size_t i = 0;
  if (N >= 64) {
    const TPlanes P = Planes(Palette);
    const __m512i W = _mm512_set1_epi16(static_cast<short>(Power << 8));
    const bool FromC = Power >= 128;
    for (; i + 64 <= N; i += 64, D += 192) {
      const TColors C = Colors(P, I + i);
      for (int k = 0; k < 3; ++k)
        Store(D + 64 * k, Mix256Bytes(Load(D + 64 * k), C.C[k], W, FromC));
    }
  }
  Avx2Rows()->Color(D, I + i, N - i, Palette, Power);
}

template <bool Full>
QUOREL_AVX512 void AlphaColorLoop(uint8_t* D, const uint8_t* I, const uint8_t* A, size_t N,
                                  const uint8_t* Palette, uint8_t Power) {
  size_t i = 0;
  if (N >= 64) {
    const TPlanes P = Planes(Palette);
    const __m512i Q = _mm512_set1_epi16(Power);
    for (; i + 64 <= N; i += 64, D += 192) {
      const __m512i L = Load(A + i);
      const __mmask64 Clear = _mm512_testn_epi8_mask(L, L);
      if (Clear == ~__mmask64{0}) continue;
      const TColors C = Colors(P, I + i);
      const __mmask64 Solid = Full ? _mm512_cmpeq_epi8_mask(L, _mm512_set1_epi8(-1)) : 0;
      for (int k = 0; k < 3; ++k) {
        const uint64_t T = Thirds[k];
        if ((Clear & T) == T) continue;
        if (Full && (Solid & T) == T)
          Store(D + 64 * k, C.C[k]);
        else
          Store(D + 64 * k, Mix65536Bytes<Full>(Load(D + 64 * k), C.C[k], SpreadLevels(L, k), Q));
      }
    }
  }
  Avx2Rows()->AlphaColor(D, I + i, A + i, N - i, Palette, Power);
}

QUOREL_AVX512 void AlphaColor512(uint8_t* D, const uint8_t* I, const uint8_t* A, size_t N,
                                 const uint8_t* Palette, uint8_t Power) {
  if (Power == 0) return;
  if (Power == 255)
    AlphaColorLoop<true>(D, I, A, N, Palette, Power);
  else
    AlphaColorLoop<false>(D, I, A, N, Palette, Power);
}

bool Supported() {
  return Avx2Rows() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi");
}

} // namespace

const TBlendRows* Avx512Rows() {
  static const bool Ok = Supported();
  if (!Ok) return nullptr;
  // Shading at one level is bound by memory already, and the luminosity rows lose more
  // at a mask's edges to the coarser blocks than the wider registers win back: those two
  // stay AVX2.
  static const TBlendRows* const Avx2 = Avx2Rows();
  static const TBlendRows Rows{"avx512",      Avx2->ShadeBytes, Avx2->WhiteAlpha,
                               ColorAlpha512, Color512,         AlphaColor512};
  return &Rows;
}

} // namespace Channels::Blend

#else

namespace Channels::Blend {
const TBlendRows* Avx512Rows() {
  return nullptr;
}
} // namespace Channels::Blend

#endif
