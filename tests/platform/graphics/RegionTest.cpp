/*
 * Checks region arithmetic at two levels: directly on TRegion values, and through the functions
 * that reach such values by an HRGN handle. Results are compared as exact rectangle lists, so
 * order and the split into bands matter as well as the area covered. Bands run from top to bottom
 * and rectangles within a band from left to right, with right and bottom edges exclusive. A
 * randomised test compares membership with a plain point-by-point answer that knows nothing of
 * bands. The handle tests read rectangles back through GetRegionData, which is asked for the size
 * before the buffer is made.
 */
#include "platform/graphics/Region.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace Platform;

namespace {

// Asks for the size with a null buffer, allocates that much, then calls again to fill it. Rgn has
// to be a live handle, since a null one reports size 0 and leaves no header to read nCount from.
// An empty region gives 32 bytes, all header, and so an empty list.
std::vector<TRect> RectsOf(HRGN Rgn) {
  std::vector<TRect> Out;
  uint32_t Size = GetRegionData(Rgn, 0, nullptr);
  std::vector<unsigned char> Block(Size);
  auto* Data = reinterpret_cast<RGNDATA*>(Block.data());
  EXPECT_EQ(GetRegionData(Rgn, Size, Data), Size);
  const auto* Rects = reinterpret_cast<const TRect*>(Block.data() + 32);
  for (uint32_t i = 0; i < Data->rdh.nCount; ++i) Out.push_back(Rects[i]);
  return Out;
}

} // namespace

