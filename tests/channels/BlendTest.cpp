// The four channel blending methods of TRGBChannel: hand-computed pixels for the cases
// that pin the formulas' corners, the placement rule and the requirements.

#include "SurfaceFixtures.h"

#include "channels/BlendSurface.h"
#include "platform/graphics/Colors.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Channels;
using namespace BlendFixtures;
using Platform::TColor;
using Platform::TPoint;
using Platform::TRect;

namespace {

// Far larger than the surfaces below, so as a clip it leaves only the surface and the placed
// channel to bound a blend.
const TRect All{0, 0, 1000, 1000};
const TPix Black{0, 0, 0}, White{255, 255, 255};

// One pixel of Dest under one channel pixel of Level, through the operation Op.
using TOnePixel = std::function<void(TRGBChannel&, TChannel& Alpha, TChannel& Image)>;

// Runs Op once on a 1 x 1 surface holding Dest and returns what the pixel became. Both channels
// are made whichever of them Op uses: the alpha one holds Level, the colour one holds index 7 with
// Entry as its palette colour.
TPix OnePixel(TPix Dest, int Level, TPix Entry, const TOnePixel& Op) {
  TRGBChannel S;
  MakeSurface(S, 1, 1, Dest);
  auto A = MakeChannel(cmAlphaChannel, 1, 1, Level);
  auto I = MakeChannel(cmColorChannel, 1, 1, 7);
  SetEntry(*I, 7, Entry);
  Op(S, *A, *I);
  return Pixel(S, 0, 0);
}

// Colour and power are captured by value because the returned function outlives this call. The
// colour channel goes unused, so these cases can leave Entry empty.
TOnePixel ColorAlphaAt(TColor Color, uint8_t Power) {
  return [=](TRGBChannel& S, TChannel& A, TChannel&) {
    S.ColorAlphaChannel(All, {0, 0}, Color, &A, Power);
  };
}
TOnePixel AlphaColorAt(uint8_t Power) {
  return [=](TRGBChannel& S, TChannel& A, TChannel& I) {
    S.AlphaColorChannel(All, {0, 0}, &I, &A, Power);
  };
}
// The alpha channel is ignored, so Level has no effect on the cases built with this.
TOnePixel ColorAt(uint8_t Power) {
  return [=](TRGBChannel& S, TChannel&, TChannel& I) { S.ColorChannel(All, {0, 0}, &I, Power); };
}
void White_(TRGBChannel& S, TChannel& A, TChannel&) {
  S.WhiteAlphaChannel(All, {0, 0}, &A);
}

} // namespace

