// The image layer's model: defaults and published properties, which writers repaint,
// AutoSize, Scale on a real JPEG and its busy cursor, children aligned to the picture,
// and the picture in form files.

#include "ImageTestSupport.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/FormFiles.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Gdi.h"

#include <cctype>
#include <cstring>

namespace Quorel::Testing {
namespace {

using ImageModelTest = ImageTest;

// The layer comes without owner or parent, so the values read are those its constructor set. The
// table part pins the published order, which form files depend on: Image has to be loaded before
// AutoSize and Scale act on it.
TEST_F(ImageModelTest, PublishesItsPropertiesAfterTheLayersInOrderWithTheirDefaults) {
  TImageLayer l(nullptr);
  EXPECT_EQ(l.ImageAlign(), aCenter);
  EXPECT_FALSE(l.ImageClient());
  EXPECT_FALSE(l.AutoSize());
  EXPECT_FALSE(l.AutoScroll());
  EXPECT_EQ(l.Scale(), jsFullSize);
  EXPECT_EQ(l.Image()->Graphic(), nullptr);
  EXPECT_EQ(l.Color(), clWindow);
  EXPECT_FALSE(l.GetCanScroll());

  const TPropTable& t = GetPropTable(l);
  std::vector<std::string> tail;
  // The image layer's own six properties close the table, after the inherited ones such as
  // OnKeyUp. A property added to the class changes both this count and the list below.
  for (size_t i = t.Props.size() - 6; i < t.Props.size(); ++i) tail.push_back(t.Props[i].Name);
  EXPECT_EQ(tail, (std::vector<std::string>{"Image", "ImageAlign", "ImageClient", "AutoSize",
                                            "AutoScroll", "Scale"}));
  EXPECT_NE(t.FindProp("OnKeyUp"), nullptr);
  const TPropInfo* align = t.FindProp("ImageAlign");
  EXPECT_EQ(align->MinValue, aCenter);
  EXPECT_EQ(align->MaxValue, aStretch);
  EXPECT_EQ(*align->OrdDefault, aCenter);
  EXPECT_EQ(t.FindProp("Scale")->Names,
            (std::vector<std::string>{"jsFullSize", "jsHalf", "jsQuarter", "jsEighth"}));
  for (const char* flag : {"ImageClient", "AutoSize", "AutoScroll"})
    EXPECT_EQ(*t.FindProp(flag)->OrdDefault, 0) << flag;
}

TEST_F(ImageModelTest, OnlyChangesThatAlterThePictureRepaint) {
  // Each row runs on a new layer, with or without a 20 x 10 picture in a 50 x 50 area, and says
  // whether the action must mark anything for repainting.
  struct TCase {
    const char* What;
    bool WithPicture;
    std::function<void(TImageLayer&)> Do;
    bool Repaints;
  } cases[] = {
      {"ImageAlign with a picture", true, [](TImageLayer& l) { l.SetImageAlign(aTile); }, true},
      {"ImageAlign unchanged", true, [](TImageLayer& l) { l.SetImageAlign(aCenter); }, false},
      {"ImageAlign without a picture", false, [](TImageLayer& l) { l.SetImageAlign(aTile); },
       false},
      {"a new picture", false,
       [](TImageLayer& l) { l.SetImage(PictureOf(SolidBitmap(4, 4, clRed).get()).get()); }, true},
      {"emptying the picture", true, [](TImageLayer& l) { l.SetImage(nullptr); }, true},
      {"drawing on the picture itself", true,
       [](TImageLayer& l) {
         // No setter of the layer is called here, so the repaint can only come from the picture
         // reporting its own change.
         l.Image()->Bitmap()->Canvas()->FillRect({0, 0, 2, 2});
       },
       true},
      {"AutoScroll", true, [](TImageLayer& l) { l.SetAutoScroll(true); }, false},
      {"ImageClient", true, [](TImageLayer& l) { l.SetImageClient(true); }, false},
      {"Scale of a bitmap", true, [](TImageLayer& l) { l.SetScale(jsHalf); }, false},
  };
  auto picture = SolidBitmap(20, 10, clBlue);
  for (const TCase& c : cases) {
    auto* l = AddImage(Bounds(0, 0, 50, 50), c.WithPicture ? picture.get() : nullptr, clRed);
    ShowForm();
    // Showing the form must leave no changes pending, or the count after the action would include
    // those made by the set-up.
    ASSERT_EQ(l->ChangeCount(), 0) << c.What;
    c.Do(*l);
    // Only whether something changed is compared, so a setter may report more than one change.
    EXPECT_EQ(l->ChangeCount() > 0, c.Repaints) << c.What;
    delete l;
  }
  // What was written without a repaint is kept all the same.
  TImageLayer l(nullptr);
  l.SetImageAlign(aStretch);
  l.SetScale(jsEighth);
  EXPECT_EQ(l.ImageAlign(), aStretch);
  EXPECT_EQ(l.Scale(), jsEighth);
}

TEST_F(ImageModelTest, ImageAlignRefusesTheFrameAlignmentsAndLeavesTheValue) {
  TImageLayer l(nullptr);
  // A value other than the default aCenter tells a refused write that keeps the old value from one
  // that resets it.
  l.SetImageAlign(aRightUp);
  for (auto bad : {aFrame, aFrameBottom, static_cast<TAligns>(17)}) {
    EXPECT_THROW(l.SetImageAlign(bad), EConvertError) << int{bad};
    EXPECT_EQ(l.ImageAlign(), aRightUp);
  }
}

TEST_F(ImageModelTest, SetImageCopiesThePictureAndNeverTakesIt) {
  auto* l = AddImage(Bounds(0, 0, 50, 50), nullptr);
  auto source = PictureOf(SolidBitmap(8, 6, clBlue).get());
  l->SetImage(source.get());
  // Resizing the source would show through if the layer shared its bitmap, and freeing it next
  // would leave a dangling picture if the layer had kept the pointer. The 8 x 6 size has to
  // survive both.
  source->Bitmap()->SetSize(3, 3);
  source.reset();
  ASSERT_NE(l->Image()->Graphic(), nullptr);
  EXPECT_EQ(l->Image()->Width(), 8);
  EXPECT_EQ(l->Image()->Height(), 6);
}

TEST_F(ImageModelTest, AWholePictureWriteGoesThroughSetImageAndRefusesOtherClasses) {
  auto* l = AddImage(Bounds(0, 0, 50, 50), nullptr);
  // This is the route by which a whole object is assigned through the property table instead of by
  // a direct call. The getter returns the layer's own picture afterwards, not the source, and null
  // empties it just as SetImage(nullptr) does.
  const TPropInfo* p = GetPropTable(*l).FindProp("Image");
  ASSERT_TRUE(p->SetObject);
  auto source = PictureOf(SolidBitmap(8, 6, clBlue).get());
  p->SetObject(*l, source.get());
  EXPECT_EQ(p->GetObject(*l), l->Image());
  EXPECT_EQ(l->Image()->Width(), 8);
  // The setter receives a plain object, so it has to check the class itself before it touches the
  // current picture.
  TFont font;
  EXPECT_THROW(p->SetObject(*l, &font), EConvertError);
  EXPECT_EQ(l->Image()->Width(), 8) << "a refused write changes nothing";
  p->SetObject(*l, nullptr);
  EXPECT_EQ(l->Image()->Graphic(), nullptr);
}

// Writing True is what resizes; the flag does not keep the layer fitted to later pictures. With no
// picture the flag is stored and the size stays.
TEST_F(ImageModelTest, AutoSizeGivesTheInnerRectangleThePicturesSizeWhenWritten) {
  struct TCase {
    const char* What;
    TPoint Picture; // 0 x 0: no picture
    bool Value;
    TPoint Size;
  } cases[] = {
      {"written True", {64, 48}, true, {70, 56}},
      {"written False", {64, 48}, false, {30, 20}},
      {"no picture", {0, 0}, true, {30, 20}},
  };
  for (const TCase& c : cases) {
    auto picture = SolidBitmap(c.Picture.X, c.Picture.Y, clBlue);
    auto* l = AddImage(Bounds(7, 8, 30, 20), c.Picture.X ? picture.get() : nullptr);
    // The offsets become 2, 3, 4 and 5. Sides 0 and 2 add 6 to the width and sides 1 and 3 add 8
    // to the height, so a 64 x 48 picture gives 70 x 56 while the top left corner stays at 7, 8.
    for (int i = 0; i < 4; ++i) l->SetOffset(i, 2 + i);
    l->SetAutoSize(c.Value);
    EXPECT_EQ(l->AutoSize(), c.Value) << c.What;
    EXPECT_EQ(l->BoundsRect(), Bounds(7, 8, c.Size.X, c.Size.Y)) << c.What;
    // A later picture leaves the size alone.
    l->Image()->Assign(SolidBitmap(10, 10, clRed).get());
    EXPECT_EQ(l->BoundsRect(), Bounds(7, 8, c.Size.X, c.Size.Y)) << c.What;
    delete l;
  }
}

TEST_F(ImageModelTest, ScaleDecodesAJpegAtItsScaleResizesAndScrollsHome) {
  // The rows begin with jsHalf because the layer starts at jsFullSize, so every write is a real
  // change. They end at jsFullSize, which leaves the layer at 644 x 486 for the bitmap part below.
  struct TCase {
    TJPEGScale Scale;
    TPoint Picture;
  } cases[] = {
      {jsHalf, {320, 240}},
      {jsQuarter, {160, 120}},
      {jsEighth, {80, 60}},
      {jsFullSize, {640, 480}},
  };
  auto jpeg = LoadFixtureJpeg();
  auto* l = AddImage(Bounds(0, 0, 100, 100), jpeg.get(), clRed, aLeftUp);
  l->SetCursor(crHandPoint);
  // Offsets 1 to 4 add 1 + 3 to the width and 2 + 4 to the height, hence 644 x 486 around the 640
  // x 480 picture and the + 4 and + 6 in the loop.
  for (int i = 0; i < 4; ++i) l->SetOffset(i, 1 + i);
  l->SetAutoSize(true);
  EXPECT_EQ(l->BoundsRect(), Bounds(0, 0, 644, 486));
  ShowForm();
  for (const TCase& c : cases) {
    // The position is set anew in every round, so that the return to 0, 0 is seen each time.
    l->FScrollPos = {30, 10};
    // The history keeps growing, so only the entries from this index on belong to the call under
    // test.
    const size_t before = Backend->CursorHistory().size();
    l->SetScale(c.Scale);
    EXPECT_EQ(l->Scale(), c.Scale);
    // The scale has to reach the JPEG object itself, since the layer's own value alone would not
    // change the decoded size.
    EXPECT_EQ(As<TJPEGImage>(l->Image()->Graphic())->Scale(), c.Scale);
    EXPECT_EQ(l->Image()->Width(), c.Picture.X);
    EXPECT_EQ(l->Image()->Height(), c.Picture.Y);
    EXPECT_EQ(l->BoundsRect(), Bounds(0, 0, c.Picture.X + 4, c.Picture.Y + 6));
    EXPECT_EQ(l->FScrollPos, TPoint(0, 0));
    EXPECT_GT(l->ChangeCount(), 0);
    const std::vector<TSystemCursor> shown(Backend->CursorHistory().begin() + before,
                                           Backend->CursorHistory().end());
    // Exactly two changes are allowed: the busy cursor, then the layer's own hand.
    EXPECT_EQ(shown, (std::vector<TSystemCursor>{scAppStarting, scHand}));
    // Handles the messages still waiting, so that the next round starts from a settled layer.
    Process();
  }
  // The same picture at a bitmap only stores the value.
  l->Image()->Assign(SolidBitmap(10, 10, clBlue).get());
  l->FScrollPos = {3, 4};
  const size_t before = Backend->CursorHistory().size();
  // AutoSize is still on, yet the layer is not fitted to the 10 x 10 bitmap. Resizing, scrolling
  // home and the busy cursor belong to the JPEG branch only.
  l->SetScale(jsQuarter);
  EXPECT_EQ(l->Scale(), jsQuarter);
  EXPECT_EQ(l->FScrollPos, TPoint(3, 4));
  EXPECT_EQ(l->BoundsRect(), Bounds(0, 0, 644, 486));
  EXPECT_EQ(Backend->CursorHistory().size(), before);
}

// Bounds the bitmaps the decoder may make for the life of the guard.
class TSectionCap {
public:
  // The member is initialised before the body runs, so it holds the limit from before this guard.
  explicit TSectionCap(int64_t Bytes) : FOld(MaxDIBSectionBytes()) { SetMaxDIBSectionBytes(Bytes); }
  // The limit is set through free functions and would otherwise outlast the guard and starve later
  // decoding. The destructor restores it however the block is left.
  ~TSectionCap() { SetMaxDIBSectionBytes(FOld); }

private:
  int64_t FOld;
};

TEST_F(ImageModelTest, ABusyCursorIsTakenBackWhenDecodingFails) {
  auto jpeg = LoadFixtureJpeg();
  auto* l = AddImage(Bounds(0, 0, 100, 100), jpeg.get(), clRed, aLeftUp);
  l->SetCursor(crCross);
  l->SetAutoSize(true);
  ShowForm();
  l->FScrollPos = {30, 10};
  const size_t before = Backend->CursorHistory().size();
  {
    // At half scale the picture has 320 x 240 = 76800 pixels, far beyond 1000 bytes, so making its
    // bitmap must fail. The guard ends with this block because the paint further down needs the
    // old limit.
    TSectionCap cap(1000);
    EXPECT_THROW(l->SetScale(jsHalf), EOutOfResources);
  }
  EXPECT_EQ(Backend->Cursor(), scCross);
  const std::vector<TSystemCursor> shown(Backend->CursorHistory().begin() + before,
                                         Backend->CursorHistory().end());
  EXPECT_EQ(shown, (std::vector<TSystemCursor>{scAppStarting, scCross}));
  // Nothing past the failed decoding happened; the picture decodes on the next paint.
  EXPECT_EQ(l->FScrollPos, TPoint(30, 10));
  // This is still the full-size fit made by SetAutoSize, with no offsets to add.
  EXPECT_EQ(l->BoundsRect(), Bounds(0, 0, 640, 480));
  // The new scale is stored before decoding starts and is not rolled back, so after the exception
  // the value is already jsHalf while size and scroll position are the old ones.
  EXPECT_EQ(l->Scale(), jsHalf);
  Process();
  EXPECT_TRUE(Backend->MessageBoxes().empty());
  // A pixel that differs from the layer's red background shows that the picture was painted after
  // all.
  EXPECT_NE(PixelOf(l, 5, 5), PxOf(clRed));
}

TEST_F(ImageModelTest, ImageClientAlignsChildrenToThePicturesRectangle) {
  // The layer is 200 x 100 and the picture 40 x 20. For aRightDown the child starts at 200 - 40 =
  // 160 and 100 - 20 = 80. Centred, the picture lies at 80, 40, and an Outer of 2 takes two pixels
  // off each side, giving 82, 42, 36 x 16. Without a picture, offsets of 10 leave 180 x 80.
  struct TCase {
    const char* What;
    bool ImageClient;
    TImageAlign Align;
    bool WithPicture;
    int32_t Offset, Outer;
    TRect Child;
  } cases[] = {
      {"aRightDown", true, aRightDown, true, 0, 0, Bounds(160, 80, 40, 20)},
      {"aCenter with offsets and Outer", true, aCenter, true, 10, 2, Bounds(82, 42, 36, 16)},
      // Placed in the whole client area, as the picture is not: stretched, it is the area.
      {"aStretch with offsets", true, aStretch, true, 10, 0, Bounds(0, 0, 200, 100)},
      {"no picture: the inner rectangle", true, aRightDown, false, 10, 0, Bounds(10, 10, 180, 80)},
      {"ImageClient False", false, aRightDown, true, 0, 0, Bounds(0, 0, 200, 100)},
  };
  Form->SetBounds(100, 50, 240, 140);
  auto picture = SolidBitmap(40, 20, clBlue);
  for (const TCase& c : cases) {
    auto* l = AddImage(Bounds(0, 0, 200, 100), c.WithPicture ? picture.get() : nullptr);
    auto* child = new TPanel(Form.get());
    child->SetParent(l);
    // The child is aligned as a client while the layer still has its defaults, so it fills the
    // whole 200 x 100 area, which is what the row with ImageClient False expects to find.
    child->SetAlign(alClient);
    for (int i = 0; i < 4; ++i) l->SetOffset(i, c.Offset);
    l->SetOuter(c.Outer);
    l->SetImageAlign(c.Align);
    // Written last, because setting it to True is what realigns the children, here with offsets,
    // Outer and alignment already in place.
    l->SetImageClient(c.ImageClient);
    EXPECT_EQ(child->BoundsRect(), c.Child) << c.What;
    delete l;
  }
}

TEST_F(ImageModelTest, ChildrenMoveOnlyWhenImageClientIsWrittenTrue) {
  auto picture = SolidBitmap(40, 20, clBlue);
  auto* l = AddImage(Bounds(0, 0, 200, 100), picture.get(), clRed, aRightDown);
  auto* child = new TPanel(Form.get());
  child->SetParent(l);
  child->SetAlign(alClient);
  l->SetImageClient(true);
  // Later checks compare against this place, so the test stops here if the first alignment failed.
  ASSERT_EQ(child->BoundsRect(), Bounds(160, 80, 40, 20));
  // A new alignment follows the picture while ImageClient is on.
  l->SetImageAlign(aLeftUp);
  EXPECT_EQ(child->BoundsRect(), Bounds(0, 0, 40, 20));
  // Off, nothing moves until something realigns.
  l->SetImageClient(false);
  // Centring moves the picture to 80, 40, so a child still at 0, 0 shows that it no longer
  // follows.
  l->SetImageAlign(aCenter);
  EXPECT_EQ(child->BoundsRect(), Bounds(0, 0, 40, 20));
  // An explicit realignment uses the rule now in force, the whole client area, and drops the
  // picture's rectangle.
  l->Realign();
  EXPECT_EQ(child->BoundsRect(), Bounds(0, 0, 200, 100));
}

// The hexadecimal digits of the first Image.Data block in a form text, "" when there is none.
std::string StoredPicture(const std::string& Text) {
  const size_t at = Text.find("Image.Data = {");
  // No block at all differs from an emptied picture, which is stored as the digits 00.
  if (at == std::string::npos) return "";
  std::string hex;
  // The 14 skips the search text itself, up to and including the brace. Characters that are not
  // hexadecimal digits, such as line breaks and indentation, are dropped, so callers can compare
  // prefixes. The cast is needed because isxdigit is undefined for negative char values.
  for (size_t i = at + 14; i < Text.size() && Text[i] != '}'; ++i)
    if (std::isxdigit(static_cast<unsigned char>(Text[i]))) hex += Text[i];
  return hex;
}

// Registers the classes that form text names, since the reader creates components by class name,
// and names the form so that it can serve as the root of the written text.
class ImageFormTest : public ImageTest {
protected:
  void SetUp() override {
    ImageTest::SetUp();
    RegisterClasses({TImageLayer::StaticClass(), TForm::StaticClass()});
    Form->SetName("Form1");
  }
  // Finds a layer by name in the form that was read, because the reader makes new objects and
  // pointers into the source form say nothing about them.
  TImageLayer* Named(TComponent* Root, const char* Name) {
    return As<TImageLayer>(Root->FindComponent(Name));
  }
};

TEST_F(ImageFormTest, FormFilesStoreThePictureWithItsClassAndTheChangedProperties) {
  auto* plain = AddImage(Bounds(0, 0, 20, 20), nullptr, clWindow);
  plain->SetName("Plain");
  // With y below 3 and x in steps of 40 every pixel gets its own value, from 0 to 162, so swapped,
  // shifted or flipped rows would show in the comparison.
  auto bitmap = MakeBitmap(5, 3, [](int x, int y) { return static_cast<TColor>(x * 40 + y); });
  auto* l = AddImage(Bounds(1, 2, 30, 40), bitmap.get(), clNone, aTile);
  l->SetName("Img");
  l->SetImageClient(true);
  l->SetAutoScroll(true);
  l->SetScale(jsEighth);
  const std::string text = WriteComponentToText(Form.get());
  // The search starts on the line after the object's header, because the class name TImageLayer
  // there contains the word Image. The part ends where Img begins, which relies on components
  // being written in the order they were added.
  const size_t plainAt = text.find('\n', text.find("object Plain"));
  const std::string plainPart = text.substr(plainAt, text.find("object Img") - plainAt);
  for (const char* absent : {"Image", "AutoSize", "AutoScroll", "Scale"})
    EXPECT_EQ(plainPart.find(absent), std::string::npos) << absent << " in\n" << plainPart;
  // The first byte is the length of the class name, 7, followed by the name and then the bitmap
  // file: 1 + 7 + 2 bytes make the 20 digits.
  EXPECT_EQ(StoredPicture(text).substr(0, 20), "07544269746D6170424D") << "TBitmap, then BM";
  for (const char* present :
       {"ImageAlign = aTile", "ImageClient = True", "AutoScroll = True", "Scale = jsEighth"})
    EXPECT_NE(text.find(present), std::string::npos) << present << " in\n" << text;
  // Neither layer changed AutoSize, so the word may not occur anywhere in the text.
  EXPECT_EQ(text.find("AutoSize"), std::string::npos);

  TForm copy(nullptr);
  ReadComponentFromText(text, &copy);
  TImageLayer* r = Named(&copy, "Img");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->ImageAlign(), aTile);
  EXPECT_TRUE(r->ImageClient());
  EXPECT_TRUE(r->AutoScroll());
  EXPECT_EQ(r->Scale(), jsEighth);
  auto* b = As<TBitmap>(r->Image()->Graphic());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->ToImage().Pixels, bitmap->ToImage().Pixels);
  EXPECT_EQ(Named(&copy, "Plain")->Image()->Graphic(), nullptr);
  // Writing the copy again also covers the properties not checked one by one above.
  EXPECT_EQ(WriteComponentToText(&copy), text);
}

