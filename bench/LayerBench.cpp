// Repainting a 1280 x 800 form on the headless screen with 1, 4 and 16 overlapping
// colourless layer controls, each with a mask as large as itself:
//
//   BottomChanged  the bottom control counts a change (as a property write does); every
//                  control above it repaints its cache, and the windows are painted.
//   CachesValid    every window is invalidated without a change; each control copies its
//                  cache into its window.
//   Blit           for scale: one BitBlt per control of its whole area between two memory
//                  contexts, which is what CachesValid should cost at the least.
//
// The time is per repaint, with all messages handled (the headless backend also presents
// what was painted).

#include "platform/backends/headless/Headless.h"
#include "platform/controls/Forms.h"
#include "quorel/Layer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Platform;
using namespace Quorel;

namespace {

constexpr int32_t FormW = 1280, FormH = 800, LayerW = 640, LayerH = 400;

// Soft discs on a grid: mostly darkening or lightening, a band of neutral between.
std::unique_ptr<Channels::TChannel> Mask() {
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
TRect Place(int I, int N) {
  if (N == 1) return Bounds(320, 200, LayerW, LayerH);
  const int32_t dx = (FormW - LayerW) * I / (N - 1), dy = (FormH - LayerH) * I / (N - 1);
  return Bounds(dx, dy, LayerW, LayerH);
}

struct TScene {
  Headless::THeadlessBackend* Backend;
  std::unique_ptr<TForm> Form;
  std::vector<TLayer*> Layers;

  explicit TScene(int N) : Backend(&Headless::Install()), Form(std::make_unique<TForm>(nullptr)) {
    Form->SetBounds(0, 0, FormW, FormH);
    Form->SetColor(clGray);
    auto mask = Mask();
    for (int i = 0; i < N; ++i) {
      auto* l = new TLayer(Form.get());
      l->SetBoundsRect(Place(i, N));
      l->SetColor(clNone);
      l->SetMaskAlign(aCenter);
      l->SetMask(mask.get());
      l->SetParent(Form.get());
      Layers.push_back(l);
    }
    Form->Show();
    Backend->ProcessMessages();
  }
  ~TScene() {
    Form.reset();
    for (HWND h : GetTopLevelWindows()) DestroyWindow(h);
  }
};

void BottomChanged(benchmark::State& State) {
  TScene scene(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    scene.Layers.front()->NotifyOverlays(true);
    scene.Backend->ProcessMessages();
  }
}

void CachesValid(benchmark::State& State) {
  TScene scene(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    for (TLayer* l : scene.Layers) InvalidateRect(l->Handle(), nullptr, false);
    scene.Backend->ProcessMessages();
  }
}

void Blit(benchmark::State& State) {
  const int n = static_cast<int>(State.range(0));
  Channels::TRGBChannel from, to;
  from.SetSize({LayerW, LayerH});
  to.SetSize({FormW, FormH});
  from.SetActive(true);
  to.SetActive(true);
  const HDC src = from.Canvas()->Handle(), dst = to.Canvas()->Handle();
  for (auto _ : State)
    for (int i = 0; i < n; ++i) {
      const TRect r = Place(i, n);
      BitBlt(dst, r.Left, r.Top, LayerW, LayerH, src, 0, 0, SRCCOPY);
    }
}

BENCHMARK(BottomChanged)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(CachesValid)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(Blit)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
