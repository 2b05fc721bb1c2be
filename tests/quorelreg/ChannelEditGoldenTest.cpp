// What the Channel Editor shows in each of its views: the whole dialog against goldens,
// and the preview's pixels against what the blending gives for levels that should leave
// the checkerboard alone or cover it.

#include "ChannelEditTestSupport.h"

namespace QuorelReg::Testing {
namespace {

class ChannelEditLook : public ChannelEditTest {
protected:
  void ExpectGolden(const std::string& Name) {
    // Off the dialog, so no button looks hot.
    Backend->MoveMouse({5, 5});
    Process();
    EXPECT_GOLDEN(ToImage(Shown(Dialog.get())), Name);
  }
  // The preview's pixel at client point (X, Y) of Image.
  uint32_t PreviewAt(int32_t X, int32_t Y) {
    const TWindowImage img = Shown(Dialog.get());
    const TPoint s = Dialog->Image->ClientToScreen({X, Y}), o = Dialog->ClientOrigin();
    const TPoint p{s.X - o.X, s.Y - o.Y};
    return img.Pixels[static_cast<size_t>(p.Y) * img.Width + p.X];
  }
  static uint32_t Checker(int32_t X, int32_t Y) {
    return (X % 16 < 8) == (Y % 16 < 8) ? Px(128, 128, 128) : Px(192, 192, 192);
  }
};

TEST_F(ChannelEditLook, FilterView) {
  auto mask = BevelRing(96);
  Edit(AddLayer(mask.get())->Mask());
  ExpectGolden("channeledit_filter");
}

TEST_F(ChannelEditLook, MaskViewInTheChosenColour) {
  auto mask = RingMask(96);
  Edit(AddLayer(mask.get())->Mask());
  QueueDialogAnswer(TDialogAnswer::Colour(clRed));
  Click(Dialog->SBColor);
  ExpectGolden("channeledit_mask_red");
}

TEST_F(ChannelEditLook, GlyphViewAtRestAndUnderTheMouse) {
  auto glyph = QuarterGlyph(48);
  Edit(AddButtonLayer(glyph.get())->Glyph());
  ExpectGolden("channeledit_glyph");
  Backend->MoveMouse(At(Dialog->Button, Dialog->Button->Width() / 2, Dialog->Button->Height() / 2));
  Process();
  EXPECT_GOLDEN(ToImage(Shown(Dialog.get())), "channeledit_glyph_hover");
}

TEST_F(ChannelEditLook, EmptyViewsShowTheBareCheckerboardOrTheBareFace) {
  Channels::TChannel empty(Channels::cmAlphaChannel);
  Edit(&empty);
  ExpectGolden("channeledit_empty");
  for (auto [x, y] : {std::pair{0, 0}, {7, 7}, {8, 0}, {100, 100}, {244, 267}})
    EXPECT_EQ(PreviewAt(x, y), Checker(x, y)) << x << ", " << y;

  Channels::TChannel emptyGlyph(Channels::cmColorChannel);
  Dialog->SetChannel(&emptyGlyph);
  Process();
  const TWindowImage img = Shown(Dialog.get());
  for (size_t i = 245 * 24; i < img.Pixels.size(); ++i)
    ASSERT_EQ(img.Pixels[i], PxOf(ColorToRGB(clBtnFace))) << "pixel " << i;
}

// Levels 127 and 128 leave the checkerboard as it is in the filter view; in the mask view
// level 0 shows the checkerboard and level 255 the colour alone, and no fill appears
// outside the mask.
TEST_F(ChannelEditLook, LevelsActOnTheCheckerboardAsTheBlendingSays) {
  // Left half 127, right half 128 in the filter; 0 and 255 in the mask view.
  auto neutral = MakeMask(64, 64, [](int x, int) { return uint8_t(x < 32 ? 127 : 128); });
  Edit(AddLayer(neutral.get())->Mask());
  const int32_t left = (245 - 64) / 2, top = (268 - 64) / 2;
  for (int32_t y = 0; y < 268; y += 7)
    for (int32_t x = 0; x < 245; x += 5)
      ASSERT_EQ(PreviewAt(x, y), Checker(x, y)) << x << ", " << y;

  auto halves = MakeMask(64, 64, [](int x, int) { return uint8_t(x < 32 ? 0 : 255); });
  Dialog->Channel()->Assign(halves.get());
  Dialog->SetChannel(Dialog->Channel());
  QueueDialogAnswer(TDialogAnswer::Colour(clBlue));
  Click(Dialog->SBColor);
  Backend->MoveMouse({5, 5});
  Process();
  EXPECT_EQ(PreviewAt(left + 10, top + 10), Checker(left + 10, top + 10));
  EXPECT_EQ(PreviewAt(left + 40, top + 10), PxOf(clBlue));
  EXPECT_EQ(PreviewAt(left - 1, top + 10), Checker(left - 1, top + 10)) << "no fill beside it";
  EXPECT_EQ(PreviewAt(3, 3), Checker(3, 3));
}

} // namespace
} // namespace QuorelReg::Testing
