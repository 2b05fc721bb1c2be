// Builds the documentation's example forms in code and writes them as form files, one
// idea a form, so that each picture in the guide shows one thing. The forms are committed;
// the test suite builds them again and compares, and renders each one.
//
//   make-examples ASSETDIR OUTDIR
//
// The masks and glyphs are the demo's (examples/demo/assets).

#include "examples/FormBuilders.h"
#include "platform/backends/headless/Headless.h"
#include "platform/classes/FormFiles.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Forms.h"
#include "quorel/Quorel.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <string>

namespace {

using namespace Platform;
using namespace Quorel;
using namespace FormBuilders;

constexpr TColor Ground = Rgb(36, 52, 68);
constexpr TColor Accent = Rgb(255, 160, 50);

void Label(TLayer* L, const std::string& Text, TTextAlign Align, int32_t Height = 12,
           TTextFX FX = tfxNone) {
  L->SetCaption(Text);
  L->SetCaptionAlign(Align);
  L->SetCaptionFX(FX);
  L->Font()->SetHeight(-Height);
}

// A cell with a thin bevel, to show the bounds the mask is placed in.
TLayer* Cell(TForm& F, const std::string& Name, TBounds B) {
  auto* cell = Add<TLayer>(&F, &F, Name, B);
  LoadMask(cell, "frame-thin.bmp", aFrame);
  return cell;
}

const char* AlignName(TAligns A) {
  return AlignIdents()[static_cast<size_t>(A)];
}

// Every mode that places a mask once, and tiling: an orange star through the mask.
void Alignment(TForm& F) {
  const TAligns modes[] = {aLeftUp, aUp,   aRightUp,  aLeft, aCenter,
                           aRight,  aTile, aLeftDown, aDown, aRightDown};
  for (int i = 0; i < 10; ++i) {
    std::string name = AlignName(modes[i]);
    auto* cell = Cell(F, "Cell_" + name, {10 + 130 * (i % 5), 10 + 130 * (i / 5), 120, 120});
    auto* star = Add<TLayer>(&F, cell, "Star_" + name, {4, 4, 112, 112}, Accent);
    LoadMask(star, "glyph-star-mask.bmp", modes[i]);
    Label(star, name, modes[i] == aDown ? aUp : aDown, 12, tfxShadow);
  }
  F.SetClientWidth(660);
  F.SetClientHeight(270);
}

// The frame modes over a fill, then each of the demo's bevels in aFrame.
void Frames(TForm& F) {
  const TAligns modes[] = {aFrame, aFrameLeft, aFrameTop, aFrameRight, aFrameBottom};
  for (int i = 0; i < 5; ++i) {
    std::string name = AlignName(modes[i]);
    auto* l = Add<TLayer>(&F, &F, "Mode_" + name, {10 + 130 * i, 10, 120, 90}, Rgb(60, 130, 150));
    LoadMask(l, "frame-raised.bmp", modes[i]);
    Label(l, name, aCenter);
  }
  const char* bevels[] = {"frame-raised", "frame-sunken", "frame-shadow", "frame-thin"};
  for (int i = 0; i < 4; ++i) {
    std::string file = bevels[i];
    std::string name = file.substr(6);
    auto* l = Add<TLayer>(&F, &F, "Bevel_" + name, {10 + 162 * i, 110, 152, 90}, Rgb(60, 130, 150));
    LoadMask(l, file + ".bmp", aFrame);
    Label(l, file + ".bmp", aCenter);
  }
  F.SetClientWidth(660);
  F.SetClientHeight(210);
}

// The three caption effects over a picture that shows through, and CaptionAlign's places.
void Captions(TForm& F) {
  auto* photo = Add<TImageLayer>(&F, &F, "Photo", {10, 10, 400, 300});
  photo->Image()->LoadFromFile(Asset("photo.jpg"));
  photo->SetScale(jsHalf);
  const TTextFX effects[] = {tfxNone, tfxShadow, tfxEmboss};
  const char* names[] = {"tfxNone", "tfxShadow", "tfxEmboss"};
  for (int i = 0; i < 3; ++i) {
    auto* l =
        Add<TLayer>(&F, photo, std::string("Caption_") + names[i], {20, 40 + 80 * i, 360, 60});
    Label(l, names[i], aCenter, 40, effects[i]);
    l->Font()->SetStyle({fsBold});
    l->Font()->SetColor(i == 2 ? Rgb(170, 180, 190) : clWhite);
  }
  auto* box = Cell(F, "Places", {420, 10, 300, 300});
  const TTextAlign places[] = {aLeftUp, aUp,       aRightUp, aLeft,     aCenter,
                               aRight,  aLeftDown, aDown,    aRightDown};
  for (TTextAlign a : places) {
    std::string name = AlignName(a);
    auto* l = Add<TLayer>(&F, box, "Place_" + name, {6, 6, 288, 288});
    Label(l, name, a, 14);
    l->Font()->SetColor(Accent);
  }
  F.SetClientWidth(730);
  F.SetClientHeight(320);
}

// Masks without a colour are luminosity maps: they lighten above level 128 and darken
// below it. The same spot with a colour paints the colour through it instead. One picture
// lies under all four quarters, so each shows what its mask does to the same scene.
void Luminosity(TForm& F) {
  auto* photo = Add<TImageLayer>(&F, &F, "Photo", {10, 10, 400, 300});
  photo->Image()->LoadFromFile(Asset("photo.jpg"));
  photo->SetScale(jsHalf);
  struct {
    const char* Name;
    const char* Mask;
    TAligns Align;
    TColor Color;
    const char* Text;
  } cells[] = {
      {"Plain", nullptr, aCenter, clNone, "no mask"},
      {"Dots", "light-dots.bmp", aTile, clNone, "light-dots, aTile, clNone"},
      {"Spot", "light-spot.bmp", aCenter, clNone, "light-spot, clNone"},
      {"ColourSpot", "light-spot.bmp", aCenter, Accent, "light-spot, a colour"},
  };
  for (int i = 0; i < 4; ++i) {
    TBounds quarter{200 * (i % 2), 150 * (i / 2), 200, 150};
    auto* l = Add<TLayer>(&F, photo, cells[i].Name, quarter, cells[i].Color);
    // The spot is taller than the quarter, so the colour has no rest to fill around it.
    if (cells[i].Align == aCenter) l->SetBounds(quarter.X + 20, quarter.Y, 160, 150);
    if (cells[i].Mask) LoadMask(l, cells[i].Mask, cells[i].Align);
    auto* text = Add<TLayer>(&F, photo, std::string(cells[i].Name) + "Text",
                             {quarter.X, quarter.Y + 122, 200, 24});
    Label(text, cells[i].Text, aCenter, 13, tfxShadow);
  }
  F.SetClientWidth(420);
  F.SetClientHeight(320);
}

// One button layer: the strip in the guide hovers over it, moves away and lets time pass.
void Button(TForm& F) {
  auto* b = Add<TButtonLayer>(&F, &F, "Star", {16, 16, 48, 48});
  Channels::TChannel glyph(Channels::cmColorChannel);
  glyph.LoadFromFile(Asset("glyph-star.bmp"));
  b->SetGlyph(&glyph);
  LoadMask(b, "glyph-star-mask.bmp", aCenter);
  F.SetClientWidth(80);
  F.SetClientHeight(80);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-examples ASSETDIR OUTDIR\n");
    return 2;
  }
  GAssets = argv[1];
  const struct {
    const char* File;
    std::function<void(TForm&)> Build;
  } forms[] = {
      {"alignment.qfm", Alignment},   {"frames.qfm", Frames}, {"captions.qfm", Captions},
      {"luminosity.qfm", Luminosity}, {"button.qfm", Button},
  };
  try {
    Headless::Install();
    for (auto& f : forms) {
      TForm form(nullptr);
      form.SetName("Example");
      form.SetCaption(f.File);
      form.SetBorderStyle(bsSingle);
      form.SetColor(Ground);
      form.Font()->SetName("DejaVu Sans");
      form.Font()->SetColor(clWhite);
      f.Build(form);
      TFileStream out(std::string(argv[2]) + "/" + f.File, fmCreate);
      WriteComponentToStream(out, &form);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-examples: %s\n", e.what());
    return 1;
  }
  return 0;
}
