// AlphaChannelAlign and AlphaChannelFrame: placement by group, the nine-part stretch and
// tiling, on small surfaces with hand-computed levels.

#include "SurfaceFixtures.h"

#include "channels/BlendFormulas.h"
#include "platform/graphics/Colors.h"

#include <gtest/gtest.h>

using namespace Channels;
using namespace BlendFixtures;
using Platform::TRect;

namespace {

const TPix Grey{100, 100, 100};

// A Grey pixel shaded at Level; -1 stands for no change.
TPix Lit(int Level) {
  if (Level < 0) return Grey;
  const int V = Shade(100, static_cast<uint8_t>(Level));
  return {V, V, V};
}

// Levels five apart along a row and 40 apart down a column, stepping over 127 and 128
// (which change nothing), so that every pixel of a small channel shades grey its own way.
std::unique_ptr<TChannel> Numbered(int32_t W, int32_t H) {
  auto C = MakeChannel(cmAlphaChannel, W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      SetLevel(*C, x, y, y * 40 + x * 5 + (y * 40 + x * 5 >= 127 ? 2 : 0));
  return C;
}

} // namespace

TEST(AlphaChannelFrame, ThreeByThreeOverTenBySix) {
  TRGBChannel S;
  MakeSurface(S, 10, 6, Grey);
  auto C = Numbered(3, 3);
  S.AlphaChannelAlign(S.Extents(), S.Extents(), Platform::clNone, C.get(), aFrame);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) {
      const int cx = x == 0 ? 0 : x == 9 ? 2 : 1, cy = y == 0 ? 0 : y == 5 ? 2 : 1;
      EXPECT_EQ(Pixel(S, x, y), Lit(Level(*C, cx, cy))) << x << "," << y;
    }
}

TEST(AlphaChannelFrame, EqualSizeIsPixelForPixel) {
  TRGBChannel A, B;
  MakeSurface(A, 7, 7, Grey);
  MakeSurface(B, 7, 7, Grey);
  auto C = Numbered(5, 5);
  A.AlphaChannelFrame(A.Extents(), {1, 2, 6, 7}, C.get());
  B.WhiteAlphaChannel(B.Extents(), {1, 2}, C.get());
  EXPECT_EQ(Bytes(A), Bytes(B));
}

TEST(AlphaChannelFrame, EvenExtentRepeatsTheFirstColumnOfTheRightHalf) {
  // A 4 x 2 channel over a 7 x 2 frame: columns 0, 1, then column 2 three times more,
  // then columns 2 and 3 of the right half.
  TRGBChannel S;
  MakeSurface(S, 7, 2, Grey);
  auto C = Numbered(4, 2);
  S.AlphaChannelFrame(S.Extents(), S.Extents(), C.get());
  const int Map[7] = {0, 1, 2, 2, 2, 2, 3};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(Pixel(S, x, y), Lit(Level(*C, Map[x], y))) << x;
}

TEST(AlphaChannelFrame, NeverShrinksAndStaysInsideItsClip) {
  TRGBChannel S;
  MakeSurface(S, 12, 8, Grey);
  auto C = Numbered(5, 3);
  const auto Before = Bytes(S);
  S.AlphaChannelFrame(S.Extents(), {0, 0, 4, 8}, C.get());  // 4 wide for a 5-wide channel
  S.AlphaChannelFrame(S.Extents(), {0, 0, 12, 2}, C.get()); // 2 high for a 3-high one
  EXPECT_EQ(Bytes(S), Before);

  // A clip and a frame that reach off the surface, called directly: only pixels in all
  // three change.
  S.AlphaChannelFrame({-5, 3, 9, 100}, {-20, -20, 30, 30}, C.get());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(Pixel(S, x, y) != Grey, x < 9 && y >= 3) << x << "," << y;
}

TEST(AlphaChannelAlign, FrameStripsStretchAlongTheirEdgeOnly) {
  // aFrameLeft with a 1-pixel-high channel repeats it down the whole height; aFrameTop
  // with a 1-pixel-wide channel repeats it across the whole width.
  auto Row = ChannelOf(cmAlphaChannel, {{0, 40, 200}});
  TRGBChannel S;
  MakeSurface(S, 6, 4, Grey);
  S.AlphaChannelAlign(S.Extents(), S.Extents(), Platform::clNone, Row.get(), aFrameLeft);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(Pixel(S, x, y), Lit(x < 3 ? Level(*Row, x, 0) : -1)) << x << "," << y;

  auto Column = ChannelOf(cmAlphaChannel, {{0}, {40}});
  MakeSurface(S, 6, 4, Grey);
  S.AlphaChannelAlign(S.Extents(), S.Extents(), Platform::clNone, Column.get(), aFrameTop);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(Pixel(S, x, y), Lit(y < 2 ? Level(*Column, 0, y) : -1)) << x << "," << y;
}

TEST(AlphaChannelAlign, StripWiderThanTheSurfaceWritesOnlyItsColumns) {
  // An 8 x 3 channel under aFrameLeft on a 5 x 4 surface (rows have 1 padding byte).
  auto C = Numbered(8, 3);
  TRGBChannel S;
  MakeSurface(S, 5, 4, Grey);
  S.AlphaChannelAlign(S.Extents(), S.Extents(), Platform::clNone, C.get(), aFrameLeft);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(Pixel(S, x, y), Lit(Level(*C, x, y == 0 ? 0 : y == 3 ? 2 : 1))) << x << "," << y;
    EXPECT_EQ(At(S, 0, y)[15], 0xAB) << "padding of row " << y;
  }
}

