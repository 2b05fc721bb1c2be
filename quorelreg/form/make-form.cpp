// Builds the Channel Editor's form in code and writes it as the form file that the
// library embeds as the resource TCHANNELEDIT, so the layout reads as C++ while the form
// file carries the icons and the checkerboard as data. The same build always writes the
// same bytes; a test compares the committed file with a fresh run.
//
//   make-form OUT.qfm
//
// The five tool bar icons are drawn here, 16 x 16 with alpha: import (an arrow into an
// open folder), export (a disk), clear (a red cross), filter (a disc shading from light
// to dark, as a brightness filter does) and colour (three overlapping discs).

#include "platform/backends/headless/Headless.h"
#include "platform/classes/FormFiles.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "quorelreg/ChannelEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Platform;
using namespace QuorelReg;

// Icons ---------------------------------------------------------------------------------

struct TRgb {
  uint8_t R, G, B;
};

// A strip of 16 x 16 pictures with straight alpha, drawn by coverage: each shape is
// sampled 4 x 4 times a pixel and laid over what is there.
class TIconStrip {
public:
  explicit TIconStrip(int Count) {
    FImage.Width = 16 * Count;
    FImage.Height = 16;
    FImage.HasAlpha = true;
    FImage.Pixels.assign(static_cast<size_t>(FImage.Width) * 16 * 4, 0);
  }
  void Select(int Index) { FLeft = 16 * Index; }

  using TInside = std::function<bool(double X, double Y)>;
  using TShade = std::function<TRgb(double X, double Y)>;

  void Fill(const TInside& Inside, const TShade& Shade, double Opacity = 1) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) hits += Inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
        if (hits) Over(x, y, Shade(x + 0.5, y + 0.5), Opacity * hits / 16);
      }
  }
  void Fill(const TInside& Inside, TRgb Colour, double Opacity = 1) {
    Fill(
        Inside, [Colour](double, double) { return Colour; }, Opacity);
  }

  [[nodiscard]] const Codecs::TImage& Image() const { return FImage; }

private:
  void Over(int X, int Y, TRgb C, double A) {
    uint8_t* p = &FImage.Pixels[(static_cast<size_t>(Y) * FImage.Width + FLeft + X) * 4];
    const double da = p[3] / 255.0, oa = A + da * (1 - A);
    auto mix = [&](uint8_t Src, uint8_t Dst) {
      return static_cast<uint8_t>(std::lround((Src * A + Dst * da * (1 - A)) / oa));
    };
    p[0] = mix(C.B, p[0]);
    p[1] = mix(C.G, p[1]);
    p[2] = mix(C.R, p[2]);
    p[3] = static_cast<uint8_t>(std::lround(oa * 255));
  }

  Codecs::TImage FImage;
  int FLeft = 0;
};

TIconStrip::TInside Box(double L, double T, double R, double B) {
  return [=](double X, double Y) { return X >= L && X < R && Y >= T && Y < B; };
}

TIconStrip::TInside Disc(double CX, double CY, double Radius) {
  return [=](double X, double Y) {
    return (X - CX) * (X - CX) + (Y - CY) * (Y - CY) <= Radius * Radius;
  };
}

