// Draws every asset of the demo from code, so that none is downloaded and each can be
// changed by changing a few numbers here. Run regenerate.sh, which builds this program
// and writes into the folder beside it; the outputs are committed.
//
//   generate OUTDIR
//
// Pictures are JPEG; masks are 8-bit alpha channel bitmaps with a grey-ramp palette;
// glyphs are 8-bit colour channel bitmaps whose palette is a ramp from the glyph's dark
// to its light shade, each with a mask of the same size. A mask used as a luminosity map
// (frames, vignettes) is neutral at 127: lower levels darken, higher ones lighten. Shapes
// are anti-aliased by 8 x 8 supersampling.
//
// Only integer hashing and basic arithmetic decide the pixels, apart from a few sin, cos
// and atan2 calls; another C library could move a pixel by one level, which is why the
// outputs, not this program, are what the demo and its tests use.

#include "platform/graphics/codecs/Codecs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace Platform::Codecs;
constexpr double Pi = std::numbers::pi;

// --- Small maths -------------------------------------------------------------------

double Clamp01(double V) {
  return std::clamp(V, 0.0, 1.0);
}
double Mix(double A, double B, double T) {
  return A + (B - A) * T;
}
double SmoothStep(double E0, double E1, double X) {
  double t = Clamp01((X - E0) / (E1 - E0));
  return t * t * (3 - 2 * t);
}
uint8_t Byte(double V) { // 0..1 to 0..255, rounded
  return static_cast<uint8_t>(std::lround(Clamp01(V) * 255));
}
uint8_t Level(double V) { // already 0..255
  return static_cast<uint8_t>(std::lround(std::clamp(V, 0.0, 255.0)));
}

struct TRgb {
  double R = 0, G = 0, B = 0;
};
TRgb Hex(uint32_t C) {
  return {(C >> 16 & 0xFF) / 255.0, (C >> 8 & 0xFF) / 255.0, (C & 0xFF) / 255.0};
}
TRgb Mix(const TRgb& A, const TRgb& B, double T) {
  return {Mix(A.R, B.R, T), Mix(A.G, B.G, T), Mix(A.B, B.B, T)};
}
TRgb Scale(const TRgb& A, double K) {
  return {A.R * K, A.G * K, A.B * K};
}
TRgb Add(const TRgb& A, const TRgb& B) {
  return {A.R + B.R, A.G + B.G, A.B + B.B};
}

// A colour ramp through stops (position, colour), positions rising.
TRgb Ramp(std::initializer_list<std::pair<double, uint32_t>> Stops, double X) {
  auto prev = *Stops.begin();
  if (X <= prev.first) return Hex(prev.second);
  for (auto s : Stops) {
    if (X <= s.first)
      return Mix(Hex(prev.second), Hex(s.second), (X - prev.first) / (s.first - prev.first));
    prev = s;
  }
  return Hex(prev.second);
}

// Integer hash noise: the same numbers on every machine.
uint32_t Hash(int32_t X, int32_t Y, uint32_t Seed) {
  uint32_t h = static_cast<uint32_t>(X) * 0x8DA6B343u ^ static_cast<uint32_t>(Y) * 0xD8163841u ^
               Seed * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}
double Random01(int32_t X, int32_t Y, uint32_t Seed) {
  return (Hash(X, Y, Seed) >> 8) / 16777216.0;
}

double ValueNoise(double X, double Y, uint32_t Seed) {
  double fx = std::floor(X), fy = std::floor(Y);
  auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  double tx = SmoothStep(0, 1, X - fx), ty = SmoothStep(0, 1, Y - fy);
  double a = Random01(ix, iy, Seed), b = Random01(ix + 1, iy, Seed);
  double c = Random01(ix, iy + 1, Seed), d = Random01(ix + 1, iy + 1, Seed);
  return Mix(Mix(a, b, tx), Mix(c, d, tx), ty);
}

