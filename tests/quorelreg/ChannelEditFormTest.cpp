// The Channel Editor's form resource: what the dialog reads when it is made, and the
// bytes it keeps its checkerboard in.

#include "ChannelEditTestSupport.h"

#include "platform/classes/FormFiles.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/codecs/Codecs.h"

#include <cctype>

namespace QuorelReg::Testing {
namespace {

// Hands the stored form resource to the tests as text, unparsed, so they can check what is kept
// there as well as what a made dialog reports. A resource that is not found gives an empty string,
// on which the searches and the size check below fail rather than pass unnoticed.
std::string ResourceText() {
  auto data = FindResource(HInstance, TResourceKey::FromName("TCHANNELEDIT"), RT_RCDATA);
  if (!data) return {};
  return {reinterpret_cast<const char*>(data->data()), data->size()};
}

// The bytes of a binary property as the form text keeps them: hexadecimal digits between
// braces after "Name = {".
std::vector<uint8_t> BinaryProperty(const std::string& Text, const std::string& Name) {
  // The first match in the whole text wins, whichever object it stands in, and a longer property
  // name that ends in Name would match too.
  const size_t at = Text.find(Name + " = {");
  if (at == std::string::npos) return {};
  std::vector<uint8_t> bytes;
  // Holds the first digit of a pair while its second is awaited, and -1 between pairs.
  int high = -1;
  for (size_t i = Text.find('{', at) + 1; i < Text.size() && Text[i] != '}'; ++i) {
    // Line breaks and indentation between the digits are passed over, even inside a pair. The cast
    // matters because the character tests are undefined for negative char values.
    if (!std::isxdigit(static_cast<unsigned char>(Text[i]))) continue;
    const int v = std::isdigit(static_cast<unsigned char>(Text[i]))
                      ? Text[i] - '0'
                      : std::toupper(Text[i]) - 'A' + 10;
    if (high < 0) {
      high = v;
    } else {
      // Digits 4 and D give 4 << 4 | 13 = 0x4D, the letter M. A single digit left over at the
      // closing brace is dropped.
      bytes.push_back(static_cast<uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  return bytes;
}

using ChannelEditForm = ChannelEditTest;

TEST_F(ChannelEditForm, TheFormHasItsDesignedPlaceLookAndTitle) {
  TChannelEdit& f = *Dialog;
  EXPECT_EQ(f.Name(), "ChannelEdit");
  EXPECT_EQ(f.Caption(), "Channel Editor");
  EXPECT_EQ(f.BorderStyle(), bsSizeToolWin);
  EXPECT_EQ(f.BoundsRect(), Bounds(224, 138, 245, 292));
  EXPECT_EQ(f.Color(), clBtnFace);
  EXPECT_EQ(f.Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(f.Font()->Height(), -11);
  EXPECT_EQ(f.Font()->Color(), clWindowText);
  EXPECT_EQ(f.Position(), poDesigned);
  // Showing a form may apply its position setting, so the bounds are compared once more after the
  // messages have run.
  f.Show();
  Process();
  EXPECT_EQ(f.BoundsRect(), Bounds(224, 138, 245, 292)) << "shown where it was designed";
}

TEST_F(ChannelEditForm, EveryPublishedFieldIsFilledInDeclarationOrder) {
  const char* names[] = {"Image",       "ToolBar",     "SBOpen",     "SBSave", "SBClear",
                         "ToolImages",  "ToolButton1", "SBFilter",   "Button", "SBColor",
                         "OpenChannel", "SaveChannel", "ColorSelect"};
  const TPropTable& t = GetPropTable(TChannelEdit::StaticClass());
  // The loop indexes both lists together, so a differing length has to stop the test here.
  ASSERT_EQ(t.Fields.size(), std::size(names));
  for (size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(t.Fields[i].Name, names[i]);
    // Reads the pointer that the form reader stored in the field; the checks after the null test
    // dereference it.
    TComponent* c = t.Fields[i].Get(*Dialog);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Name(), names[i]);
    EXPECT_EQ(c->Owner(), Dialog.get());
    EXPECT_TRUE(c->InheritsFrom(t.Fields[i].Class));
  }
  EXPECT_EQ(Dialog->Channel(), nullptr) << "nothing to edit until SetChannel";
}

TEST_F(ChannelEditForm, ControlsAreStackedInCreationOrderAndAlignedUnderTheToolBar) {
  TChannelEdit& f = *Dialog;
  ASSERT_EQ(f.ControlCount(), 3);
  EXPECT_EQ(f.Controls(0), f.Image);
  EXPECT_EQ(f.Controls(1), f.ToolBar);
  EXPECT_EQ(f.Controls(2), f.Button) << "the button lies above the image";
  EXPECT_EQ(f.ToolBar->Align(), alTop);
  EXPECT_EQ(f.ToolBar->BoundsRect(), Bounds(0, 0, 245, 24));
  // The casts give the list one element type, since the two fields point to different classes.
  for (TLayer* l : {static_cast<TLayer*>(f.Image), static_cast<TLayer*>(f.Button)}) {
    SCOPED_TRACE(l->Name());
    EXPECT_EQ(l->Align(), alClient);
    // Both views fill the same rectangle under the tool bar: 292 - 24 leaves 268 rows. Which one
    // the user sees depends on their visibility.
    EXPECT_EQ(l->BoundsRect(), Bounds(0, 24, 245, 268));
    EXPECT_EQ(l->Color(), clNone);
    EXPECT_FALSE(l->ParentColor());
    EXPECT_EQ(l->MaskAlign(), Channels::aCenter);
  }
  EXPECT_EQ(f.Image->ImageAlign(), Channels::aTile);
  // These are the two levels between which the glyph preview's Power moves when the mouse enters
  // and leaves.
  EXPECT_EQ(f.Button->GlyphActive(), 255);
  EXPECT_EQ(f.Button->GlyphInactive(), 64);

  EXPECT_TRUE(f.ToolBar->Flat());
  EXPECT_EQ(f.ToolBar->EdgeBorders(), TEdgeBorders{ebBottom});
  EXPECT_EQ(f.ToolBar->Images(), f.ToolImages);
  EXPECT_TRUE(f.ToolBar->ShowHint());
  EXPECT_FALSE(f.ToolBar->ParentShowHint());
}

TEST_F(ChannelEditForm, ToolButtonsHaveTheirPlacesHintsIconsStylesAndHandlers) {
  // Each Left is the sum of the widths before it: 23 + 23 + 23 = 69, the separator's 8 makes 77,
  // and another 23 makes 100. A changed width therefore shifts the rows after it.
  const struct {
    TToolButton* TChannelEdit::*Field;
    int32_t Left, Width;
    const char* Hint;
    int Image;
    TToolButtonStyle Style;
    const char* Handler;
  } rows[] = {
      {&TChannelEdit::SBOpen, 0, 23, "Import Channel", 0, tbsButton, "SBOpenClick"},
      {&TChannelEdit::SBSave, 23, 23, "Export Channel", 1, tbsButton, "SBSaveClick"},
      {&TChannelEdit::SBClear, 46, 23, "Clear Channel", 2, tbsButton, "SBClearClick"},
      {&TChannelEdit::ToolButton1, 69, 8, "", -1, tbsSeparator, ""},
      {&TChannelEdit::SBFilter, 77, 23, "Filter / Mask", 3, tbsCheck, "SBFilterClick"},
      {&TChannelEdit::SBColor, 100, 23, "", 4, tbsButton, "SBColorClick"},
  };
  ASSERT_EQ(Dialog->ToolBar->ButtonCount(), 6);
  for (int i = 0; i < 6; ++i) {
    TToolButton* b = (*Dialog).*rows[i].Field;
    SCOPED_TRACE(b->Name());
    EXPECT_EQ(Dialog->ToolBar->Buttons(i), b) << "left to right";
    EXPECT_EQ(b->BoundsRect(), Bounds(rows[i].Left, 0, rows[i].Width, 22));
    EXPECT_EQ(b->Hint(), rows[i].Hint);
    EXPECT_EQ(b->ImageIndex(), rows[i].Image);
    EXPECT_EQ(b->Style(), rows[i].Style);
    EXPECT_EQ(HandlerName(b->OnClick), rows[i].Handler);
  }
  // Five pictures serve the image indexes 0 to 4 used above; the separator's -1 takes none.
  EXPECT_EQ(Dialog->ToolImages->Count(), 5);
  EXPECT_EQ(Dialog->ToolImages->Width(), 16);
  EXPECT_EQ(Dialog->ToolImages->Height(), 16);
}

TEST_F(ChannelEditForm, TheCheckerboardIsKeptAsA16By16BitmapOf4BitsAPixel) {
  const std::vector<uint8_t> data = BinaryProperty(ResourceText(), "Image.Data");
  // Eight bytes of class name, 14 of file header and 40 of info header must be there before the
  // fixed offsets below are read.
  ASSERT_GT(data.size(), 8u + 14 + 40);
  // A length byte of 7 and then the seven letters. The hex escape ends before the T, which is not
  // a hexadecimal digit.
  ASSERT_EQ(std::string(data.begin(), data.begin() + 8), "\x07TBitmap");
  const std::vector<uint8_t> file(data.begin() + 8, data.end());
  // Bitmap headers are little-endian. Each byte is widened first, so that shifting by 24 cannot
  // overflow a signed int.
  auto u32 = [&](size_t At) {
    return uint32_t{file[At]} | uint32_t{file[At + 1]} << 8 | uint32_t{file[At + 2]} << 16 |
           uint32_t{file[At + 3]} << 24;
  };
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(u32(18), 16u) << "width";
  EXPECT_EQ(u32(22), 16u) << "height";
  EXPECT_EQ(file[28], 4) << "bits per pixel";
  // 16 pixels of 4 bits make 8 bytes, already a multiple of four, so rows carry no padding: 14 +
  // 40 + 64 + 128 = 246 bytes.
  EXPECT_EQ(file.size(), 14u + 40 + 16 * 4 + 16 * 8) << "16 colours, rows of 8 bytes";

  const Codecs::TImage img = Codecs::DecodeBmp(file);
  ASSERT_EQ(img.Width, 16);
  ASSERT_EQ(img.Height, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // At x = 3, y = 10 the two comparisons differ, which gives 192. Reading the rows upside down
      // would swap the greys and fail.
      const uint8_t want = (x < 8) == (y < 8) ? 128 : 192; // grey top left and bottom right
      const uint8_t* p = &img.Pixels[(static_cast<size_t>(y) * 16 + x) * 4];
      ASSERT_TRUE(p[0] == want && p[1] == want && p[2] == want) << x << ", " << y;
    }

  auto* bitmap = As<TBitmap>(Dialog->Image->Image()->Graphic());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->PixelFormat(), pf4bit) << "the depth survives reading the form";
}

TEST_F(ChannelEditForm, TheDialogsAreKeptWithTheirSettings) {
  const std::string text = ResourceText();
  // Each string is looked for anywhere in the text, quotes and brackets included, so a match does
  // not prove which object it belongs to.
  for (const char* line :
       {"object OpenChannel: TOpenPictureDialog", "Title = 'Import Channel (Palette Bitmat)'",
        "object SaveChannel: TSavePictureDialog", "Title = 'Export Channel (Palette Bitmap)'",
        "Filter = 'Bitmaps (*.bmp)|*.bmp'", "DefaultExt = 'bmp'",
        "Options = [ofHideReadOnly, ofFileMustExist]", "Options = [ofHideReadOnly, ofShareAware]",
        "object ColorSelect: TColorDialog", "Options = [cdAnyColor]"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

} // namespace
} // namespace QuorelReg::Testing
