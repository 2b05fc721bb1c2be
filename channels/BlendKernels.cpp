/*
 * Blends rows of 3-byte pixels one component at a time, looks palette colours up for the vector
 * kernels, and picks which table of row functions blending runs through. A call to Rows takes the
 * path from ActivePath, which is the override if one is set and otherwise a default settled on
 * first use, and turns it into a table through RowsFor. The override is one process-wide atomic,
 * so setting it affects all threads.
 */
#include "channels/BlendKernels.h"

#include "channels/BlendFormulas.h"
#include "platform/classes/SysUtils.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Channels::Blend {

namespace Scalar {

void ShadeBytes(uint8_t* P, size_t N, uint8_t Level) {
  for (size_t i = 0; i < N; ++i) P[i] = Shade(P[i], Level);
}

void WhiteAlpha(uint8_t* D, const uint8_t* V, size_t N) {
  for (size_t i = 0; i < N; ++i, D += 3) {
    const uint8_t v = V[i];
    // Shade at 127 would still darken: 255 becomes 255 * 127 >> 7 = 253. Level 128 needs no such
    // test, since its formula adds 0.
    if (v == 127) continue;
    D[0] = Shade(D[0], v);
    D[1] = Shade(D[1], v);
    D[2] = Shade(D[2], v);
  }
}

void ColorAlpha(uint8_t* D, const uint8_t* V, size_t N, const uint8_t* BGR, uint8_t Power) {
  for (size_t i = 0; i < N; ++i, D += 3) {
    const uint8_t v = V[i];
    // The formula's top weight is 255 * 255 = 65025 of 65536, which would put 255 over 0 at 253,
    // so full strength copies the colour instead.
    if (v == 255 && Power == 255) {
      std::memcpy(D, BGR, 3);
      continue;
    }
    D[0] = Mix65536(BGR[0], D[0], v, Power);
    D[1] = Mix65536(BGR[1], D[1], v, Power);
    D[2] = Mix65536(BGR[2], D[2], v, Power);
  }
}

void Color(uint8_t* D, const uint8_t* I, size_t N, const uint8_t* Palette, uint8_t Power) {
  for (size_t i = 0; i < N; ++i, D += 3) {
    const uint8_t* C = Palette + 4 * I[i];
    D[0] = Mix256(C[0], D[0], Power);
    D[1] = Mix256(C[1], D[1], Power);
    D[2] = Mix256(C[2], D[2], Power);
  }
}

void AlphaColor(uint8_t* D, const uint8_t* I, const uint8_t* A, size_t N, const uint8_t* Palette,
                uint8_t Power) {
  for (size_t i = 0; i < N; ++i, D += 3) {
    const uint8_t* C = Palette + 4 * I[i];
    const uint8_t a = A[i];
    if (a == 255 && Power == 255) {
      std::memcpy(D, C, 3);
      continue;
    }
    D[0] = Mix65536(C[0], D[0], a, Power);
    D[1] = Mix65536(C[1], D[1], a, Power);
    D[2] = Mix65536(C[2], D[2], a, Power);
  }
}

} // namespace Scalar

// Keeps the palette pointer, so the palette must outlive the lookup. Below 128 pixels FClean stays
// uninitialised and lookups read FPalette.
TPaletteLookup::TPaletteLookup(const uint8_t* Palette, size_t RowPixels)
    : FPalette(Palette), FWoven(RowPixels >= 128) {
  if (!FWoven) return;
  for (int e = 0; e < 256; ++e) {
    uint32_t V;
    std::memcpy(&V, Palette + 4 * e, 4);
    // Weave8 ORs neighbouring entries together 24 bits apart; a nonzero fourth byte would leak
    // into the next pixel's blue.
    V &= 0x00FFFFFFu; // little-endian, as every processor these kernels run on
    std::memcpy(FClean + 4 * e, &V, 4);
  }
}