// Fractal sum of Octaves noises, each twice as fine and half as strong; 0..1.
double Fbm(double X, double Y, int Octaves, uint32_t Seed) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int o = 0; o < Octaves; ++o) {
    sum += amp * ValueNoise(X, Y, Seed + static_cast<uint32_t>(o) * 101);
    norm += amp;
    X = X * 2.03 + 17.1;
    Y = Y * 2.03 - 9.7;
    amp *= 0.5;
  }
  return sum / norm;
}

// --- Pictures ----------------------------------------------------------------------

class TCanvasF {
public:
  TCanvasF(int W, int H) : FW(W), FH(H), FPixels(static_cast<size_t>(W) * H) {}
  [[nodiscard]] int Width() const { return FW; }
  [[nodiscard]] int Height() const { return FH; }
  TRgb& At(int X, int Y) { return FPixels[static_cast<size_t>(Y) * FW + X]; }

  // Blends Color over the pixels by the coverage Cover(x, y) returns (0..1).
  void Paint(const TRgb& Color, const std::function<double(int, int)>& Cover) {
    for (int y = 0; y < FH; ++y)
      for (int x = 0; x < FW; ++x) {
        double a = Cover(x, y);
        if (a > 0) At(x, y) = Mix(At(x, y), Color, Clamp01(a));
      }
  }

  [[nodiscard]] TImage Image() const {
    TImage img;
    img.Width = FW;
    img.Height = FH;
    img.Pixels.resize(FPixels.size() * 4);
    for (size_t i = 0; i < FPixels.size(); ++i) {
      img.Pixels[4 * i] = Byte(FPixels[i].B);
      img.Pixels[4 * i + 1] = Byte(FPixels[i].G);
      img.Pixels[4 * i + 2] = Byte(FPixels[i].R);
      img.Pixels[4 * i + 3] = 255;
    }
    return img;
  }

private:
  int FW, FH;
  std::vector<TRgb> FPixels;
};

// Fraction of an 8 x 8 grid of samples inside the pixel (X, Y) for which Inside holds.
double Supersample(int X, int Y, const std::function<bool(double, double)>& Inside) {
  int hits = 0;
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) hits += Inside(X + (i + 0.5) / 8, Y + (j + 0.5) / 8);
  return hits / 64.0;
}

