// The three formulas against their written definitions, and every kernel form against
// the same definitions, over all (or densely swept) byte combinations.

#include "channels/BlendFormulas.h"
#include "channels/BlendKernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Channels;
using namespace Channels::Blend;

namespace {

// The definitions as the documentation states them, with divisions instead of shifts.
int DefShade(int P, int V) {
  if (V <= 127) return P * V / 128;
  if (V == 128) return P;
  return P + (255 - P) * (V - 128) / 128;
}
int DefMix256(int C, int D, int K) {
  return (C * K + D * (256 - K)) / 256;
}
int DefMix65536(int C, int D, int A, int Q) {
  const int64_t W = int64_t{A} * Q;
  return static_cast<int>((C * W + D * (65536 - W)) / 65536);
}

// Palette entry i: blue i, green 255 - i, red a scramble of i, so that every component
// sees every value.
std::vector<uint8_t> TestPalette() {
  std::vector<uint8_t> P(1024);
  for (int i = 0; i < 256; ++i) {
    P[4 * i] = static_cast<uint8_t>(i);
    P[4 * i + 1] = static_cast<uint8_t>(255 - i);
    P[4 * i + 2] = static_cast<uint8_t>(i * 77 + 13);
    P[4 * i + 3] = 0xEE; // never read
  }
  return P;
}

class KernelForms : public testing::TestWithParam<TBlendPath> {
protected:
  const TBlendRows& K() const { return *RowsFor(GetParam()); }
};

std::string PathName(const testing::TestParamInfo<TBlendPath>& I) {
  return RowsFor(I.param)->Name;
}

} // namespace

TEST(BlendFormulas, ShadeEveryPair) {
  for (int p = 0; p < 256; ++p)
    for (int v = 0; v < 256; ++v) ASSERT_EQ(Shade(p, v), DefShade(p, v)) << p << " at " << v;
}

TEST(BlendFormulas, ShadeLandmarks) {
  EXPECT_EQ(Shade(255, 0), 0);
  EXPECT_EQ(Shade(0, 255), 253);
  EXPECT_EQ(Shade(255, 255), 255);
  EXPECT_EQ(Shade(255, 127), 253);
  EXPECT_EQ(Shade(255, 64), 127);
  EXPECT_EQ(Shade(77, 128), 77);
}

TEST(BlendFormulas, Mix256EveryTriple) {
  for (int c = 0; c < 256; ++c)
    for (int d = 0; d < 256; ++d)
      for (int k = 0; k < 256; ++k) ASSERT_EQ(Mix256(c, d, k), DefMix256(c, d, k));
  EXPECT_EQ(Mix256(255, 0, 255), 254);
  EXPECT_EQ(Mix256(255, 255, 255), 255);
}

TEST(BlendFormulas, Mix65536DenseSweep) {
  // Every colour and destination for a spread of alpha and power pairs that includes all
  // the corners, plus every (alpha, power) for a spread of colour pairs.
  const int Levels[] = {0, 1, 2, 3, 64, 126, 127, 128, 129, 191, 200, 253, 254, 255};
  for (int a : Levels)
    for (int q : Levels)
      for (int c = 0; c < 256; ++c)
        for (int d = 0; d < 256; ++d) ASSERT_EQ(Mix65536(c, d, a, q), DefMix65536(c, d, a, q));
  for (int c = 0; c < 256; c += 17)
    for (int d = 0; d < 256; d += 15)
      for (int a = 0; a < 256; ++a)
        for (int q = 0; q < 256; ++q) ASSERT_EQ(Mix65536(c, d, a, q), DefMix65536(c, d, a, q));
  EXPECT_EQ(Mix65536(255, 0, 254, 255), 252);
  EXPECT_EQ(Mix65536(255, 0, 255, 255), 253); // why the operations copy in that case
}

TEST_P(KernelForms, ShadeBytesEveryValueAndLevel) {
  // 256 values twice over plus an odd tail, so that blocks and tails both see all values.
  const size_t N = 2 * 256 + 45;
  for (int v = 0; v < 256; ++v) {
    std::vector<uint8_t> P(N + 1);
    for (size_t i = 0; i < N; ++i) P[i] = static_cast<uint8_t>(i * 7);
    P[N] = 0x5A;
    K().ShadeBytes(P.data() + 1, N - 1, static_cast<uint8_t>(v));
    ASSERT_EQ(P[0], 0); // the byte before the run is not touched
    for (size_t i = 1; i < N; ++i)
      ASSERT_EQ(P[i], DefShade(static_cast<uint8_t>(i * 7), v)) << "level " << v << " at " << i;
    ASSERT_EQ(P[N], 0x5A);
  }
}

