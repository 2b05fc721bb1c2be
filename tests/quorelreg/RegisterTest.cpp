// Register, the palette images it carries, and the channel property editor.
#include "PaletteArt.h"

#include "channels/Channel.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Resources.h"
#include "platform/classes/TypInfo.h"
#include "platform/design/PropEdit.h"
#include "quorel/Quorel.h"
#include "platform/backends/headless/Headless.h"
#include "platform/controls/Forms.h"
#include "platform/dialogs/Dialogs.h"
#include "quorelreg/ChannelEdit.h"
#include "quorelreg/QuorelReg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace Platform;
using namespace Quorel;
using QuorelReg::TChannelProperty;

namespace {

// A component of another package with channels of its own, one of them missing.
class TChannelHolder : public TComponent {
  PLATFORM_PUBLISHED_CLASS(TChannelHolder)
public:
  using TComponent::TComponent;
  Channels::TChannel* Picture() const { return FPicture.get(); }
  // A null channel differs from an inactive one: ValueTexts expects "()" here but "(None)" for a
  // channel that holds no active picture.
  Channels::TChannel* Missing() const { return nullptr; }

private:
  std::unique_ptr<Channels::TChannel> FPicture =
      std::make_unique<Channels::TChannel>(Channels::cmColorChannel);
};
// Both properties are published with a getter only, so the editor tests can read them but do not
// write through them.
PLATFORM_PUBLISHED_CLASS_IMPL(TChannelHolder, TComponent, &NewComponentOf<TChannelHolder>) {
  P.Object("Picture", &TChannelHolder::Picture);
  P.Object("Missing", &TChannelHolder::Missing);
}

// Counts the change notices an editor sends; the other overrides are stubs that give no root and
// claim no message for the designer.
class TCountingDesigner : public IDesigner {
public:
  int Modifications = 0;
  void Modified() override { ++Modifications; }
  TComponent* GetRoot() override { return nullptr; }
  bool IsDesignMsg(TControl*, TMessage&) override { return false; }
};

// Registers the package afresh for each test. Register runs between the begin and end calls so
// that what it adds belongs to FGroup, and TearDown can take it out again by that number.
class RegisterTest : public ::testing::Test {
protected:
  void SetUp() override {
    FGroup = BeginRegistrationGroup();
    QuorelReg::Register();
    EndRegistrationGroup();
  }
  // The palette page test has already unregistered this group itself, so a second call with the
  // same number must do no harm.
  void TearDown() override { UnregisterGroup(FGroup); }
  // Makes a new editor for one property of one object. Prop must be a published name of On,
  // because the entry found is dereferenced. The editor reports to the fixture's Designer, so it
  // must not outlive the test.
  std::unique_ptr<TPropertyEditor> Editor(TPersistent* On, const char* Prop) {
    const TPropInfo* p = GetPropTable(*On).FindProp(Prop);
    EXPECT_TRUE(p) << Prop;
    return CreatePropertyEditor(&Designer, {On}, *p);
  }
  // The channel is made active as well as sized, since an inactive one would read as "(None)"
  // whatever its size.
  static std::unique_ptr<Channels::TChannel> Channel(int32_t W, int32_t H) {
    auto c = std::make_unique<Channels::TChannel>(Channels::cmAlphaChannel);
    c->SetSize({W, H});
    c->SetActive(true);
    return c;
  }

  int FGroup = 0;
  TCountingDesigner Designer;
};

std::string Upper(std::string S) {
  // The cast to unsigned char is needed because std::toupper is undefined for negative values
  // other than EOF.
  for (char& c : S) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return S;
}

uint32_t Le32(const uint8_t* P) {
  // The top byte is widened before the shift, as a value of 128 or more shifted by 24 would not
  // fit a signed int. The bytes 0, 1, 0, 0 give 256.
  return P[0] | (P[1] << 8) | (P[2] << 16) | (uint32_t{P[3]} << 24);
}

} // namespace

TEST_F(RegisterTest, ThePalettePageHoldsTheThreeControlsInOrder) {
  const auto page = FindPalettePage("Quorel");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Name, "Quorel");
  ASSERT_EQ(page->Entries.size(), 3u);
  EXPECT_EQ(page->Entries[0].Class, TLayer::StaticClass());
  EXPECT_EQ(page->Entries[1].Class, TImageLayer::StaticClass());
  EXPECT_EQ(page->Entries[2].Class, TButtonLayer::StaticClass());

  // Unloading takes the page away but not the classes the layer unit itself registers.
  UnregisterGroup(FGroup);
  EXPECT_FALSE(FindPalettePage("Quorel"));
  EXPECT_EQ(GetClass("TButtonLayer"), TButtonLayer::StaticClass());
}