bool InPolygon(const std::vector<std::pair<double, double>>& P, double X, double Y) {
  bool in = false;
  for (size_t i = 0, j = P.size() - 1; i < P.size(); j = i++) {
    auto [xi, yi] = P[i];
    auto [xj, yj] = P[j];
    if ((yi > Y) != (yj > Y) && X < (xj - xi) * (Y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

// Distance from (X, Y) to the segment A-B.
double SegmentDistance(double X, double Y, double Ax, double Ay, double Bx, double By) {
  double dx = Bx - Ax, dy = By - Ay;
  double t = Clamp01(((X - Ax) * dx + (Y - Ay) * dy) / (dx * dx + dy * dy));
  double px = Ax + t * dx - X, py = Ay + t * dy - Y;
  return std::sqrt(px * px + py * py);
}

// A lake at dusk: sky, sun, three mountain ridges in haze, their reflection in rippled
// water, and a dark shore. 800 x 600, so a half-scale decode still fills 400 x 300.
TImage Photo() {
  const int W = 800, H = 600;
  const double horizon = H * 0.62;
  TCanvasF c(W, H);
  auto ridge = [&](int Index, double X) {
    const double base[] = {0.40, 0.47, 0.55}, amp[] = {0.16, 0.13, 0.09};
    double n = Fbm(X / (260.0 - Index * 60), Index * 7.3, 5, 40 + static_cast<uint32_t>(Index));
    return H * (base[Index] + amp[Index] * (0.5 - n) * 2) + (Index == 2 ? 0 : 0);
  };
  const TRgb ridgeTop[] = {Hex(0x9a6f9c), Hex(0x6a4f7f), Hex(0x33304f)};
  const TRgb ridgeFoot[] = {Hex(0xc08aa0), Hex(0x7d5a83), Hex(0x2a2a40)};
  const double sunX = W * 0.66, sunY = H * 0.44, sunR = 34;

  // The scene above the horizon, as a function so that the lake can mirror it.
  auto scene = [&](double X, double Y) {
    double t = Y / horizon;
    TRgb sky = Ramp(
        {{0.0, 0x141d45}, {0.35, 0x3b3f7c}, {0.65, 0xb86b8e}, {0.9, 0xf2a66a}, {1.0, 0xf8c98a}}, t);
    double dx = X - sunX, dy = Y - sunY;
    double d = std::sqrt(dx * dx + dy * dy);
    sky = Add(sky, Scale(Hex(0xffb070), 0.55 * std::exp(-d / 120)));
    // Long thin clouds lit from below by the sun.
    double cloud = SmoothStep(0.55, 0.75, Fbm(X / 220, Y / 28, 5, 7)) * SmoothStep(0.1, 0.4, t) *
                   (1 - SmoothStep(0.75, 0.95, t));
    sky = Mix(sky, Mix(Hex(0x6d4a78), Hex(0xffc4a0), Clamp01(1 - d / 500)), cloud * 0.8);
    double sun = Clamp01(sunR + 0.5 - d);
    sky = Mix(sky, Hex(0xfff3cf), sun);
    for (int i = 0; i < 3; ++i) {
      double top = ridge(i, X);
      if (Y >= top) {
        double k = Clamp01((Y - top) / (horizon - top));
        TRgb rock = Mix(ridgeTop[i], ridgeFoot[i], k);
        double tex = Fbm(X / 18, Y / 9, 3, 90 + static_cast<uint32_t>(i)) - 0.5;
        sky =
            Add(Mix(sky, rock, Clamp01(Y - top + 0.5)), Scale(TRgb{1, 1, 1}, tex * 0.05 * (i + 1)));
      }
    }
    return sky;
  };

  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      TRgb p;
      if (y < horizon) {
        p = scene(x + 0.5, y + 0.5);
      } else {
        double depth = (y - horizon) / (H - horizon);
        double ripple = std::sin(y * 0.9 + Fbm(x / 60.0, y / 6.0, 3, 11) * 9) * (1.5 + 5 * depth);
        double my = horizon - (y - horizon) * 1.0 - 1;
        p = scene(std::clamp(x + 0.5 + ripple, 0.0, W - 1.0), std::clamp(my, 0.0, horizon - 1));
        p = Mix(p, Hex(0x1a2344), 0.25 + 0.45 * depth);
        // The sun's glitter path on the water.
        double path = std::exp(-std::abs(x - sunX) / (18 + 50 * depth)) *
                      SmoothStep(0.62, 0.8, Fbm(x / 9.0, y / 2.0, 2, 12));
        p = Add(p, Scale(Hex(0xffd9a0), path * 0.6));
      }
      c.At(x, y) = p;
    }

  // The near shore: a dark, grassy band along the bottom left.
  c.Paint(Hex(0x0d0f1c), [&](int x, int y) {
    double shore = H * (0.90 - 0.10 * SmoothStep(0, W * 0.55, W * 0.55 - x)) +
                   (Fbm(x / 40.0, 3, 4, 21) - 0.5) * 24;
    double blades = (Random01(x, 0, 22) - 0.5) * 10 * SmoothStep(W * 0.6, 0, x);
    return Clamp01(y + 0.5 - (shore + blades));
  });

  // Film grain.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double g = (Random01(x, y, 99) - 0.5) * 0.025;
      c.At(x, y) = Add(c.At(x, y), TRgb{g, g, g});
    }
  return c.Image();
}

// An imaginary survey map, large enough to drag about: shaded relief with elevation
// colours, contour lines, a grid and two roads. 1600 x 1200.
TImage Map() {
  const int W = 1600, H = 1200;
  std::vector<double> elev(static_cast<size_t>(W + 2) * (H + 2));
  auto e = [&](int X, int Y) -> double& {
    return elev[static_cast<size_t>(Y + 1) * (W + 2) + X + 1];
  };
  for (int y = -1; y <= H; ++y)
    for (int x = -1; x <= W; ++x) {
      double n = Fbm(x / 420.0, y / 420.0, 7, 3);
      double ridges = 1 - std::abs(Fbm(x / 260.0 + 5, y / 260.0, 4, 8) * 2 - 1);
      e(x, y) = std::clamp(n * 1.25 - 0.15 + ridges * 0.18, 0.0, 1.0);
    }
  const double sea = 0.42;
  TCanvasF c(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double v = e(x, y);
      double gx = (e(x + 1, y) - e(x - 1, y)) * 0.5, gy = (e(x, y + 1) - e(x, y - 1)) * 0.5;
      TRgb p;
      if (v < sea) {
        p = Ramp({{0.15, 0x1b3f73}, {0.32, 0x2f6aa8}, {0.40, 0x6aa6d6}, {sea, 0x9cc9e8}}, v);
      } else {
        p = Ramp({{sea, 0xe9dca6},
                  {0.45, 0x9cc57a},
                  {0.55, 0x5f9a4a},
                  {0.65, 0x3f7437},
                  {0.74, 0x8c8458},
                  {0.82, 0x978c82},
                  {0.90, 0xf2f2f2}},
                 v);
        double light = Clamp01(0.5 - (gx + gy) * 90); // lit from the top left
        p = Scale(p, 0.70 + 0.6 * light);
        // A contour every 0.03, one pixel wide whatever the slope.
        double step = 0.03, f = (v - sea) / step;
        double slope = std::max(1e-6, std::sqrt(gx * gx + gy * gy));
        double dist = std::abs(f - std::round(f)) * step / slope;
        bool major = static_cast<long>(std::round(f)) % 5 == 0;
        p = Mix(p, Hex(0x5a3a1e), (major ? 0.55 : 0.3) * Clamp01(1.0 - dist));
      }
      c.At(x, y) = p;
    }
  // Grid every 100 pixels, with a tick every 20.
  c.Paint(Hex(0x2b2b2b), [&](int x, int y) {
    bool line = x % 100 == 0 || y % 100 == 0;
    bool tick = (x % 20 == 0 && y % 100 < 4) || (y % 20 == 0 && x % 100 < 4);
    return line ? 0.25 : tick ? 0.4 : 0.0;
  });
  // Two roads: smooth curves made of short segments, a white casing under a red line.
  auto road = [&](double Phase, double Y0, double Amp, uint32_t Ink) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i <= 160; ++i) {
      double x = i * 10.0;
      pts.push_back(
          {x, Y0 + Amp * std::sin(x / 210 + Phase) + 0.4 * Amp * std::sin(x / 67 + 2 * Phase)});
    }
    for (auto [width, color] : {std::pair{4.5, 0xfafafau}, std::pair{2.2, Ink}}) {
      for (size_t i = 0; i + 1 < pts.size(); ++i) {
        auto [ax, ay] = pts[i];
        auto [bx, by] = pts[i + 1];
        int x0 = static_cast<int>(std::min(ax, bx) - 6),
            x1 = static_cast<int>(std::max(ax, bx) + 6);
        int y0 = static_cast<int>(std::min(ay, by) - 6),
            y1 = static_cast<int>(std::max(ay, by) + 6);
        for (int y = std::max(0, y0); y < std::min(H, y1); ++y)
          for (int x = std::max(0, x0); x < std::min(W, x1); ++x) {
            double d = SegmentDistance(x + 0.5, y + 0.5, ax, ay, bx, by);
            double a = Clamp01(width / 2 + 0.5 - d);
            if (a > 0) c.At(x, y) = Mix(c.At(x, y), Hex(color), a);
          }
      }
    }
  };
  road(0.3, 380, 120, 0xc0392b);
  road(2.1, 820, 90, 0xd68910);
  return c.Image();
}

