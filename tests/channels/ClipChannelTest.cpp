/*
 * Checks a drawing surface that gathers invalidated rectangles and then confines drawing to them.
 * The order is Invalidate, DrawBegin, drawing calls, DrawEnd: DrawBegin fixes the rectangle list,
 * and DrawEnd discards it together with the dirty region. Tests start from a uniformly grey
 * surface, collect the pixels that no longer match it into a region and compare that with the
 * dirty one.
 */
#include "SurfaceFixtures.h"

#include "channels/ClipChannel.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Region.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Channels;
using namespace BlendFixtures;
using namespace Platform;

namespace {

const TPix Grey{100, 100, 100};

std::unique_ptr<TClipChannel> Make(int32_t W, int32_t H) {
  // The object is created through a class reference, so it comes back under a base type; the cast
  // holds because the reference was made from TClipChannel's own class.
  TRGBChannelClass Class(TClipChannel::StaticClass());
  std::unique_ptr<TClipChannel> C(static_cast<TClipChannel*>(Class.Create()));
  MakeSurface(*C, W, H, Grey);
  return C;
}

TRegion RectsOf(const TClipChannel& C) {
  TRegion R;
  // Joining the rectangles makes comparisons independent of their order and of how the region was
  // split up.
  for (uint32_t i = 0; i < C.RectCount(); ++i) R.Union(C.Rects()[i]);
  return R;
}

TRegion Dirty(const TClipChannel& C) {
  return *RegionOf(C.DirtyRegion());
}

// Pixels that differ from Grey.
TRegion Changed(const TRGBChannel& S) {
  // Drawing that happens to yield Grey again goes unnoticed, so tests must draw with something
  // that alters it.
  TRegion R;
  for (int y = 0; y < S.Height(); ++y)
    for (int x = 0; x < S.Width(); ++x)
      if (Pixel(S, x, y) != Grey) R.Union(TRect{x, y, x + 1, y + 1});
  return R;
}

} // namespace

TEST(ClipChannel, ResizeOnlyGrows) {
  auto C = Make(120, 40);
  EXPECT_TRUE(C->Resize({100, 50}));
  // Each direction keeps its maximum: 120 x 40 asked for 100 x 50 becomes 120 x 50. Growth also
  // marks the whole new surface dirty.
  EXPECT_EQ(C->Size(), TPoint(120, 50));
  EXPECT_TRUE(Dirty(*C).Contains(TRect{0, 0, 120, 50}));
  const HBITMAP Bitmap = C->Bitmap();
  EXPECT_FALSE(C->Resize({80, 30}));
  EXPECT_EQ(C->Size(), TPoint(120, 50));
  // The same handle shows that a request that already fits does not replace the bitmap.
  EXPECT_EQ(C->Bitmap(), Bitmap);
}

TEST(ClipChannel, NothingToDrawUntilSomethingIsInvalidated) {
  auto C = Make(20, 20);
  auto Mask = MakeChannel(cmAlphaChannel, 20, 20, 0);
  EXPECT_FALSE(C->DrawBegin());
  EXPECT_FALSE(C->Drawing());
  // Outside a drawing round these calls have no rectangles to work on and must leave the surface
  // as it is.
  C->Luminosity(-100);
  C->WhiteAlphaChannel({0, 0}, Mask.get());
  C->ColorAlphaChannel({0, 0}, clRed, Mask.get(), 255);
  EXPECT_TRUE(Changed(*C).IsEmpty());
}

TEST(ClipChannel, DrawingCoversTheUnionExactly) {
  auto C = Make(40, 40);
  C->Invalidate({10, 10, 20, 20});
  C->Invalidate({15, 15, 30, 30});
  ASSERT_TRUE(C->DrawBegin());
  const TRegion Union = TRegion(TRect{10, 10, 20, 20}).Union(TRect{15, 15, 30, 30});
  EXPECT_EQ(RectsOf(*C), Union);
  // The region data is a 32-byte header followed by 16 bytes for each rectangle, so three
  // rectangles would take 80 bytes.
  EXPECT_EQ(C->RegionDataSize(), int32_t(32 + 16 * C->RectCount()));

  auto Glyph = MakeChannel(cmColorChannel, 40, 40, 3);
  SetEntry(*Glyph, 3, {0, 0, 255});
  C->ColorChannel({0, 0}, Glyph.get(), 255);
  // Equality checks both directions: no pixel outside the union is touched and none inside is
  // missed, including the overlap from 15 to 20.
  EXPECT_EQ(Changed(*C), Union);
}

