// Image lists: strips cut into pictures, transparent colours and alpha, drawing enabled
// and greyed, and the pictures kept in form files.

#include "ControlTestSupport.h"

#include "platform/classes/FormFiles.h"
#include "platform/classes/FormText.h"
#include "platform/controls/ImgList.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PngImage.h"

namespace Platform::Testing {
namespace {

using ImageListTest = ControlTest;

// A 40 x 16 strip: the left 16 columns red, the next 16 blue, the rest green; a magenta
// pixel in each picture's top-left corner.
std::unique_ptr<TBitmap> Strip() {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(40, 16);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clRed);
  c->FillRect({0, 0, 16, 16});
  c->Brush()->SetColor(clBlue);
  c->FillRect({16, 0, 32, 16});
  c->Brush()->SetColor(clLime);
  c->FillRect({32, 0, 40, 16});
  c->SetPixels(0, 0, clFuchsia);
  c->SetPixels(16, 0, clFuchsia);
  return b;
}

uint32_t Argb(const Codecs::TImage& I, int X, int Y) {
  const uint8_t* p = &I.Pixels[(static_cast<size_t>(Y) * I.Width + X) * 4];
  return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

TEST_F(ImageListTest, AStripIsCutIntoPicturesAndItsMaskColourBecomesTransparent) {
  TImageList list(nullptr);
  auto strip = Strip();
  EXPECT_EQ(list.AddMasked(strip.get(), clFuchsia), 0);
  ASSERT_EQ(list.Count(), 2); // the 8 columns left over are no picture
  EXPECT_EQ(Argb(list.Image(0), 0, 0), 0x00000000u);
  EXPECT_EQ(Argb(list.Image(0), 1, 0), 0xFFFF0000u);
  EXPECT_EQ(Argb(list.Image(1), 5, 5), 0xFF0000FFu);
  // clDefault takes the bottom-left pixel's colour: the red of the first picture.
  EXPECT_EQ(list.AddMasked(strip.get(), clDefault), 2);
  EXPECT_EQ(Argb(list.Image(2), 3, 3), 0x00000000u);
  EXPECT_EQ(Argb(list.Image(3), 3, 3), 0xFF0000FFu);
  // clNone keeps everything; a narrow bitmap is one picture padded with transparency.
  TBitmap narrow;
  narrow.SetSize(8, 20);
  EXPECT_EQ(list.AddMasked(&narrow, clNone), 4);
  EXPECT_EQ(Argb(list.Image(4), 7, 15), 0xFF000000u);
  EXPECT_EQ(Argb(list.Image(4), 8, 0), 0x00000000u);
  TBitmap empty;
  EXPECT_EQ(list.AddMasked(&empty, clNone), -1);
  EXPECT_EQ(list.Count(), 5);
  EXPECT_THROW((void)list.Image(5), EImageListError);
  EXPECT_THROW(list.SetWidth(0), EImageListError);
  EXPECT_EQ(list.Count(), 5);
  list.SetWidth(24); // the pictures no longer fit
  EXPECT_EQ(list.Count(), 0);
}

TImageList& TwoPixelList(TImageList& List) {
  Codecs::TImage px;
  px.Width = 2, px.Height = 1, px.HasAlpha = true;
  // Black at half opacity, then opaque white (bytes blue, green, red, alpha).
  px.Pixels = {0, 0, 0, 128, 255, 255, 255, 255};
  const std::vector<uint8_t> bytes = Codecs::EncodePng(px);
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  s.Seek(0, soBeginning);
  TPngImage png;
  png.LoadFromStream(s);
  List.SetWidth(2);
  List.SetHeight(1);
  EXPECT_EQ(List.AddPng(&png), 0);
  return List;
}

TEST_F(ImageListTest, DrawBlendsByAlphaAndGreysADisabledPicture) {
  TImageList list(nullptr);
  TwoPixelList(list);
  TBitmap b;
  b.SetSize(4, 3);
  b.Canvas()->Brush()->SetColor(clGray);
  b.Canvas()->FillRect({0, 0, 4, 3});
  list.Draw(b.Canvas(), 1, 1, 0);
  EXPECT_EQ(b.Canvas()->Pixels(0, 1), clGray);
  EXPECT_EQ(b.Canvas()->Pixels(1, 1), static_cast<TColor>(0x404040)); // 128 * 127 / 255
  EXPECT_EQ(b.Canvas()->Pixels(2, 1), clWhite);
  list.Draw(b.Canvas(), 0, 0, 7); // no such picture: nothing
  EXPECT_EQ(b.Canvas()->Pixels(0, 0), clGray);

  // Greyed: the dark pixel as a shadow with a light copy down and right of it; the white
  // one vanishes into the face.
  b.Canvas()->Brush()->SetColor(clBtnFace);
  b.Canvas()->FillRect({0, 0, 4, 3});
  TImageList opaque(nullptr);
  opaque.SetWidth(2);
  opaque.SetHeight(1);
  TBitmap two;
  two.SetSize(2, 1);
  two.Canvas()->SetPixels(1, 0, clWhite);
  opaque.AddMasked(&two, clNone);
  opaque.Draw(b.Canvas(), 1, 1, 0, false);
  const TColor face = ColorToRGB(clBtnFace);
  EXPECT_EQ(b.Canvas()->Pixels(1, 1), ColorToRGB(clBtnShadow));
  EXPECT_EQ(b.Canvas()->Pixels(2, 2), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(b.Canvas()->Pixels(2, 1), face);
  EXPECT_EQ(b.Canvas()->Pixels(3, 2), face);
}

TEST_F(ImageListTest, FormFilesKeepThePicturesAndRefuseAStripOfTheWrongSize) {
  Form->SetName("Form1");
  auto* list = new TImageList(Form.get());
  list->SetName("Icons");
  TwoPixelList(*list);
  auto strip = Strip();
  list->AddMasked(strip.get(), clFuchsia); // twenty 2 x 1 pictures
  const int count = list->Count();
  const std::string text = WriteComponentToText(Form.get());
  EXPECT_NE(text.find("Bitmap = {"), std::string::npos) << text;
  TForm copy(nullptr);
  ReadComponentFromText(text, &copy);
  auto* back = As<TImageList>(copy.FindComponent("Icons"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Width(), 2);
  EXPECT_EQ(back->Height(), 1);
  ASSERT_EQ(back->Count(), count);
  for (int i = 0; i < count; ++i) EXPECT_EQ(back->Image(i).Pixels, list->Image(i).Pixels) << i;
  EXPECT_EQ(WriteComponentToText(&copy), text);

  // Pictures 2 pixels high for a list of 1-pixel pictures: refused with the list's name.
  Codecs::TImage tall;
  tall.Width = 2, tall.Height = 2, tall.HasAlpha = true;
  tall.Pixels.assign(16, 255);
  std::string hex;
  for (uint8_t byte : Codecs::EncodePng(tall)) {
    static const char* digits = "0123456789ABCDEF";
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  const std::string bad = "object Form1: TForm\n  object Icons: TImageList\n    Width = 2\n"
                          "    Height = 1\n    Bitmap = {" +
                          hex + "}\n  end\nend\n";
  TForm other(nullptr);
  try {
    ReadComponentFromText(bad, &other);
    ADD_FAILURE() << "accepted";
  } catch (const EParserError& e) {
    // The reader puts the image list's own words at the property's place.
    EXPECT_EQ(e.Line(), 5);
    EXPECT_NE(std::string(e.what()).find("'Icons'"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("2 x 2"), std::string::npos) << e.what();
  }
  EXPECT_EQ(other.ComponentCount(), 0);
}

} // namespace
} // namespace Platform::Testing