void TPaletteLookup::operator()(uint8_t* Out, const uint8_t* I, size_t N) const {
  size_t i = 0;
  if (FWoven) {
    for (; i + 8 <= N; i += 8, Out += 24) Weave8(Out, I + i);
  } else {
    // Each entry copied as a whole word, whose last byte the next one overwrites; eight
    // at a time, each index loaded on its own: shifting them out of one word made a chain
    // of dependent shifts and measured slower.
    for (; i + 8 <= N; i += 8, Out += 24)
      for (int j = 0; j < 8; ++j) std::memcpy(Out + 3 * j, FPalette + 4 * size_t{I[i + j]}, 4);
  }
  // Ascending order matters, as each copy spills one byte into the next pixel's place; the last
  // spill lands at Out + 3 N, in the spare room the caller provides.
  for (; i < N; ++i, Out += 3) std::memcpy(Out, FPalette + 4 * size_t{I[i]}, 4);
}

const TBlendRows& ScalarRows() {
  static const TBlendRows Rows{"scalar",           Scalar::ShadeBytes, Scalar::WhiteAlpha,
                               Scalar::ColorAlpha, Scalar::Color,      Scalar::AlphaColor};
  return Rows;
}

const TBlendRows* RowsFor(TBlendPath Path) {
  switch (Path) {
  case TBlendPath::Scalar:
    return &ScalarRows();
  case TBlendPath::Sse2:
    return Sse2Rows();
  case TBlendPath::Ssse3:
    return Ssse3Rows();
  case TBlendPath::Avx2:
    return Avx2Rows();
  case TBlendPath::Avx512:
    return Avx512Rows();
  }
  return nullptr;
}

std::vector<TBlendPath> AvailablePaths() {
  std::vector<TBlendPath> Paths;
  for (TBlendPath P : {TBlendPath::Scalar, TBlendPath::Sse2, TBlendPath::Ssse3, TBlendPath::Avx2,
                       TBlendPath::Avx512})
    if (RowsFor(P)) Paths.push_back(P);
  return Paths;
}

namespace {

TBlendPath DefaultPath() {
  // Read once: a blend must not change its bytes halfway through a run because someone
  // touched the environment.
  static const TBlendPath Path = [] {
    const auto Widest = static_cast<TBlendPath>(Platform::WidestVectorForm());
    // Widest first: with a limit of Avx2, Avx512 fails the comparison, and Avx2 is taken if its
    // table exists, else the search moves on to Ssse3.
    for (TBlendPath P : {TBlendPath::Avx512, TBlendPath::Avx2, TBlendPath::Ssse3, TBlendPath::Sse2})
      if (P <= Widest && RowsFor(P)) return P;
    return TBlendPath::Scalar;
  }();
  return Path;
}

// -1 when no override is set, else the TBlendPath value.
std::atomic<int> OverridePath{-1};

} // namespace

TBlendPath ActivePath() {
  const int O = OverridePath.load(std::memory_order_relaxed);
  return O < 0 ? DefaultPath() : static_cast<TBlendPath>(O);
}

const TBlendRows& Rows() {
  // Not null, because both the default and a stored override were checked against RowsFor
  // beforehand.
  return *RowsFor(ActivePath());
}

void SetBlendPath(std::optional<TBlendPath> Path) {
  // Checked before the store, so a refused path leaves the earlier choice in force.
  if (Path && !RowsFor(*Path)) throw Platform::EInvalidOperation("blend path not available here");
  OverridePath.store(Path ? static_cast<int>(*Path) : -1, std::memory_order_relaxed);
}

TBlendPathOverride::TBlendPathOverride(TBlendPath Path) {
  const int O = OverridePath.load(std::memory_order_relaxed);
  // With no override active FPrevious stays empty, and the destructor then returns to the default.
  // Nested overrides must end in reverse order.
  if (O >= 0) FPrevious = static_cast<TBlendPath>(O);
  SetBlendPath(Path);
}

TBlendPathOverride::~TBlendPathOverride() {
  SetBlendPath(FPrevious);
}

} // namespace Channels::Blend
