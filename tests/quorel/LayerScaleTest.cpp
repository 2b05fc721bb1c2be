// A form scaled to a screen of twice its resolution: its layer controls double their
// place and size, while their masks keep their pixels.

#include "LayerTestSupport.h"

namespace Quorel::Testing {
namespace {

using LayerScaleTest = LayerTest;

TEST_F(LayerScaleTest, ALayerDoublesItsBoundsAndKeepsItsMask) {
  auto* l = Add(Form.get(), Bounds(10, 12, 40, 30), clBlue);
  l->SetMask(MakeMask(8, 6, [](int x, int y) { return static_cast<uint8_t>(x * 30 + y); }).get());
  l->SetMaskAlign(Channels::aCenter);
  const auto before = MakeMask(8, 6, [](int x, int y) { return static_cast<uint8_t>(x * 30 + y); });
  Backend->SetPixelsPerInch(192);
  ShowForm();
  EXPECT_EQ(l->BoundsRect(), Bounds(20, 24, 80, 60));
  EXPECT_EQ(l->Mask()->Size(), (TPoint{8, 6}));
  for (int y = 1; y <= 6; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(*l->Mask()->Seek(x, y), *before->Seek(x, y)) << x << "," << y;
  EXPECT_EQ(Screen(), RenderFromScratch(Form->Handle()));
}

} // namespace
} // namespace Quorel::Testing
