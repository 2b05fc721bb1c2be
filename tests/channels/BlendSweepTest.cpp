// Seeded random sweep: every vector path against the scalar path, byte for byte over the
// whole buffer (guard bytes and row padding included), and the scalar path against a
// per-pixel reference written straight from the placement rules. A failure prints the
// seed; QUOREL_BLEND_SEED=<seed> replays it.

#include "channels/BlendFormulas.h"
#include "channels/BlendKernels.h"
#include "channels/BlendSurface.h"

#include "tests/support/Seed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

using namespace Channels;
using namespace Channels::Blend;
using Platform::TPoint;
using Platform::TRect;

namespace {

constexpr int64_t Guard = 48;

uint64_t SweepSeed() {
  static const uint64_t Seed = QuorelTest::SeedFromEnvironment("QUOREL_BLEND_SEED");
  return Seed;
}

struct TRng {
  std::mt19937_64 G;
  int In(int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(G); }
  uint8_t Byte() { return static_cast<uint8_t>(G()); }
  bool Chance(int Percent) { return In(0, 99) < Percent; }
};

// A block with guard bytes on both sides and a stride that need not be a multiple of 4.
struct TBlock {
  int32_t W = 0, H = 0;
  int64_t Stride = 0;
  int Bpp = 1;
  std::vector<uint8_t> Data;

