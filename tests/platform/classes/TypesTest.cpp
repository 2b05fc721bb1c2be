/*
 * Pins down the rectangle functions: containment, emptiness, intersection, union, offsetting and
 * inflating.
 */
#include "platform/classes/Types.h"

#include <gtest/gtest.h>

using namespace Platform;

// Right and bottom are outside: a 10-wide rectangle starting at 0 ends at 10.
TEST(Rect, RightAndBottomAreExclusive) {
  TRect r = Bounds(0, 0, 10, 5);
  EXPECT_EQ(r, Rect(0, 0, 10, 5));
  EXPECT_TRUE(PtInRect(r, Point(9, 4)));
  EXPECT_FALSE(PtInRect(r, Point(10, 4)));
  EXPECT_FALSE(PtInRect(r, Point(9, 5)));
  EXPECT_TRUE(IsRectEmpty(Rect(3, 3, 3, 8)));
  // A right edge left of the left edge counts as empty too, not just a zero width.
  EXPECT_TRUE(IsRectEmpty(Rect(5, 0, 2, 8)));
}

TEST(Rect, ClassicCalls) {
  struct Case {
    TRect A, B, Inter, Union;
    bool InterNonEmpty;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}, true},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, {0, 0, 20, 10}, false},
      {{0, 0, 0, 0}, {2, 3, 4, 5}, {0, 0, 0, 0}, {2, 3, 4, 5}, false},
      {{-5, -5, 5, 5}, {-1, -2, 1, 2}, {-1, -2, 1, 2}, {-5, -5, 5, 5}, true},
  };
  for (const auto& c : cases) {
    TRect r;
    // Rectangles that merely touch, such as those meeting at x = 10, do not intersect, and the
    // result is then all zeros.
    EXPECT_EQ(IntersectRect(r, c.A, c.B), c.InterNonEmpty) << c.A << " " << c.B;
    EXPECT_EQ(r, c.Inter);
    UnionRect(r, c.A, c.B);
    EXPECT_EQ(r, c.Union);
  }
  TRect r = Rect(1, 2, 3, 4);
  OffsetRect(r, 10, -2);
  EXPECT_EQ(r, Rect(11, 0, 13, 2));
  // Each edge moves outwards, so the width grows by twice the amount: 11 to 13 becomes 10 to 14.
  InflateRect(r, 1, 2);
  EXPECT_EQ(r, Rect(10, -2, 14, 4));
}
