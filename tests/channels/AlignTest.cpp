#include "channels/Align.h"

#include <gtest/gtest.h>

using namespace Channels;
using Platform::TPoint;
using Platform::TRect;

namespace {

struct TCase {
  TRect Rect;
  TPoint Size;
  TAligns Align;
  TRect Want;
};

void PrintTo(const TCase& C, std::ostream* os) {
  *os << "align " << int(C.Align) << " size " << C.Size.X << "x" << C.Size.Y << " in " << C.Rect;
}

class AlignRectCases : public testing::TestWithParam<TCase> {};

constexpr TRect R10{0, 0, 10, 10};

} // namespace

TEST_P(AlignRectCases, GivesThePlacement) {
  const TCase& C = GetParam();
  EXPECT_EQ(AlignRect(C.Rect, C.Size, C.Align), C.Want);
}

// Every mode on one rectangle that is not at the origin, with an object smaller in one
// direction and larger in the other, so each side's formula shows.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, AlignRectCases,
    testing::Values(TCase{{2, 3, 12, 9}, {4, 8}, aFrame, {2, 3, 12, 9}},
                    TCase{{2, 3, 12, 9}, {4, 8}, aFrameLeft, {2, 3, 6, 9}},
                    TCase{{2, 3, 12, 9}, {4, 8}, aFrameTop, {2, 3, 12, 11}},
                    TCase{{2, 3, 12, 9}, {4, 8}, aFrameRight, {8, 3, 12, 9}},
                    TCase{{2, 3, 12, 9}, {4, 8}, aFrameBottom, {2, 1, 12, 9}},
                    TCase{{2, 3, 12, 9}, {4, 8}, aCenter, {5, 2, 9, 10}},
                    TCase{{2, 3, 12, 9}, {4, 8}, aLeft, {2, 2, 6, 10}},
                    TCase{{2, 3, 12, 9}, {4, 8}, aUp, {5, 3, 9, 11}},
                    TCase{{2, 3, 12, 9}, {4, 8}, aRight, {8, 2, 12, 10}},
                    TCase{{2, 3, 12, 9}, {4, 8}, aDown, {5, 1, 9, 9}},
                    TCase{{2, 3, 12, 9}, {4, 8}, aLeftUp, {2, 3, 6, 11}},
                    TCase{{2, 3, 12, 9}, {4, 8}, aLeftDown, {2, 1, 6, 9}},
                    TCase{{2, 3, 12, 9}, {4, 8}, aRightUp, {8, 3, 12, 11}},
                    TCase{{2, 3, 12, 9}, {4, 8}, aRightDown, {8, 1, 12, 9}},
                    TCase{{2, 3, 12, 9}, {4, 8}, aTile, {2, 3, 12, 9}},
                    TCase{{2, 3, 12, 9}, {4, 8}, aStretch, {2, 3, 12, 9}},
                    TCase{{2, 3, 12, 9}, {4, 8}, static_cast<TAligns>(17), {2, 3, 12, 9}},
                    TCase{{2, 3, 12, 9}, {4, 8}, static_cast<TAligns>(255), {2, 3, 12, 9}}));

INSTANTIATE_TEST_SUITE_P(
    WorkedResults, AlignRectCases,
    testing::Values(TCase{R10, {3, 3}, aCenter, {3, 3, 6, 6}},
                    TCase{R10, {13, 4}, aCenter, {-1, 3, 12, 7}},
                    TCase{R10, {4, 2}, aRightDown, {6, 8, 10, 10}},
                    TCase{R10, {4, 2}, aFrameRight, {6, 0, 10, 10}},
                    TCase{R10, {4, 2}, aFrameBottom, {0, 8, 10, 10}},
                    TCase{{0, 0, 200, 100}, {50, 50}, aScale, {50, 0, 150, 100}},
                    TCase{{0, 0, 100, 50}, {101, 100}, aScale, {25, 0, 75, 50}},
                    TCase{{0, 0, 100, 50}, {200, 100}, aScale, {0, 0, 100, 50}}));

INSTANTIATE_TEST_SUITE_P(
    Edges, AlignRectCases,
    testing::Values(
        // Larger than the rectangle: not clamped.
        TCase{R10, {14, 12}, aRightDown, {-4, -2, 10, 10}},
        TCase{R10, {14, 4}, aFrameLeft, {0, 0, 14, 10}},
        // Odd centring remainder: right for a positive sum, left for a negative one.
        TCase{R10, {3, 3}, aUp, {3, 0, 6, 3}}, TCase{{-10, 0, 0, 10}, {3, 3}, aUp, {-6, 0, -3, 3}},
        TCase{{0, -10, 10, 0}, {3, 3}, aLeft, {0, -6, 3, -3}},
        // Truncation toward zero, not L + (W - sx) div 2 (which gives -2).
        TCase{{-5, 0, 4, 10}, {2, 2}, aCenter, {-1, 4, 1, 6}},
        // Fill and frame modes ignore the size.
        TCase{R10, {0, 0}, aFrame, R10}, TCase{R10, {99, -3}, aTile, R10},
        // Empty and inverted rectangles, zero and negative sizes go through the formulas.
        TCase{{5, 5, 5, 5}, {2, 2}, aCenter, {4, 4, 6, 6}},
        TCase{{10, 10, 0, 0}, {2, 2}, aLeftUp, {10, 10, 12, 12}},
        TCase{R10, {-2, 0}, aCenter, {6, 5, 4, 5}},
        // aScale: the height limits (rx > ry) and the width limits, with rounding to even.
        TCase{{0, 0, 100, 50}, {103, 100}, aScale, {24, 0, 76, 50}},
        TCase{{0, 0, 50, 100}, {100, 101}, aScale, {0, 25, 50, 75}},
        TCase{{10, 20, 110, 120}, {1, 2}, aScale, {35, 20, 85, 120}},
        TCase{{0, 0, 3, 10}, {2, 1}, aScale, {0, 4, 3, 6}},
        // aScale without area: an empty rectangle at the centre.
        TCase{{0, 0, 10, 20}, {0, 5}, aScale, {5, 10, 5, 10}},
        TCase{{-9, 0, 0, 7}, {5, 0}, aScale, {-4, 3, -4, 3}}));

TEST(AlignRect, ExtremeCoordinatesWrapInsteadOfOverflowing) {
  const TRect Huge{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  // (MIN + MAX - 1) / 2 = -1 exactly; nothing overflows on the way.
  EXPECT_EQ(AlignRect(Huge, {1, 1}, aCenter), (TRect{-1, -1, 0, 0}));
  EXPECT_EQ(AlignRect(Huge, {2, 2}, aRightDown),
            (TRect{INT32_MAX - 2, INT32_MAX - 2, INT32_MAX, INT32_MAX}));
  const TRect S = AlignRect(Huge, {1, INT32_MAX}, aScale);
  EXPECT_LE(S.Left, S.Right);
}

TEST(AlignRect, SubrangesAndGroups) {
  EXPECT_EQ(TChannelAlignLow, aFrame);
  EXPECT_EQ(TChannelAlignHigh, aTile);
  EXPECT_EQ(TImageAlignLow, aCenter);
  EXPECT_EQ(TImageAlignHigh, aStretch);
  EXPECT_EQ(TTextAlignHigh, aRightDown);
  EXPECT_EQ(int(aStretch), 16);
  for (int a = 0; a <= 16; ++a) {
    const auto A = static_cast<TAligns>(a);
    EXPECT_EQ(IsFrameAlign(A), a <= 4) << a;
    EXPECT_EQ(IsPositionalAlign(A), a >= 5 && a <= 13) << a;
  }
}