  TBlock(TRng& R, int32_t AW, int32_t AH, int ABpp) : W(AW), H(AH), Bpp(ABpp) {
    Stride = int64_t{W} * Bpp + R.In(0, 7);
    Data.resize(Stride * H + 2 * Guard);
    for (auto& B : Data) B = R.Byte();
  }
  uint8_t* Bits() { return Data.data() + Guard; }
  const uint8_t* Bits() const { return Data.data() + Guard; }
  uint8_t* Pixel(int32_t X, int32_t Y) { return Bits() + (H - 1 - Y) * Stride + X * Bpp; }
  [[nodiscard]] uint8_t Level(int32_t X, int32_t Y) const {
    return Bits()[(H - 1 - Y) * Stride + X];
  }
  TSurfaceBits Surface() { return {Bits(), W, H, Stride}; }
  [[nodiscard]] TChannelBits Channel() const { return {Bits(), W, H, Stride}; }
};

// Levels in runs, so that whole vector blocks of 0, 255, 127 or 128 come up as often as
// mixed ones.
void FillLevels(TRng& R, TBlock& C) {
  const uint8_t Specials[] = {0, 255, 127, 128};
  for (int32_t y = 0; y < C.H; ++y) {
    int32_t x = 0;
    while (x < C.W) {
      const int Run = R.In(1, 40);
      const bool Flat = R.Chance(50);
      const uint8_t V = Specials[R.In(0, 3)];
      for (int i = 0; i < Run && x < C.W; ++i, ++x)
        C.Pixel(x, y)[0] = Flat ? V : (R.Chance(10) ? Specials[R.In(0, 3)] : R.Byte());
    }
  }
}

uint8_t Power(TRng& R) {
  const uint8_t Specials[] = {0, 1, 127, 128, 254, 255, 255, 255};
  return R.Chance(50) ? Specials[R.In(0, 7)] : R.Byte();
}

// Around the surface: inside, across each edge, wholly outside, negative.
TPoint Place(TRng& R, int32_t W, int32_t H, int32_t CW, int32_t CH) {
  return {R.In(-CW - 4, W + 4), R.In(-CH - 4, H + 4)};
}

TRect AnyRect(TRng& R, int32_t W, int32_t H) {
  if (R.Chance(25)) return {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  const int32_t L = R.In(-8, W + 8), T = R.In(-8, H + 8);
  return {L, T, L + R.In(-2, W + 8), T + R.In(-2, H + 8)};
}

std::vector<uint8_t> RandomPalette(TRng& R) {
  std::vector<uint8_t> P(1024);
  for (auto& B : P) B = R.Byte();
  return P;
}

bool Inside(const TRect& R, int64_t X, int64_t Y) {
  return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

// Runs Op once on the scalar path and once on each vector path, each on its own copy of
// the surface, and checks every vector copy equals the scalar one. Returns the scalar
// result for the reference check.
TBlock Compare(const TBlock& Start, const std::function<void(TBlock&)>& Op) {
  TBlock Want = Start;
  {
    TBlendPathOverride Use(TBlendPath::Scalar);
    Op(Want);
  }
  for (TBlendPath P : AvailablePaths()) {
    if (P == TBlendPath::Scalar) continue;
    TBlock Got = Start;
    TBlendPathOverride Use(P);
    Op(Got);
    for (size_t i = 0; i < Want.Data.size(); ++i)
      if (Got.Data[i] != Want.Data[i]) {
        ADD_FAILURE() << RowsFor(P)->Name << " differs from scalar at byte " << i - Guard
                      << " of a " << Start.W << "x" << Start.H << " surface, stride "
                      << Start.Stride << ": " << int(Got.Data[i]) << " vs " << int(Want.Data[i]);
        break;
      }
  }
  return Want;
}

// Per-pixel reference: Rule(surface pixel, x, y) for the pixels In selects, applied to a
// copy of Start; bytes outside those pixels must be as they were.
void ExpectReference(const TBlock& Start, const TBlock& Got,
                     const std::function<bool(int32_t, int32_t)>& In,
                     const std::function<void(uint8_t*, int32_t, int32_t)>& Rule) {
  TBlock Want = Start;
  for (int32_t y = 0; y < Want.H; ++y)
    for (int32_t x = 0; x < Want.W; ++x)
      if (In(x, y)) Rule(Want.Pixel(x, y), x, y);
  EXPECT_TRUE(Want.Data == Got.Data) << "scalar result differs from the per-pixel reference";
}

class BlendSweep : public testing::Test {
protected:
  void SetUp() override {
    R.G.seed(SweepSeed() ^ std::hash<std::string>{}(
                               testing::UnitTest::GetInstance()->current_test_info()->name()));
    RecordProperty("seed", std::to_string(SweepSeed()));
  }
  void TearDown() override {
    if (HasFailure())
      std::printf("replay with QUOREL_BLEND_SEED=%llu\n",
                  static_cast<unsigned long long>(SweepSeed()));
  }
  TBlock Surface() { return TBlock(R, R.In(1, 70), R.In(1, 9), 3); }
  TBlock Channel(int32_t W, int32_t H) {
    TBlock C(R, W, H, 1);
    FillLevels(R, C);
    return C;
  }
  TBlock Channel() { return Channel(R.In(1, 70), R.In(1, 9)); }

  static constexpr int Rounds = 1500;
  TRng R;
};

} // namespace

TEST_F(BlendSweep, ColorAlphaChannel) {
  for (int n = 0; n < Rounds && !HasFailure(); ++n) {
    const TBlock S = Surface(), C = Channel();
    const TPoint P = Place(R, S.W, S.H, C.W, C.H);
    const TRect Rect = AnyRect(R, S.W, S.H);
    const TBGR Col{R.Byte(), R.Byte(), R.Byte()};
    const uint8_t Q = Power(R);
    const TBlock Got =
        Compare(S, [&](TBlock& B) { ColorAlpha(B.Surface(), Rect, P, Col, C.Channel(), Q); });
    ExpectReference(
        S, Got,
        [&](int32_t x, int32_t y) {
          return Inside(Rect, x, y) && Inside({P.X, P.Y, P.X + C.W, P.Y + C.H}, x, y);
        },
        [&](uint8_t* D, int32_t x, int32_t y) {
          const uint8_t v = C.Level(x - P.X, y - P.Y), BGR[3] = {Col.B, Col.G, Col.R};
          for (int c = 0; c < 3; ++c)
            D[c] = v == 255 && Q == 255 ? BGR[c] : Mix65536(BGR[c], D[c], v, Q);
        });
  }
}

TEST_F(BlendSweep, WhiteAlphaChannel) {
  for (int n = 0; n < Rounds && !HasFailure(); ++n) {
    const TBlock S = Surface(), C = Channel();
    const TPoint P = Place(R, S.W, S.H, C.W, C.H);
    const TRect Rect = AnyRect(R, S.W, S.H);
    const TBlock Got =
        Compare(S, [&](TBlock& B) { WhiteAlpha(B.Surface(), Rect, P, C.Channel()); });
    ExpectReference(
        S, Got,
        [&](int32_t x, int32_t y) {
          return Inside(Rect, x, y) && Inside({P.X, P.Y, P.X + C.W, P.Y + C.H}, x, y);
        },
        [&](uint8_t* D, int32_t x, int32_t y) {
          const uint8_t v = C.Level(x - P.X, y - P.Y);
          if (v != 127)
            for (int c = 0; c < 3; ++c) D[c] = Shade(D[c], v);
        });
  }
}

TEST_F(BlendSweep, ColorChannel) {
  for (int n = 0; n < Rounds && !HasFailure(); ++n) {
    const TBlock S = Surface(), I = Channel();
    const auto Pal = RandomPalette(R);
    const TPoint P = Place(R, S.W, S.H, I.W, I.H);
    const TRect Rect = AnyRect(R, S.W, S.H);
    const uint8_t Q = Power(R);
    const TBlock Got =
        Compare(S, [&](TBlock& B) { Color(B.Surface(), Rect, P, I.Channel(), Pal.data(), Q); });
    ExpectReference(
        S, Got,
        [&](int32_t x, int32_t y) {
          return Inside(Rect, x, y) && Inside({P.X, P.Y, P.X + I.W, P.Y + I.H}, x, y);
        },
        [&](uint8_t* D, int32_t x, int32_t y) {
          const uint8_t* E = &Pal[4 * I.Level(x - P.X, y - P.Y)];
          for (int c = 0; c < 3; ++c) D[c] = Mix256(E[c], D[c], Q);
        });
  }
}

TEST_F(BlendSweep, AlphaColorChannel) {
  for (int n = 0; n < Rounds && !HasFailure(); ++n) {
    const TBlock S = Surface();
    TBlock I(R, R.In(1, 70), R.In(1, 9), 1);
    const TBlock A = Channel(I.W, I.H); // same size, its own stride
    const auto Pal = RandomPalette(R);
    const TPoint P = Place(R, S.W, S.H, I.W, I.H);
    const TRect Rect = AnyRect(R, S.W, S.H);
    const uint8_t Q = Power(R);
    const TBlock Got = Compare(S, [&](TBlock& B) {
      AlphaColor(B.Surface(), Rect, P, I.Channel(), Pal.data(), A.Channel(), Q);
    });
    ExpectReference(
        S, Got,
        [&](int32_t x, int32_t y) {
          return Inside(Rect, x, y) && Inside({P.X, P.Y, P.X + I.W, P.Y + I.H}, x, y);
        },
        [&](uint8_t* D, int32_t x, int32_t y) {
          const uint8_t* E = &Pal[4 * I.Level(x - P.X, y - P.Y)];
          const uint8_t a = A.Level(x - P.X, y - P.Y);
          for (int c = 0; c < 3; ++c)
            D[c] = a == 255 && Q == 255 ? E[c] : Mix65536(E[c], D[c], a, Q);
        });
  }
}

TEST_F(BlendSweep, AlphaChannelFrame) {
  for (int n = 0; n < Rounds && !HasFailure(); ++n) {
    const TBlock S = Surface();
    const TBlock C = Channel(R.In(1, 9), R.In(1, 7));
    const int32_t FL = R.In(-12, S.W + 2), FT = R.In(-12, S.H + 2);
    const TRect F{FL, FT, FL + R.In(C.W - 1, C.W + 60), FT + R.In(C.H - 1, C.H + 12)};
    const TRect Clip = AnyRect(R, S.W, S.H);
    const TBlock Got = Compare(S, [&](TBlock& B) { Frame(B.Surface(), Clip, F, C.Channel()); });
    const int32_t AW = F.Width(), AH = F.Height(), HW = C.W / 2, HH = C.H / 2;
    const bool Fits = AW >= C.W && AH >= C.H;
    ExpectReference(
        S, Got, [&](int32_t x, int32_t y) { return Fits && Inside(Clip, x, y) && Inside(F, x, y); },
        [&](uint8_t* D, int32_t x, int32_t y) {
          const int32_t u = x - F.Left, t = y - F.Top;
          const int32_t Col = u < HW ? u : u < AW - HW ? HW : u - (AW - C.W);
          const int32_t Row = t < HH ? t : t < AH - HH ? HH : t - (AH - C.H);
          const uint8_t v = C.Level(Col, Row);
          if (v != 127)
            for (int c = 0; c < 3; ++c) D[c] = Shade(D[c], v);
        });
  }
}

TEST_F(BlendSweep, AlphaChannelAlign) {
  for (int n = 0; n < Rounds && !HasFailure(); ++n) {
    const TBlock S = Surface();
    const TBlock C = Channel(R.In(1, 24), R.In(1, 7));
    const TRect Rect = AnyRect(R, S.W, S.H), Clip = AnyRect(R, S.W, S.H);
    const auto Align = static_cast<TAligns>(R.In(0, 18));
    std::optional<TBGR> Col;
    if (R.Chance(50)) Col = TBGR{R.Byte(), R.Byte(), R.Byte()};
    const TBlock Got = Compare(
        S, [&](TBlock& B) { AlignBlend(B.Surface(), Clip, Rect, Col, C.Channel(), Align); });
    // Reference: the placement's pixels, each from the channel pixel that lands on it.
    const TRect A = AlignRect(Rect, {C.W, C.H}, Align);
    const int64_t AW = int64_t{A.Right} - A.Left, AH = int64_t{A.Bottom} - A.Top;
    const int32_t HW = C.W / 2, HH = C.H / 2;
    const bool Frames = IsFrameAlign(Align), Positional = IsPositionalAlign(Align);
    ExpectReference(
        S, Got,
        [&](int32_t x, int32_t y) {
          if (!Inside(Clip, x, y) || !Inside(A, x, y)) return false;
          return !Frames || (AW >= C.W && AH >= C.H);
        },
        [&](uint8_t* D, int32_t x, int32_t y) {
          const int64_t u = int64_t{x} - A.Left, t = int64_t{y} - A.Top;
          uint8_t v;
          if (Frames) {
            v = C.Level(static_cast<int32_t>(u < HW        ? u
                                             : u < AW - HW ? HW
                                                           : u - (AW - C.W)),
                        static_cast<int32_t>(t < HH        ? t
                                             : t < AH - HH ? HH
                                                           : t - (AH - C.H)));
          } else {
            if (Positional && (u >= C.W || t >= C.H)) return;
            v = C.Level(static_cast<int32_t>(u % C.W), static_cast<int32_t>(t % C.H));
          }
          if (Frames || !Col) {
            if (v != 127)
              for (int c = 0; c < 3; ++c) D[c] = Shade(D[c], v);
          } else {
            const uint8_t BGR[3] = {Col->B, Col->G, Col->R};
            for (int c = 0; c < 3; ++c) D[c] = v == 255 ? BGR[c] : Mix65536(BGR[c], D[c], v, 255);
          }
        });
  }
}

TEST_F(BlendSweep, LuminosityWholeAndRect) {
  for (int n = 0; n < Rounds && !HasFailure(); ++n) {
    const TBlock S = Surface();
    const auto Delta = static_cast<int8_t>(R.Chance(20) ? 0 : R.In(-128, 127));
    const TRect Rect = AnyRect(R, S.W, S.H);
    const TBlock Got = Compare(S, [&](TBlock& B) { ShadeRect(B.Surface(), Rect, Delta); });
    ExpectReference(
        S, Got, [&](int32_t x, int32_t y) { return Inside(Rect, x, y); },
        [&](uint8_t* D, int32_t, int32_t) {
          for (int c = 0; c < 3; ++c) D[c] = Shade(D[c], static_cast<uint8_t>(Delta + 128));
        });

    // The whole-surface form treats the block as one run, padding included.
    const TBlock All = Compare(S, [&](TBlock& B) { ShadeAll(B.Surface(), Delta); });
    TBlock Want = S;
    for (int64_t i = 0; i < S.Stride * S.H; ++i)
      Want.Bits()[i] = Shade(Want.Bits()[i], static_cast<uint8_t>(Delta + 128));
    EXPECT_TRUE(Want.Data == All.Data);
  }
}

TEST_F(BlendSweep, WideSurfacesShadedAsOneSpan) {
  // Rows of hundreds of pixels, so that the runs a frame's centre or a rectangle shades
  // lie far enough apart for what lies between them to be kept aside in several groups
  // of rows, and near enough to be shaded as one span; the reference checks each pixel.
  for (int n = 0; n < 40 && !HasFailure(); ++n) {
    const TBlock S(R, R.In(300, 700), R.In(2, 14), 3);
    const auto Delta = static_cast<int8_t>(R.In(-128, 127) | 1);
    const int32_t L = R.In(-4, S.W / 2), T = R.In(-2, 2);
    const TRect Rect{L, T, L + R.In(S.W / 3, S.W + 4), T + R.In(1, S.H + 4)};
    const TBlock Got = Compare(S, [&](TBlock& B) { ShadeRect(B.Surface(), Rect, Delta); });
    ExpectReference(
        S, Got, [&](int32_t x, int32_t y) { return Inside(Rect, x, y); },
        [&](uint8_t* D, int32_t, int32_t) {
          for (int c = 0; c < 3; ++c) D[c] = Shade(D[c], static_cast<uint8_t>(Delta + 128));
        });

    const TBlock C = Channel(2 * R.In(0, 4) + 1, 2 * R.In(0, 2) + 1);
    const TBlock Framed =
        Compare(S, [&](TBlock& B) { Frame(B.Surface(), Rect, Rect, C.Channel()); });
    const int32_t AW = Rect.Width(), AH = Rect.Height(), HW = C.W / 2, HH = C.H / 2;
    ExpectReference(
        S, Framed,
        [&](int32_t x, int32_t y) { return AW >= C.W && AH >= C.H && Inside(Rect, x, y); },
        [&](uint8_t* D, int32_t x, int32_t y) {
          const int32_t u = x - Rect.Left, t = y - Rect.Top;
          const uint8_t v = C.Level(u < HW        ? u
                                    : u < AW - HW ? HW
                                                  : u - (AW - C.W),
                                    t < HH        ? t
                                    : t < AH - HH ? HH
                                                  : t - (AH - C.H));
          if (v != 127)
            for (int c = 0; c < 3; ++c) D[c] = Shade(D[c], v);
        });
  }
}

TEST_F(BlendSweep, LongRowsOfFlatRuns) {
  // Rows long enough for the widest blocks, made of runs of 0, 255, 127 and 128 long
  // enough to cover whole blocks and their thirds, so every shortcut of every form runs
  // against the reference rows; some as wide as a large screen's and wider, since the
  // palette forms keep blocks in flight and a slip after many blocks shows only there.
  for (int n = 0; n < 60 && !HasFailure(); ++n) {
    const size_t N = static_cast<size_t>(n % 3 ? R.In(64, 1200) : R.In(1200, 4200));
    std::vector<uint8_t> V(N), I(N), Start(3 * N);
    const uint8_t Specials[] = {0, 255, 127, 128};
    for (size_t x = 0; x < N;) {
      const int Run = R.In(1, 150), Kind = R.In(0, 4);
      for (int k = 0; k < Run && x < N; ++k, ++x) V[x] = Kind < 4 ? Specials[Kind] : R.Byte();
    }
    for (auto& B : I) B = R.Byte();
    for (auto& B : Start) B = R.Byte();
    const auto Pal = RandomPalette(R);
    const uint8_t BGR[3] = {R.Byte(), R.Byte(), R.Byte()};
    const uint8_t Q = Power(R), Level = R.Byte();
    auto Run = [&](const TBlendRows& K, int Op) {
      std::vector<uint8_t> D = Start;
      switch (Op) {
      case 0:
        K.WhiteAlpha(D.data(), V.data(), N);
        break;
      case 1:
        K.ColorAlpha(D.data(), V.data(), N, BGR, Q);
        break;
      case 2:
        K.Color(D.data(), I.data(), N, Pal.data(), Q);
        break;
      case 3:
        K.AlphaColor(D.data(), I.data(), V.data(), N, Pal.data(), Q);
        break;
      default:
        K.ShadeBytes(D.data(), 3 * N, Level);
        break;
      }
      return D;
    };
    for (int Op = 0; Op < 5; ++Op) {
      const auto Want = Run(ScalarRows(), Op);
      for (TBlendPath P : AvailablePaths())
        EXPECT_TRUE(Run(*RowsFor(P), Op) == Want)
            << RowsFor(P)->Name << ", kernel " << Op << ", " << N << " pixels, power " << int(Q);
    }
  }
}

TEST_F(BlendSweep, PaletteLookupsOfEveryIndex) {
  // Each component of the palette a permutation of 0..255, so a lookup that takes a
  // neighbouring entry, another table or another component cannot give the right byte by
  // chance; the indexes run through all 256 values from a random start, so every nibble
  // boundary falls at every place of a block, in rows short and long, at every power.
  std::vector<uint8_t> Pal(1024);
  for (int c = 0; c < 4; ++c) {
    std::vector<uint8_t> Plane(256);
    for (int e = 0; e < 256; ++e) Plane[e] = static_cast<uint8_t>(e);
    std::shuffle(Plane.begin(), Plane.end(), R.G);
    for (int e = 0; e < 256; ++e) Pal[4 * e + c] = Plane[e];
  }
  for (int Q = 0; Q < 256 && !HasFailure(); ++Q) {
    const size_t N =
        Q % 4 == 0 ? static_cast<size_t>(R.In(256, 1100)) : static_cast<size_t>(R.In(1, 70));
    std::vector<uint8_t> I(N), A(N), Start(3 * N + Guard);
    const int From = R.In(0, 255), Step = R.Chance(50) ? 1 : 255;
    for (size_t x = 0; x < N; ++x) I[x] = static_cast<uint8_t>(From + Step * static_cast<int>(x));
    for (size_t x = 0; x < N; ++x) A[x] = R.Chance(30) ? 255 : R.Chance(30) ? 0 : R.Byte();
    for (auto& B : Start) B = R.Byte();
    const auto Power = static_cast<uint8_t>(Q);
    for (int Op = 0; Op < 2; ++Op) {
      auto Run = [&](const TBlendRows& K) {
        std::vector<uint8_t> D = Start;
        if (Op == 0)
          K.Color(D.data(), I.data(), N, Pal.data(), Power);
        else
          K.AlphaColor(D.data(), I.data(), A.data(), N, Pal.data(), Power);
        return D;
      };
      const auto Want = Run(ScalarRows());
      for (TBlendPath P : AvailablePaths())
        EXPECT_TRUE(Run(*RowsFor(P)) == Want)
            << RowsFor(P)->Name << (Op ? " AlphaColor" : " Color") << ", " << N
            << " pixels from index " << From << ", power " << Q;
    }
  }
}

TEST(BlendPaths, OverrideAndRestore) {
  const TBlendPath Before = ActivePath();
  {
    TBlendPathOverride Use(TBlendPath::Scalar);
    EXPECT_EQ(ActivePath(), TBlendPath::Scalar);
    EXPECT_EQ(&Rows(), &ScalarRows());
  }
  EXPECT_EQ(ActivePath(), Before);
  EXPECT_EQ(AvailablePaths().front(), TBlendPath::Scalar);
  for (TBlendPath P : {TBlendPath::Sse2, TBlendPath::Ssse3, TBlendPath::Avx2, TBlendPath::Avx512})
    if (!RowsFor(P)) {
      EXPECT_THROW(SetBlendPath(P), Platform::EInvalidOperation);
    }
}

TEST(BlendPaths, EnvironmentLimitsTheForms) {
  // The suite runs once with QUOREL_NO_SIMD=1, and QUOREL_SIMD=<form> runs it on one path:
  // the widest the processor has within that limit.
  const auto Widest = static_cast<TBlendPath>(Platform::WidestVectorForm());
  TBlendPath Want = TBlendPath::Scalar;
  for (TBlendPath P : AvailablePaths())
    if (P <= Widest) Want = P;
  EXPECT_EQ(ActivePath(), Want);
  if (Platform::VectorFormsDisabled()) {
    EXPECT_EQ(ActivePath(), TBlendPath::Scalar);
  }
}