TEST(BlendMethods, CornersOfTheFormulas) {
  struct TCase {
    const char* What;
    TPix Dest;
    int Level;
    TPix Entry;
    TOnePixel Op;
    TPix Want;
  };
  // Three unequal components, so a result with components exchanged cannot pass for an unchanged
  // pixel.
  const TPix Odd{10, 200, 77};
  // The expected values truncate at each step. White over black at level 254 and power 255 gives
  // 254 * 255 >> 8 = 253, then 255 * 253 >> 8 = 252; dividing by 255 first would end at 253. Full
  // level with full power must copy exactly, which that arithmetic alone would miss. Luminosity
  // below 127 scales by level / 128, as in 255 * 126 >> 7 = 251. Level 127 has to be an exception,
  // since 255 * 127 >> 7 is 253 and not neutral.
  const TCase Cases[] = {
      {"power 0, colour", Odd, 255, White, ColorAt(0), Odd},
      {"power 0, glyph at level 255", Odd, 255, White, AlphaColorAt(0), Odd},
      {"power 0, solid at level 255", Odd, 255, White, ColorAlphaAt(Platform::clWhite, 0), Odd},
      {"colour at 255 is k/256: white over black", Black, 0, White, ColorAt(255), {254, 254, 254}},
      {"colour at 255 over white stays white", White, 0, White, ColorAt(255), White},
      {"glyph, level 255 at power 255 copies", Odd, 255, {1, 2, 3}, AlphaColorAt(255), {1, 2, 3}},
      {"solid, level 255 at power 255 copies",
       Odd,
       255,
       {},
       ColorAlphaAt(0x030201, 255),
       {3, 2, 1}},
      {"glyph, level 254 at power 255", Black, 254, White, AlphaColorAt(255), {252, 252, 252}},
      {"solid, level 254 at power 255",
       Black,
       254,
       {},
       ColorAlphaAt(Platform::clWhite, 255),
       {252, 252, 252}},
      {"glyph, level 0", Odd, 0, White, AlphaColorAt(255), Odd},
      {"solid, level 0", Odd, 0, {}, ColorAlphaAt(Platform::clWhite, 128), Odd},
      {"solid, level 255 at power 254 is not a copy",
       Black,
       255,
       {},
       ColorAlphaAt(Platform::clWhite, 254),
       {252, 252, 252}},
      {"luminosity 0 is black", Odd, 0, {}, White_, Black},
      {"luminosity 127 is neutral", Odd, 127, {}, White_, Odd},
      {"luminosity 128 is neutral", Odd, 128, {}, White_, Odd},
      {"luminosity 64 halves", White, 64, {}, White_, {127, 127, 127}},
      {"luminosity 255 lifts black to 253", Black, 255, {}, White_, {253, 253, 253}},
      {"luminosity 126 darkens", White, 126, {}, White_, {251, 251, 251}},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(OnePixel(C.Dest, C.Level, C.Entry, C.Op), C.Want) << C.What;
}

TEST(BlendMethods, ColourComponentsGoInSurfaceOrder) {
  // clRed is red in its lowest byte; the surface stores blue first.
  EXPECT_EQ(OnePixel(Black, 255, {}, ColorAlphaAt(Platform::clRed, 255)), (TPix{0, 0, 255}));
  // A system colour is resolved first.
  const auto Face = static_cast<uint32_t>(Platform::ColorToRGB(Platform::clBtnFace));
  // The resolved colour also has red in its low byte, so bits 16 to 23 are blue and come first.
  // Level and power are both 255, the copying case, so no rounding enters.
  const TPix Want{int(Face >> 16 & 255), int(Face >> 8 & 255), int(Face & 255)};
  EXPECT_EQ(OnePixel(Black, 255, {}, ColorAlphaAt(Platform::clBtnFace, 255)), Want);
}

// The surface must come out of each refused call byte for byte as it was. Level 200 and a white
// entry are far from neutral, so a blend that ran by mistake would show.
TEST(BlendMethods, UnmetRequirementsChangeNothing) {
  TRGBChannel S;
  MakeSurface(S, 6, 4, {9, 99, 199});
  auto Alpha = MakeChannel(cmAlphaChannel, 3, 3, 200);
  auto Image = MakeChannel(cmColorChannel, 3, 3, 1);
  SetEntry(*Image, 1, White);
  // One row taller than Image but still within the 6 x 4 surface, so only the size mismatch can
  // stop the blend.
  auto TallAlpha = MakeChannel(cmAlphaChannel, 3, 4, 200);
  // Has a size but is never activated, so being inactive is the one thing wrong with it.
  TChannel Inactive(cmAlphaChannel);
  Inactive.SetSize({3, 3});
  // One snapshot serves all the cases, since none may alter S; a case that did could make later
  // ones fail too.
  const std::vector<uint8_t> Before = Bytes(S);

  struct TCase {
    const char* What;
    std::function<void()> Op;
  };
  const TCase Cases[] = {
      {"colour blend of an alpha channel",
       [&] {
         S.ColorChannel(All, {0, 0}, Alpha.get(), 255);
       }},
      {"luminosity of a colour channel",
       [&] {
         S.WhiteAlphaChannel(All, {0, 0}, Image.get());
       }},
      {"solid through a colour channel",
       [&] {
         S.ColorAlphaChannel(All, {0, 0}, Platform::clRed, Image.get(), 255);
       }},
      {"glyph and mask swapped",
       [&] {
         S.AlphaColorChannel(All, {0, 0}, Alpha.get(), Image.get(), 255);
       }},
      {"glyph and mask of different sizes",
       [&] {
         S.AlphaColorChannel(All, {0, 0}, Image.get(), TallAlpha.get(), 255);
       }},
      {"inactive channel",
       [&] {
         S.WhiteAlphaChannel(All, {0, 0}, &Inactive);
       }},
      {"nil channel",
       [&] {
         S.ColorChannel(All, {0, 0}, nullptr, 255);
       }},
      {"nil mask",
       [&] {
         S.AlphaColorChannel(All, {0, 0}, Image.get(), nullptr, 255);
       }},
      {"aligned with a colour channel",
       [&] { S.AlphaChannelAlign(All, All, Platform::clNone, Image.get(), aCenter); }},
      {"frame of a colour channel", [&] { S.AlphaChannelFrame(All, All, Image.get()); }},
      {"clip wholly outside, channel on the surface",
       [&] {
         // Rectangles exclude their right and bottom edges, so a clip starting at x = 6 begins
         // just past a surface six pixels wide.
         S.WhiteAlphaChannel({6, 0, 20, 20}, {0, 0}, Alpha.get());
       }},
      {"channel wholly outside",
       [&] {
         // Three columns from x = -3 cover -3 to -1 and stop right before the surface.
         S.WhiteAlphaChannel(All, {-3, 1}, Alpha.get());
       }},
      {"channel far outside",
       [&] {
         // Adding the channel's size of 3 to this corner exceeds 32 bits; the sum must not wrap
         // round onto the surface.
         S.WhiteAlphaChannel(All, {INT32_MAX, INT32_MAX}, Alpha.get());
       }},
      {"empty clip",
       [&] {
         S.WhiteAlphaChannel({2, 2, 2, 5}, {0, 0}, Alpha.get());
       }},
  };
  for (const TCase& C : Cases) {
    C.Op();
    EXPECT_EQ(Bytes(S), Before) << C.What;
  }

  TRGBChannel Off; // inactive surface: no pixels to touch, and nothing breaks
  Off.SetSize({6, 4});
  Off.WhiteAlphaChannel(All, {0, 0}, Alpha.get());
  Off.ColorChannel(All, {0, 0}, Image.get(), 255);
  Off.AlphaColorChannel(All, {0, 0}, Image.get(), Alpha.get(), 255);
  Off.ColorAlphaChannel(All, {0, 0}, Platform::clRed, Alpha.get(), 255);
  Off.AlphaChannelAlign(All, All, Platform::clRed, Alpha.get(), aTile);
  Off.AlphaChannelFrame(All, All, Alpha.get());
  Off.Luminosity(50);
  Off.LuminosityRect(All, 50);
  EXPECT_FALSE(Off.Active());
}

TEST(BlendMethods, NegativePointReachesOnlyTheOverlap) {
  // A 10 x 10 channel at (-5, -5) over an 8 x 8 surface: pixels (0,0)-(4,4) take channel
  // pixel (x + 5, y + 5); every other byte, padding included, stays.
  TRGBChannel S;
  MakeSurface(S, 8, 8, White);
  auto C = MakeChannel(cmAlphaChannel, 10, 10);
  // Each level from 0 to 99 occurs once, so reading the channel from a wrong offset gives a
  // different picture.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) SetLevel(*C, x, y, 10 * y + x); // all below 127: darkens
  TRGBChannel Want;
  MakeSurface(Want, 8, 8, White);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      // For (0, 0) the channel pixel is (5, 5) with level 55, and white becomes 255 * 55 >> 7 =
      // 109.
      const int v = 10 * (y + 5) + (x + 5);
      SetPixel(Want, x, y, {255 * v >> 7, 255 * v >> 7, 255 * v >> 7});
    }
  S.WhiteAlphaChannel(All, {-5, -5}, C.get());
  EXPECT_EQ(Bytes(S), Bytes(Want));
}