TEST(RegionTest, OperationsGiveBandedRectangleLists) {
  struct Case {
    const char* Name;
    TRegion Result;
    std::vector<TRect> Expected;
  };
  const TRegion A(TRect(0, 0, 10, 10));
  const TRegion B(TRect(5, 5, 15, 15));
  // Union and Subtract change the object they are called on, so those rows work on temporaries and
  // leave A and B intact for the others. In the first row, y 0 to 5 holds A alone, 5 to 10 holds
  // both as one span from 0 to 15, and 10 to 15 holds B alone, hence three bands.
  const Case Cases[] = {
      {"union of overlapping squares",
       A.United(B),
       {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
      {"intersection", A.Intersected(B), {{5, 5, 10, 10}}},
      {"difference", A.Subtracted(B), {{0, 0, 10, 5}, {0, 5, 5, 10}}},
      {"xor", TRegion(A).Xor(B), {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
      {"side by side rectangles merge",
       TRegion(TRect(0, 0, 5, 5)).Union(TRect(5, 0, 9, 5)),
       {{0, 0, 9, 5}}},
      {"a hole cut out of the middle",
       TRegion(TRect(0, 0, 9, 9)).Subtract(TRect(3, 3, 6, 6)),
       {{0, 0, 9, 3}, {0, 3, 3, 6}, {6, 3, 9, 6}, {0, 6, 9, 9}}},
      {"translation", A.Translated(-3, 4), {{-3, 4, 7, 14}}},
      {"disjoint intersection is empty", A.Intersected(TRegion(TRect(20, 20, 30, 30))), {}},
      {"empty rectangle adds nothing", TRegion(A).Union(TRect(50, 50, 50, 60)), {{0, 0, 10, 10}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_TRUE(C.Result.SelfCheck());
    EXPECT_EQ(C.Result.Rects(), C.Expected);
    EXPECT_EQ(C.Result.IsEmpty(), C.Expected.empty());
  }
}

TEST(RegionTest, QueriesAndValueSemantics) {
  TRegion R(TRect(0, 0, 10, 10));
  R.Union(TRect(20, 0, 30, 10));
  EXPECT_EQ(R.Bounds(), TRect(0, 0, 30, 10));
  EXPECT_EQ(R.RectCount(), 2);
  EXPECT_TRUE(R.Contains(TPoint(9, 9)));
  EXPECT_FALSE(R.Contains(TPoint(10, 0))); // right edge is outside
  EXPECT_FALSE(R.Contains(TPoint(15, 5)));
  EXPECT_TRUE(R.Contains(TRect(2, 2, 8, 8)));
  // This rectangle crosses the gap between x 10 and 20. Containment needs all of it covered, while
  // the intersection check that follows needs only some overlap.
  EXPECT_FALSE(R.Contains(TRect(5, 0, 25, 5)));
  EXPECT_TRUE(R.Intersects(TRect(5, 0, 25, 5)));
  EXPECT_FALSE(R.Intersects(TRect(10, 0, 20, 10)));
  EXPECT_EQ(TRegion().Bounds(), TRect());

  TRegion Copy = R;
  Copy.Subtract(TRect(0, 0, 10, 10));
  EXPECT_EQ(R.RectCount(), 2) << "a copy is deep";
  TRegion Moved = std::move(Copy);
  EXPECT_EQ(Moved.Rects(), std::vector<TRect>({{20, 0, 30, 10}}));
  EXPECT_TRUE(Copy.IsEmpty()); // NOLINT(bugprone-use-after-move): moved-from is empty
  EXPECT_EQ(TRegion(TRect(0, 0, 4, 4)).Union(TRect(4, 0, 8, 4)), TRegion(TRect(0, 0, 8, 4)));
}

TEST(RegionTest, RandomUnionsCoverExactlyTheirRectangles) {
  std::srand(7);
  for (int Round = 0; Round < 50; ++Round) {
    SCOPED_TRACE(Round);
    TRegion R;
    std::vector<TRect> Parts;
    for (int i = 0; i < 6; ++i) {
      int L = std::rand() % 30, T = std::rand() % 30;
      // Left and top are at most 29 and each side at most 12, so nothing reaches past 41 and the
      // 45 by 45 scan sees every covered point plus an empty margin.
      Parts.emplace_back(L, T, L + 1 + std::rand() % 12, T + 1 + std::rand() % 12);
      R.Union(Parts.back());
    }
    ASSERT_TRUE(R.SelfCheck());
    for (int Y = 0; Y < 45; ++Y)
      for (int X = 0; X < 45; ++X) {
        bool In = false;
        for (const TRect& P : Parts) In = In || P.Contains(TPoint(X, Y));
        ASSERT_EQ(R.Contains(TPoint(X, Y)), In) << X << "," << Y;
      }
  }
}

TEST(RegionTest, HandlesCombineAndReportKinds) {
  HRGN A = CreateRectRgn(10, 10, 0, 0); // corners put in order
  HRGN B = CreateRectRgnIndirect(TRect(5, 5, 15, 15));
  HRGN D = CreateRectRgn(0, 0, 0, 0);
  ASSERT_TRUE(A && B && D);
  EXPECT_NE(A, B);

  TRect Box;
  EXPECT_EQ(GetRgnBox(D, Box), NULLREGION);
  EXPECT_EQ(GetRgnBox(A, Box), SIMPLEREGION);
  EXPECT_EQ(Box, TRect(0, 0, 10, 10));

  struct Case {
    int32_t Mode;
    int32_t Kind;
    std::vector<TRect> Rects;
  };
  // The RGN_COPY row has to stay last: it leaves D holding A's square, which the bad-input check
  // further down expects to find unchanged.
  const Case Cases[] = {
      {RGN_OR, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
      {RGN_AND, SIMPLEREGION, {{5, 5, 10, 10}}},
      {RGN_DIFF, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 5, 10}}},
      {RGN_COPY, SIMPLEREGION, {{0, 0, 10, 10}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Mode);
    EXPECT_EQ(CombineRgn(D, A, B, C.Mode), C.Kind);
    EXPECT_EQ(RectsOf(D), C.Rects);
  }

  // The destination may be a source.
  EXPECT_EQ(CombineRgn(A, A, B, RGN_AND), SIMPLEREGION);
  EXPECT_EQ(RegionOf(A)->Rects(), std::vector<TRect>({{5, 5, 10, 10}}));

  // Bad input changes nothing.
  EXPECT_EQ(CombineRgn(D, A, B, 99), RGN_ERROR);
  EXPECT_EQ(CombineRgn(D, A, HRGN(), RGN_OR), RGN_ERROR);
  EXPECT_EQ(RectsOf(D), std::vector<TRect>({{0, 0, 10, 10}}));

  EXPECT_TRUE(PtInRegion(B, 5, 5));
  EXPECT_FALSE(PtInRegion(B, 15, 5));
  EXPECT_EQ(OffsetRgn(B, 1, 1), SIMPLEREGION);
  // A separate handle over the area B has after its move, so equality here is about contents and
  // not about handle values.
  HRGN Moved = CreateRectRgn(6, 6, 16, 16);
  EXPECT_TRUE(EqualRgn(B, Moved));

  for (HRGN H : {A, B, D, Moved}) EXPECT_TRUE(DeleteObject(H));
  EXPECT_FALSE(DeleteObject(A)) << "a dead handle";
  EXPECT_EQ(RegionOf(A), nullptr);
  EXPECT_EQ(CombineRgn(A, B, D, RGN_OR), RGN_ERROR);
}

TEST(RegionTest, RegionDataIsSizedFirstThenFilled) {
  HRGN R = CreateRegionHandle(TRegion(TRect(0, 0, 4, 4)).Union(TRect(10, 0, 14, 4)));
  const uint32_t Size = GetRegionData(R, 0, nullptr);
  EXPECT_EQ(Size, 32u + 2 * 16);

  // The filler byte makes a write by the refused call show up.
  std::vector<unsigned char> Block(Size, 0xAA);
  auto* Data = reinterpret_cast<RGNDATA*>(Block.data());
  EXPECT_EQ(GetRegionData(R, Size - 1, Data), 0u) << "too small a buffer";
  EXPECT_EQ(Block[0], 0xAA) << "and nothing written";

  ASSERT_EQ(GetRegionData(R, Size, Data), Size);
  EXPECT_EQ(Data->rdh.dwSize, 32u);
  EXPECT_EQ(Data->rdh.iType, RDH_RECTANGLES);
  EXPECT_EQ(Data->rdh.nCount, 2u);
  // Counts the rectangles alone, 2 * 16, without the header that the returned size of 64 includes.
  EXPECT_EQ(Data->rdh.nRgnSize, 32u);
  EXPECT_EQ(Data->rdh.rcBound, TRect(0, 0, 14, 4));
  EXPECT_EQ(RectsOf(R), std::vector<TRect>({{0, 0, 4, 4}, {10, 0, 14, 4}}));

  HRGN Empty = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetRegionData(Empty, 0, nullptr), 32u);
  EXPECT_EQ(GetRegionData(HRGN(), 0, nullptr), 0u);
  DeleteObject(R);
  DeleteObject(Empty);
}
