// Whole forms compared with golden pictures: nested transparency, masks of every placement
// group as luminosity and as colour, the frame modes, and captions in every alignment and
// effect. Each picture is also checked against a fresh build of the same form.

#include "LayerTestSupport.h"

#include <algorithm>
#include <cmath>

namespace Quorel::Testing {
namespace {

class LayerGoldenTest : public LayerTest {
protected:
  void ExpectGolden(const std::string& Name) {
    ShowForm();
    EXPECT_GOLDEN(ToImage(Screen()), Name);
    EXPECT_EQ(Screen(), Fresh());
  }
  // Vertical stripes of two colours under a row of controls, so that brightening,
  // darkening and colour show against more than one background.
  void Stripes(TRect Row, TColor A, TColor B) {
    for (int32_t x = Row.Left, i = 0; x < Row.Right; x += 8, ++i)
      Add(Form.get(), TRect(x, Row.Top, std::min(x + 8, Row.Right), Row.Bottom), i % 2 ? B : A);
  }
};

// Bright towards the top-left, dark towards the bottom-right, neutral in the middle.
std::unique_ptr<Channels::TChannel> Bevel(int W, int H) {
  return MakeMask(W, H, [=](int x, int y) -> uint8_t {
    const int d = (W - 1 - x) + (H - 1 - y) - x - y; // > 0 towards the top-left
    return static_cast<uint8_t>(std::clamp(128 + d * 12, 0, 255));
  });
}

// A disc: opaque in the middle, fading out to nothing at the rim.
std::unique_ptr<Channels::TChannel> Disc(int W, int H) {
  return MakeMask(W, H, [=](int x, int y) -> uint8_t {
    const double dx = (x + 0.5) / W - 0.5, dy = (y + 0.5) / H - 0.5;
    const double r = std::sqrt(dx * dx + dy * dy) * 2;
    return static_cast<uint8_t>(std::clamp(255.0 * (1.0 - r), 0.0, 255.0));
  });
}

TEST_F(LayerGoldenTest, NestedTransparency) {
  Form->SetBounds(100, 50, 200, 140);
  auto* back = Add(Form.get(), Bounds(0, 0, 120, 140), clNavy);
  auto* outer = Add(Form.get(), Bounds(20, 10, 150, 110), clNone);
  outer->SetMask(Bevel(15, 15).get());
  outer->SetCaption("outer");
  outer->SetCaptionAlign(aLeftUp);
  outer->Font()->SetColor(clWhite);
  auto* inner = Add(outer, Bounds(20, 25, 90, 60), clYellow);
  inner->SetMaskAlign(aCenter);
  inner->SetMask(Disc(60, 40).get());
  auto* innermost = Add(inner, Bounds(50, 10, 60, 40), clNone);
  innermost->SetCaption("in");
  innermost->SetCaptionFX(tfxShadow);
  innermost->Font()->SetColor(clLime);
  // A panel is not a layer control: the layer on it shows only the panel's colour.
  auto* panel = new TPanel(Form.get());
  panel->SetBevelOuter(bvNone);
  panel->SetColor(clMaroon);
  panel->SetBounds(130, 80, 70, 60);
  panel->SetParent(Form.get());
  auto* onPanel = Add(panel, Bounds(10, 10, 50, 40), clNone);
  onPanel->SetMaskAlign(aTile);
  onPanel->SetMask(Disc(10, 10).get());
  (void)back;
  ExpectGolden("quorel_layer_nested");
}

TEST_F(LayerGoldenTest, PlacedAndTiledMasksAsLuminosityAndAsColour) {
  Form->SetBounds(100, 50, 4 * 44 + 4, 2 * 40 + 4);
  const TAligns aligns[] = {aCenter, aLeftUp, aRightDown, aTile};
  const TColor colours[] = {clNone, clRed};
  for (int row = 0; row < 2; ++row) {
    Stripes(Bounds(0, 2 + row * 40, Form->Width(), 38), clSilver, clTeal);
    for (int col = 0; col < 4; ++col) {
      auto* l = Add(Form.get(), Bounds(4 + col * 44, 4 + row * 40, 40, 34), colours[row]);
      l->SetMaskAlign(aligns[col]);
      l->SetMask((row == 0 ? Bevel(15, 13) : Disc(15, 13)).get());
    }
  }
  ExpectGolden("quorel_layer_masks");
}

TEST_F(LayerGoldenTest, FrameModesStretchTheMaskAlongTheEdges) {
  Form->SetBounds(100, 50, 5 * 44 + 4, 2 * 40 + 4);
  const TAligns frames[] = {aFrame, aFrameLeft, aFrameTop, aFrameRight, aFrameBottom};
  for (int row = 0; row < 2; ++row) {
    Stripes(Bounds(0, 2 + row * 40, Form->Width(), 38), clSilver, clOlive);
    for (int col = 0; col < 5; ++col) {
      // The second row has a colour, which frames do not use: only the fill shows it.
      auto* l =
          Add(Form.get(), Bounds(4 + col * 44, 4 + row * 40, 40, 34), row == 0 ? clNone : clBlue);
      if (row == 1) {
        for (int k = 0; k < 4; ++k) l->SetOffset(k, 4);
      }
      l->SetMaskAlign(frames[col]);
      l->SetMask(Bevel(9, 9).get());
    }
  }
  ExpectGolden("quorel_layer_frames");
}

TEST_F(LayerGoldenTest, CaptionsInEveryAlignmentAndEffect) {
  Form->SetBounds(100, 50, 9 * 54 + 4, 3 * 44 + 4);
  const TTextFX effects[] = {tfxNone, tfxShadow, tfxEmboss};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 9; ++col) {
      const auto align = static_cast<TAligns>(aCenter + col);
      auto* l = Add(Form.get(), Bounds(4 + col * 54, 4 + row * 44, 50, 40), clSilver);
      l->SetOffset(0, 2);
      l->SetOffset(1, 2);
      l->SetOffset(2, 2);
      l->SetOffset(3, 2);
      l->Font()->SetColor(clBlue);
      l->SetCaptionFX(effects[row]);
      l->SetCaptionAlign(align);
      // The top-aligned formats break lines; the others draw one line.
      l->SetCaption("Ab\ncd");
    }
  ExpectGolden("quorel_layer_captions");
}

} // namespace
} // namespace Quorel::Testing