// --- Channels ----------------------------------------------------------------------

struct TChannelImage {
  int W, H;
  std::vector<uint8_t> Levels; // rows top-down
};

TChannelImage MakeChannel(int W, int H, const std::function<double(int, int)>& LevelAt) {
  TChannelImage c{W, H, std::vector<uint8_t>(static_cast<size_t>(W) * H)};
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) c.Levels[static_cast<size_t>(y) * W + x] = Level(LevelAt(x, y));
  return c;
}

TPaletteImage AlphaBitmap(const TChannelImage& C) {
  TPaletteImage p;
  p.Width = C.W;
  p.Height = C.H;
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k) p.Palette[static_cast<size_t>(4 * i + k)] = static_cast<uint8_t>(i);
  p.Indices = C.Levels;
  return p;
}

// A raised bevel for frame masks, Size x Size (odd, so it has a centre row and column
// to stretch): the Depth pixels along the top and left edges lighten, those along the
// bottom and right darken, strongest at the edge; the centre is neutral. Sunken turns
// light into dark.
TChannelImage Bevel(int Size, int Depth, bool Sunken) {
  return MakeChannel(Size, Size, [=](int x, int y) {
    int toLeft = x, toTop = y, toRight = Size - 1 - x, toBottom = Size - 1 - y;
    int nearLight = std::min(toLeft, toTop), nearDark = std::min(toRight, toBottom);
    int nearest = std::min(nearLight, nearDark);
    if (nearest >= Depth) return 127.0;
    double strength = 1.0 - nearest / static_cast<double>(Depth);
    double light = 110 * strength, dark = -95 * strength;
    if (Sunken) std::swap(light, dark);
    // The nearest edge owns the pixel; the diagonals of the two mixed corners, which
    // are as near to a light edge as to a dark one, take the mean.
    if (nearLight < nearDark) return 127 + light;
    if (nearDark < nearLight) return 127 + dark;
    return 127 + (light + dark) / 2;
  });
}