// Points within Radius of the segment from (X1, Y1) to (X2, Y2).
TIconStrip::TInside Stroke(double X1, double Y1, double X2, double Y2, double Radius) {
  return [=](double X, double Y) {
    const double dx = X2 - X1, dy = Y2 - Y1;
    const double t = std::clamp(((X - X1) * dx + (Y - Y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const double ex = X - (X1 + t * dx), ey = Y - (Y1 + t * dy);
    return ex * ex + ey * ey <= Radius * Radius;
  };
}

// A polygon by the even-odd rule.
TIconStrip::TInside Polygon(std::vector<std::pair<double, double>> Points) {
  return [Points = std::move(Points)](double X, double Y) {
    bool in = false;
    for (size_t i = 0, j = Points.size() - 1; i < Points.size(); j = i++) {
      const auto [xi, yi] = Points[i];
      const auto [xj, yj] = Points[j];
      if ((yi > Y) != (yj > Y) && X < (xj - xi) * (Y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  };
}

constexpr TRgb Outline{64, 64, 64};

void DrawImport(TIconStrip& S) {
  // The folder's back with its tab, then its front leaning open.
  S.Fill(Polygon({{1, 4}, {6, 4}, {7.5, 5.5}, {13, 5.5}, {13, 14}, {1, 14}}), TRgb{150, 110, 30});
  S.Fill(Polygon({{2, 5}, {5.6, 5}, {7.1, 6.5}, {12, 6.5}, {12, 13}, {2, 13}}), TRgb{236, 190, 80});
  S.Fill(Polygon({{1, 14}, {3.5, 8.5}, {15.5, 8.5}, {13, 14}}), TRgb{150, 110, 30});
  S.Fill(Polygon({{2.2, 13.2}, {4.1, 9.3}, {14.3, 9.3}, {12.4, 13.2}}), TRgb{250, 214, 110});
  // A green arrow going in from above.
  S.Fill(Polygon({{8, 0.5}, {11, 0.5}, {11, 4}, {13.5, 4}, {9.5, 9}, {5.5, 4}, {8, 4}}),
         TRgb{20, 100, 30});
  S.Fill(
      Polygon(
          {{8.8, 1.3}, {10.2, 1.3}, {10.2, 4.8}, {11.8, 4.8}, {9.5, 7.7}, {7.2, 4.8}, {8.8, 4.8}}),
      TRgb{60, 190, 70});
}

void DrawExport(TIconStrip& S) {
  // A disk: dark body with a cut corner, a metal shutter and a white label.
  S.Fill(Polygon({{1, 1}, {13, 1}, {15, 3}, {15, 15}, {1, 15}}), TRgb{30, 50, 110});
  S.Fill(Polygon({{2, 2}, {12.6, 2}, {14, 3.4}, {14, 14}, {2, 14}}), TRgb{60, 100, 190});
  S.Fill(Box(4, 2, 11, 6.5), TRgb{200, 205, 215});
  S.Fill(Box(8.5, 2.8, 10, 5.7), TRgb{60, 100, 190});
  S.Fill(Box(3.5, 8.5, 12.5, 14), TRgb{245, 245, 245});
  S.Fill(Box(5, 10, 11, 10.8), TRgb{150, 150, 160});
  S.Fill(Box(5, 11.8, 11, 12.6), TRgb{150, 150, 160});
}

void DrawClear(TIconStrip& S) {
  for (auto [r, c] : {std::pair{2.4, TRgb{120, 0, 0}}, std::pair{1.5, TRgb{225, 40, 40}}}) {
    S.Fill(Stroke(3.5, 3.5, 12.5, 12.5, r), c);
    S.Fill(Stroke(12.5, 3.5, 3.5, 12.5, r), c);
  }
  // A highlight along the strokes' upper edges.
  S.Fill(Stroke(4.2, 3.7, 12.2, 11.7, 0.45), TRgb{255, 150, 150}, 0.7);
}

void DrawFilter(TIconStrip& S) {
  S.Fill(Disc(8, 8, 7.2), Outline);
  S.Fill(Disc(8, 8, 6.2), [](double, double Y) {
    const auto v = static_cast<uint8_t>(std::clamp(255 - (Y - 1.8) * 255 / 12.4, 0.0, 255.0));
    return TRgb{v, v, v};
  });
}

void DrawColour(TIconStrip& S) {
  const struct {
    double X, Y;
    TRgb Colour;
  } discs[] = {{8, 5.3, {230, 40, 40}}, {5.2, 10.4, {40, 180, 60}}, {10.8, 10.4, {40, 90, 230}}};
  for (auto& d : discs) S.Fill(Disc(d.X, d.Y, 4.6), Outline, 0.9);
  for (auto& d : discs) S.Fill(Disc(d.X, d.Y, 3.8), d.Colour, 0.8);
}

Codecs::TImage ToolIcons() {
  TIconStrip s(5);
  const std::function<void(TIconStrip&)> icons[] = {DrawImport, DrawExport, DrawClear, DrawFilter,
                                                    DrawColour};
  for (int i = 0; i < 5; ++i) {
    s.Select(i);
    icons[i](s);
  }
  return s.Image();
}

// The form ------------------------------------------------------------------------------

constexpr TColor Rgb(uint8_t R, uint8_t G, uint8_t B) {
  return static_cast<TColor>(R | G << 8 | B << 16);
}

// 16 x 16 at 4 bits a pixel: grey squares top left and bottom right, silver ones beside
// them, so that tiling gives a checkerboard of 8-pixel squares.
void DrawCheckerboard(TBitmap& B) {
  B.SetSize(16, 16);
  for (int32_t y = 0; y < 16; ++y) {
    uint8_t* row = B.ScanLine(y);
    for (int32_t x = 0; x < 16; ++x) {
      const uint8_t v = (x < 8) == (y < 8) ? 128 : 192;
      row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = v;
    }
  }
  B.SetPixelFormat(pf4bit);
}

template <class T> T* Add(TChannelEdit& F, const std::string& Name, T*& Field) {
  auto* c = new T(&F);
  c->SetName(Name);
  Field = c;
  return c;
}

TToolButton* AddButton(TChannelEdit& F, const std::string& Name, TToolButton*& Field,
                       const std::string& Hint, int ImageIndex, TToolButtonStyle Style,
                       void (TChannelEdit::*Click)(TObject*)) {
  auto* b = Add(F, Name, Field);
  b->SetParent(F.ToolBar);
  b->SetStyle(Style);
  b->SetHint(Hint);
  b->SetImageIndex(ImageIndex);
  if (Click) b->OnClick = NamedHandler(Name + "Click", &F, Click);
  return b;
}

void BuildForm(TChannelEdit& F) {
  F.SetName("ChannelEdit");
  F.SetCaption("Channel Editor");
  F.SetBorderStyle(bsSizeToolWin);
  F.SetPosition(poDesigned);
  F.SetBounds(224, 138, 245, 292);
  F.SetColor(clBtnFace);
  F.Font()->SetName("MS Sans Serif");
  F.Font()->SetHeight(-11);
  F.Font()->SetColor(clWindowText);

  // Declaration order; the controls among them are created, and so stacked, in the order
  // Image, ToolBar, Button.
  auto* image = Add(F, "Image", F.Image);
  image->SetParent(&F);
  image->SetAlign(alClient);
  image->SetColor(clNone);
  image->SetParentColor(false);
  image->SetMaskAlign(Channels::aCenter);
  image->SetImageAlign(Channels::aTile);
  TBitmap checker;
  DrawCheckerboard(checker);
  image->Image()->SetGraphic(&checker);

  auto* bar = Add(F, "ToolBar", F.ToolBar);
  bar->SetParent(&F);
  bar->SetAlign(alTop);
  bar->SetHeight(24);
  bar->SetFlat(true);
  bar->SetEdgeBorders(TEdgeBorders{ebBottom});
  bar->SetShowHint(true);
  bar->SetParentShowHint(false);

  AddButton(F, "SBOpen", F.SBOpen, "Import Channel", 0, tbsButton, &TChannelEdit::SBOpenClick);
  AddButton(F, "SBSave", F.SBSave, "Export Channel", 1, tbsButton, &TChannelEdit::SBSaveClick);
  AddButton(F, "SBClear", F.SBClear, "Clear Channel", 2, tbsButton, &TChannelEdit::SBClearClick);

  auto* icons = Add(F, "ToolImages", F.ToolImages);
  icons->AddImage(ToolIcons());
  bar->SetImages(icons);

  AddButton(F, "ToolButton1", F.ToolButton1, "", -1, tbsSeparator, nullptr);
  AddButton(F, "SBFilter", F.SBFilter, "Filter / Mask", 3, tbsCheck, &TChannelEdit::SBFilterClick);

  auto* button = Add(F, "Button", F.Button);
  button->SetParent(&F);
  button->SetAlign(alClient);
  button->SetColor(clNone);
  button->SetParentColor(false);

  AddButton(F, "SBColor", F.SBColor, "", 4, tbsButton, &TChannelEdit::SBColorClick);

  auto* open = Add(F, "OpenChannel", F.OpenChannel);
  open->SetTitle("Import Channel (Palette Bitmat)");
  open->SetFilter("Bitmaps (*.bmp)|*.bmp");
  open->SetDefaultExt("bmp");
  open->SetOptions(TOpenOptions{ofHideReadOnly, ofFileMustExist});

  auto* save = Add(F, "SaveChannel", F.SaveChannel);
  save->SetTitle("Export Channel (Palette Bitmap)");
  save->SetFilter("Bitmaps (*.bmp)|*.bmp");
  save->SetDefaultExt("bmp");
  save->SetOptions(TOpenOptions{ofHideReadOnly, ofShareAware});

  auto* colour = Add(F, "ColorSelect", F.ColorSelect);
  colour->SetOptions(TColorDialogOptions{cdAnyColor});
  colour->SetColor(clBlack);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-form OUT.qfm\n");
    return 2;
  }
  try {
    Headless::Install();
    TChannelEdit form(nullptr, TChannelEdit::TCreateNew{});
    BuildForm(form);
    TFileStream out(argv[1], fmCreate);
    WriteComponentToStream(out, &form);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-form: %s\n", e.what());
    return 1;
  }
  return 0;
}