TEST_F(RegisterTest, EachClassHasItsPaletteImage) {
  const auto page = FindPalettePage("Quorel");
  ASSERT_TRUE(page);
  for (const TPaletteEntry& e : page->Entries) {
    // The image is stored under the class name in capitals, so TLayer is looked up as TLAYER.
    const std::string name = Upper(e.Class->Name);
    const auto res = FindResource(HInstance, TResourceKey::FromName(name), RT_BITMAP);
    ASSERT_TRUE(res) << name;
    // 40 bytes of header, 256 * 4 = 1024 of colour table and 24 * 24 = 576 of pixels make 1640.
    // Rows of 24 bytes are already a multiple of four and need no padding.
    ASSERT_EQ(res->size(), 1640u) << name;
    const uint8_t* b = res->data();
    EXPECT_EQ(Le32(b), 40u) << name;      // info header
    EXPECT_EQ(Le32(b + 4), 24u) << name;  // width
    EXPECT_EQ(Le32(b + 8), 24u) << name;  // height, bottom-up
    EXPECT_EQ(b[12] | (b[13] << 8), 1) << name;
    EXPECT_EQ(b[14] | (b[15] << 8), 8) << name; // bits per pixel
    EXPECT_EQ(Le32(b + 16), 0u) << name;        // not compressed
    EXPECT_EQ(Le32(b + 32), 256u) << name;      // colours in the table
    // The committed image is what the drawing gives.
    const auto drawn = PaletteArt::PaletteBitmap(e.Class->Name);
    // The sizes must agree before memcmp, which reads drawn.size() bytes from both buffers.
    ASSERT_EQ(drawn.size(), res->size());
    EXPECT_EQ(std::memcmp(drawn.data(), b, drawn.size()), 0)
        << name << ": run resources/regenerate.sh";
    // A picture, not a blank: more than the face colour in it.
    const uint8_t* px = b + 40 + 1024;
    // The pixels start at byte 1064 and fill the remaining 576. If all of them equalled the first,
    // the count would be 576.
    EXPECT_NE(std::count(px, px + 576, px[0]), 576) << name;
  }
}

TEST_F(RegisterTest, EveryChannelPropertyHasTheChannelEditor) {
  const struct {
    TClass Declarer;
    const char* Prop;
  } cases[] = {
      {TLayer::StaticClass(), "Mask"},
      {TImageLayer::StaticClass(), "Mask"},
      {TButtonLayer::StaticClass(), "Mask"},
      {TButtonLayer::StaticClass(), "Glyph"},
      {TChannelHolder::StaticClass(), "Picture"},
  };
  // Each class is looked up through its own property table and also passed as the class asked
  // about, so every pairing is resolved separately.
  for (const auto& c : cases)
    EXPECT_EQ(GetEditorClass(*GetPropTable(c.Declarer).FindProp(c.Prop), c.Declarer),
              TChannelProperty::StaticClass())
        << c.Declarer->Name << "." << c.Prop;
  // Other class-typed properties keep theirs.
  EXPECT_EQ(GetEditorClass(*GetPropTable(TLayer::StaticClass()).FindProp("Font"),
                           TLayer::StaticClass()),
            TFontProperty::StaticClass());
}

TEST_F(RegisterTest, ValueTexts) {
  TLayer layer(nullptr);
  TButtonLayer button(nullptr);
  TChannelHolder holder(nullptr);
  EXPECT_EQ(Editor(&layer, "Mask")->GetValue(), "(None)");
  EXPECT_EQ(Editor(&button, "Mask")->GetValue(), "(None)");
  EXPECT_EQ(Editor(&button, "Glyph")->GetValue(), "(None)");
  EXPECT_EQ(Editor(&holder, "Missing")->GetValue(), "()");

  // A 32 x 24 image given to the mask through its writer.
  auto mask = Editor(&layer, "Mask");
  // The source channel is destroyed at the end of this statement, so the checks below hold only if
  // the mask took over its contents instead of keeping the pointer.
  mask->SetObjectValue(Channel(32, 24).get());
  EXPECT_EQ(mask->GetValue(), "(32 x 24)");
  EXPECT_EQ(layer.Mask()->Size(), TPoint(32, 24));
  EXPECT_EQ(Designer.Modifications, 1);
  holder.Picture()->SetSize({7, 300});
  holder.Picture()->SetActive(true);
  EXPECT_EQ(Editor(&holder, "Picture")->GetValue(), "(7 x 300)");
  layer.Mask()->SetActive(false);
  // The same editor object is asked again: it must read the channel anew each time, not remember
  // the earlier "(32 x 24)".
  EXPECT_EQ(mask->GetValue(), "(None)");
}

