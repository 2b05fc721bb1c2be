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

#include "bench/LayerScene.h"

#include <benchmark/benchmark.h>

using namespace Platform;
using namespace Quorel;
using QuorelBench::FormH;
using QuorelBench::FormW;
using QuorelBench::LayerH;
using QuorelBench::LayerW;

namespace {

using TScene = QuorelBench::TLayerScene;
const auto Place = QuorelBench::LayerPlace;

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
