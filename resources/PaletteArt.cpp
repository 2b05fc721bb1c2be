#include "PaletteArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace PaletteArt {

namespace {

struct TRgb {
  double R = 0, G = 0, B = 0;
};

TRgb Mix(TRgb A, TRgb B, double T) {
  return {A.R + (B.R - A.R) * T, A.G + (B.G - A.G) * T, A.B + (B.B - A.B) * T};
}

// A colour at a point of the picture (in pixels, 0 .. 24) with its coverage there.
struct TInk {
  TRgb Colour;
  double Alpha = 0;
};
using TShape = std::function<TInk(double X, double Y)>;

// The picture in full colour: the shapes one over the other on the palette's face
// colour, each pixel sampled 4 x 4 times so edges come out smooth.
using TImage = std::array<TRgb, ImageSize * ImageSize>;

const TRgb Face{192, 192, 192};

TImage Paint(const std::vector<TShape>& Shapes) {
  TImage img;
  constexpr int n = 4;
  for (int y = 0; y < ImageSize; ++y)
    for (int x = 0; x < ImageSize; ++x) {
      TRgb sum;
      for (int sy = 0; sy < n; ++sy)
        for (int sx = 0; sx < n; ++sx) {
          const double px = x + (sx + 0.5) / n, py = y + (sy + 0.5) / n;
          TRgb c = Face;
          for (const TShape& s : Shapes) {
            const TInk ink = s(px, py);
            if (ink.Alpha > 0) c = Mix(c, ink.Colour, std::min(ink.Alpha, 1.0));
          }
          sum = {sum.R + c.R, sum.G + c.G, sum.B + c.B};
        }
      img[static_cast<size_t>(y * ImageSize + x)] = {sum.R / (n * n), sum.G / (n * n),
                                                     sum.B / (n * n)};
    }
  return img;
}

bool Inside(double X, double Y, double L, double T, double R, double B) {
  return X >= L && X < R && Y >= T && Y < B;
}

// A sheet: a filled rectangle with a one-pixel outline, both with their own opacity.
TShape Sheet(double L, double T, double R, double B, TRgb Fill, double FillAlpha, TRgb Line) {
  return [=](double X, double Y) -> TInk {
    if (!Inside(X, Y, L, T, R, B)) return {};
    if (!Inside(X, Y, L + 1, T + 1, R - 1, B - 1)) return {Line, 1};
    // A light band along the top-left edge, as the frame masks draw them.
    if (!Inside(X, Y, L + 2, T + 2, R, B)) return {Mix(Fill, {255, 255, 255}, 0.5), FillAlpha};
    return {Fill, FillAlpha};
  };
}

TShape Disc(double CX, double CY, double Radius, std::function<TRgb(double Dist)> Colour,
            double Alpha = 1) {
  return [=](double X, double Y) -> TInk {
    const double d = std::hypot(X - CX, Y - CY);
    if (d >= Radius) return {};
    return {Colour(d / Radius), Alpha};
  };
}

// A filled triangle (points in order), for glyphs.
TShape Triangle(double X1, double Y1, double X2, double Y2, double X3, double Y3, TRgb Colour) {
  return [=](double X, double Y) -> TInk {
    auto side = [&](double AX, double AY, double BX, double BY) {
      return (BX - AX) * (Y - AY) - (BY - AY) * (X - AX);
    };
    const double a = side(X1, Y1, X2, Y2), b = side(X2, Y2, X3, Y3), c = side(X3, Y3, X1, Y1);
    if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0)) return {Colour, 1};
    return {};
  };
}

const TRgb Ink{32, 32, 48};

// Three sheets stacked, each showing the ones below through it.
TImage LayerArt() {
  return Paint({
      Sheet(1, 1, 14, 14, {0, 128, 128}, 1, Ink),
      Sheet(6, 6, 19, 19, {255, 153, 0}, 0.55, Ink),
      Sheet(11, 11, 23, 23, {51, 102, 255}, 0.5, Ink),
  });
}

// A framed landscape: sky, sun and hills, with a sheet laid over its corner.
TImage ImageLayerArt() {
  const double l = 1, t = 3, r = 23, b = 21;
  auto picture = [=](double X, double Y) -> TInk {
    if (!Inside(X, Y, l, t, r, b)) return {};
    if (!Inside(X, Y, l + 1, t + 1, r - 1, b - 1)) return {Ink, 1};
    const double sky = (Y - t) / (b - t);
    TRgb c = Mix({102, 178, 255}, {220, 240, 255}, sky);
    if (std::hypot(X - 16.5, Y - 8.5) < 3) c = {255, 220, 40};
    const double hill1 = 16 - 4 * std::exp(-std::pow((X - 7) / 4.5, 2));
    const double hill2 = 17.5 - 3 * std::exp(-std::pow((X - 17) / 4, 2));
    if (Y > hill2) c = {40, 140, 60};
    if (Y > hill1) c = {20, 110, 40};
    return {c, 1};
  };
  return Paint({picture, Sheet(12, 13, 23, 23, {255, 255, 255}, 0.45, Ink)});
}