// An inner shadow for frames: every edge darkens, fading to neutral inwards.
TChannelImage InnerShadow(int Size, int Depth) {
  return MakeChannel(Size, Size, [=](int x, int y) {
    int nearest = std::min({x, y, Size - 1 - x, Size - 1 - y});
    double t = Clamp01(nearest / static_cast<double>(Depth));
    return 127 - 100 * (1 - t) * (1 - t);
  });
}

TChannelImage Coverage(int W, int H, const std::function<bool(double, double)>& Inside) {
  return MakeChannel(W, H, [&](int x, int y) { return 255 * Supersample(x, y, Inside); });
}

double Radius(double X, double Y, double Cx, double Cy) {
  return std::sqrt((X - Cx) * (X - Cx) + (Y - Cy) * (Y - Cy));
}

// Soft disc: full inside Inner, falling smoothly to nothing at Outer.
TChannelImage SoftDisc(int Size, double Inner, double Outer) {
  double c = Size / 2.0;
  return MakeChannel(Size, Size, [=](int x, int y) {
    return 255 * (1 - SmoothStep(Inner, Outer, Radius(x + 0.5, y + 0.5, c, c)));
  });
}

TChannelImage Ring(int Size, double Inner, double Outer) {
  double c = Size / 2.0;
  return Coverage(Size, Size, [=](double x, double y) {
    double r = Radius(x, y, c, c);
    return r >= Inner && r <= Outer;
  });
}

bool InRoundedRect(double X, double Y, double W, double H, double R) {
  double dx = std::max({R - X, 0.0, X - (W - R)}), dy = std::max({R - Y, 0.0, Y - (H - R)});
  return dx * dx + dy * dy <= R * R;
}

// Luminosity maps.
TChannelImage Vignette(int W, int H) {
  return MakeChannel(W, H, [=](int x, int y) {
    double nx = (x + 0.5) / W * 2 - 1, ny = (y + 0.5) / H * 2 - 1;
    double r = std::sqrt(nx * nx + ny * ny) / std::numbers::sqrt2;
    return 127 - 80 * SmoothStep(0.3, 1.0, r);
  });
}

TChannelImage Spotlight(int Size) {
  double c = Size / 2.0;
  return MakeChannel(Size, Size, [=](int x, int y) {
    double r = Radius(x + 0.5, y + 0.5, c, c) / c;
    return 127 + 128 * (1 - SmoothStep(0.0, 1.0, r));
  });
}