TEST_F(ImageFormTest, AJpegIsLoadedBeforeAutoSizeAndScaleActOnIt) {
  auto jpeg = LoadFixtureJpeg();
  auto* l = AddImage(Bounds(1, 2, 30, 40), jpeg.get(), clRed, aLeftUp);
  l->SetName("Img");
  l->SetOffset(0, 4);
  l->SetAutoSize(true);
  l->SetScale(jsQuarter);
  // A quarter of 640 x 480 is 160 x 120, and offset 0 adds 4 to the width.
  ASSERT_EQ(l->BoundsRect(), Bounds(1, 2, 164, 120));
  const std::string text = WriteComponentToText(Form.get());
  // Here the name is 10 bytes long, hence 0A, and FFD8 is the marker every JPEG stream starts
  // with.
  EXPECT_EQ(StoredPicture(text).substr(0, 26), "0A544A504547496D616765FFD8") << "TJPEGImage";

  TForm copy(nullptr);
  ReadComponentFromText(text, &copy);
  TImageLayer* r = Named(&copy, "Img");
  ASSERT_NE(r, nullptr);
  auto* j = As<TJPEGImage>(r->Image()->Graphic());
  ASSERT_NE(j, nullptr);
  // The value on the decoded object proves that the scale was applied after the picture had
  // arrived, not merely stored in the layer.
  EXPECT_EQ(j->Scale(), jsQuarter);
  EXPECT_EQ(r->BoundsRect(), Bounds(1, 2, 164, 120));
}

