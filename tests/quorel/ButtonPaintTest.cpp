// What a button layer control paints: the glyph blended at its power into the cache, through
// the mask when there is one, nothing for a mask of another size, the colour fill over the
// glyph, the mask alone as any layer's; and golden pictures at rest and under the mouse.

#include "ButtonTestSupport.h"

namespace Quorel::Testing {
namespace {

using ButtonPaintTest = ButtonTest;

constexpr uint32_t Grey = Px(128, 128, 128); // the form's clGray

// Every pixel of R (form client coordinates) of the form's picture.
std::vector<uint32_t> PixelsIn(const TWindowImage& Img, const TRect& R) {
  std::vector<uint32_t> r;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) r.push_back(Img.At(x, y));
  return r;
}

TEST_F(ButtonPaintTest, TheGlyphIsBlendedAtThePowerOverTheBackground) {
  auto* b = Add<TButtonLayer>(Form.get(), Bounds(10, 10, 1, 1));
  b->SetGlyph(SolidGlyph(8, 6, Px(255, 0, 128)).get());
  ShowForm();
  // Weight 64 of 256 at rest: 255 over 128 gives 159, 0 over 128 gives 96.
  EXPECT_EQ(PixelAt(12, 12), Px(159, 96, 128));
  Enter(b);
  // 255 of 256 under the mouse stops one short of 255.
  EXPECT_EQ(PixelAt(12, 12), Px(254, 0, 128));
  EXPECT_EQ(PixelAt(9, 12), Grey);
  LeaveAll();
  Backend->Advance(8 * THitTimer::FadeInterval);
  EXPECT_EQ(PixelAt(17, 15), Px(159, 96, 128));
  EXPECT_EQ(Screen(), RenderFromScratch(Form->Handle()));
}

TEST_F(ButtonPaintTest, AMaskOfTheGlyphsSizeWeighsEachPixel) {
  auto* b = Add<TButtonLayer>(Form.get(), Bounds(10, 10, 1, 1));
  b->SetGlyph(SolidGlyph(32, 24, Px(255, 0, 128)).get());
  b->SetMask(MakeMask(32, 24, [](int x, int) { return x < 10 ? 255 : x < 20 ? 128 : 0; }).get());
  ShowForm();
  Enter(b);
  EXPECT_EQ(PixelAt(10 + 5, 20), Px(255, 0, 128)) << "level and power 255 copy";
  EXPECT_EQ(PixelAt(10 + 15, 20), Px(191, 64, 128));
  EXPECT_EQ(PixelAt(10 + 25, 20), Grey) << "level 0 leaves the background";
  // The mask served as the glyph's opacity and is not blended again (it would darken).
  LeaveAll();
  Backend->Advance(8 * THitTimer::FadeInterval);
  // 255 * 128 * 64 / 65536 = 31.875 of the way: 255 over 128 gives 143.
  EXPECT_EQ(PixelAt(10 + 5, 20), Px(159, 96, 128));
  EXPECT_EQ(PixelAt(10 + 15, 20), Px(143, 112, 128));
  EXPECT_EQ(PixelAt(10 + 25, 20), Grey);
}

TEST_F(ButtonPaintTest, AMaskOfAnotherSizeDrawsNothingAtAll) {
  auto* b = Add<TButtonLayer>(Form.get(), Bounds(10, 10, 1, 1));
  b->SetGlyph(SolidGlyph(32, 24, Px(255, 0, 128)).get());
  // Level 0 would darken the whole button were the mask blended on its own.
  b->SetMask(MakeMask(32, 25, [](int, int) { return 0; }).get());
  ShowForm();
  Enter(b);
  EXPECT_EQ(PixelsIn(Screen(), Bounds(10, 10, 32, 24)), std::vector<uint32_t>(32 * 24, Grey));
}

TEST_F(ButtonPaintTest, TheColourFillComesAfterTheGlyphAndCoversIt) {
  auto* b = Add<TButtonLayer>(Form.get(), Bounds(10, 10, 1, 1));
  b->SetGlyph(SolidGlyph(8, 6, Px(0, 255, 0)).get());
  b->SetColor(clRed);
  ShowForm();
  Enter(b);
  EXPECT_EQ(PixelsIn(Screen(), Bounds(10, 10, 8, 6)), std::vector<uint32_t>(8 * 6, Px(255, 0, 0)));
}

TEST_F(ButtonPaintTest, WithoutAGlyphTheMaskPaintsAsAnyLayersMask) {
  auto mask = MakeMask(12, 8, [](int x, int y) { return static_cast<uint8_t>(20 * x + y); });
  auto* b = Add<TButtonLayer>(Form.get(), Bounds(4, 4, 30, 20));
  auto* l = Add<TLayer>(Form.get(), Bounds(40, 4, 30, 20), clNone);
  b->SetMask(mask.get());
  l->SetMask(mask.get());
  l->SetMaskAlign(aCenter);
  ShowForm();
  const TWindowImage img = Screen();
  EXPECT_EQ(PixelsIn(img, Bounds(4, 4, 30, 20)), PixelsIn(img, Bounds(40, 4, 30, 20)));
  EXPECT_NE(PixelsIn(img, Bounds(4, 4, 30, 20)), std::vector<uint32_t>(30 * 20, Grey));
}

// A 32 x 24 glyph of twelve colours over a form half grey and half a dark panel, with
// offsets, at rest (64) and under the mouse (255), with and without a diamond mask.
TEST_F(ButtonPaintTest, GoldenPicturesAtRestAndUnderTheMouse) {
  struct TCase {
    const char* Golden;
    bool Masked;
    bool Hover;
  } cases[] = {
      {"button_power64", false, false},
      {"button_power255", false, true},
      {"button_mask_power64", true, false},
      {"button_mask_power255", true, true},
  };
  const std::initializer_list<uint32_t> colors = {
      0,
      Px(230, 25, 75),
      Px(60, 180, 75),
      Px(255, 225, 25),
      Px(0, 130, 200),
      Px(245, 130, 48),
      Px(145, 30, 180),
      Px(70, 240, 240),
      Px(240, 50, 230),
      Px(210, 245, 60),
      Px(250, 190, 212),
      Px(0, 128, 128),
      Px(255, 255, 255),
  };
  auto glyph = MakeGlyph(
      32, 24, [](int x, int y) { return static_cast<uint8_t>(1 + x / 8 + 4 * (y / 8)); }, colors);
  auto diamond = MakeMask(32, 24, [](int x, int y) {
    const int d = std::abs(2 * x - 31) + std::abs(2 * y - 23);
    return static_cast<uint8_t>(std::clamp(300 - 6 * d, 0, 255));
  });
  Form->SetBounds(100, 50, 56, 44);
  for (const TCase& c : cases) {
    auto* panel = new TPanel(Form.get());
    panel->SetBounds(0, 0, 28, 44);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(static_cast<TColor>(0x402010));
    panel->SetParent(Form.get());
    auto* b = Add<TButtonLayer>(Form.get(), Bounds(10, 8, 1, 1));
    b->SetOffset(0, 2);
    b->SetOffset(1, 3);
    b->SetOffset(2, 1);
    b->SetOffset(3, 2);
    b->SetGlyph(glyph.get());
    if (c.Masked) b->SetMask(diamond.get());
    ShowForm();
    if (c.Hover) Enter(b, {b->Width() / 2, b->Height() / 2});
    EXPECT_EQ(b->Power(), c.Hover ? 255 : 64);
    EXPECT_GOLDEN(ToImage(Screen()), c.Golden);
    LeaveAll();
    delete b;
    delete panel;
  }
}

} // namespace
} // namespace Quorel::Testing
