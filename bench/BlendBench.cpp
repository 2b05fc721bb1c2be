// The blending operations at 1920 x 1080 and 256 x 256, on each path the processor runs
// (scalar, SSE2, SSSE3, AVX2, AVX-512), with uniform random levels and with a realistic
// mask (mostly 0 and 255, soft edges), beside memcpy of the same 24-bit surface, an
// in-place pass over it (read and write, the floor of every blend) and pixman's OVER of a
// solid colour through an a8 mask into r8g8b8 and x8r8g8b8. The table gives each median
// as a multiple of the memcpy of its size, and of pixman's 32-bit path for the same mask.

#include "channels/Align.h"
#include "channels/BlendKernels.h"
#include "channels/BlendSurface.h"

#include "bench/BenchTable.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Channels;
using namespace Channels::Blend;
using QuorelBench::Register;

namespace {

int64_t Align4(int64_t N) {
  return (N + 3) & ~int64_t{3};
}

enum class TMask { Random, Realistic };

// One size's worth of inputs, made once and shared by every benchmark of that size.
struct TFixture {
  int32_t W, H;
  std::vector<uint8_t> Surface, Copy;        // 24-bit rows
  std::vector<uint8_t> RandomLevels, Shapes; // 8-bit rows
  std::vector<uint8_t> Indexes;              // 8-bit rows, random palette indexes
  std::vector<uint8_t> Palette;              // 256 BGR0 entries
  std::vector<uint8_t> Frame3x3, Frame3x3Dark;

  TFixture(int32_t AW, int32_t AH) : W(AW), H(AH) {
    std::mt19937 Rng(1234);
    auto Byte = [&] { return static_cast<uint8_t>(Rng() >> 24); };
    Surface.resize(Align4(3 * W) * H);
    for (auto& B : Surface) B = Byte();
    Copy = Surface;
    const int64_t CR = Align4(W);
    RandomLevels.resize(CR * H);
    Indexes.resize(CR * H);
    for (auto& B : RandomLevels) B = Byte();
    for (auto& B : Indexes) B = Byte();
    // Discs on a grid, with a six-pixel ramp at their rims: about half the pixels 255,
    // most of the rest 0, a few percent in between - a mask as a designer draws one.
    Shapes.resize(CR * H);
    const double Cell = std::max(32, std::min(W, H) / 4), Radius = Cell * 0.42;
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x) {
        const double CX = (std::floor(x / Cell) + 0.5) * Cell,
                     CY = (std::floor(y / Cell) + 0.5) * Cell;
        const double D = std::hypot(x - CX, y - CY);
        const double V = std::clamp((Radius - D) / 6.0, 0.0, 1.0);
        Shapes[(H - 1 - y) * CR + x] = static_cast<uint8_t>(std::lround(V * 255));
      }
    Palette.resize(1024);
    for (auto& B : Palette) B = Byte();
    // 3 rows of Align4(3) bytes; the centre, which shades all but the rim, at 160, and
    // at 96 in the frame that takes turns with it, as Luminosity(32) and (-32) do.
    Frame3x3 = {40, 200, 60, 0, 90, 160, 0, 0, 250, 180, 30, 0};
    Frame3x3Dark = Frame3x3;
    Frame3x3Dark[5] = 96;
  }

  TSurfaceBits Bits() { return {Surface.data(), W, H, Align4(3 * W)}; }
  TChannelBits Levels(TMask M) const {
    return {(M == TMask::Random ? RandomLevels : Shapes).data(), W, H, Align4(W)};
  }
  TChannelBits IndexBits() const { return {Indexes.data(), W, H, Align4(W)}; }
};

TFixture& Fixture(int32_t W, int32_t H) {
  static std::map<std::pair<int, int>, std::unique_ptr<TFixture>> All;
  auto& F = All[{W, H}];
  if (!F) F = std::make_unique<TFixture>(W, H);
  return *F;
}

const Platform::TRect Everything{0, 0, INT32_MAX, INT32_MAX};

void Finish(benchmark::State& S, const TFixture& F) {
  S.SetBytesProcessed(S.iterations() * static_cast<int64_t>(F.Surface.size()));
}

// Runs Body with the path forced, so each path is measured on its own.
template <class TBody> auto OnPath(TBlendPath Path, TBody Body) {
  return [Path, Body](benchmark::State& S) {
    TBlendPathOverride Use(Path);
    Body(S);
  };
}

// Reads and writes every byte once, in place, with the widest loads there are: what no
// blend can beat.
#if defined(__x86_64__)
__attribute__((target("avx2"))) void InPlaceAvx2(uint8_t* P, size_t N) {
  const __m256i Flip = _mm256_set1_epi8(0x5A);
  size_t i = 0;
  for (; i + 128 <= N; i += 128)
    for (int k = 0; k < 4; ++k) {
      auto* Q = reinterpret_cast<__m256i*>(P + i + 32 * k);
      _mm256_storeu_si256(Q, _mm256_xor_si256(_mm256_loadu_si256(Q), Flip));
    }
  for (; i < N; ++i) P[i] ^= 0x5A;
}
#endif

void InPlacePass(uint8_t* P, size_t N) {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return InPlaceAvx2(P, N);
#endif
  for (size_t i = 0; i < N; ++i) P[i] ^= 0x5A;
}

