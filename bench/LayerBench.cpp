// Repainting a 1280 x 800 form on the headless screen with 1, 4 and 16 overlapping
// colourless layer controls, each with a mask as large as itself:
//
//   BottomChanged  the bottom control counts a change (as a property write does); every
//                  control above it repaints its cache, and the windows are painted.
//   CachesValid    every window is invalidated without a change; each control copies its
//                  cache into its window.
//   Blit           for scale: one BitBlt per control of its whole area between two memory
//                  contexts, which is what CachesValid should cost at the least.
//   BottomChangedPixels  for scale: the pixel work BottomChanged cannot do without, done
//                  straight on the same controls' caches and windows: each repainted
//                  cache gets its background once (the cache of the control just below
//                  where it lies under it, the form's colour elsewhere) and its mask, each
//                  window the damaged part of its cache, and the damage is presented.
//                  The second argument picks the steps, to see what each costs: 1 the
//                  backgrounds, 2 the masks, 4 the windows, 8 the present (15: all).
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

void BottomChangedPixels(benchmark::State& State) {
  TScene scene(static_cast<int>(State.range(0)));
  const int64_t steps = State.range(1);
  const std::vector<TLayer*>& layers = scene.Layers;
  const TRect changed = layers.front()->BoundsRect();
  // The controls the change reaches, and the part of each window that is painted.
  std::vector<TLayer*> reached;
  std::vector<TRegion> damage;
  for (TLayer* l : layers) {
    if (l->BoundsRect().Intersected(changed).IsEmpty()) continue;
    reached.push_back(l);
    TRegion d =
        GetVisibleRegion(l->Handle()).Intersected(changed.Translated(-l->Left(), -l->Top()));
    damage.push_back(d);
  }
  const HBRUSH form = CreateSolidBrush(ColorToRGB(scene.Form->Color()));
  for (auto _ : State) {
    for (size_t i = 0; i < reached.size(); ++i) {
      TLayer* l = reached[i];
      Channels::TRGBChannel* cache = l->Cache();
      const HDC dc = cache->Canvas()->Handle();
      const TRect all = cache->Extents();
      if (!(steps & 1)) {
        if (steps & 2) cache->AlphaChannelAlign(all, all, clNone, l->Mask(), l->MaskAlign());
        continue;
      }
      TRect below;
      if (i > 0) {
        TLayer* b = reached[i - 1];
        below = b->BoundsRect().Intersected(l->BoundsRect()).Translated(-l->Left(), -l->Top());
        BitBlt(dc, below.Left, below.Top, below.Width(), below.Height(),
               b->Cache()->Canvas()->Handle(), below.Left + l->Left() - b->Left(),
               below.Top + l->Top() - b->Top(), SRCCOPY);
      }
      for (const TRect& r : TRegion(all).Subtract(below).Rects()) FillRect(dc, r, form);
      if (steps & 2) cache->AlphaChannelAlign(all, all, clNone, l->Mask(), l->MaskAlign());
    }
    for (size_t i = 0; i < reached.size() && (steps & 4); ++i) {
      const HDC dc = GetDC(reached[i]->Handle());
      for (const TRect& r : damage[i].Rects())
        BitBlt(dc, r.Left, r.Top, r.Width(), r.Height(), reached[i]->Cache()->Canvas()->Handle(),
               r.Left, r.Top, SRCCOPY);
      ReleaseDC(reached[i]->Handle(), dc);
    }
    if (steps & 8) scene.Backend->Present(scene.Form->Handle(), {changed});
  }
  DeleteObject(form);
}

BENCHMARK(BottomChanged)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(CachesValid)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(Blit)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BottomChangedPixels)
    ->Args({1, 15})
    ->Args({4, 15})
    ->Args({16, 15})
    ->Args({16, 1})
    ->Args({16, 2})
    ->Args({16, 4})
    ->Args({16, 8})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