TEST_P(KernelForms, WhiteAlphaEveryValueAndLevel) {
  // Pixel i: level i % 256, components (i / 256, its complement, a scramble).
  const size_t N = 65536 + 7;
  std::vector<uint8_t> D(3 * N), V(N);
  auto Comp = [](size_t i, int c) {
    const int p = static_cast<int>((i / 256) & 255);
    return static_cast<uint8_t>(c == 0 ? p : c == 1 ? 255 - p : p * 31 + 5);
  };
  for (size_t i = 0; i < N; ++i) {
    V[i] = static_cast<uint8_t>(i);
    for (int c = 0; c < 3; ++c) D[3 * i + c] = Comp(i, c);
  }
  K().WhiteAlpha(D.data(), V.data(), N);
  for (size_t i = 0; i < N; ++i)
    for (int c = 0; c < 3; ++c) {
      const int v = V[i], p = Comp(i, c);
      ASSERT_EQ(D[3 * i + c], v == 127 ? p : DefShade(p, v)) << "pixel " << i;
    }
}

TEST_P(KernelForms, ColorAlphaEveryDestinationLevelAndPower) {
  const size_t N = 65536 + 11;
  std::vector<uint8_t> D(3 * N), V(N);
  const uint8_t Colors[][3] = {{0, 0, 0},     {255, 255, 255}, {1, 254, 128},
                               {127, 128, 3}, {200, 17, 99},   {64, 191, 255}};
  for (int q = 0; q < 256; ++q)
    for (const auto& BGR : Colors) {
      for (size_t i = 0; i < N; ++i) {
        V[i] = static_cast<uint8_t>(i);
        D[3 * i] = D[3 * i + 1] = static_cast<uint8_t>(i >> 8);
        D[3 * i + 2] = static_cast<uint8_t>(~(i >> 8));
      }
      K().ColorAlpha(D.data(), V.data(), N, BGR, static_cast<uint8_t>(q));
      for (size_t i = 0; i < N; ++i)
        for (int c = 0; c < 3; ++c) {
          const int d = c < 2 ? static_cast<uint8_t>(i >> 8) : static_cast<uint8_t>(~(i >> 8));
          const int v = V[i];
          const int Want = v == 255 && q == 255 ? BGR[c] : DefMix65536(BGR[c], d, v, q);
          ASSERT_EQ(D[3 * i + c], Want) << "power " << q << " level " << v << " pixel " << i;
        }
    }
}

TEST_P(KernelForms, ColorEveryIndexDestinationAndPower) {
  const auto Palette = TestPalette();
  const size_t N = 65536 + 5;
  std::vector<uint8_t> D(3 * N), I(N);
  for (int k = 0; k < 256; ++k) {
    for (size_t i = 0; i < N; ++i) {
      I[i] = static_cast<uint8_t>(i);
      D[3 * i] = D[3 * i + 1] = D[3 * i + 2] = static_cast<uint8_t>(i >> 8);
    }
    K().Color(D.data(), I.data(), N, Palette.data(), static_cast<uint8_t>(k));
    for (size_t i = 0; i < N; ++i)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(D[3 * i + c], DefMix256(Palette[4 * I[i] + c], static_cast<uint8_t>(i >> 8), k))
            << "power " << k << " pixel " << i;
  }
}

TEST_P(KernelForms, AlphaColorEveryDestinationLevelAndPower) {
  const auto Palette = TestPalette();
  const size_t N = 65536 + 13;
  std::vector<uint8_t> D(3 * N), I(N), A(N);
  auto Dest = [](size_t i) { return static_cast<uint8_t>(i >> 8); };
  for (int q = 0; q < 256; ++q) {
    for (size_t i = 0; i < N; ++i) {
      A[i] = static_cast<uint8_t>(i);
      I[i] = static_cast<uint8_t>(i * 131 + q); // every index meets every level somewhere
      D[3 * i] = D[3 * i + 1] = D[3 * i + 2] = Dest(i);
    }
    K().AlphaColor(D.data(), I.data(), A.data(), N, Palette.data(), static_cast<uint8_t>(q));
    for (size_t i = 0; i < N; ++i)
      for (int c = 0; c < 3; ++c) {
        const int C = Palette[4 * I[i] + c], a = A[i];
        const int Want = a == 255 && q == 255 ? C : DefMix65536(C, Dest(i), a, q);
        ASSERT_EQ(D[3 * i + c], Want) << "power " << q << " level " << a << " pixel " << i;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, KernelForms, testing::ValuesIn(AvailablePaths()), PathName);
