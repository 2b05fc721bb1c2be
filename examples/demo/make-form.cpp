// Builds the demo form in code from the assets and writes it as a form file, so that the
// layout lives in readable C++ while the form file carries the pictures and channels as
// data. regenerate.sh runs it after drawing the assets.
//
//   make-form ASSETDIR OUT.qfm
//
// What the form shows, top left to bottom right:
// - a JPEG in an image layer at half scale, framed by a raised bevel, with a luminosity
//   spot over its sun, a coloured ring badge and a caption on nested transparent layers;
// - a large map in an image layer that scrolls when dragged, in a sunken bevel, with a
//   soft coloured marker and a title over it;
// - a panel with an inner shadow, holding the three caption effects, a luminosity
//   gradient, a tiled dot pattern and a rounded plate with a nested caption;
// - a vignette with a bevel nested in it, holding four button layers whose glyphs light
//   up under the mouse and fade when it leaves.
//
// The window is sizeable. The left column (the photo, the captions) keeps its width and
// the right one (the map, the buttons) takes the width gained; the top row keeps its
// height and the bottom one takes the height gained. What sits inside follows its edge:
// the map's marker its right, the bottom row of the captions panel its bottom, and the
// buttons spread out along their row.

#include "examples/FormBuilders.h"
#include "platform/backends/headless/Headless.h"
#include "platform/classes/FormFiles.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Forms.h"
#include "quorel/Quorel.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

using namespace Platform;
using namespace Quorel;
using namespace FormBuilders;

TLayer* Caption(TComponent* Owner, TWinControl* Parent, const std::string& Name, TBounds Bounds,
                const std::string& Text, TTextAlign Align, TTextFX FX, int32_t Height, TColor Color,
                bool Bold = true) {
  auto* l = Add<TLayer>(Owner, Parent, Name, Bounds);
  l->SetCaption(Text);
  l->SetCaptionAlign(Align);
  l->SetCaptionFX(FX);
  l->Font()->SetHeight(-Height);
  l->Font()->SetColor(Color);
  l->Font()->SetStyle(Bold ? TFontStyles{fsBold} : TFontStyles{});
  return l;
}

void BuildPhoto(TForm& F) {
  auto* photo = Add<TImageLayer>(&F, &F, "Photo", {20, 20, 400, 300});
  photo->Image()->LoadFromFile(Asset("photo.jpg"));
  photo->SetScale(jsHalf);
  LoadMask(photo, "frame-raised.bmp", aFrame);

  auto* sun = Add<TLayer>(&F, photo, "SunGlow", {184, 52, 160, 160});
  LoadMask(sun, "light-spot.bmp", aCenter);

  auto* badge = Add<TLayer>(&F, photo, "ScaleBadge", {14, 14, 96, 96}, Rgb(255, 150, 40));
  LoadMask(badge, "shape-ring.bmp", aCenter);
  // The ring's hole shows what lies behind, so the caption sits there unblended.
  badge->SetCaption("1:2");
  badge->SetCaptionFX(tfxShadow);
  badge->Font()->SetHeight(-20);
  badge->Font()->SetStyle({fsBold});

  Caption(&F, photo, "PhotoCaption", {0, 264, 400, 28}, "TImageLayer: a JPEG at Scale = jsHalf",
          aCenter, tfxShadow, 13, clWhite);
}

void BuildMap(TForm& F) {
  auto* map = Add<TImageLayer>(&F, &F, "Map", {440, 20, 360, 300});
  map->SetAnchors({akLeft, akTop, akRight});
  map->Image()->LoadFromFile(Asset("map.jpg"));
  map->SetImageAlign(aLeftUp);
  map->SetAutoScroll(true);
  map->SetCursor(crSizeAll); // it moves under the mouse
  LoadMask(map, "frame-sunken.bmp", aFrame);

  Caption(&F, map, "MapTitle", {0, 8, 360, 26}, "Drag the map", aCenter, tfxEmboss, 16,
          Rgb(255, 226, 120))
      ->SetAnchors({akLeft, akTop, akRight});
  auto* marker = Add<TLayer>(&F, map, "Marker", {250, 190, 96, 96}, Rgb(230, 40, 60));
  marker->SetAnchors({akTop, akRight});
  LoadMask(marker, "shape-disc.bmp", aCenter);
}