TEST_F(ImageFormTest, ADescendantFormStoresThePictureOnlyWhereItDiffers) {
  auto picture = SolidBitmap(4, 4, clBlue);
  // A form written against an ancestor holds differences only. An emptied picture therefore needs
  // a block of its own, a class name of length 0, because leaving it out would bring the
  // ancestor's picture back on reading.
  struct TCase {
    const char* What;
    std::function<void(TImageLayer&)> Change;
    const char* Stored; // the start of the stored data; "" for none
  } cases[] = {
      {"the same picture", [](TImageLayer&) {}, ""},
      {"emptied", [](TImageLayer& l) { l.SetImage(nullptr); }, "00"},
      {"another picture", [](TImageLayer& l) { l.Image()->Assign(SolidBitmap(4, 4, clRed).get()); },
       "07544269746D6170"},
  };
  auto* base = AddImage(Bounds(0, 0, 20, 20), picture.get());
  base->SetName("Img");
  for (const TCase& c : cases) {
    TForm derived(nullptr);
    // The descendant begins as an exact copy of the base form, so that the change made next is its
    // only difference.
    ReadComponentFromText(WriteComponentToText(Form.get()), &derived);
    TImageLayer* d = Named(&derived, "Img");
    ASSERT_NE(d, nullptr);
    c.Change(*d);
    const std::string text = WriteComponentToText(&derived, Form.get());
    const std::string stored = StoredPicture(text);
    EXPECT_EQ(stored.substr(0, std::strlen(c.Stored)), c.Stored) << c.What << "\n" << text;
    // Without a stored block there is nothing to read over the ancestor.
    if (stored.empty()) continue;
    // Read over the ancestor, the stored data wins.
    TForm again(nullptr);
    // The ancestor has to be read first, as the second text holds only what differs from it.
    // Writing against the same ancestor must then give that text again.
    ReadComponentFromText(WriteComponentToText(Form.get()), &again);
    ReadComponentFromText(text, &again);
    EXPECT_EQ(WriteComponentToText(&again, Form.get()), text) << c.What;
  }
}