TEST_F(RegisterTest, ChannelsAreNotExpandedAndHaveAnEllipsis) {
  TButtonLayer button(nullptr);
  for (const char* prop : {"Mask", "Glyph"}) {
    const TPropertyAttributes a = Editor(&button, prop)->GetAttributes();
    EXPECT_TRUE(a.Contains(paDialog)) << prop;
    EXPECT_FALSE(a.Contains(paSubProperties)) << prop;
    // The rest of a class-typed property's attributes stay.
    EXPECT_EQ(a, (TClassProperty().GetAttributes() + TPropertyAttributes{paDialog}) -
                     TPropertyAttributes{paSubProperties})
        << prop;
  }
  // The inspector's list of the button's properties carries the channel editor.
  int channels = 0;
  GetComponentProperties({&button}, &Designer, [&](std::unique_ptr<TPropertyEditor> E) {
    if (E->GetName() == "Mask" || E->GetName() == "Glyph") {
      EXPECT_EQ(E->ClassType(), TChannelProperty::StaticClass());
      ++channels;
    }
  });
  EXPECT_EQ(channels, 2);
}

// The ellipsis: the Channel Editor opens on the component's own channel, an import there
// shows in the property at once, and the dialog is gone when Edit returns.
TEST_F(RegisterTest, TheEllipsisEditsTheComponentsOwnChannel) {
  Headless::THeadlessBackend& backend = Headless::Install();
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 150);
  auto* layer = new TLayer(&form);
  layer->SetParent(&form);
  layer->SetBounds(10, 10, 100, 80);
  form.Show();
  backend.ProcessMessages();
  const std::string file = testing::TempDir() + "register-32x24.bmp";
  Channel(32, 24)->SaveToFile(file);

  auto mask = Editor(layer, "Mask");
  // Finds the visible Channel Editor among the screen's forms, or null. The cast on the last
  // return gives both returns the same type, which the lambda's deduced result needs.
  auto dialogOpen = [] {
    for (int i = 0; i < Screen().FormCount(); ++i)
      if (auto* d = As<QuorelReg::TChannelEdit>(Screen().Forms(i)); d && d->Visible()) return d;
    return static_cast<QuorelReg::TChannelEdit*>(nullptr);
  };
  std::string during;
  bool ownChannel = false;
  int changesDuring = 0;
  // Both callbacks are set before Edit is called, because Edit returns only when the dialog has
  // closed: the one at 10 imports the file, the one at 20 closes the dialog. What they see is kept
  // in the locals above and checked afterwards.
  backend.After(10, [&] {
    QuorelReg::TChannelEdit* d = dialogOpen();
    ASSERT_TRUE(d);
    ownChannel = d->Channel() == layer->Mask();
    // The answer must be queued before the click, since the click asks for the file at once.
    QueueDialogAnswer(TDialogAnswer::File(file));
    d->SBOpenClick(nullptr);
    during = mask->GetValue();
    changesDuring = layer->ChangeCount(); // the layer has a repaint coming
  });
  backend.After(20, [&] { dialogOpen()->Close(); });
  mask->Edit();
  EXPECT_TRUE(ownChannel);
  EXPECT_EQ(during, "(32 x 24)");
  EXPECT_GT(changesDuring, 0);
  EXPECT_EQ(mask->GetValue(), "(32 x 24)");
  EXPECT_EQ(Designer.Modifications, 1) << "the designer hears of it when the dialog closes";
  EXPECT_EQ(dialogOpen(), nullptr);
  // dialogOpen skips hidden forms, so this loop looks at every form to tell a freed dialog from
  // one merely closed.
  for (int i = 0; i < Screen().FormCount(); ++i)
    EXPECT_FALSE(As<QuorelReg::TChannelEdit>(Screen().Forms(i))) << "the dialog is freed";
  std::remove(file.c_str());
}
