// The vector forms of the copy conversions against the scalar form, byte for byte, on
// seeded random rows and surfaces. A failing run prints its seed; QUOREL_PIXEL_SEED=<seed>
// replays it.

#include "platform/graphics/PixelKernels.h"
#include "platform/classes/SysUtils.h"

#include "tests/support/Seed.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Platform;
using namespace Platform::Gdi;
using enum TSurfaceFormat;

namespace {

uint64_t SweepSeed() {
  static const uint64_t Seed = QuorelTest::SeedFromEnvironment("QUOREL_PIXEL_SEED");
  return Seed;
}

struct TRng {
  std::mt19937_64 G;
  int In(int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(G); }
  void Fill(std::vector<uint8_t>& V) {
    for (uint8_t& B : V) B = static_cast<uint8_t>(G());
  }
};

// The index of the first byte where A and B differ, -1 when they are equal: shorter to
// read on failure than two dumps of a buffer.
int64_t FirstDifference(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B) {
  if (A.size() != B.size()) return 0;
  for (size_t i = 0; i < A.size(); ++i)
    if (A[i] != B[i]) return static_cast<int64_t>(i);
  return -1;
}

const char* PathName(TPixelPath P) {
  return ConvertRowsFor(P)->Name;
}

std::vector<TPixelPath> VectorPaths() {
  std::vector<TPixelPath> Paths = AvailablePixelPaths();
  Paths.erase(Paths.begin());
  return Paths;
}

class PixelSweep : public testing::Test {
protected:
  void SetUp() override {
    R.G.seed(SweepSeed() ^ std::hash<std::string>{}(
                               testing::UnitTest::GetInstance()->current_test_info()->name()));
    RecordProperty("seed", std::to_string(SweepSeed()));
    if (VectorPaths().empty()) GTEST_SKIP() << "no vector form runs on this processor";
  }
  void TearDown() override {
    if (HasFailure())
      std::printf("replay with QUOREL_PIXEL_SEED=%llu\n",
                  static_cast<unsigned long long>(SweepSeed()));
  }
  TRng R;
};

using TRowFn = void (*)(uint8_t*, const uint8_t*, size_t);

struct TDirection {
  const char* Name;
  int SB, DB;
  TRowFn TConvertRows::*Row;
};
constexpr TDirection Directions[] = {{"24 to 32", 3, 4, &TConvertRows::Bgr24ToXrgb32},
                                     {"32 to 24", 4, 3, &TConvertRows::Xrgb32ToBgr24}};

} // namespace

TEST(ConvertRows, EveryPathGivesTheDocumentedBytes) {
  // Nine pixels reach the vector blocks of every form and their tails.
  std::vector<uint8_t> Bgr, Xrgb, Packed;
  for (int i = 0; i < 9; ++i) {
    const uint8_t B = static_cast<uint8_t>(10 * i + 1), G = static_cast<uint8_t>(10 * i + 2),
                  Rd = static_cast<uint8_t>(10 * i + 3);
    Bgr.insert(Bgr.end(), {B, G, Rd});
    Xrgb.insert(Xrgb.end(), {B, G, Rd, 0xEE}); // a top byte that must not survive into 24 bits
    Packed.insert(Packed.end(), {B, G, Rd, 0});
  }
  for (TPixelPath P : AvailablePixelPaths()) {
    SCOPED_TRACE(PathName(P));
    const TConvertRows& Rows = *ConvertRowsFor(P);
    std::vector<uint8_t> To32(Packed.size(), 0x55), To24(Bgr.size(), 0x55);
    Rows.Bgr24ToXrgb32(To32.data(), Bgr.data(), 9);
    Rows.Xrgb32ToBgr24(To24.data(), Xrgb.data(), 9);
    EXPECT_EQ(To32, Packed);
    EXPECT_EQ(To24, Bgr);
  }
}

TEST_F(PixelSweep, RowsMatchScalarAtEveryWidthAndOffset) {
  // The source is allocated to its last byte, so a read past the run is a heap overflow
  // under ASan; the guard bytes around the destination show any write past it.
  constexpr int Guard = 40;
  for (TPixelPath P : VectorPaths()) {
    const TConvertRows& Rows = *ConvertRowsFor(P);
    for (const TDirection& Dir : Directions)
      for (int N = 0; N <= 70; ++N)
        for (int SOff = 0; SOff < 4; ++SOff)
          for (int DOff = 0; DOff < 4; ++DOff) {
            SCOPED_TRACE(testing::Message() << PathName(P) << ' ' << Dir.Name << " width " << N
                                            << " offsets " << SOff << '/' << DOff);
            std::vector<uint8_t> Src(static_cast<size_t>(SOff + Dir.SB * N));
            std::vector<uint8_t> Want(static_cast<size_t>(Guard + DOff + Dir.DB * N + Guard));
            R.Fill(Src);
            R.Fill(Want);
            std::vector<uint8_t> Got = Want;
            (ScalarConvertRows().*Dir.Row)(Want.data() + Guard + DOff, Src.data() + SOff, N);
            (Rows.*Dir.Row)(Got.data() + Guard + DOff, Src.data() + SOff, N);
            ASSERT_EQ(FirstDifference(Got, Want), -1);
          }
  }
}

