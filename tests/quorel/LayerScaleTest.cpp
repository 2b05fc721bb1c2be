// A form scaled to a screen of twice its resolution: its layer controls double their
// place and size, while their masks keep their pixels; a form that scales its bitmaps shows
// masks, glyphs and pictures resampled exactly, and still keeps (and writes) the originals.

#include "ButtonTestSupport.h"
#include "ImageTestSupport.h"
#include "LayerTestSupport.h"

#include "platform/classes/FormFiles.h"
#include "quorel/ButtonLayer.h"
#include "quorel/ImageLayer.h"
#include "quorel/LayerScale.h"

namespace Quorel::Testing {
namespace {

using LayerScaleTest = LayerTest;

// The bytes of a channel, rows from the top.
std::vector<uint8_t> Bytes(const Channels::TChannel& C) {
  std::vector<uint8_t> b;
  for (int y = 1; y <= C.Height(); ++y)
    for (int x = 0; x < C.Width(); ++x) b.push_back(*C.Seek(x, y));
  return b;
}

TEST(BitmapScale, ChannelsResampleExactly) {
  struct TCase {
    const char* What;
    Channels::TChannelMode Mode;
    TBitmapScale Scale;
    TPoint From;
    std::vector<uint8_t> Source, Want;
    TPoint To;
  };
  const TCase cases[] = {
      {"twice: every level repeats",
       Channels::cmAlphaChannel,
       {2, 1},
       {2, 2},
       {10, 20, 30, 40},
       {10, 10, 20, 20, 10, 10, 20, 20, 30, 30, 40, 40, 30, 30, 40, 40},
       {4, 4}},
      {"half: the mean of four, rounded",
       Channels::cmAlphaChannel,
       {1, 2},
       {4, 2},
       {0, 255, 10, 11, 0, 255, 20, 21},
       {128, 16},
       {2, 1}},
      // One row of 1.5 rounds to two.
      {"three halves: a middle pixel shares both",
       Channels::cmAlphaChannel,
       {3, 2},
       {2, 1},
       {0, 200},
       {0, 100, 200, 0, 100, 200},
       {3, 2}},
      {"indexes are never mixed",
       Channels::cmColorChannel,
       {3, 2},
       {2, 1},
       {3, 7},
       {3, 7, 7, 3, 7, 7},
       {3, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Channels::TChannel from(c.Mode);
    from.SetSize(c.From);
    from.SetActive(true);
    for (int i = 0; i < 4; ++i) from.Palette()[4 * 7 + i] = static_cast<uint8_t>(90 + i);
    for (int y = 0; y < c.From.Y; ++y)
      for (int x = 0; x < c.From.X; ++x)
        *from.Seek(x, y + 1) = c.Source[static_cast<size_t>(y * c.From.X + x)];
    const auto to = ScaleChannel(from, c.Scale);
    ASSERT_TRUE(to);
    EXPECT_EQ(to->Mode(), c.Mode);
    EXPECT_EQ(to->Size(), c.To);
    EXPECT_EQ(Bytes(*to), c.Want);
    EXPECT_EQ(to->Palette()[4 * 7 + 2], 92) << "the palette comes along";
  }
  EXPECT_FALSE(ScaleChannel(Channels::TChannel(Channels::cmAlphaChannel), {2, 1}));
  EXPECT_EQ(ScaledSize({3, 0}, {3, 2}), (TPoint{5, 0}));
  EXPECT_EQ(ScaledSize({1, 1}, {1, 4}), (TPoint{1, 1})) << "a pixel never vanishes";
  EXPECT_EQ((TBitmapScale{2, 1}.Then(96, 192)), (TBitmapScale{1, 1}));
  EXPECT_EQ((TBitmapScale{1, 1}.Then(144, 96)), (TBitmapScale{3, 2}));
}

TEST_F(LayerScaleTest, ALayerDoublesItsBoundsAndKeepsItsMask) {
  auto* l = Add(Form.get(), Bounds(10, 12, 40, 30), clBlue);
  l->SetMask(MakeMask(8, 6, [](int x, int y) { return static_cast<uint8_t>(x * 30 + y); }).get());
  l->SetMaskAlign(Channels::aCenter);
  const auto before = MakeMask(8, 6, [](int x, int y) { return static_cast<uint8_t>(x * 30 + y); });
  Backend->SetPixelsPerInch(192);
  ShowForm();
  EXPECT_EQ(l->BoundsRect(), Bounds(20, 24, 80, 60));
  EXPECT_EQ(l->Mask()->Size(), (TPoint{8, 6}));
  for (int y = 1; y <= 6; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(*l->Mask()->Seek(x, y), *before->Seek(x, y)) << x << "," << y;
  EXPECT_EQ(Screen(), RenderFromScratch(Form->Handle()));
}

// Pixel (x, y) of a doubled bitmap of W x H is pixel (x / 2, y / 2) of the original.
template <class F> auto Doubled(F Level) {
  return [Level](int X, int Y) { return Level(X / 2, Y / 2); };
}

TEST_F(LayerScaleTest, AFormThatScalesItsBitmapsShowsWhatAFormMadeAtTwiceItsSizeShows) {
  auto level = [](int x, int y) { return static_cast<uint8_t>((x * 37 + y * 91) & 0xFF); };
  auto colour = [](int x, int y) { return static_cast<TColor>(RGB(x * 20, y * 30, 200)); };
  // The form at 96, scaling its bitmaps, and the same form drawn at 192 by hand: doubled
  // places and bitmaps doubled pixel for pixel.
  auto build = [&](TForm* F, int K, bool Hand) {
    F->SetBounds(0, 0, 120 * K, 80 * K);
    F->SetColor(clGray);
    auto* masked = new TLayer(F);
    masked->SetBounds(4 * K, 4 * K, 40 * K, 30 * K);
    masked->SetColor(clRed);
    masked->SetMaskAlign(Channels::aCenter);
    masked->SetMask(
        (Hand ? MakeMask(12 * K, 10 * K, Doubled(level)) : MakeMask(12, 10, level)).get());
    masked->SetParent(F);
    auto* image = new TImageLayer(F);
    image->SetBounds(50 * K, 4 * K, 60 * K, 40 * K);
    const auto bitmap =
        Hand ? MakeBitmap(30 * K, 20 * K, Doubled(colour)) : MakeBitmap(30, 20, colour);
    image->SetImage(PictureOf(bitmap.get()).get());
    image->SetParent(F);
    auto* button = new TButtonLayer(F);
    button->SetLeft(10 * K);
    button->SetTop(40 * K);
    auto index = [](int x, int y) { return static_cast<uint8_t>((x + y) % 4); };
    const std::initializer_list<uint32_t> colours{0x000000, 0xFF0000, 0x00FF00, 0x3050FF};
    button->SetGlyph((Hand ? MakeGlyph(16 * K, 16 * K, Doubled(index), colours)
                           : MakeGlyph(16, 16, index, colours))
                         .get());
    button->SetParent(F);
    return std::tuple{masked, image, button};
  };
  Form->SetScaleBitmaps(true);
  auto [masked, image, button] = build(Form.get(), 1, false);
  Backend->SetPixelsPerInch(192);
  ShowForm();
  ASSERT_EQ(masked->BitmapScale(), (TBitmapScale{2, 1}));
  TForm hand(nullptr);
  hand.SetScaled(false);
  build(&hand, 2, true);
  hand.Show();
  Process();
  EXPECT_EQ(Screen(), CaptureWindow(hand.Handle()));
  EXPECT_EQ(Screen(), RenderFromScratch(Form->Handle()));
  EXPECT_EQ(button->BoundsRect(), Bounds(20, 80, 32, 32)) << "its size follows its glyph";
  // The mouse finds the mask where it is shown: a colourless layer with the mask doubled.
  masked->SetColor(clNone);
  // Client (30, 21) lies outside the mask at its own size, on pixel (2, 1) of the doubled
  // one, which is pixel (1, 0) of the original, of level 37: far enough from 128 to hit.
  ASSERT_LT(level(1, 0), 64);
  const TPoint inside = masked->ClientToScreen({30, 21});
  EXPECT_EQ(masked->Perform(WM_NCHITTEST, 0, PointToLParam(inside)), HTCLIENT);

  // What was read stays as it was, and is what the form file gets: read back on a screen
  // of 96, everything is where a form laid out at 96 has it.
  EXPECT_EQ(masked->Mask()->Size(), (TPoint{12, 10}));
  EXPECT_EQ(button->Glyph()->Size(), (TPoint{16, 16}));
  EXPECT_EQ(image->Image()->Graphic()->Width(), 30);
  Form->SetName("Form1");
  masked->SetName("Masked");
  button->SetName("Button");
  const std::string text = WriteComponentToText(Form.get());
  EXPECT_NE(text.find("ScaleBitmaps = True"), std::string::npos) << text;
  EXPECT_NE(text.find("PixelsPerInch = 192"), std::string::npos) << text;
  Backend->SetPixelsPerInch(96);
  TForm copy(nullptr);
  ReadComponentFromText(text, &copy);
  auto* m = As<TLayer>(copy.FindComponent("Masked"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->BoundsRect(), Bounds(4, 4, 40, 30));
  EXPECT_TRUE(m->BitmapScale().IsOne());
  EXPECT_EQ(Bytes(*m->Mask()), Bytes(*MakeMask(12, 10, level)));
  EXPECT_EQ(As<TControl>(copy.FindComponent("Button"))->BoundsRect(), Bounds(10, 40, 16, 16));
}

TEST_F(LayerScaleTest, AJpegAtHalfScaleOnADoubledFormIsDecodedAtFullSize) {
  const auto jpeg = LoadFixtureJpeg();
  auto build = [&](TForm* F, TJPEGScale Scale, int K) {
    F->SetBounds(0, 0, 330 * K, 250 * K);
    F->SetColor(clGray);
    auto* l = new TImageLayer(F);
    l->SetBounds(5 * K, 5 * K, 320 * K, 240 * K);
    l->SetImage(PictureOf(jpeg.get()).get());
    l->SetScale(Scale);
    l->SetParent(F);
  };
  Form->SetScaleBitmaps(true);
  build(Form.get(), jsHalf, 1);
  Backend->SetScreen(32, 0, 1400, 1000);
  Backend->SetPixelsPerInch(192);
  ShowForm();
  TForm hand(nullptr);
  hand.SetScaled(false);
  build(&hand, jsFullSize, 2);
  hand.Show();
  Process();
  EXPECT_EQ(Screen(), CaptureWindow(hand.Handle()));
}

TEST_F(LayerScaleTest, WithoutScaleBitmapsTheBitmapsKeepTheirPixels) {
  auto* l = Add(Form.get(), Bounds(4, 4, 40, 30), clRed);
  l->SetMaskAlign(Channels::aCenter);
  l->SetMask(MakeMask(12, 10, [](int, int) { return uint8_t{200}; }).get());
  Backend->SetPixelsPerInch(192);
  ShowForm();
  EXPECT_TRUE(l->BitmapScale().IsOne());
  // The mask at its own size in the middle of the doubled control; the fill around it.
  const TPoint c{l->Left() + 40, l->Top() + 30};
  EXPECT_NE(PixelAt(c.X, c.Y), PixelAt(l->Left() + 40 - 7, l->Top() + 30));
}

} // namespace
} // namespace Quorel::Testing