void BuildPanel(TForm& F) {
  auto* panel = Add<TLayer>(&F, &F, "Panel", {20, 340, 400, 280}, Rgb(56, 72, 88));
  panel->SetAnchors({akLeft, akTop, akBottom});
  LoadMask(panel, "frame-shadow.bmp", aFrame);

  Caption(&F, panel, "PanelTitle", {16, 10, 368, 24}, "Captions, luminosity maps, nesting", aLeft,
          tfxNone, 14, clWhite);
  const struct {
    const char* Name;
    const char* Text;
    TTextFX FX;
    TColor Color;
  } effects[] = {
      {"FxNone", "tfxNone", tfxNone, Rgb(150, 210, 255)},
      {"FxShadow", "tfxShadow", tfxShadow, Rgb(255, 190, 90)},
      {"FxEmboss", "tfxEmboss", tfxEmboss, Rgb(120, 135, 150)},
  };
  for (int i = 0; i < 3; ++i)
    Caption(&F, panel, effects[i].Name, {16, 44 + 34 * i, 180, 30}, effects[i].Text, aLeft,
            effects[i].FX, 22, effects[i].Color);

  auto* dots = Add<TLayer>(&F, panel, "Dots", {212, 46, 172, 96});
  LoadMask(dots, "light-dots.bmp", aTile);

  auto* gradient = Caption(&F, panel, "Gradient", {72, 158, 256, 24}, "luminosity map", aCenter,
                           tfxNone, 12, clWhite, false);
  LoadMask(gradient, "light-gradient.bmp", aCenter);
  gradient->SetAnchors({akLeft, akBottom});

  auto* plate = Add<TLayer>(&F, panel, "Plate", {16, 204, 160, 48}, Rgb(214, 226, 236));
  LoadMask(plate, "shape-plate.bmp", aCenter);
  plate->SetAnchors({akLeft, akBottom});
  auto* nested = Caption(&F, plate, "PlateText", {0, 0, 160, 48}, "nested layers", aCenter, tfxNone,
                         15, Rgb(40, 56, 72));
  nested->SetAlign(alClient);

  auto* spot = Add<TLayer>(&F, panel, "Spot", {260, 182, 96, 96}, Rgb(90, 200, 160));
  LoadMask(spot, "shape-disc.bmp", aCenter);
  spot->SetAnchors({akLeft, akBottom});
}

void BuildButtons(TForm& F) {
  // Three nested layers make the ground: a colour, a luminosity vignette over it, and a
  // bevel over both. The vignette is laid as a frame: at its own size that is the picture
  // as it is, and larger its middle row and column stretch, so it grows with the window.
  auto* back = Add<TLayer>(&F, &F, "Buttons", {440, 340, 360, 280}, Rgb(66, 88, 116));
  back->SetAnchors({akLeft, akTop, akRight, akBottom});
  auto* vignette = Add<TLayer>(&F, back, "ButtonsVignette", {0, 0, 360, 280});
  vignette->SetAlign(alClient);
  LoadMask(vignette, "light-vignette.bmp", aFrame);
  auto* frame = Add<TLayer>(&F, vignette, "ButtonsFrame", {0, 0, 360, 280});
  frame->SetAlign(alClient);
  LoadMask(frame, "frame-raised.bmp", aFrame);

  Caption(&F, frame, "ButtonsTitle", {16, 12, 328, 24}, "TButtonLayer: hover, then leave", aCenter,
          tfxShadow, 14, clWhite)
      ->SetAnchors({akLeft, akTop, akRight});
  const char* names[] = {"Play", "Star", "Gear", "Heart"};
  const char* files[] = {"play", "star", "gear", "heart"};
  for (int i = 0; i < 4; ++i) {
    int x = 36 + 78 * i;
    auto* b = Add<TButtonLayer>(&F, frame, std::string(names[i]) + "Button", {x, 110, 48, 48});
    Channels::TChannel glyph(Channels::cmColorChannel);
    glyph.LoadFromFile(Asset(std::string("glyph-") + files[i] + ".bmp"));
    b->SetGlyph(&glyph);
    // Unlit, a glyph still reads against the dark ground; lit, it is at full strength.
    b->SetGlyphInactive(150);
    b->SetCursor(crHandPoint);
    LoadMask(b, std::string("glyph-") + files[i] + "-mask.bmp", aCenter);
    // Along the row each keeps its relative place, so a wider row spreads them evenly.
    b->SetAnchors({akTop});
    Caption(&F, frame, std::string(names[i]) + "Label", {x - 16, 166, 80, 20}, names[i], aCenter,
            tfxNone, 12, Rgb(220, 230, 240), false)
        ->SetAnchors({akTop});
  }
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-form ASSETDIR OUT.qfm\n");
    return 2;
  }
  GAssets = argv[1];
  try {
    Headless::Install();
    TForm form(nullptr);
    form.SetName("DemoForm");
    form.SetCaption("Quorel demo");
    // Sizeable and centred; the groups keep their places as it grows or shrinks.
    form.SetPosition(poScreenCenter);
    // On a screen of twice the resolution the masks, glyphs and pictures grow with the
    // layout, rather than sitting at their own size inside controls twice as large.
    form.SetScaleBitmaps(true);
    form.SetColor(Rgb(24, 36, 48));
    form.SetClientWidth(820);
    form.SetClientHeight(640);
    // The groups are laid out for this size: smaller, the captions panel would run into the
    // photo above it and the buttons beside it.
    form.Constraints()->SetMinWidth(820);
    form.Constraints()->SetMinHeight(640);
    form.Font()->SetName("DejaVu Sans");
    form.Font()->SetHeight(-12);
    form.Font()->SetColor(clWhite);
    BuildPhoto(form);
    BuildMap(form);
    BuildPanel(form);
    BuildButtons(form);

    TFileStream out(argv[2], fmCreate);
    WriteComponentToStream(out, &form);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-form: %s\n", e.what());
    return 1;
  }
  return 0;
}