namespace {

// A surface over its own random memory, with a stride that may be any length from the
// row's bytes up, bottom-up or top-down.
struct TBlock {
  std::vector<uint8_t> Data;
  TPixelSurface S;
  TBlock(TRng& R, TSurfaceFormat F, int32_t W, int32_t H) {
    const int32_t Stride = W * BytesPerPixel(F) + R.In(0, 9);
    Data.resize(static_cast<size_t>(Stride) * H);
    R.Fill(Data);
    S = {F, W, H, Stride, R.In(0, 1) == 1, Data.data()};
  }
};

} // namespace

TEST_F(PixelSweep, CopyBoxMatchesScalarOnRandomSurfaces) {
  struct TCase {
    TSurfaceFormat Src, Dst;
  };
  const TCase Cases[] = {{sfBGR24, sfXRGB32}, {sfXRGB32, sfBGR24}};
  for (TPixelPath P : VectorPaths())
    for (const TCase& C : Cases)
      for (int Round = 0; Round < 60; ++Round) {
        TBlock Src(R, C.Src, R.In(1, 80), R.In(1, 6));
        TBlock Dst(R, C.Dst, R.In(1, 80), R.In(1, 6));
        const int32_t W = R.In(0, std::min(Src.S.Width, Dst.S.Width));
        const int32_t H = R.In(0, std::min(Src.S.Height, Dst.S.Height));
        const int32_t X = R.In(0, Dst.S.Width - W), Y = R.In(0, Dst.S.Height - H);
        const int32_t SX = R.In(0, Src.S.Width - W), SY = R.In(0, Src.S.Height - H);
        const TRect Box(X, Y, X + W, Y + H);
        SCOPED_TRACE(testing::Message()
                     << PathName(P) << " formats " << int(C.Src) << "->" << int(C.Dst) << " box "
                     << X << ',' << Y << ' ' << W << 'x' << H << " from " << SX << ',' << SY);
        std::vector<uint8_t> Want = Dst.Data;
        {
          TPixelPathOverride Scalar(TPixelPath::Scalar);
          TPixelSurface WantS = Dst.S;
          WantS.Bits = Want.data();
          CopyBox(WantS, Box, Src.S, SX, SY);
        }
        {
          TPixelPathOverride Vector(P);
          CopyBox(Dst.S, Box, Src.S, SX, SY);
        }
        ASSERT_EQ(FirstDifference(Dst.Data, Want), -1);
      }
}

TEST(PixelPaths, ChoiceOverridesAndEnvironment) {
  const TPixelPath Before = ActivePixelPath();
  EXPECT_EQ(AvailablePixelPaths().front(), TPixelPath::Scalar);
  for (TPixelPath P : AvailablePixelPaths()) {
    TPixelPathOverride O(P);
    EXPECT_EQ(ActivePixelPath(), P);
    EXPECT_EQ(&ConvertRows(), ConvertRowsFor(P));
  }
  EXPECT_EQ(ActivePixelPath(), Before);
  for (TPixelPath P : {TPixelPath::Ssse3, TPixelPath::Avx2})
    if (!ConvertRowsFor(P)) {
      EXPECT_THROW(SetPixelPath(P), EInvalidOperation);
      EXPECT_EQ(ActivePixelPath(), Before);
    }
  // The suite runs once with QUOREL_NO_SIMD=1, and QUOREL_SIMD=<form> limits the forms:
  // the widest path within the limit runs.
  const TVectorForm Widest = WidestVectorForm();
  TPixelPath Want = TPixelPath::Scalar;
  if (Widest >= vfSsse3 && ConvertRowsFor(TPixelPath::Ssse3)) Want = TPixelPath::Ssse3;
  if (Widest >= vfAvx2 && ConvertRowsFor(TPixelPath::Avx2)) Want = TPixelPath::Avx2;
  EXPECT_EQ(Before, Want);
  if (VectorFormsDisabled()) {
    EXPECT_EQ(Before, TPixelPath::Scalar);
  }
}