// A round button lit from above, with a play glyph.
TImage ButtonLayerArt() {
  return Paint({
      Disc(12, 12.5, 11.5, [](double) { return TRgb{255, 200, 60}; }, 0.35),
      Disc(12, 12, 10, [](double D) { return Mix({255, 140, 0}, {190, 40, 0}, D * D); }),
      Disc(10, 8.5, 4.5, [](double) { return TRgb{255, 255, 255}; }, 0.35),
      Triangle(9, 7, 9, 17, 17.5, 12, {255, 255, 255}),
  });
}

// A raised panel: light above and left, dark below and right.
TImage PanelArt() {
  auto panel = [](double X, double Y) -> TInk {
    if (!Inside(X, Y, 1, 4, 23, 20)) return {};
    if (!Inside(X, Y, 1, 4, 22, 19)) return {{64, 64, 64}, 1};
    if (!Inside(X, Y, 2, 5, 23, 20)) return {{255, 255, 255}, 1};
    if (!Inside(X, Y, 2, 5, 21, 18)) return {{128, 128, 128}, 1};
    return {{212, 208, 200}, 1};
  };
  return Paint({panel});
}

// A capital A on the face, as a caption stands on its parent.
TImage LabelArt() {
  auto stroke = [](double X1, double Y1, double X2, double Y2, double Half) {
    return [=](double X, double Y) -> TInk {
      const double dx = X2 - X1, dy = Y2 - Y1, len2 = dx * dx + dy * dy;
      const double t = std::clamp(((X - X1) * dx + (Y - Y1) * dy) / len2, 0.0, 1.0);
      if (std::hypot(X - (X1 + t * dx), Y - (Y1 + t * dy)) > Half) return {};
      return {{0, 0, 0}, 1};
    };
  };
  return Paint({stroke(5, 21, 12, 3, 1.3), stroke(12, 3, 19, 21, 1.3), stroke(8, 15, 16, 15, 1.1)});
}

// A push button with its caption drawn as a bar.
TImage ButtonArt() {
  auto button = [](double X, double Y) -> TInk {
    if (!Inside(X, Y, 1, 6, 23, 18)) return {};
    if (!Inside(X, Y, 2, 7, 22, 17)) return {{90, 90, 100}, 1};
    const double shade = (Y - 7) / 10;
    return {Mix({250, 250, 250}, {214, 214, 220}, shade), 1};
  };
  auto caption = [](double X, double Y) -> TInk {
    return Inside(X, Y, 7, 11, 17, 13) ? TInk{{32, 32, 48}, 1} : TInk{};
  };
  return Paint({button, caption});
}

// A line of some thickness from one point to another, with round ends.
TShape Stroke(double X1, double Y1, double X2, double Y2, double Half, TRgb Colour) {
  return [=](double X, double Y) -> TInk {
    const double dx = X2 - X1, dy = Y2 - Y1, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((X - X1) * dx + (Y - Y1) * dy) / len2, 0.0, 1.0) : 0;
    if (std::hypot(X - (X1 + t * dx), Y - (Y1 + t * dy)) > Half) return {};
    return {Colour, 1};
  };
}

TShape Box(double L, double T, double R, double B, TRgb Fill, TRgb Line) {
  return [=](double X, double Y) -> TInk {
    if (!Inside(X, Y, L, T, R, B)) return {};
    if (!Inside(X, Y, L + 1, T + 1, R - 1, B - 1)) return {Line, 1};
    return {Fill, 1};
  };
}

TShape Bar(double L, double T, double R, double B, TRgb Colour) {
  return [=](double X, double Y) -> TInk {
    return Inside(X, Y, L, T, R, B) ? TInk{Colour, 1} : TInk{};
  };
}

const TRgb White{255, 255, 255};
const TRgb Field{120, 120, 132};
const TRgb Accent{0, 120, 215};

// A one-line field with text and the caret after it.
TImage EditArt() {
  return Paint({Box(1, 7, 23, 17, White, Field), Bar(4, 10, 13, 14, Ink), Bar(15, 9, 16, 15, Ink)});
}