TEST_F(ImageFormTest, BadPictureDataIsRefusedWithTheReason) {
  // The rows fail at successive stages. The first holds a complete 4-byte name, TFoo, that no
  // picture class has. The second announces 10 bytes of name but brings 4. The third names TBitmap
  // correctly and then has only two bytes, too few for a bitmap header.
  struct TCase {
    const char* Data;
    const char* Message;
  } cases[] = {
      {"0454466F6F00", "Unknown picture class TFoo"},
      {"0A544A5045", "Picture data ends inside its class name"},
      {"07544269746D6170FFFF", "Bitmap file is truncated"},
  };
  for (const TCase& c : cases) {
    const std::string text = std::string("object Form1: TForm\n  object Img: TImageLayer\n") +
                             "    Image.Data = {" + c.Data + "}\n  end\nend\n";
    TForm target(nullptr);
    try {
      ReadComponentFromText(text, &target);
      // Reached only if nothing was thrown; it records the failure and lets the remaining rows
      // run.
      ADD_FAILURE() << c.Data << " was read";
    } catch (const Exception& e) {
      // Only the reason is searched for, so the message may also carry the place of the error
      // around it.
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos)
          << c.Data << ": " << e.what();
    }
    // A layer whose property failed must not stay behind half-read in the target form.
    EXPECT_EQ(target.FindComponent("Img"), nullptr) << c.Data;
  }
}

} // namespace
} // namespace Quorel::Testing
