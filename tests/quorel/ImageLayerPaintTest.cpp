// Painting the picture: the tiles drawn for whole and partial repaints, placement and the
// fill kept off the picture, the offset strips, empty pictures, the scroll offset only
// where it is drawn, and golden pictures of every alignment.

#include "ImageTestSupport.h"

#include "channels/Align.h"

#include <array>
#include <cstdio>
#include <optional>

namespace Quorel::Testing {
namespace {

using ImagePaintTest = ImageTest;

constexpr uint32_t Gray = PxOf(clGray), Red = PxOf(clRed), Blue = PxOf(clBlue), Lime = PxOf(clLime);

// Counts the pixels of C's client area that differ from Expected(x, y) and describes the
// first one.
testing::AssertionResult PixelsAre(TControl* C, const std::function<uint32_t(int, int)>& Expected) {
  // The capture shows the parent's window and is taken once for the whole comparison, so C's Left
  // and Top are added below to reach its client pixels.
  const TWindowImage s = CaptureWindow(C->Parent()->Handle());
  int wrong = 0;
  std::string first;
  for (int y = 0; y < C->Height(); ++y)
    for (int x = 0; x < C->Width(); ++x) {
      const uint32_t got = s.At(C->Left() + x, C->Top() + y), want = Expected(x, y);
      if (got == want) continue;
      // Text is built for the first mismatch in row order; later ones are just counted, which
      // keeps the message to one line.
      if (wrong++ == 0) {
        char b[96];
        std::snprintf(b, sizeof b, "first at (%d, %d): %06X, expected %06X", x, y, got, want);
        first = b;
      }
    }
  if (wrong == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << wrong << " pixels differ, " << first;
}

// Copies lie on a 16-pixel grid that starts at the inner rectangle's corner, in the layer's own
// coordinates. The expected lists include one column and one row beginning past the painted part:
// for 50 to 60 they are 48 and 64. With a left offset of -1000 the first copy in reach is at -1000
// + 62 * 16 = -8. A part that ends before the inner rectangle starts gets no copy.
TEST_F(ImagePaintTest, TilingDrawsOnlyTheCopiesThatCanTouchThePaintedPart) {
  struct TCase {
    const char* What;
    std::array<int32_t, 4> Offsets;
    std::optional<TRect> Part; // none: the whole control
    std::vector<int32_t> Xs, Ys;
  } cases[] = {
      {"whole",
       {0, 0, 0, 0},
       std::nullopt,
       {0, 16, 32, 48, 64, 80, 96, 112},
       {0, 16, 32, 48, 64, 80, 96, 112}},
      {"the part (50, 50, 60, 60)", {0, 0, 0, 0}, TRect(50, 50, 60, 60), {48, 64}, {48, 64}},
      {"a corner far to the left",
       {-1000, 0, 0, 0},
       std::nullopt,
       {-8, 8, 24, 40, 56, 72, 88, 104},
       {0, 16, 32, 48, 64, 80, 96, 112}},
      {"one column and one row past the part",
       {10, 10, 10, 10},
       TRect(0, 0, 12, 12),
       {10, 26},
       {10, 26}},
      {"a part left of the inner rectangle", {50, 0, 0, 0}, TRect(0, 0, 10, 10), {}, {}},
  };
  TLoggingGraphic tile(16, 16);
  auto* l = AddImage(Bounds(10, 10, 100, 100), &tile, clRed, aTile);
  ShowForm();
  for (const TCase& c : cases) {
    for (int i = 0; i < 4; ++i) l->SetOffset(i, c.Offsets[static_cast<size_t>(i)]);
    // Repaints caused by the new offsets are worked off before the log is cleared, or they could
    // mix with the draws under test.
    Process();
    TLoggingGraphic::Draws().clear();
    if (c.Part)
      InvalidateRect(l->Handle(), &*c.Part, false);
    else
      l->Invalidate();
    Process();
    // Rows are the outer loop, so the comparison fixes the drawing order as well as the positions:
    // (48, 48), (64, 48), (48, 64), (64, 64). A copy drawn twice fails too.
    std::vector<TPoint> expected;
    for (int32_t y : c.Ys)
      for (int32_t x : c.Xs) expected.push_back({x, y});
    EXPECT_EQ(TLoggingGraphic::Draws(), expected) << c.What;
  }
}

TEST_F(ImagePaintTest, TheFillSurroundsAPlacedPictureAndNeverCoversIt) {
  auto picture = SolidBitmap(50, 30, clBlue);
  auto* l = AddImage(Bounds(10, 10, 100, 100), picture.get(), clRed, aCenter);
  ShowForm();
  // Centring leaves (100 - 50) / 2 = 25 columns at each side and (100 - 30) / 2 = 35 rows above
  // and below.
  EXPECT_TRUE(PixelsAre(
      l, [](int x, int y) { return x >= 25 && x < 75 && y >= 35 && y < 65 ? Blue : Red; }));
}

TEST_F(ImagePaintTest, OffsetStripsShowTheBackgroundAndNeverThePicture) {
  // Lime marks the picture's first five columns, so a picture reaching into the strip
  // would show there.
  auto picture = MakeBitmap(200, 100, [](int x, int) { return x < 5 ? clLime : clBlue; });
  auto* l = AddImage(Bounds(10, 10, 100, 100), picture.get(), clRed, aLeftUp);
  l->SetOffset(0, 10);
  ShowForm();
  EXPECT_TRUE(PixelsAre(l, [](int x, int) { return x < 10 ? Gray : x < 15 ? Lime : Blue; }));
  // Writing the field directly bypasses the dragging code, so the repaint is requested by hand.
  // The picture now starts at 10 - 30 = -20, where its lime columns are out of sight, and a
  // picture reaching into the strip would show as blue.
  l->FScrollPos = {30, 0};
  l->Invalidate();
  Process();
  EXPECT_TRUE(PixelsAre(l, [](int x, int) { return x < 10 ? Gray : Blue; }));
}

TEST_F(ImagePaintTest, WithoutADrawablePictureOnlyTheFillShows) {
  struct TCase {
    const char* What;
    std::function<void(TImageLayer&)> Set;
  } cases[] = {
      {"no graphic", [](TImageLayer& l) { l.SetImage(nullptr); }},
      {"a 0 x 0 bitmap", [](TImageLayer& l) { l.Image()->Assign(SolidBitmap(0, 0, 0).get()); }},
      {"a picture without a graphic",
       [](TImageLayer& l) {
         TPicture none;
         l.SetImage(&none);
       }},
  };
  auto picture = SolidBitmap(50, 30, clBlue);
  auto* l = AddImage(Bounds(10, 10, 100, 100), picture.get(), clRed, aCenter);
  ShowForm();
  for (const TCase& c : cases) {
    // Each case starts from a painted picture, so that a leftover of it would show as blue on the
    // red fill.
    l->SetImage(PictureOf(picture.get()).get());
    Process();
    c.Set(*l);
    EXPECT_GT(l->ChangeCount(), 0) << c.What; // the change was counted for repainting
    Process();
    EXPECT_TRUE(PixelsAre(l, [](int, int) { return Red; })) << c.What;
    TRect clip(0, 0, 100, 100);
    EXPECT_FALSE(l->PostClip(clip)) << c.What;
    EXPECT_EQ(clip, TRect(0, 0, 100, 100)) << c.What;
  }
}

// The expected rectangle is the aligned picture, moved back by the scroll offset and cut to the
// 100 x 100 control. For aRightDown, 300 x 200 is placed at (-200, -100, 100, 100); scrolling by
// (30, 10) gives (-230, -110, 70, 90), cut to (0, 0, 70, 90). Tiled, stretched and scaled pictures
// ignore the offset.
TEST_F(ImagePaintTest, TheKeptFreeRectangleMovesWithTheScrollOffsetOnlyWhereThePictureDoes) {
  struct TCase {
    TImageAlign Align;
    TPoint Size, Scroll;
    TRect Clip;
  } cases[] = {
      {aCenter, {50, 30}, {0, 0}, {25, 35, 75, 65}},
      {aCenter, {50, 30}, {5, 5}, {20, 30, 70, 60}},
      {aLeftUp, {50, 30}, {30, 10}, {0, 0, 20, 20}},
      {aLeftUp, {300, 200}, {30, 10}, {0, 0, 100, 100}},
      {aRightDown, {300, 200}, {30, 10}, {0, 0, 70, 90}},
      {aLeftUp, {50, 30}, {60, 0}, {}}, // scrolled out of sight: nothing kept free
      {aTile, {300, 200}, {30, 10}, {0, 0, 100, 100}},
      {aStretch, {300, 200}, {30, 10}, {0, 0, 100, 100}},
      {aScale, {300, 200}, {30, 10}, Channels::AlignRect({0, 0, 100, 100}, {300, 200}, aScale)},
  };
  auto* l = Add<TOpenImageLayer>(Form.get(), Bounds(0, 0, 100, 100), clRed);
  for (const TCase& c : cases) {
    TLoggingGraphic g(c.Size.X, c.Size.Y);
    l->Image()->Assign(&g);
    l->SetImageAlign(c.Align);
    l->FScrollPos = c.Scroll;
    // PostClip changes the rectangle it is given, so each case starts again from the full client
    // area. A picture scrolled out of sight still returns true, with an empty result, unlike a
    // missing picture, which returns false.
    TRect clip(0, 0, 100, 100);
    EXPECT_TRUE(l->PostClip(clip)) << int{c.Align};
    EXPECT_EQ(clip, c.Clip) << int{c.Align} << " scrolled " << c.Scroll.X << "," << c.Scroll.Y;
  }
}

TEST_F(ImagePaintTest, AfterScrollingTiledScaledAndStretchedPicturesStayFreeOfTheFill) {
  auto picture =
      MakeBitmap(300, 200, [](int x, int y) { return (x / 10 + y / 10) % 2 ? clBlue : clLime; });
  auto* l = AddImage(Bounds(10, 10, 100, 100), picture.get(), clRed, aLeftUp);
  ShowForm();
  l->FScrollPos = {30, 10};
  for (TImageAlign a : {aTile, aScale, aStretch}) {
    // Nothing is invalidated by hand in this test, so the repaint has to come from the change of
    // alignment.
    l->SetImageAlign(a);
    Process();
    const TRect placed = Channels::AlignRect({0, 0, 100, 100}, {300, 200}, a);
    int redInside = 0, otherOutside = 0;
    const TWindowImage s = Screen();
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        const bool red = s.At(10 + x, 10 + y) == Red;
        if (PtInRect(placed, {x, y}))
          redInside += red;
        else
          otherOutside += !red;
      }
    EXPECT_EQ(redInside, 0) << int{a};
    EXPECT_EQ(otherOutside, 0) << int{a};
  }
}

// A 24 x 16 picture with a dark frame and four coloured quarters, so the golden shows
// where each alignment put it and which way round.
std::unique_ptr<TBitmap> QuarterPicture() {
  return MakeBitmap(24, 16, [](int x, int y) -> TColor {
    if (x == 0 || y == 0 || x == 23 || y == 15) return clNavy;
    if (y < 8) return x < 12 ? clRed : clLime;
    return x < 12 ? clYellow : clBlue;
  });
}

TEST_F(ImagePaintTest, GoldenEveryAlignment) {
  Form->SetBounds(100, 50, 192, 144);
  auto picture = QuarterPicture();
  int i = 0;
  // Cells are 48 pixels apart, four to a row, so i = 5 lands at (50, 50). The form has room for
  // twelve; a longer enumeration would need a taller one.
  for (TImageAlign a = aCenter; a <= aStretch; a = static_cast<TImageAlign>(a + 1), ++i) {
    auto* l =
        AddImage(Bounds(2 + 48 * (i % 4), 2 + 48 * (i / 4), 44, 44), picture.get(), clSilver, a);
    for (int k = 0; k < 4; ++k) l->SetOffset(k, 3);
  }
  ShowForm();
  EXPECT_GOLDEN(ToImage(Screen()), "image_alignments");
  EXPECT_EQ(Screen(), RenderFromScratch(Form->Handle()));
}

TEST_F(ImagePaintTest, GoldenMaskedTilesThroughTheCache) {
  auto picture = QuarterPicture();
  auto* under = Add(Form.get(), Bounds(0, 0, 160, 120), clTeal);
  auto* l = AddImage(Bounds(20, 20, 120, 80), picture.get(), clNone, aTile);
  l->SetMask(MakeMask(120, 80, [](int x, int y) {
               const int dx = x - 60, dy = y - 40;
               // The mask is 0 in the centre and grows with the squared distance: 1600 / 8 = 200
               // at the middle of the top edge. A corner gives 5200 / 8 = 650, which the cast
               // would wrap to 138 without the cap.
               return static_cast<uint8_t>(std::min(255, (dx * dx + dy * dy) / 8));
             }).get());
  l->SetMaskAlign(aCenter);
  (void)under;
  ShowForm();
  // Checked first because the golden is meant to cover cached painting, and a picture painted
  // directly might match it as well.
  EXPECT_TRUE(l->NeedCache());
  EXPECT_GOLDEN(ToImage(Screen()), "image_masked_tiles");
  EXPECT_EQ(Screen(), RenderFromScratch(Form->Handle()));
}

} // namespace
} // namespace Quorel::Testing
