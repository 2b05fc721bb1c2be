#pragma once
// Button layer controls on the headless screen with the unit started, so the hover timer
// runs on the virtual clock: glyphs made from a formula, a button that records the power
// it painted with, and mouse moves that enter and leave.

#include "LayerTestSupport.h"

#include "platform/controls/Units.h"
#include "quorel/ButtonLayer.h"
#include "quorel/HitTimer.h"

#include <array>

namespace Quorel::Testing {

// A colour channel of W x H whose pixel at column x, row y (from the top) is Index(x, y);
// palette entry i is Colors[i] (0x00RRGGBB), the rest black.
inline std::unique_ptr<Channels::TChannel> MakeGlyph(int32_t W, int32_t H,
                                                     const std::function<uint8_t(int, int)>& Index,
                                                     std::initializer_list<uint32_t> Colors) {
  auto c = std::make_unique<Channels::TChannel>(Channels::cmColorChannel);
  c->SetSize({W, H});
  c->SetActive(true);
  uint8_t* pal = c->Palette();
  for (uint32_t rgb : Colors) {
    pal[0] = static_cast<uint8_t>(rgb);
    pal[1] = static_cast<uint8_t>(rgb >> 8);
    pal[2] = static_cast<uint8_t>(rgb >> 16);
    pal += 4;
  }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) *c->Seek(x, y + 1) = Index(x, y);
  return c;
}

// A glyph of one colour (palette entry 1).
inline std::unique_ptr<Channels::TChannel> SolidGlyph(int32_t W, int32_t H, uint32_t Rgb) {
  return MakeGlyph(W, H, [](int, int) { return 1; }, {0, Rgb});
}

// Notes the power of every repaint of its cache.
class TRecordingButton : public TButtonLayer {
public:
  explicit TRecordingButton(TComponent* AOwner) : TButtonLayer(AOwner) {}
  std::vector<int> Painted;

protected:
  void PrePaint(TCanvas* C, const TRect& R, TRect& Inner) override {
    Painted.push_back(Power());
    TButtonLayer::PrePaint(C, R, Inner);
  }
};

class ButtonTest : public LayerTest {
protected:
  void SetUp() override {
    LayerTest::SetUp();
    InitializeUnits();
    ASSERT_NE(HitTimer, nullptr);
  }
  void TearDown() override {
    // Buttons go with the form, before the unit's shutdown frees the hover timer.
    Form.reset();
    FinalizeUnits();
    LayerTest::TearDown();
  }
  // A shown button at Bounds with a solid 20 x 16 glyph (so the mouse can hit it).
  TRecordingButton* AddButton(TPoint At = {10, 10}) {
    auto* b = Add<TRecordingButton>(Form.get(), Bounds(At.X, At.Y, 1, 1), clNone);
    b->SetGlyph(SolidGlyph(20, 16, 0xFF8000).get());
    return b;
  }
  void Enter(TControl* C, TPoint Client = {2, 2}) {
    Backend->MoveMouse(At(C, Client.X, Client.Y));
    Process();
  }
  // Onto the bare form, off every button.
  void LeaveAll() {
    Backend->MoveMouse(Form->ClientToScreen({Form->Width() - 2, Form->Height() - 2}));
    Process();
  }
  // The powers of B after each of N ticks of the hover timer.
  std::vector<int> Ticks(TButtonLayer* B, int N) {
    std::vector<int> r;
    for (int i = 0; i < N; ++i) {
      Backend->Advance(THitTimer::FadeInterval);
      r.push_back(B->Power());
    }
    return r;
  }
};

} // namespace Quorel::Testing
