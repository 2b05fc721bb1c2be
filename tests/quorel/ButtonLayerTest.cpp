// The button layer model: defaults, the glyph and the size it gives, the power writers and
// what they repaint, the hover path, and form files.

#include "ButtonTestSupport.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/FormFiles.h"
#include "platform/classes/TypInfo.h"

namespace Quorel::Testing {
namespace {

using ButtonLayerTest = ButtonTest;

TEST_F(ButtonLayerTest, ANewButtonRestsWithoutColourAndCentresItsMask) {
  TButtonLayer b(nullptr);
  // A button without the mouse shows its inactive level, hence the same 64 as GlyphInactive below.
  EXPECT_EQ(b.Power(), 64);
  EXPECT_EQ(b.GlyphActive(), 255);
  EXPECT_EQ(b.GlyphInactive(), 64);
  EXPECT_EQ(b.MaskAlign(), aCenter);
  EXPECT_EQ(b.Color(), clNone);
  EXPECT_FALSE(b.ParentColor());
  EXPECT_FALSE(b.Glyph()->Active());
  EXPECT_EQ(b.Glyph()->Mode(), Channels::cmColorChannel);
  EXPECT_FALSE(b.NeedCache());
  // Creating a button must not enter it in the fade timer.
  EXPECT_EQ(HitTimer->Count(), 0);
}

TEST_F(ButtonLayerTest, AGlyphSizesTheControlAndEmptyingItKeepsTheSize) {
  auto* b = Add<TButtonLayer>(Form.get(), Bounds(7, 9, 5, 5));
  // The four offsets are left 2, top 3, right 4 and bottom 5, all different so that a mix-up shows
  // in the sizes.
  for (int i = 0; i < 4; ++i) b->SetOffset(i, 2 + i);
  ShowForm();
  b->SetGlyph(SolidGlyph(32, 24, 0x102030).get());
  // The glyph's size plus the offsets on both sides: 2 + 32 + 4 = 38 wide and 3 + 24 + 5 = 32
  // high. The position stays.
  EXPECT_EQ(b->BoundsRect(), Bounds(7, 9, 38, 32));
  EXPECT_EQ(b->AdjustRectIn(b->ClientRect()), Bounds(2, 3, 32, 24));
  EXPECT_TRUE(b->NeedCache());
  EXPECT_GT(b->ChangeCount(), 0);

  // Offsets changed afterwards do not count until the next glyph.
  b->SetOffset(0, 10);
  EXPECT_EQ(b->BoundsRect(), Bounds(7, 9, 38, 32));
  // Pending repaints are worked off first, so that the change counted below belongs to the
  // emptying.
  Process();
  b->SetGlyph(nullptr);
  EXPECT_FALSE(b->Glyph()->Active());
  EXPECT_EQ(b->BoundsRect(), Bounds(7, 9, 38, 32));
  EXPECT_FALSE(b->NeedCache());
  EXPECT_GT(b->ChangeCount(), 0) << "emptying repaints";

  // An alpha channel is taken as it is; the glyph stays a colour channel.
  b->SetGlyph(MakeMask(4, 3, [](int, int) { return 1; }).get());
  EXPECT_EQ(b->Glyph()->Mode(), Channels::cmColorChannel);
  // This glyph is the first since the left offset became 10, so the new value counts now: 18 wide
  // and 11 high.
  EXPECT_EQ(b->BoundsRect(), Bounds(7, 9, 4 + 10 + 4, 3 + 3 + 5));
}

// The power follows GlyphActive under the mouse and GlyphInactive at rest. Writing the level not
// on show stores it and leaves both power and picture alone, and writing an equal value does not
// repaint.
TEST_F(ButtonLayerTest, PowerWritesFollowTheLevelShownAndRepaintOnlyARealChange) {
  struct TCase {
    const char* What;
    bool Hover;
    std::function<void(TButtonLayer&)> Write;
    int Power;
    bool Repaints;
  } cases[] = {
      {"hovered, GlyphActive 200", true, [](TButtonLayer& b) { b.SetGlyphActive(200); }, 200, true},
      {"resting, GlyphActive 200", false, [](TButtonLayer& b) { b.SetGlyphActive(200); }, 64,
       false},
      {"resting, GlyphInactive 10", false, [](TButtonLayer& b) { b.SetGlyphInactive(10); }, 10,
       true},
      {"hovered, GlyphInactive 10", true, [](TButtonLayer& b) { b.SetGlyphInactive(10); }, 255,
       false},
      {"both 100, GlyphInactive 50", false,
       [](TButtonLayer& b) {
         b.SetGlyphInactive(100);
         b.SetGlyphActive(100);
         // Both levels and the power are now 100, so the power's value alone cannot tell which
         // level is on show. The next write must still be taken as the resting one. A failed
         // ASSERT leaves just this lambda, not the test.
         ASSERT_EQ(b.Power(), 100);
         b.SetGlyphInactive(50);
       },
       50, true},
      {"the same level again", true, [](TButtonLayer& b) { b.SetGlyphActive(255); }, 255, false},
      {"the same power again", false, [](TButtonLayer& b) { b.SetPower(64); }, 64, false},
      {"a new power", false, [](TButtonLayer& b) { b.SetPower(65); }, 65, true},
  };
  // Every case gets a new button, because the expected powers start from the defaults 64 and 255.
  for (auto& c : cases) {
    auto* b = AddButton();
    ShowForm();
    if (c.Hover) Enter(b);
    // Showing and entering must leave no change behind, or the repaint check below would count
    // them.
    ASSERT_EQ(b->ChangeCount(), 0) << c.What;
    c.Write(*b);
    EXPECT_EQ(b->Power(), c.Power) << c.What;
    EXPECT_EQ(b->ChangeCount() > 0, c.Repaints) << c.What;
    // The mouse leaves while the control still exists; deleting it first would leave nothing to
    // take the leave.
    LeaveAll();
    delete b;
  }
}

TEST_F(ButtonLayerTest, WithoutAGlyphThePowerIsStoredAndNothingRepaints) {
  auto* b = Add<TButtonLayer>(Form.get(), Bounds(0, 0, 20, 20));
  // The mask shows that having something to paint is not enough: the power weighs the glyph, so
  // without one a new power changes no pixel.
  b->SetMask(MakeMask(20, 20, [](int, int) { return 200; }).get());
  ShowForm();
  b->SetPower(180);
  EXPECT_EQ(b->Power(), 180);
  EXPECT_EQ(b->ChangeCount(), 0);
}

TEST_F(ButtonLayerTest, TheNextEntryShowsALevelWrittenWhileResting) {
  auto* b = AddButton();
  int enters = 0, leaves = 0;
  b->OnMouseEnter = [&](TObject*) { ++enters; };
  b->OnMouseLeave = [&](TObject*) { ++leaves; };
  ShowForm();
  // At rest this is merely stored; entering has to pick up 200 and not the default 255.
  b->SetGlyphActive(200);
  Enter(b);
  EXPECT_EQ(b->Power(), 200);
  EXPECT_EQ(b->Painted.back(), 200);
  LeaveAll();
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(leaves, 1);
  // Leaving does not drop to the resting level at once: eight fade steps are still to run.
  EXPECT_EQ(HitTimer->StepsOf(b), 8);
}

TEST_F(ButtonLayerTest, ABadPowerIndexIsRefusedAndChangesNothing) {
  TButtonLayer b(nullptr);
  // Valid indexes are 0 and 1, so 2 and -1 are the nearest wrong ones on either side. The reader
  // checks its index as the writer does.
  EXPECT_THROW(b.SetGlyphPower(2, 10), EConvertError);
  EXPECT_THROW(b.SetGlyphPower(-1, 10), EConvertError);
  EXPECT_THROW((void)b.GlyphPower(2), EConvertError);
  EXPECT_EQ(b.GlyphActive(), 255);
  EXPECT_EQ(b.GlyphInactive(), 64);
  EXPECT_EQ(b.Power(), 64);
}

// The design-time editors write a channel property as a whole, through the property
// table: the control's own channel takes a copy, keeps its mode and notifies.
TEST_F(ButtonLayerTest, WholeChannelWritesGoThroughSetMaskAndSetGlyph) {
  auto* b = Add<TButtonLayer>(Form.get(), Bounds(7, 9, 5, 5));
  ShowForm();
  const TPropTable& t = GetPropTable(*b);
  struct TCase {
    const char* Name;
    // The channel belongs to the control. A write fills it and must not swap it, so this pointer
    // stays good throughout the test.
    Channels::TChannel* Own;
    // The source below is a colour channel in both cases, so for the mask this checks that the
    // target's mode wins over the source's.
    Channels::TChannelMode Mode;
  } cases[] = {{"Mask", b->Mask(), Channels::cmAlphaChannel},
               {"Glyph", b->Glyph(), Channels::cmColorChannel}};
  for (const TCase& c : cases) {
    const TPropInfo* p = t.FindProp(c.Name);
    ASSERT_NE(p, nullptr) << c.Name;
    // A property can be listed without a writer, and calling an empty one would end the test
    // without naming the property.
    ASSERT_TRUE(p->SetObject) << c.Name << " is published without its writer";
    Process();
    auto source = MakeGlyph(6, 4, [](int x, int y) { return static_cast<uint8_t>(x + 10 * y); },
                            {0, 0x102030});
    p->SetObject(*b, source.get());
    EXPECT_EQ(p->GetObject(*b), c.Own) << c.Name << ": the channel is never replaced";
    ASSERT_TRUE(c.Own->Active()) << c.Name;
    EXPECT_EQ(c.Own->Mode(), c.Mode) << c.Name;
    // The row passed to Seek is one more than the y given to MakeGlyph: (5, 4) reads x = 5, y = 3,
    // the last pixel of the 6 by 4 channel, whose value is 5 + 10 * 3 = 35.
    EXPECT_EQ(*c.Own->Seek(5, 4), 35) << c.Name;
    EXPECT_GT(b->ChangeCount(), 0) << c.Name;
    // Freeing the source before reading again shows that the channel holds its own pixels.
    source.reset();
    EXPECT_EQ(*c.Own->Seek(5, 4), 35) << c.Name << ": a copy, not the source";
  }
  // SetGlyph's own effect: the control takes the glyph's size.
  EXPECT_EQ(b->BoundsRect(), Bounds(7, 9, 6, 4));
  // Writing null through the same table empties the channel and leaves the object in place.
  for (const TCase& c : cases) {
    t.FindProp(c.Name)->SetObject(*b, nullptr);
    EXPECT_FALSE(c.Own->Active()) << c.Name;
  }
}

TEST_F(ButtonLayerTest, FormFilesKeepTheColourAndWhatDiffersFromTheButtonDefaults) {
  // The reader creates components from the class names in the text, so the classes have to be
  // registered before the form is read back.
  RegisterClasses({TButtonLayer::StaticClass(), TForm::StaticClass()});
  Form->SetName("Form1");
  // plain keeps the button defaults and shows what is left out of the text; the second button
  // differs in each property checked later.
  auto* plain = Add<TButtonLayer>(Form.get(), Bounds(1, 2, 3, 4));
  plain->SetName("Plain");
  auto* b = Add<TButtonLayer>(Form.get(), Bounds(5, 6, 1, 1));
  b->SetName("Button1");
  b->SetGlyph(MakeGlyph(3, 2, [](int x, int y) { return 1 + x + 3 * y; },
                        {0, 0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x010203})
                  .get());
  b->SetGlyphActive(200);
  b->SetGlyphInactive(10);
  b->SetMaskAlign(aFrame);
  const std::string text = WriteComponentToText(Form.get());
  const size_t at = text.find("object Button1");
  // Plain was added first and is written first, so its part ends where Button1 begins.
  const std::string plainPart =
      text.substr(text.find("object Plain"), at - text.find("object Plain"));
  // The button's own colour differs from the published default clWindow.
  for (const char* present : {"Color = clNone", "ParentColor = False"})
    EXPECT_NE(plainPart.find(present), std::string::npos) << present << " in\n" << plainPart;
  // The search is for a substring, so "Glyph" also rules out Glyph.Data, GlyphActive and
  // GlyphInactive.
  for (const char* absent : {"Glyph", "MaskAlign"})
    EXPECT_EQ(plainPart.find(absent), std::string::npos) << absent << " in\n" << plainPart;
  const std::string buttonPart = text.substr(at);
  for (const char* present :
       {"Glyph.Data = {", "GlyphActive = 200", "GlyphInactive = 10", "MaskAlign = aFrame"})
    EXPECT_NE(buttonPart.find(present), std::string::npos) << present << " in\n" << buttonPart;

  TForm copy(nullptr);
  ReadComponentFromText(text, &copy);
  auto* r = As<TButtonLayer>(copy.FindComponent("Button1"));
  ASSERT_NE(r, nullptr);
  // No offsets are set, so the control has exactly the glyph's 3 by 2 pixels and not the 1 by 1 it
  // was created with.
  EXPECT_EQ(r->BoundsRect(), Bounds(5, 6, 3, 2));
  EXPECT_EQ(r->GlyphActive(), 200);
  EXPECT_EQ(r->GlyphInactive(), 10);
  EXPECT_EQ(r->Power(), 10) << "a resting button follows its inactive level";
  EXPECT_EQ(r->MaskAlign(), aFrame);
  EXPECT_EQ(r->Color(), clNone);
  ASSERT_TRUE(r->Glyph()->Active());
  EXPECT_EQ(r->Glyph()->Size(), TPoint(3, 2));
  // Row 2 is y = 1 here as well: 1 + 2 + 3 * 1 = 6, the highest pixel value and the index of the
  // last palette colour.
  EXPECT_EQ(*r->Glyph()->Seek(2, 2), 6);
  // Each palette entry takes four bytes with the lowest colour byte first, so offset 2 of entry 6
  // holds the 0x01 of 0x010203.
  EXPECT_EQ(r->Glyph()->Palette()[6 * 4 + 2], 0x01);
  auto* p = As<TButtonLayer>(copy.FindComponent("Plain"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->MaskAlign(), aCenter);
  // Writing the copy must give the same text again, which also covers properties not compared one
  // by one above.
  EXPECT_EQ(WriteComponentToText(&copy), text);
}

} // namespace
} // namespace Quorel::Testing
