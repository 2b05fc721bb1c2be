// Where a button layer control takes the mouse: mask pixels above 128, anywhere in the
// glyph without a mask, nowhere without either, never outside the mask's own pixels.

#include "ButtonTestSupport.h"

namespace Quorel::Testing {
namespace {

using ButtonHitTest = ButtonTest;

LRESULT HitAt(TControl* C, int32_t X, int32_t Y) {
  return C->Perform(WM_NCHITTEST, 0, PointToLParam(C->ClientToScreen({X, Y})));
}

TEST_F(ButtonHitTest, WithoutGlyphOrMaskEveryPointFallsThrough) {
  auto* b = Add<TButtonLayer>(Form.get(), Bounds(10, 10, 40, 30));
  ShowForm();
  for (TPoint p : {TPoint{0, 0}, TPoint{20, 15}, TPoint{39, 29}})
    EXPECT_EQ(HitAt(b, p.X, p.Y), HTTRANSPARENT) << p.X << "," << p.Y;
  // The designer picks it anywhere, as any layer control.
  Form->SetDesigning(true);
  EXPECT_EQ(HitAt(b, 1, 1), HTCLIENT);
}

TEST_F(ButtonHitTest, AMaskTakesTheMouseAbove128Only) {
  auto* b = Add<TButtonLayer>(Form.get(), Bounds(10, 10, 1, 1));
  b->SetGlyph(SolidGlyph(32, 24, 0xFFFFFF).get());
  b->SetMask(MakeMask(32, 24, [](int x, int) { return x < 16 ? 129 : 128; }).get());
  ShowForm();
  EXPECT_EQ(HitAt(b, 3, 20), HTCLIENT);
  EXPECT_EQ(HitAt(b, 15, 0), HTCLIENT);
  EXPECT_EQ(HitAt(b, 16, 0), HTTRANSPARENT);
  EXPECT_EQ(HitAt(b, 31, 23), HTTRANSPARENT);

  // Through the real input path: a click on 128 reaches the control beneath.
  auto* under = Add<TLayer>(Form.get(), Bounds(0, 0, 60, 50), clWindow);
  under->SendToBack();
  int buttonClicks = 0, underClicks = 0;
  b->OnClick = [&](TObject*) { ++buttonClicks; };
  under->OnClick = [&](TObject*) { ++underClicks; };
  Backend->Click(At(b, 20, 10));
  Process();
  EXPECT_EQ(underClicks, 1);
  Backend->Click(At(b, 5, 10));
  Process();
  EXPECT_EQ(buttonClicks, 1);
  EXPECT_EQ(underClicks, 1);
}

TEST_F(ButtonHitTest, AGlyphWithoutMaskTakesItsWholeRectangleInTheClientArea) {
  auto* b = Add<TButtonLayer>(Form.get(), Bounds(10, 10, 1, 1));
  b->SetOffset(0, 5);
  b->SetOffset(2, 5);
  // Palette index 0 everywhere: the pixels do not matter.
  b->SetGlyph(MakeGlyph(20, 10, [](int, int) { return 0; }, {}).get());
  ASSERT_EQ(b->BoundsRect(), Bounds(10, 10, 30, 10));
  ShowForm();
  // Centred in the 30 x 10 client rectangle: columns 5 .. 24.
  struct TCase {
    int32_t X;
    LRESULT Expected;
  } cases[] = {{4, HTTRANSPARENT}, {5, HTCLIENT}, {24, HTCLIENT}, {25, HTTRANSPARENT}};
  for (auto& c : cases) EXPECT_EQ(HitAt(b, c.X, 5), c.Expected) << c.X;
  b->SetGlyph(nullptr);
  EXPECT_EQ(HitAt(b, 10, 5), HTTRANSPARENT) << "an emptied glyph takes no hits";
}

// A 10 x 10 opaque mask over a glyph of its size in a 30 x 20 control. Where AlignRect
// gives more room than the mask has (frame strips, aFrame, aTile), the points past the
// mask's pixels miss: the glyph and its mask are drawn there once.
TEST_F(ButtonHitTest, WithAGlyphEveryAlignmentReadsOnlyInsideTheMask) {
  auto* b = Add<TButtonLayer>(Form.get(), Bounds(10, 10, 30, 20));
  b->SetGlyph(SolidGlyph(10, 10, 0xFFFFFF).get());
  b->SetBounds(10, 10, 30, 20);
  b->SetMask(MakeMask(10, 10, [](int, int) { return 255; }).get());
  ShowForm();
  struct TCase {
    TAligns Align;
    TPoint Hit, Miss;
  } cases[] = {
      {aFrame, {9, 9}, {10, 5}},         {aFrameLeft, {0, 0}, {5, 10}},
      {aFrameTop, {9, 0}, {10, 0}},      {aFrameRight, {25, 5}, {25, 15}},
      {aFrameBottom, {5, 15}, {15, 15}}, {aCenter, {10, 5}, {9, 5}},
      {aLeft, {0, 5}, {0, 15}},          {aUp, {10, 9}, {10, 10}},
      {aRight, {29, 14}, {29, 15}},      {aDown, {19, 19}, {20, 19}},
      {aLeftUp, {0, 0}, {10, 0}},        {aLeftDown, {9, 10}, {9, 9}},
      {aRightUp, {20, 9}, {19, 9}},      {aRightDown, {29, 19}, {19, 19}},
      {aTile, {9, 9}, {29, 19}},
  };
  for (auto& c : cases) {
    b->SetMaskAlign(c.Align);
    EXPECT_EQ(HitAt(b, c.Hit.X, c.Hit.Y), HTCLIENT) << AlignIdents()[c.Align];
    EXPECT_EQ(HitAt(b, c.Miss.X, c.Miss.Y), HTTRANSPARENT) << AlignIdents()[c.Align];
  }
}

// Without a glyph the mask is painted as a layer control's: stretched as a frame, placed
// or tiled. A 10 x 10 ring of 255 around 0 in a 30 x 20 control takes the mouse exactly
// where the painting shows the ring.
TEST_F(ButtonHitTest, WithoutAGlyphTheMaskTakesTheMouseWhereItIsPainted) {
  auto* b = Add<TButtonLayer>(Form.get(), Bounds(10, 10, 30, 20));
  b->SetMask(MakeMask(10, 10, [](int x, int y) {
               return x == 0 || y == 0 || x == 9 || y == 9 ? 255 : 0;
             }).get());
  ShowForm();
  struct TCase {
    TAligns Align;
    std::vector<TPoint> Hits, Misses;
  } cases[] = {
      {aFrame, {{0, 0}, {15, 0}, {29, 10}, {29, 19}, {15, 19}}, {{15, 10}, {5, 5}, {24, 14}}},
      {aFrameLeft, {{0, 15}, {5, 19}, {9, 10}}, {{5, 15}, {15, 5}}},
      {aFrameBottom, {{20, 10}, {29, 15}, {15, 19}}, {{15, 15}, {15, 5}}},
      {aCenter, {{10, 5}, {19, 14}}, {{15, 10}, {9, 5}}},
      {aTile, {{10, 0}, {29, 19}, {20, 15}}, {{15, 15}, {25, 5}}},
  };
  for (auto& c : cases) {
    b->SetMaskAlign(c.Align);
    for (TPoint p : c.Hits)
      EXPECT_EQ(HitAt(b, p.X, p.Y), HTCLIENT) << AlignIdents()[c.Align] << " " << p.X << "," << p.Y;
    for (TPoint p : c.Misses)
      EXPECT_EQ(HitAt(b, p.X, p.Y), HTTRANSPARENT)
          << AlignIdents()[c.Align] << " " << p.X << "," << p.Y;
  }
  // A frame smaller than its mask is not painted, and takes no hits.
  b->SetMask(MakeMask(8, 25, [](int, int) { return 255; }).get());
  b->SetMaskAlign(aFrame);
  EXPECT_EQ(HitAt(b, 0, 0), HTTRANSPARENT);
}

} // namespace
} // namespace Quorel::Testing