// A ticked box with its caption beside it.
TImage CheckBoxArt() {
  return Paint({Box(2, 7, 12, 17, White, Field), Stroke(4.5, 12, 6.5, 14.5, 1, Accent),
                Stroke(6.5, 14.5, 10, 9, 1, Accent), Bar(14, 11, 22, 13, Ink)});
}

// A list with its lines, one of them selected.
TImage ListBoxArt() {
  return Paint({Box(2, 2, 22, 22, White, Field), Bar(3, 8, 21, 13, Accent), Bar(5, 5, 17, 6, Ink),
                Bar(5, 10, 15, 11, White), Bar(5, 15, 18, 16, Ink), Bar(5, 19, 14, 20, Ink)});
}

// A menu dropped open: a bar of entries with a highlighted one and the pointer over it.
TImage PopupMenuArt() {
  return Paint({Box(3, 2, 19, 21, {248, 248, 248}, Field), Bar(4, 8, 18, 13, Accent),
                Bar(6, 5, 15, 6, Ink), Bar(6, 10, 14, 11, White), Bar(6, 16, 16, 17, Ink),
                Triangle(14, 11, 14, 22, 21.5, 17.5, Ink), Triangle(15, 13, 15, 20, 19.5, 17.5, White)});
}

// A clock face showing ten past ten.
TImage TimerArt() {
  return Paint({
      Disc(12, 12, 10.5, [](double) { return Ink; }),
      Disc(12, 12, 9, [](double D) { return Mix(White, {220, 230, 240}, D); }),
      Stroke(12, 12, 12, 5, 1, Ink),
      Stroke(12, 12, 17, 9, 1, Ink),
      Disc(12, 12, 1.6, [](double) { return TRgb{200, 30, 30}; }),
  });
}

// Three small pictures in a row, one over the other.
TImage ImageListArt() {
  return Paint({Sheet(1, 3, 13, 15, {0, 153, 102}, 1, Ink), Sheet(6, 6, 18, 18, {255, 204, 51}, 1, Ink),
                Sheet(11, 9, 23, 21, {204, 51, 51}, 1, Ink)});
}

// A dialog window: its title bar, and what it is for below.
TShape DialogFrame() {
  return [](double X, double Y) -> TInk {
    if (!Inside(X, Y, 1, 2, 23, 22)) return {};
    if (!Inside(X, Y, 2, 3, 22, 21)) return {Ink, 1};
    if (Y < 7) return {Accent, 1};
    return {{240, 240, 240}, 1};
  };
}

// A folder, open, or with an arrow into it to save.
TShape Folder(double L, double T) {
  return [=](double X, double Y) -> TInk {
    if (Inside(X, Y, L, T, L + 5, T + 2)) return {{204, 153, 0}, 1};
    if (!Inside(X, Y, L, T + 2, L + 12, T + 10)) return {};
    if (!Inside(X, Y, L + 1, T + 3, L + 11, T + 9)) return {{153, 102, 0}, 1};
    return {{255, 204, 51}, 1};
  };
}

TImage OpenDialogArt() { return Paint({DialogFrame(), Folder(6, 9)}); }

TImage SaveDialogArt() {
  return Paint({DialogFrame(), Folder(6, 10), Stroke(17, 8, 17, 14, 1, {0, 102, 0}),
                Triangle(14, 13, 20, 13, 17, 17, {0, 102, 0})});
}

// A small landscape, framed on the dialog.
TShape Picture(double L, double T, double R, double B) {
  return [=](double X, double Y) -> TInk {
    if (!Inside(X, Y, L, T, R, B)) return {};
    if (!Inside(X, Y, L + 1, T + 1, R - 1, B - 1)) return {Ink, 1};
    TRgb c{150, 200, 255};
    if (Y > B - 4 - 2 * std::exp(-std::pow((X - (L + R) / 2) / 3, 2))) c = {40, 140, 60};
    return {c, 1};
  };
}

TImage OpenPictureDialogArt() { return Paint({DialogFrame(), Folder(4, 11), Picture(11, 8, 21, 18)}); }

TImage SavePictureDialogArt() {
  return Paint({DialogFrame(), Picture(4, 9, 14, 19), Stroke(18, 9, 18, 15, 1, {0, 102, 0}),
                Triangle(15, 14, 21, 14, 18, 18, {0, 102, 0})});
}

// Colour wells on the dialog.
TImage ColorDialogArt() {
  return Paint({DialogFrame(), Box(4, 9, 9, 14, {230, 30, 30}, Ink), Box(10, 9, 15, 14, {40, 170, 40}, Ink),
                Box(16, 9, 21, 14, {30, 80, 230}, Ink), Box(4, 15, 9, 20, {255, 220, 0}, Ink),
                Box(10, 15, 15, 20, {160, 60, 200}, Ink), Box(16, 15, 21, 20, {0, 190, 190}, Ink)});
}