void RegisterSize(int32_t W, int32_t H) {
  const std::string Size = std::to_string(W) + "x" + std::to_string(H);
  Register("memcpy/" + Size, [W, H](benchmark::State& S) {
    TFixture& F = Fixture(W, H);
    for (auto _ : S) {
      std::memcpy(F.Copy.data(), F.Surface.data(), F.Surface.size());
      benchmark::ClobberMemory();
    }
    Finish(S, F);
  });
  Register("inplace/" + Size, [W, H](benchmark::State& S) {
    TFixture& F = Fixture(W, H);
    for (auto _ : S) {
      InPlacePass(F.Surface.data(), F.Surface.size());
      benchmark::ClobberMemory();
    }
    Finish(S, F);
  });

  for (TMask M : {TMask::Random, TMask::Realistic}) {
    const std::string Kind = M == TMask::Random ? "random" : "realistic";
    for (pixman_format_code_t Format : {PIXMAN_r8g8b8, PIXMAN_x8r8g8b8}) {
      const std::string Fmt = Format == PIXMAN_r8g8b8 ? "r8g8b8" : "x8r8g8b8";
      Register("pixman_over_a8/" + Kind + "/" + Size + "/" + Fmt, [W, H, M,
                                                                   Format](benchmark::State& S) {
        TFixture& F = Fixture(W, H);
        const int Bpp = Format == PIXMAN_r8g8b8 ? 3 : 4;
        std::vector<uint32_t> Dest(Align4(Bpp * W) * H / 4 + 1);
        std::memset(Dest.data(), 0x55, Dest.size() * 4);
        pixman_image_t* D = pixman_image_create_bits(Format, W, H, Dest.data(), Align4(Bpp * W));
        pixman_image_t* Mask = pixman_image_create_bits(
            PIXMAN_a8, W, H, reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(F.Levels(M).Bits)),
            Align4(W));
        const pixman_color_t Red{0xFFFF, 0x2000, 0x1000, 0xFFFF};
        pixman_image_t* Solid = pixman_image_create_solid_fill(&Red);
        for (auto _ : S) {
          pixman_image_composite32(PIXMAN_OP_OVER, Solid, Mask, D, 0, 0, 0, 0, 0, 0, W, H);
          benchmark::ClobberMemory();
        }
        pixman_image_unref(Solid);
        pixman_image_unref(Mask);
        pixman_image_unref(D);
        Finish(S, F);
      });
    }
  }

  auto Pixman = [Size](const std::string& Kind) {
    return "pixman_over_a8/" + Kind + "/" + Size + "/x8r8g8b8";
  };
  for (TBlendPath Path : AvailablePaths()) {
    const std::string P = RowsFor(Path)->Name;
    for (TMask M : {TMask::Random, TMask::Realistic}) {
      const std::string Kind = M == TMask::Random ? "random" : "realistic";
      Register("ColorAlphaChannel/" + Kind + "/" + Size + "/" + P,
               OnPath(Path,
                      [W, H, M](benchmark::State& S) {
                        TFixture& F = Fixture(W, H);
                        for (auto _ : S)
                          ColorAlpha(F.Bits(), Everything, {0, 0}, {30, 60, 250}, F.Levels(M), 255);
                        Finish(S, F);
                      }),
               {}, Pixman(Kind));
      Register("WhiteAlphaChannel/" + Kind + "/" + Size + "/" + P,
               OnPath(Path,
                      [W, H, M](benchmark::State& S) {
                        TFixture& F = Fixture(W, H);
                        for (auto _ : S) WhiteAlpha(F.Bits(), Everything, {0, 0}, F.Levels(M));
                        Finish(S, F);
                      }),
               {}, Pixman(Kind));
      Register("AlphaColorChannel/" + Kind + "/" + Size + "/" + P,
               OnPath(Path,
                      [W, H, M](benchmark::State& S) {
                        TFixture& F = Fixture(W, H);
                        for (auto _ : S)
                          AlphaColor(F.Bits(), Everything, {0, 0}, F.IndexBits(), F.Palette.data(),
                                     F.Levels(M), 255);
                        Finish(S, F);
                      }),
               {}, Pixman(Kind));
    }
    Register("ColorChannel/random/" + Size + "/" + P,
             OnPath(Path,
                    [W, H](benchmark::State& S) {
                      TFixture& F = Fixture(W, H);
                      for (auto _ : S)
                        Color(F.Bits(), Everything, {0, 0}, F.IndexBits(), F.Palette.data(), 192);
                      Finish(S, F);
                    }),
             {}, Pixman("random"));
    Register("Luminosity/" + Size + "/" + P, OnPath(Path, [W, H](benchmark::State& S) {
               TFixture& F = Fixture(W, H);
               int8_t Delta = 32;
               for (auto _ : S) {
                 ShadeAll(F.Bits(), Delta);
                 Delta = static_cast<int8_t>(-Delta); // keep the surface from saturating
               }
               Finish(S, F);
             }));
    Register("AlphaChannelAlign_aFrame3x3/" + Size + "/" + P,
             OnPath(Path,
                    [W, H](benchmark::State& S) {
                      TFixture& F = Fixture(W, H);
                      const TChannelBits Masks[2] = {{F.Frame3x3.data(), 3, 3, 4},
                                                     {F.Frame3x3Dark.data(), 3, 3, 4}};
                      const Platform::TRect All{0, 0, W, H};
                      int Turn = 0;
                      for (auto _ : S)
                        AlignBlend(F.Bits(), All, All, std::nullopt, Masks[Turn ^= 1], aFrame);
                      Finish(S, F);
                    }),
             // The centre shades all but the rim: it should cost what shading does.
             "Luminosity/" + Size + "/" + P);
  }
}

} // namespace

void QuorelBench::RegisterBlends() {
  RegisterSize(1920, 1080);
  RegisterSize(256, 256);
}
