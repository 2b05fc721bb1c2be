#pragma once
// The layer benchmarks' scene: a 1280 x 800 form on the headless screen with N
// overlapping colourless layer controls, each with a centred mask as large as itself.

#include "platform/backends/headless/Headless.h"
#include "platform/controls/Forms.h"
#include "quorel/Layer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace QuorelBench {

constexpr int32_t FormW = 1280, FormH = 800, LayerW = 640, LayerH = 400;

// Soft discs on a grid: mostly darkening or lightening, a band of neutral between.
inline std::unique_ptr<Channels::TChannel> LayerMask() {
  auto c = std::make_unique<Channels::TChannel>(Channels::cmAlphaChannel);
  c->SetSize({LayerW, LayerH});
  c->SetActive(true);
  for (int y = 0; y < LayerH; ++y)
    for (int x = 0; x < LayerW; ++x) {
      const double dx = (x % 80) - 40, dy = (y % 80) - 40;
      const double r = std::sqrt(dx * dx + dy * dy);
      *c->Seek(x, y + 1) = static_cast<uint8_t>(std::clamp(255.0 - r * 6, 40.0, 255.0));
    }
  return c;
}

// The controls' places: spread over the form so that each overlaps the ones below.
inline Platform::TRect LayerPlace(int I, int N) {
  if (N == 1) return Platform::Bounds(320, 200, LayerW, LayerH);
  const int32_t dx = (FormW - LayerW) * I / (N - 1), dy = (FormH - LayerH) * I / (N - 1);
  return Platform::Bounds(dx, dy, LayerW, LayerH);
}

struct TLayerScene {
  Platform::Headless::THeadlessBackend* Backend;
  std::unique_ptr<Platform::TForm> Form;
  std::vector<Quorel::TLayer*> Layers;

  explicit TLayerScene(int N)
      : Backend(&Platform::Headless::Install()), Form(std::make_unique<Platform::TForm>(nullptr)) {
    Form->SetBounds(0, 0, FormW, FormH);
    Form->SetColor(Platform::clGray);
    auto mask = LayerMask();
    for (int i = 0; i < N; ++i) {
      auto* l = new Quorel::TLayer(Form.get());
      l->SetBoundsRect(LayerPlace(i, N));
      l->SetColor(Platform::clNone);
      l->SetMaskAlign(Channels::aCenter);
      l->SetMask(mask.get());
      l->SetParent(Form.get());
      Layers.push_back(l);
    }
    Form->Show();
    Backend->ProcessMessages();
  }
  ~TLayerScene() {
    Form.reset();
    for (auto h : Platform::GetTopLevelWindows()) Platform::DestroyWindow(h);
  }
  TLayerScene(const TLayerScene&) = delete;
  TLayerScene& operator=(const TLayerScene&) = delete;
};

} // namespace QuorelBench