TChannelImage Gradient(int W, int H) {
  return MakeChannel(W, H, [=](int x, int) { return 40 + 175.0 * x / (W - 1); });
}

// A small raised dot to tile: lit on its upper left, shaded on its lower right.
TChannelImage DotTile(int Size) {
  double c = Size / 2.0;
  return MakeChannel(Size, Size, [=](int x, int y) {
    double dx = x + 0.5 - c, dy = y + 0.5 - c;
    double r = std::sqrt(dx * dx + dy * dy);
    double rim = 1 - SmoothStep(Size * 0.22, Size * 0.32, r);
    return 127 + rim * (-(dx + dy) / c) * 80;
  });
}

// --- Glyphs ------------------------------------------------------------------------

struct TGlyph {
  TPaletteImage Colors;
  TChannelImage Mask;
};

// A glyph of Size x Size from an inside test: the shade runs from light at the top left
// to dark at the bottom right, the pixels along the outline are a little darker, and the
// palette runs from Dark to Light. Pixels outside take the outline's shade so that the
// mask's soft edge blends towards the outline colour, not towards black.
TGlyph MakeGlyph(int Size, uint32_t Dark, uint32_t Light,
                 const std::function<bool(double, double)>& Inside) {
  TGlyph g;
  g.Mask = Coverage(Size, Size, Inside);
  g.Colors.Width = g.Colors.Height = Size;
  for (int i = 0; i < 256; ++i) {
    TRgb c = Mix(Hex(Dark), Hex(Light), i / 255.0);
    uint8_t* e = g.Colors.Palette.data() + 4 * i;
    e[0] = Byte(c.B);
    e[1] = Byte(c.G);
    e[2] = Byte(c.R);
  }
  g.Colors.Indices.resize(static_cast<size_t>(Size) * Size);
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      double cx = x + 0.5, cy = y + 0.5;
      bool inner = Inside(cx, cy) && Inside(cx - 1, cy) && Inside(cx + 1, cy) &&
                   Inside(cx, cy - 1) && Inside(cx, cy + 1);
      double shade = 0.25 + 0.75 * (1 - (x + y) / (2.0 * Size));
      g.Colors.Indices[static_cast<size_t>(y) * Size + x] =
          Level(255 * (inner ? shade : shade * 0.6));
    }
  return g;
}

bool InPlay(double X, double Y, double S) {
  // A triangle pointing right with rounded corners: the points within R of a smaller one.
  const double R = S * 0.08;
  double ax = S * 0.24 + R, ay = S * 0.12 + R * 1.4, bx = S * 0.24 + R, by = S * 0.88 - R * 1.4,
         cx = S * 0.90 - R * 1.6, cy = S * 0.5;
  std::vector<std::pair<double, double>> tri{{ax, ay}, {cx, cy}, {bx, by}};
  if (InPolygon(tri, X, Y)) return true;
  return SegmentDistance(X, Y, ax, ay, bx, by) <= R || SegmentDistance(X, Y, bx, by, cx, cy) <= R ||
         SegmentDistance(X, Y, cx, cy, ax, ay) <= R;
}

bool InStar(double X, double Y, double S) {
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i < 10; ++i) {
    double r = (i % 2 ? 0.40 * 0.45 : 0.47) * S;
    double a = -Pi / 2 + i * Pi / 5;
    pts.push_back({S / 2 + r * std::cos(a), S * 0.53 + r * std::sin(a)});
  }
  return InPolygon(pts, X, Y);
}

bool InGear(double X, double Y, double S) {
  double c = S / 2, r = Radius(X, Y, c, c);
  if (r < S * 0.13) return false; // the axle hole
  double a = std::atan2(Y - c, X - c);
  // Eight teeth: a square wave in angle, its flanks slightly slanted.
  double phase = std::fmod(a / (2 * Pi) * 8 + 8.25, 1.0);
  double tooth = SmoothStep(0.12, 0.22, phase) * (1 - SmoothStep(0.58, 0.68, phase));
  return r <= S * (0.34 + 0.13 * tooth);
}

