#include "SurfaceFixtures.h"

#include <gtest/gtest.h>

using namespace Channels;
using namespace BlendFixtures;

TEST(Luminosity, Values) {
  struct TCase {
    int8_t Delta;
    int From, To;
  };
  const TCase Cases[] = {{0, 77, 77},   {-128, 255, 0},  {-128, 77, 0}, {-1, 255, 253},
                         {127, 0, 253}, {127, 255, 255}, {64, 0, 127},  {-64, 255, 127},
                         {1, 0, 1},     {1, 255, 255}};
  for (const TCase& C : Cases) {
    TRGBChannel S;
    MakeSurface(S, 3, 2, {C.From, C.From, C.From});
    S.Luminosity(C.Delta);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(Pixel(S, x, y), (TPix{C.To, C.To, C.To}))
            << "delta " << int(C.Delta) << " from " << C.From;

    TRGBChannel R;
    MakeSurface(R, 3, 2, {C.From, C.From, C.From});
    R.LuminosityRect(R.Extents(), C.Delta);
    EXPECT_EQ(Pixel(R, 2, 1), (TPix{C.To, C.To, C.To})) << "rect, delta " << int(C.Delta);
  }
}

TEST(Luminosity, WholeSurfaceIsOneRunOfBytes) {
  // A 5-wide surface has a padding byte per row; the whole-surface pass treats it like
  // any other byte (its value has no meaning), the rectangle form leaves it alone.
  TRGBChannel S;
  MakeSurface(S, 5, 2, {10, 20, 30});
  S.Luminosity(-64);
  EXPECT_EQ(Pixel(S, 4, 0), (TPix{5, 10, 15}));
  EXPECT_EQ(At(S, 0, 0)[15], 0xAB >> 1);

  TRGBChannel R;
  MakeSurface(R, 5, 2, {10, 20, 30});
  R.LuminosityRect(R.Extents(), -64);
  EXPECT_EQ(At(R, 0, 0)[15], 0xAB);
}

TEST(Luminosity, RectangleChangesOnlyTheOverlap) {
  TRGBChannel S;
  MakeSurface(S, 4, 3, {200, 200, 200});
  const auto Before = Bytes(S);
  S.LuminosityRect({4, 0, 10, 3}, -100); // outside
  S.LuminosityRect({-10, -10, 0, 5}, -100);
  EXPECT_EQ(Bytes(S), Before);

  S.LuminosityRect({2, -5, 9, 2}, -128); // the right half of the top two rows
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(Pixel(S, x, y).B, x >= 2 && y < 2 ? 0 : 200) << x << "," << y;
}