TEST(BlendMethods, ClipRectBoundsTheChange) {
  // Glyph over a 5 x 3 surface, clipped to the middle column and the two lower rows.
  TRGBChannel S;
  MakeSurface(S, 5, 3, Black);
  auto I = MakeChannel(cmColorChannel, 5, 3, 4);
  SetEntry(*I, 4, {100, 150, 200});
  // The glyph covers the whole surface, so the clip alone limits the change. Power 128 over black
  // halves each component: 100 to 50, 150 to 75, 200 to 100.
  S.ColorChannel({2, 1, 3, 3}, {0, 0}, I.get(), 128);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(Pixel(S, x, y), (x == 2 && y >= 1 ? TPix{50, 75, 100} : Black)) << x << "," << y;
}

TEST(BlendArea, IsSurfaceAndClipAndPlacedChannel) {
  struct TCase {
    const char* What;
    TRect Rect;
    TPoint Point, Size;
    TRect Want;
  };
  const TRect Surface{0, 0, 8, 6};
  // Point (-2, -1) with size 3 x 3 spans x from -2 to 1 and y from -1 to 2, which leaves {0, 0, 1,
  // 2}. Cases without overlap expect the default rectangle. At INT32_MAX - 1 a width of 8 added in
  // 32 bits would turn negative, which is the wrap that case rules out.
  const TCase Cases[] = {
      {"inside", All, {2, 1}, {3, 2}, {2, 1, 5, 3}},
      {"across the left and top edges", All, {-2, -1}, {3, 3}, {0, 0, 1, 2}},
      {"across the right and bottom edges", All, {6, 5}, {4, 4}, {6, 5, 8, 6}},
      {"wholly outside", All, {8, 0}, {3, 3}, {}},
      {"negative, wholly outside", All, {-3, -3}, {3, 3}, {}},
      {"cut by the clip", {3, 0, 4, 100}, {0, 0}, {8, 6}, {3, 0, 4, 6}},
      {"clip outside the surface", {9, 0, 20, 6}, {0, 0}, {8, 6}, {}},
      {"inverted clip", {5, 5, 1, 1}, {0, 0}, {8, 6}, {}},
      {"far out: no wrap into the surface", All, {INT32_MAX - 1, 0}, {8, 6}, {}},
      {"far out on the other side", All, {INT32_MIN, INT32_MIN}, {8, 6}, {}},
      {"channel without pixels", All, {1, 1}, {0, 4}, {}},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(Blend::BlendArea(Surface, C.Rect, C.Point, C.Size), C.Want) << C.What;
}
