// The control model: defaults, the writers' compare-first rule and what each one sets
// off, the mask, the geometry of offsets and Outer, and the published properties.

#include "LayerTestSupport.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/FormFiles.h"
#include "platform/classes/TypInfo.h"

namespace Quorel::Testing {
namespace {

using LayerModelTest = LayerTest;

// An unowned, unparented control has to be fully readable: Mask() and Cache() return objects even
// before either holds an image, so callers test Active() and not the pointer. The clWindow colour
// together with the inactive mask keeps NeedParent and NeedCache false, and construction itself
// must not count as a change.
TEST_F(LayerModelTest, NewControlIsEmptyAndShowsNothingBehindIt) {
  TLayer l(nullptr);
  EXPECT_EQ(l.Caption(), "");
  EXPECT_EQ(l.CaptionAlign(), aCenter);
  EXPECT_EQ(l.CaptionFX(), tfxNone);
  EXPECT_EQ(l.MaskAlign(), aFrame);
  EXPECT_EQ(l.Outer(), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(l.Offset(i), 0);
  EXPECT_FALSE(l.Mask()->Active());
  EXPECT_EQ(l.Mask()->Mode(), Channels::cmAlphaChannel);
  EXPECT_FALSE(l.Cache()->Active());
  EXPECT_EQ(l.Cache()->Size(), TPoint(0, 0));
  EXPECT_EQ(l.ChangeCount(), 0);
  EXPECT_EQ(l.Color(), clWindow);
  EXPECT_FALSE(l.NeedParent());
  EXPECT_FALSE(l.NeedCache());
  EXPECT_EQ(l.ControlStyle(),
            TControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks}));
}

// Three things leave background visible: no colour, an offset above zero, which pulls the fill in
// from that edge, and an active mask. A negative offset widens the fill, so -5 on the left hides
// as much as 0 does.
TEST_F(LayerModelTest, NeedParentCountsOnlyWhatLeavesTheBackgroundVisible) {
  struct TCase {
    const char* What;
    std::function<void(TLayer&)> Set;
    bool Need;
  } cases[] = {
      {"coloured, nothing else", [](TLayer&) {}, false},
      {"no colour", [](TLayer& l) { l.SetColor(clNone); }, true},
      {"OffsetLeft -5", [](TLayer& l) { l.SetOffset(0, -5); }, false},
      {"OffsetLeft 1", [](TLayer& l) { l.SetOffset(0, 1); }, true},
      {"OffsetTop 1", [](TLayer& l) { l.SetOffset(1, 1); }, true},
      {"OffsetRight 1", [](TLayer& l) { l.SetOffset(2, 1); }, true},
      {"OffsetBottom 1", [](TLayer& l) { l.SetOffset(3, 1); }, true},
      {"zero offsets", [](TLayer& l) { l.SetOffset(3, 0); }, false},
      {"a mask", [](TLayer& l) { l.SetMask(MakeMask(2, 2, [](int, int) { return 0; }).get()); },
       true},
  };
  // A new control for each row keeps one row's setting from deciding the next row's answer.
  for (auto& c : cases) {
    TLayer l(nullptr);
    c.Set(l);
    EXPECT_EQ(l.NeedParent(), c.Need) << c.What;
  }
}

// AdjustRectIn adds the left and top offsets and subtracts the right and bottom ones;
// AdjustRectOut does the reverse.
TEST_F(LayerModelTest, AdjustRectsApplyTheOffsetsWithoutNormalising) {
  TLayer l(nullptr);
  l.SetOffset(0, -5);
  l.SetOffset(1, 20);
  l.SetOffset(2, 30);
  l.SetOffset(3, 40);
  // Left is 0 + -5, top 0 + 20, right 40 - 30 = 10 and bottom 50 - 40 = 10. The top ends up below
  // the bottom and is returned that way.
  EXPECT_EQ(l.AdjustRectIn({0, 0, 40, 50}), TRect(-5, 20, 10, 10));
  EXPECT_EQ(l.AdjustRectOut({0, 0, 40, 50}), TRect(5, -20, 70, 90));
  // Out undoes In only because the inverted rectangle is kept: (3,4,5,6) becomes (-2,24,-25,-34)
  // on the way in. Clamping or swapping edges there would lose the original.
  EXPECT_EQ(l.AdjustRectOut(l.AdjustRectIn({3, 4, 5, 6})), TRect(3, 4, 5, 6));
}

TEST_F(LayerModelTest, ChildrenAlignInsideTheOffsetsAndTheOuterMargin) {
  auto* l = Add(Form.get(), Bounds(0, 0, 200, 100), clRed);
  auto* child = new TPanel(Form.get());
  child->SetParent(l);
  child->SetAlign(alClient);
  l->SetOffset(0, 10);
  l->SetOffset(1, 20);
  l->SetOffset(2, 30);
  l->SetOffset(3, 40);
  l->SetOuter(5);
  // Offsets and Outer add up on each side: left 10 + 5, top 20 + 5, width 200 - 10 - 30 - 2 * 5 =
  // 150, height 100 - 20 - 40 - 2 * 5 = 30. No realign is requested here, so the setters must have
  // done it.
  EXPECT_EQ(child->BoundsRect(), Bounds(15, 25, 150, 30));
  l->SetOuter(-5);
  // A negative Outer lets the child reach into the offsets: left 10 - 5, width 200 - 40 + 10 =
  // 170.
  EXPECT_EQ(child->BoundsRect(), Bounds(5, 15, 170, 50));
}

// What each writer sets off on a shown control: whether the children were realigned, and
// whether a change was counted and the control invalidated.
TEST_F(LayerModelTest, WritersCompareFirstAndNotifyOnlyWhatChangesTheLook) {
  auto* l = Add<TRecordingLayer>(Form.get(), Bounds(10, 10, 100, 80), clRed);
  ShowForm();
  auto mask = MakeMask(4, 4, [](int, int) { return 0; });
  // The rows share one control and depend on their order. The first three writes are silent but
  // must still be stored: once there is a caption or a mask, writing tfxShadow, aLeft or aCenter
  // again is expected to be no change, and a dropped value would show up there as a notification.
  struct TCase {
    const char* What;
    std::function<void()> Write;
    bool Realigns;
    bool Notifies;
  } cases[] = {
      {"CaptionFX, empty caption", [&] { l->SetCaptionFX(tfxShadow); }, false, false},
      {"CaptionAlign, empty caption", [&] { l->SetCaptionAlign(aLeft); }, false, false},
      {"MaskAlign, no mask", [&] { l->SetMaskAlign(aCenter); }, false, false},
      {"Outer", [&] { l->SetOuter(3); }, true, false},
      {"same Outer", [&] { l->SetOuter(3); }, false, false},
      {"OffsetLeft", [&] { l->SetOffset(0, 2); }, true, true},
      {"same OffsetLeft", [&] { l->SetOffset(0, 2); }, false, false},
      {"OffsetBottom", [&] { l->SetOffset(3, 4); }, true, true},
      {"caption", [&] { l->SetCaption("Hi"); }, false, true},
      {"same CaptionFX", [&] { l->SetCaptionFX(tfxShadow); }, false, false},
      {"CaptionFX", [&] { l->SetCaptionFX(tfxEmboss); }, false, true},
      {"same CaptionAlign", [&] { l->SetCaptionAlign(aLeft); }, false, false},
      {"CaptionAlign", [&] { l->SetCaptionAlign(aRightDown); }, false, true},
      {"mask into an empty one", [&] { l->SetMask(mask.get()); }, false, true},
      {"same MaskAlign", [&] { l->SetMaskAlign(aCenter); }, false, false},
      {"MaskAlign", [&] { l->SetMaskAlign(aTile); }, false, true},
  };
  for (auto& c : cases) {
    // The counter keeps growing while the form's paint leaves it alone, so each row is judged by
    // the difference and not by the total.
    const int32_t count = l->ChangeCount();
    l->Aligns = 0;
    c.Write();
    EXPECT_EQ(l->Aligns, c.Realigns ? 1 : 0) << c.What;
    EXPECT_EQ(l->ChangeCount() - count, c.Notifies ? 1 : 0) << c.What;
    // An update region that is not empty means the write invalidated the window. Outer is the row
    // that separates the two effects: it moves children but leaves the control's own picture, so
    // it realigns without invalidating.
    EXPECT_EQ(!GetUpdateRegion(l->Handle()).IsEmpty(), c.Notifies) << c.What;
    // Painting here empties the update region; otherwise a row that should stay silent would find
    // the damage of the row before it.
    Process();
  }
  EXPECT_EQ(l->CaptionFX(), tfxEmboss);
  EXPECT_EQ(l->CaptionAlign(), aRightDown);
  EXPECT_EQ(l->MaskAlign(), aTile);
}

TEST_F(LayerModelTest, SetMaskAlwaysCopiesAndNotifiesEachChangeOfContent) {
  auto* l = Add(Form.get(), Bounds(0, 0, 50, 50));
  ShowForm();
  auto src = MakeMask(3, 2, [](int x, int y) { return static_cast<uint8_t>(10 * x + y); });
  Channels::TChannel empty(Channels::cmAlphaChannel);
  // Each row starts from the mask the previous row left. Filling an empty mask is one change,
  // emptying a filled one is one, and replacing an image is two, since the old content is dropped
  // first. A source that is nil, inactive or not a channel leaves the mask empty, and that counts
  // only if there was something to drop.
  struct TCase {
    const char* What;
    TPersistent* Source;
    int Notifications;
    bool Active;
  } cases[] = {
      {"nil into an empty mask", nullptr, 0, false},
      {"an image into an empty mask", src.get(), 1, true},
      {"the same image again: emptied, then filled", src.get(), 2, true},
      {"an inactive channel", &empty, 1, false},
      {"an image again", src.get(), 1, true},
      {"a canvas, not a channel", l->Canvas(), 1, false},
      {"an image again", src.get(), 1, true},
      {"nil", nullptr, 1, false},
  };
  for (auto& c : cases) {
    const int32_t before = l->ChangeCount();
    l->SetMask(c.Source);
    EXPECT_EQ(l->ChangeCount() - before, c.Notifications) << c.What;
    EXPECT_EQ(l->Mask()->Active(), c.Active) << c.What;
    Process();
  }
  l->SetMask(src.get());
  // The control keeps its own channel and copies into it, so the source may be freed straight
  // after the call. Other tests rely on this when they pass a temporary mask.
  EXPECT_NE(l->Mask(), src.get());
  EXPECT_EQ(l->Mask()->Size(), TPoint(3, 2));
  // 21 is 10 * 2 + 1, the value generated for x = 2 and y = 1; the second argument of Seek is
  // therefore not the generator's y.
  EXPECT_EQ(*l->Mask()->Seek(2, 2), 21);
  EXPECT_EQ(l->Mask()->Mode(), Channels::cmAlphaChannel);
}

TEST_F(LayerModelTest, ValuesOutsideTheirRangeAreRefusedAndNothingChanges) {
  auto* l = Add(Form.get(), Bounds(0, 0, 50, 50));
  // With an empty caption even an accepted CaptionAlign or CaptionFX would leave the count alone,
  // so the text is what gives the final count check its meaning.
  l->SetCaption("x");
  ShowForm();
  const int32_t count = l->ChangeCount();
  // The two alignments share the type TAligns but not its range: aFrame and aTile are valid for a
  // mask and refused for a caption.
  EXPECT_THROW(l->SetCaptionAlign(aFrame), EConvertError);
  EXPECT_THROW(l->SetCaptionAlign(aTile), EConvertError);
  EXPECT_THROW(l->SetMaskAlign(aScale), EConvertError);
  EXPECT_THROW(l->SetCaptionFX(static_cast<TTextFX>(3)), EConvertError);
  // Offsets are indexed 0 to 3 for left, top, right and bottom, and the reader checks the index as
  // the writer does.
  EXPECT_THROW(l->SetOffset(4, 1), EConvertError);
  EXPECT_THROW(l->SetOffset(-1, 1), EConvertError);
  EXPECT_THROW((void)l->Offset(4), EConvertError);
  EXPECT_EQ(l->CaptionAlign(), aCenter);
  EXPECT_EQ(l->MaskAlign(), aFrame);
  EXPECT_EQ(l->CaptionFX(), tfxNone);
  EXPECT_EQ(l->ChangeCount(), count);
}

TEST_F(LayerModelTest, PublishedPropertiesComeInTheirOrderWithTheirDefaults) {
  const TPropTable& t = GetPropTable(TLayer::StaticClass());
  const char* const order[] = {
      "Caption",     "CaptionFX",    "CaptionAlign", "OffsetLeft", "OffsetTop",
      "OffsetRight", "OffsetBottom", "Mask",         "MaskAlign",  "Outer",
      "Align",       "Visible",      "Enabled",      "Color",      "ParentColor",
      "Font",        "ParentFont",   "Hint",         "ShowHint",   "ParentShowHint",
      "PopupMenu",   "OnMouseLeave", "OnMouseEnter", "OnClick",    "OnDblClick",
      "OnMouseDown", "OnMouseUp",    "OnMouseMove",  "OnExit",     "OnEnter",
      "OnKeyDown",   "OnKeyPress",   "OnKeyUp"};
  // Whatever the base classes publish besides these (the bounds) comes first.
  std::vector<std::string> tail;
  // Counting from the end skips whatever the bases publish first. If the table were shorter than
  // the list, the unsigned subtraction would wrap to a huge index, the loop would not run, and the
  // comparison below would fail on an empty tail.
  for (size_t i = t.Props.size() - std::size(order); i < t.Props.size(); ++i)
    tail.push_back(t.Props[i].Name);
  EXPECT_EQ(tail, std::vector<std::string>(std::begin(order), std::end(order)));
  struct TDefault {
    const char* Name;
    int64_t Value;
  } defaults[] = {{"CaptionFX", 0},      {"CaptionAlign", aCenter},
                  {"OffsetLeft", 0},     {"OffsetBottom", 0},
                  {"MaskAlign", aFrame}, {"Outer", 0},
                  {"Align", 0},          {"Visible", 1},
                  {"Enabled", 1},        {"Color", clWindow},
                  {"ParentColor", 1},    {"ParentFont", 1},
                  {"ParentShowHint", 1}};
  for (auto& d : defaults) {
    const TPropInfo* p = t.FindProp(d.Name);
    // Both checks must be ASSERTs, because the lines after them dereference the pointer and the
    // optional.
    ASSERT_NE(p, nullptr) << d.Name;
    ASSERT_TRUE(p->OrdDefault.has_value()) << d.Name;
    EXPECT_EQ(*p->OrdDefault, d.Value) << d.Name;
  }
  // These published limits agree with the setters, which refuse aFrame and aTile for the caption
  // and aScale for the mask.
  EXPECT_EQ(t.FindProp("CaptionAlign")->MinValue, aCenter);
  EXPECT_EQ(t.FindProp("CaptionAlign")->MaxValue, aRightDown);
  EXPECT_EQ(t.FindProp("MaskAlign")->MaxValue, aTile);
}

TEST_F(LayerModelTest, FormFilesStoreWhatDiffersFromTheDefaultsAndReadItBack) {
  // The reader creates components from the class names in the text, so the classes have to be
  // registered before the form is read back.
  RegisterClasses({TLayer::StaticClass(), TForm::StaticClass()});
  Form->SetName("Form1");
  // clWindow is the default colour, so this control differs from a new one only in its name and
  // bounds.
  auto* plain = Add(Form.get(), Bounds(1, 2, 30, 40), clWindow);
  plain->SetName("Plain");
  auto* l = Add(Form.get(), Bounds(5, 6, 70, 80), clNone);
  l->SetName("Layer1");
  l->SetCaption("Hello");
  l->SetCaptionFX(tfxEmboss);
  l->SetCaptionAlign(aLeftDown);
  l->SetOffset(0, 1);
  l->SetOffset(1, -2);
  l->SetOffset(2, 3);
  l->SetOffset(3, 4);
  l->SetOuter(6);
  l->SetMaskAlign(aTile);
  l->SetMask(MakeMask(3, 2, [](int x, int y) { return static_cast<uint8_t>(60 * x + y); }).get());
  l->SetVisible(false);
  const std::string text = WriteComponentToText(Form.get());
  // The slice ends where Layer1 begins, which works because Plain was added first and is written
  // first.
  const std::string plainPart = text.substr(text.find("object Plain"),
                                            text.find("object Layer1") - text.find("object Plain"));
  // These are substring searches, so "Offset" covers all four sides and "Color" would also catch a
  // stored ParentColor.
  for (const char* absent : {"CaptionFX", "CaptionAlign", "Offset", "Outer", "MaskAlign", "Mask",
                             "Color", "Visible", "Caption"})
    EXPECT_EQ(plainPart.find(absent), std::string::npos) << absent << " in\n" << plainPart;
  for (const char* present :
       {"CaptionFX = tfxEmboss", "CaptionAlign = aLeftDown", "OffsetLeft = 1", "OffsetTop = -2",
        "OffsetRight = 3", "OffsetBottom = 4", "Outer = 6", "MaskAlign = aTile", "Mask.Data = {",
        "Color = clNone", "Visible = False", "Caption = 'Hello'"})
    EXPECT_NE(text.find(present), std::string::npos) << present << " in\n" << text;

  TForm copy(nullptr);
  ReadComponentFromText(text, &copy);
  auto* r = As<TLayer>(copy.FindComponent("Layer1"));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Parent(), &copy);
  EXPECT_EQ(r->BoundsRect(), Bounds(5, 6, 70, 80));
  EXPECT_EQ(r->Caption(), "Hello");
  EXPECT_EQ(r->CaptionFX(), tfxEmboss);
  EXPECT_EQ(r->CaptionAlign(), aLeftDown);
  EXPECT_EQ(r->OffsetTop(), -2);
  EXPECT_EQ(r->OffsetBottom(), 4);
  EXPECT_EQ(r->Outer(), 6);
  EXPECT_EQ(r->MaskAlign(), aTile);
  EXPECT_EQ(r->Color(), clNone);
  EXPECT_FALSE(r->Visible());
  // Seek below needs an image to read from, so the test stops here if the mask did not come back.
  ASSERT_TRUE(r->Mask()->Active());
  EXPECT_EQ(r->Mask()->Size(), TPoint(3, 2));
  // 60 * 2 + 1, the value generated for x = 2 and y = 1.
  EXPECT_EQ(*r->Mask()->Seek(2, 2), 121);
  // Writing the copy again covers what is not compared one by one, such as OffsetLeft,
  // OffsetRight, the form's name and the Plain control.
  EXPECT_EQ(WriteComponentToText(&copy), text);
}

TEST_F(LayerModelTest, DestroyingAMaskedControlInTheDesignerNotifiesWithoutItsCache) {
  auto* l = Add(Form.get(), Bounds(0, 0, 50, 50));
  auto* over = Add(Form.get(), Bounds(10, 10, 50, 50));
  l->SetMask(MakeMask(4, 4, [](int, int) { return 0; }).get());
  ShowForm();
  Form->SetDesigning(true);
  // The count is read after the form is shown and switched to designing, so what follows can only
  // come from the deletion.
  const int32_t before = over->ChangeCount();
  delete l;
  // Only growth is required: teardown may notify the overlapping control more than once.
  EXPECT_GT(over->ChangeCount(), before);
  Process();
  // Pixels of the deleted control left on screen would differ from a complete new rendering.
  EXPECT_EQ(Screen(), RenderFromScratch(Form->Handle()));
}

} // namespace
} // namespace Quorel::Testing