// 216 colours of a 6 x 6 x 6 cube, then 40 greys with the face and shadow greys exact.
std::array<std::array<uint8_t, 3>, 256> Palette() {
  std::array<std::array<uint8_t, 3>, 256> p{};
  for (int i = 0; i < 216; ++i)
    p[static_cast<size_t>(i)] = {static_cast<uint8_t>(i / 36 * 51),
                                 static_cast<uint8_t>(i / 6 % 6 * 51),
                                 static_cast<uint8_t>(i % 6 * 51)};
  for (int i = 0; i < 40; ++i) {
    int v = i * 255 / 39;
    if (i == 20) v = 128;
    if (i == 29) v = 192;
    const auto g = static_cast<uint8_t>(v);
    p[static_cast<size_t>(216 + i)] = {g, g, g};
  }
  return p;
}

uint8_t Nearest(const std::array<std::array<uint8_t, 3>, 256>& P, TRgb C) {
  int best = 0;
  double bestD = 1e18;
  for (int i = 0; i < 256; ++i) {
    const auto& e = P[static_cast<size_t>(i)];
    const double d = std::pow(e[0] - C.R, 2) + std::pow(e[1] - C.G, 2) + std::pow(e[2] - C.B, 2);
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

void Put32(std::vector<uint8_t>& Out, uint32_t V) {
  for (int i = 0; i < 4; ++i) Out.push_back(static_cast<uint8_t>(V >> (8 * i)));
}
void Put16(std::vector<uint8_t>& Out, uint16_t V) {
  Out.push_back(static_cast<uint8_t>(V));
  Out.push_back(static_cast<uint8_t>(V >> 8));
}

std::vector<uint8_t> Encode(const TImage& Img) {
  const auto pal = Palette();
  std::vector<uint8_t> out;
  out.reserve(ResourceBytes);
  Put32(out, 40);        // info header size
  Put32(out, ImageSize); // width
  Put32(out, ImageSize); // height: positive, rows bottom-up
  Put16(out, 1);         // planes
  Put16(out, 8);         // bits per pixel
  Put32(out, 0);         // no compression
  Put32(out, ImageSize * ImageSize);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 256); // colours used
  Put32(out, 0);
  for (const auto& e : pal) {
    out.push_back(e[2]);
    out.push_back(e[1]);
    out.push_back(e[0]);
    out.push_back(0);
  }
  // 24 bytes a row is already a multiple of 4.
  for (int y = ImageSize - 1; y >= 0; --y)
    for (int x = 0; x < ImageSize; ++x)
      out.push_back(Nearest(pal, Img[static_cast<size_t>(y * ImageSize + x)]));
  return out;
}

} // namespace

std::vector<std::string> ClassNames() {
  return {"TLayer",       "TImageLayer",        "TButtonLayer",       "TPanel",      "TLabel",
          "TButton",      "TEdit",              "TCheckBox",          "TListBox",    "TPopupMenu",
          "TTimer",       "TImageList",         "TOpenDialog",        "TSaveDialog", "TOpenPictureDialog",
          "TSavePictureDialog", "TColorDialog"};
}

std::vector<uint8_t> PaletteBitmap(const std::string& ClassName) {
  if (ClassName == "TLayer") return Encode(LayerArt());
  if (ClassName == "TImageLayer") return Encode(ImageLayerArt());
  if (ClassName == "TButtonLayer") return Encode(ButtonLayerArt());
  if (ClassName == "TPanel") return Encode(PanelArt());
  if (ClassName == "TLabel") return Encode(LabelArt());
  if (ClassName == "TButton") return Encode(ButtonArt());
  if (ClassName == "TEdit") return Encode(EditArt());
  if (ClassName == "TCheckBox") return Encode(CheckBoxArt());
  if (ClassName == "TListBox") return Encode(ListBoxArt());
  if (ClassName == "TPopupMenu") return Encode(PopupMenuArt());
  if (ClassName == "TTimer") return Encode(TimerArt());
  if (ClassName == "TImageList") return Encode(ImageListArt());
  if (ClassName == "TOpenDialog") return Encode(OpenDialogArt());
  if (ClassName == "TSaveDialog") return Encode(SaveDialogArt());
  if (ClassName == "TOpenPictureDialog") return Encode(OpenPictureDialogArt());
  if (ClassName == "TSavePictureDialog") return Encode(SavePictureDialogArt());
  if (ClassName == "TColorDialog") return Encode(ColorDialogArt());
  return {};
}

} // namespace PaletteArt