TEST(AlphaChannelAlign, FramesIgnoreTheColour) {
  auto C = Numbered(3, 3);
  TRGBChannel A, B;
  MakeSurface(A, 9, 5, Grey);
  MakeSurface(B, 9, 5, Grey);
  A.AlphaChannelAlign(A.Extents(), A.Extents(), Platform::clRed, C.get(), aFrame);
  B.AlphaChannelAlign(B.Extents(), B.Extents(), Platform::clNone, C.get(), aFrame);
  EXPECT_EQ(Bytes(A), Bytes(B));
}

TEST(AlphaChannelAlign, PositionalIsOnePlacementAtTheAlignedCorner) {
  auto C = ChannelOf(cmAlphaChannel, {{0, 255, 40}, {255, 128, 255}});
  for (Platform::TColor Color : {Platform::clNone, Platform::clRed}) {
    TRGBChannel A, B;
    MakeSurface(A, 9, 6, Grey);
    MakeSurface(B, 9, 6, Grey);
    A.AlphaChannelAlign(A.Extents(), A.Extents(), Color, C.get(), aCenter);
    if (Color == Platform::clNone)
      B.WhiteAlphaChannel(B.Extents(), {3, 2}, C.get());
    else
      B.ColorAlphaChannel(B.Extents(), {3, 2}, Color, C.get(), 255);
    EXPECT_EQ(Bytes(A), Bytes(B)) << "colour " << Color;
  }
  // At full power a level of 255 takes the colour exactly.
  TRGBChannel S;
  MakeSurface(S, 9, 6, Grey);
  S.AlphaChannelAlign(S.Extents(), S.Extents(), Platform::clRed, C.get(), aCenter);
  EXPECT_EQ(Pixel(S, 4, 2), (TPix{0, 0, 255}));
  EXPECT_EQ(Pixel(S, 3, 2), Grey); // level 0
}

TEST(AlphaChannelAlign, TilesFromTheCornerAndCutAtTheEdge) {
  // A 4 x 4 channel tiled over 10 x 10 at the origin: tile origins 0, 4, 8 each way, the
  // last ones cut to 2 pixels. aScale and aStretch tile the same way over what AlignRect
  // gives them.
  auto C = Numbered(4, 4);
  for (TAligns Align : {aTile, aStretch}) {
    TRGBChannel S;
    MakeSurface(S, 12, 12, Grey);
    S.AlphaChannelAlign(S.Extents(), {0, 0, 10, 10}, Platform::clNone, C.get(), Align);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x)
        EXPECT_EQ(Pixel(S, x, y), Lit(x < 10 && y < 10 ? Level(*C, x % 4, y % 4) : -1))
            << int(Align) << " at " << x << "," << y;
  }
  // Tiles start at the rectangle's corner, not the surface's, and the clip cuts them.
  TRGBChannel S;
  MakeSurface(S, 12, 12, Grey);
  S.AlphaChannelAlign({0, 0, 7, 12}, {-3, 1, 12, 12}, Platform::clNone, C.get(), aTile);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(Pixel(S, x, y), Lit(x < 7 && y >= 1 ? Level(*C, (x + 3) % 4, (y - 1) % 4) : -1))
          << x << "," << y;
}

TEST(AlphaChannelAlign, ChannelWithoutPixelsChangesNothing) {
  TChannel Empty(cmAlphaChannel);
  Empty.SetActive(true); // active, 0 x 0
  TRGBChannel S;
  MakeSurface(S, 4, 4, Grey);
  const auto Before = Bytes(S);
  for (TAligns Align : {aFrame, aCenter, aTile, aScale})
    S.AlphaChannelAlign(S.Extents(), S.Extents(), Platform::clNone, &Empty, Align);
  S.AlphaChannelFrame(S.Extents(), S.Extents(), &Empty);
  EXPECT_EQ(Bytes(S), Before);
}

// AlignedPixel names, for every point, the channel pixel the aligned blending put there:
// hit tests rely on it to take the mouse exactly where the painting shows the mask.
TEST(AlignedPixel, NamesThePixelTheAlignedBlendingPutsAtEveryPoint) {
  struct TSizeCase {
    int32_t W, H;
  } sizes[] = {{3, 3}, {4, 2}, {5, 4}, {12, 3}, {3, 9}, {20, 12}};
  const TRect rect{1, 2, 15, 11}; // not at the origin, inside a 17 x 13 surface
  for (const TSizeCase& sz : sizes) {
    auto C = Numbered(sz.W, sz.H);
    for (int a = aFrame; a <= aStretch; ++a) {
      const auto align = static_cast<TAligns>(a);
      TRGBChannel S;
      MakeSurface(S, 17, 13, Grey);
      S.AlphaChannelAlign(S.Extents(), rect, Platform::clNone, C.get(), align);
      for (int32_t y = 0; y < 13; ++y)
        for (int32_t x = 0; x < 17; ++x) {
          const auto p = AlignedPixel(rect, C->Size(), align, {x, y});
          const TPix want = p ? Lit(Level(*C, p->X, p->Y)) : Grey;
          ASSERT_EQ(Pixel(S, x, y), want)
              << "align " << a << ", " << sz.W << " x " << sz.H << " at " << x << "," << y;
        }
    }
  }
  EXPECT_FALSE(AlignedPixel(rect, {0, 3}, aCenter, {7, 6}));
}