TEST(ClipChannel, EveryForwarderStaysInTheDirtyRectangles) {
  auto Alpha = MakeChannel(cmAlphaChannel, 30, 30, 200);
  auto Image = MakeChannel(cmColorChannel, 30, 30, 9);
  SetEntry(*Image, 9, {1, 2, 3});
  const std::function<void(TClipChannel&)> Forwarders[] = {
      [&](TClipChannel& C) { C.Luminosity(-90); },
      [&](TClipChannel& C) {
        C.WhiteAlphaChannel({-2, 1}, Alpha.get());
      },
      [&](TClipChannel& C) {
        C.ColorAlphaChannel({1, -3}, clLime, Alpha.get(), 200);
      },
      [&](TClipChannel& C) {
        C.ColorChannel({0, 0}, Image.get(), 255);
      },
      [&](TClipChannel& C) {
        C.AlphaColorChannel({3, 3}, Image.get(), Alpha.get(), 255);
      },
      [&](TClipChannel& C) {
        C.AlphaChannelAlign({0, 0, 25, 25}, clNone, Alpha.get(), aTile);
      },
  };
  int n = 0;
  for (const auto& Forward : Forwarders) {
    auto C = Make(25, 25);
    C->Invalidate({2, 2, 8, 20});
    C->Invalidate({5, 15, 24, 18});
    // Taken before drawing starts, as a region of its own to compare against.
    const TRegion Area = Dirty(*C);
    ASSERT_TRUE(C->DrawBegin());
    Forward(*C);
    const TRegion Got = Changed(*C);
    // Without this check a forwarder that drew nothing would pass the next one.
    EXPECT_FALSE(Got.IsEmpty()) << "forwarder " << n;
    // Only staying inside is required: a source placed at (3, 3) cannot reach the dirty column at
    // x = 2.
    EXPECT_EQ(Got.Subtracted(Area), TRegion()) << "forwarder " << n;
    ++n;
  }
}

TEST(ClipChannel, InvalidationsWhileDrawingAreDropped) {
  auto C = Make(30, 30);
  C->Invalidate({0, 0, 5, 5});
  ASSERT_TRUE(C->DrawBegin());
  const TRect* Rects = C->Rects();
  C->Invalidate({20, 20, 30, 30});
  C->InvalidateAll();
  EXPECT_TRUE(C->DrawBegin()) << "a second DrawBegin keeps drawing";
  // The same pointer shows that the second DrawBegin did not build a new list, so rectangles
  // fetched earlier in the round remain usable.
  EXPECT_EQ(C->Rects(), Rects);
  EXPECT_EQ(RectsOf(*C), TRegion(TRect{0, 0, 5, 5}));

  // Ending the round clears the region, including what was invalidated meanwhile. Code that needs
  // a repaint must invalidate after DrawEnd.
  C->DrawEnd();
  EXPECT_FALSE(C->Drawing());
  EXPECT_FALSE(C->DirtyRegion());
  EXPECT_EQ(C->RegionData(), nullptr);
  C->Luminosity(-128);
  EXPECT_TRUE(Changed(*C).IsEmpty()) << "forwarders do nothing after DrawEnd";
  EXPECT_FALSE(C->DrawBegin()) << "nothing carried over into the next round";

  C->Invalidate({7, 7, 9, 9});
  ASSERT_TRUE(C->DrawBegin());
  EXPECT_EQ(RectsOf(*C), TRegion(TRect{7, 7, 9, 9}));
}

TEST(ClipChannel, CanvasIsClippedToTheDirtyRegion) {
  auto C = Make(20, 10);
  C->Invalidate({2, 2, 6, 4});
  C->Invalidate({10, 0, 12, 10});
  ASSERT_TRUE(C->DrawBegin());
  C->Canvas()->Brush()->SetColor(clWhite);
  // The fill asks for the whole surface, so what holds it to the two rectangles is the clipping of
  // the canvas.
  C->Canvas()->FillRect({0, 0, 20, 10});
  EXPECT_EQ(Changed(*C), TRegion(TRect{2, 2, 6, 4}).Union(TRect{10, 0, 12, 10}));
}

TEST(ClipChannel, InvalidateAllCoversEvenALargeSurface) {
  auto C = Make(6000, 10);
  C->InvalidateAll();
  EXPECT_TRUE(Dirty(*C).Contains(TRect{0, 0, 6000, 10}));
  // The region may reach beyond the surface: 5000 x 5000 stays covered although the surface is
  // only 10 high.
  EXPECT_TRUE(Dirty(*C).Contains(TRect{0, 0, 5000, 5000})) << "never less than before";
  ASSERT_TRUE(C->DrawBegin());
  // The plain form still works on a clip channel, inside its own rectangle only.
  C->LuminosityRect({10, 0, 11, 10}, -128);
  EXPECT_EQ(Pixel(*C, 10, 5), (TPix{0, 0, 0}));
  // Right edges are exclusive, so the rectangle from 10 to 11 covers column 10 alone.
  EXPECT_EQ(Pixel(*C, 11, 5), Grey);
  C->Luminosity(-128);
  EXPECT_EQ(Pixel(*C, 5999, 9), (TPix{0, 0, 0}));
  EXPECT_EQ(Pixel(*C, 0, 0), (TPix{0, 0, 0}));
}

TEST(ClipChannel, DrawBeginOnAnInactiveSurfaceChangesNothing) {
  TRGBChannelClass Class(TClipChannel::StaticClass());
  std::unique_ptr<TClipChannel> C(static_cast<TClipChannel*>(Class.Create()));
  C->SetSize({10, 10});
  C->Invalidate({0, 0, 4, 4});
  // The handle is kept to show that the failed DrawBegin neither replaces nor consumes the region.
  const HRGN Region = C->DirtyRegion();
  EXPECT_FALSE(C->DrawBegin());
  EXPECT_FALSE(C->Drawing());
  EXPECT_EQ(C->DirtyRegion(), Region);
  EXPECT_EQ(C->RegionData(), nullptr);
  // Activated later, the gathered region is still there to draw.
  C->SetActive(true);
  EXPECT_TRUE(C->DrawBegin());
  EXPECT_EQ(RectsOf(*C), TRegion(TRect{0, 0, 4, 4}));
}