bool InHeart(double X, double Y, double S) {
  // (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, scaled to the box and turned upright.
  double x = (X - S / 2) / (S * 0.36), y = -(Y - S * 0.52) / (S * 0.36);
  double q = x * x + y * y - 1;
  return q * q * q - x * x * y * y * y <= 0;
}

// --- Output ------------------------------------------------------------------------

std::string GOutDir;
int GWritten = 0;

void WriteBytes(const std::string& Name, const std::vector<uint8_t>& Bytes) {
  std::string path = GOutDir + "/" + Name;
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  if (!f) {
    std::fprintf(stderr, "generate: cannot write %s\n", path.c_str());
    std::exit(1);
  }
  ++GWritten;
}

void WriteMask(const std::string& Name, const TChannelImage& C) {
  WriteBytes(Name, EncodeBmp8(AlphaBitmap(C)));
}

void WriteGlyph(const std::string& Name, const TGlyph& G) {
  WriteBytes("glyph-" + Name + ".bmp", EncodeBmp8(G.Colors));
  WriteMask("glyph-" + Name + "-mask.bmp", G.Mask);
}

// The heart is drawn as an ordinary RGBA picture, the kind an image program saves, for
// regenerate.sh to turn into a glyph and its mask with `quorel channel import`.
TImage HeartPicture(int S) {
  TImage img;
  img.Width = img.Height = S;
  img.HasAlpha = true;
  img.Pixels.resize(static_cast<size_t>(S) * S * 4);
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      double a = Supersample(x, y, [&](double u, double v) { return InHeart(u, v, S); });
      double light = 1 - Radius(x + 0.5, y + 0.5, S * 0.35, S * 0.3) / S;
      TRgb c = Mix(Hex(0x8e1030), Hex(0xff6f8f), Clamp01(light * 1.3 - 0.2));
      uint8_t* p = &img.Pixels[(static_cast<size_t>(y) * S + x) * 4];
      p[0] = Byte(c.B);
      p[1] = Byte(c.G);
      p[2] = Byte(c.R);
      p[3] = Byte(a);
    }
  return img;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: generate OUTDIR\n");
    return 2;
  }
  GOutDir = argv[1];
  try {
    WriteBytes("photo.jpg", EncodeJpeg(Photo(), 88));
    WriteBytes("map.jpg", EncodeJpeg(Map(), 85));

    WriteMask("frame-raised.bmp", Bevel(15, 6, false));
    WriteMask("frame-sunken.bmp", Bevel(15, 6, true));
    WriteMask("frame-thin.bmp", Bevel(3, 1, false));
    WriteMask("frame-shadow.bmp", InnerShadow(41, 20));

    WriteMask("shape-disc.bmp", SoftDisc(96, 30, 46));
    WriteMask("shape-ring.bmp", Ring(96, 30, 44));
    WriteMask("shape-plate.bmp", Coverage(160, 48, [](double x, double y) {
                return InRoundedRect(x, y, 160, 48, 16);
              }));

    WriteMask("light-vignette.bmp", Vignette(360, 280));
    WriteMask("light-spot.bmp", Spotlight(160));
    WriteMask("light-gradient.bmp", Gradient(256, 24));
    WriteMask("light-dots.bmp", DotTile(16));

    const int S = 48;
    WriteGlyph("play", MakeGlyph(S, 0x0b4d2a, 0x7cf0a8,
                                 [](double x, double y) { return InPlay(x, y, S); }));
    WriteGlyph("star", MakeGlyph(S, 0x7a4a00, 0xffe36b,
                                 [](double x, double y) { return InStar(x, y, S); }));
    WriteGlyph("gear", MakeGlyph(S, 0x1f3447, 0xa9cbe6,
                                 [](double x, double y) { return InGear(x, y, S); }));

    WriteBytes("heart.png", EncodePng(HeartPicture(S)));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "generate: %s\n", e.what());
    return 1;
  }
  std::printf("generate: %d files in %s\n", GWritten, GOutDir.c_str());
  return 0;
}
