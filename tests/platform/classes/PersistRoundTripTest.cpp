// Components written to form text and read back: every kind of value, defaults, the
// published order, references, events, fields and nesting.
#include "PersistFixtures.h"

#include <gtest/gtest.h>

#include <memory>

using namespace PersistFixtures;

namespace {

class PersistRoundTrip : public ::testing::Test {
protected:
  // Runs once before the first test here. Reading creates components from the class names in the
  // text and turns colour names into numbers, so both have to be registered by then.
  static void SetUpTestSuite() { RegisterFixtures(); }
};

// A form with one of every kind of value off its default.
std::unique_ptr<TTestForm> MakeForm() {
  auto form = std::make_unique<TTestForm>(nullptr);
  form->SetName("Form1");
  form->Big = 7;
  // The form owns both gadgets. Their creation order is also their order in the text, because the
  // form hands out its children by component index.
  auto* g1 = new TGadget(form.get());
  g1->SetName("Gadget1");
  auto* g2 = new TGadget(form.get());
  g2->SetName("Gadget2");
  g1->SetWidth(120);
  g1->SetTint(tnGrey);
  g1->Power = 255;
  g1->Enabled = false;
  g1->Marks = {mkBold, mkUnder};
  g1->Caption = "It's\r\nx";
  g1->Color = clRed;
  g1->Look()->Height = -13;
  // Forty bytes fill one line of 32 and part of a second. The values wrap past 255: i = 36 gives
  // 252 (FC) and i = 37 gives 259, kept as 03.
  for (int i = 0; i < 40; ++i) g1->Look()->Blob.push_back(static_cast<uint8_t>(i * 7));
  // Gadget2 comes later in the text, so reading meets this name before the component it refers to
  // exists.
  g1->Buddy = g2;
  // The handler carries the method's published name, which is what the text stores for the event.
  g1->OnClick = NamedHandler("GadgetClick", form.get(), &TTestForm::GadgetClick);
  g1->Big = INT64_MIN;
  g1->Note = "n";
  g2->Color = 0x123456; // no name: stored as a number
  g2->Buddy = form.get();
  g2->Big = 0;
  return form;
}

// Properties stand in published order, not the order MakeForm sets them. Those of the sub-object
// get the prefix Look, and Note comes last because DefineProperties adds it after the published
// ones.
const char* const FormText = R"(object Form1: TTestForm
  Big = 7
  object Gadget1: TGadget
    Width = 120
    Tint = tnGrey
    Power = 255
    Enabled = False
    Marks = [mkBold, mkUnder]
    Caption = 'It''s'#13#10'x'
    Color = clRed
    Look.Height = -13
    Look.Blob = {
      00070E151C232A31383F464D545B626970777E858C939AA1A8AFB6BDC4CBD2D9
      E0E7EEF5FC030A11}
    Buddy = Gadget2
    OnClick = GadgetClick
    Big = -9223372036854775808
    Note = 'n'
  end
  object Gadget2: TGadget
    Color = 1193046
    Buddy = Form1
    Big = 0
  end
end
)";

} // namespace

TEST_F(PersistRoundTrip, EveryKindOfValueIsWrittenAndReadBack) {
  auto form = MakeForm();
  EXPECT_EQ(WriteComponentToText(form.get()), FormText);

  // Reads the constant rather than the text just written, so reading is checked even if writing
  // goes wrong.
  std::unique_ptr<TComponent> read(ReadComponentFromText(FormText));
  auto* f = As<TTestForm>(read.get());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Name(), "Form1");
  ASSERT_NE(f->Gadget1, nullptr);
  TGadget& g1 = *f->Gadget1;
  EXPECT_EQ(g1.Width(), 120);
  EXPECT_EQ(g1.Tint(), tnGrey);
  EXPECT_EQ(g1.Power, 255);
  EXPECT_FALSE(g1.Enabled);
  EXPECT_EQ(g1.Marks, (TMarks{mkBold, mkUnder}));
  EXPECT_EQ(g1.Caption, "It's\r\nx");
  EXPECT_EQ(g1.Color, clRed);
  EXPECT_EQ(g1.Look()->Height, -13);
  // Component 0 of the source form is Gadget1, the first one created there.
  EXPECT_EQ(g1.Look()->Blob, As<TGadget>(form->Components(0))->Look()->Blob);
  // The reference must lead to the gadget of the form just read, not to the one in the source
  // form.
  EXPECT_EQ(g1.Buddy, f->FindComponent("Gadget2"));
  EXPECT_EQ(g1.Big, INT64_MIN);
  EXPECT_EQ(g1.Note, "n");
  EXPECT_EQ(As<TGadget>(f->FindComponent("Gadget2"))->Buddy, f);

  // The event calls the method of the form it was read into.
  ASSERT_TRUE(g1.OnClick);
  g1.OnClick(&g1);
  // The click lands in the new form's list, so the handler was bound to that instance. OtherClick
  // would have added a null instead.
  EXPECT_EQ(f->Clicked, std::vector<TObject*>{&g1});

  EXPECT_EQ(WriteComponentToText(f), FormText);
}

TEST_F(PersistRoundTrip, DefaultsAreLeftOutAndReadBackAsDefaults) {
  TGadget g(nullptr);
  g.SetName("G");
  // Big starts at -1, which its Stored predicate turns away, so nothing is left to write.
  EXPECT_EQ(WriteComponentToText(&g), "object G: TGadget\nend\n");
  g.Big = 0; // no default: stored although zero
  EXPECT_EQ(WriteComponentToText(&g), "object G: TGadget\n  Big = 0\nend\n");

  // With no properties in the text, the values come from the member initialisers. These must agree
  // with the published defaults, or a value left out on writing would read back as another one.
  std::unique_ptr<TComponent> read(ReadComponentFromText("object G: TGadget\nend\n"));
  auto* r = As<TGadget>(read.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Width(), 0);
  EXPECT_EQ(r->Power, 64);
  EXPECT_TRUE(r->Enabled);
  EXPECT_EQ(r->Color, clNothing);
  EXPECT_EQ(r->Look()->Height, -11);
  EXPECT_TRUE(r->Caption.empty());
  EXPECT_FALSE(r->OnClick);
}

TEST_F(PersistRoundTrip, ValuesApplyInPublishedOrderWhateverTheFileOrder) {
  std::vector<std::string> log;
  // The setters append to this list while the pointer is set. It points at a local, so it has to
  // be cleared before the test returns.
  gSetLog = &log;
  TGadget g(nullptr);
  ReadComponentFromText("object G: TGadget\n  Tint = tnCool\n  Width = 3\nend\n", &g);
  gSetLog = nullptr;
  EXPECT_EQ(log, (std::vector<std::string>{"Width", "Tint"}));
  EXPECT_EQ(g.Tint(), tnCool);
}

TEST_F(PersistRoundTrip, IdentifiersAndNumbersAreReadInEitherSpelling) {
  TGadget g(nullptr);
  ReadComponentFromText("object G: TGadget\n"
                        "  TINT = TNWARM\n  enabled = false\n  Color = clface\n"
                        "  Power = $FF\n  Width = -$10\n  Caption = 'a' +\n    'b'#$41\n"
                        "end\n",
                        &g);
  EXPECT_EQ(g.Tint(), tnWarm);
  EXPECT_FALSE(g.Enabled);
  EXPECT_EQ(g.Color, clFace);
  EXPECT_EQ(g.Power, 255);
  // Sign and hexadecimal combine: -$10 is -16. In the caption below, the plus sign carries the
  // string over the line end and #$41 adds the A.
  EXPECT_EQ(g.Width(), -16);
  EXPECT_EQ(g.Caption, "abA");
}

TEST_F(PersistRoundTrip, ReferencesAreSetBeforeLoadedAndLoadingEndsAfterIt) {
  const char* text = "object Form1: TTestForm\n"
                     "  object Gadget1: TGadget\n    Buddy = Later\n  end\n"
                     "  object Later: TGadget\n  end\n"
                     "end\n";
  std::unique_ptr<TComponent> read(ReadComponentFromText(text));
  auto* f = As<TTestForm>(read.get());
  ASSERT_TRUE(f && f->Gadget1);
  EXPECT_TRUE(f->Gadget1->LoadedCalled);
  // Buddy names a gadget that follows in the text, so it can only be set once Later exists, yet it
  // must be there when Loaded runs.
  EXPECT_TRUE(f->Gadget1->BuddySetAtLoaded);
  EXPECT_EQ(f->Gadget1->Buddy, f->FindComponent("Later"));
  // The cast gives both list items the same type, which the braced list needs.
  for (TComponent* c : {static_cast<TComponent*>(f), f->FindComponent("Later")}) {
    EXPECT_FALSE(c->InState(csLoading));
    EXPECT_FALSE(c->InState(csReading));
  }
}

// Panels nest what sits on them although the form owns it; a plain component nests what
// it owns itself.
TEST_F(PersistRoundTrip, ChildrenNestWhereTheirComponentsPutThem) {
  TTestForm form(nullptr);
  form.SetName("Form1");
  auto* panel = new TPanel(&form);
  panel->SetName("Panel1");
  auto* onPanel = new TGadget(&form);
  onPanel->SetName("OnPanel");
  auto* inner = new TPanel(&form);
  inner->SetName("Inner");
  auto* owner = new TGadget(&form);
  owner->SetName("Owner1");
  auto* owned = new TGadget(owner);
  owned->SetName("Owned");
  // Owned belongs to Owner1 and not to the form, so its reference is written as the path
  // Owner1.Owned.
  onPanel->Buddy = owned;
  // The order of these two calls is the order in the panel's Children, and so in the text. The
  // form skips gadgets that sit on a panel, which keeps each from being written twice.
  onPanel->SetParentComponent(panel);
  inner->SetParentComponent(panel);

  const char* expected = R"(object Form1: TTestForm
  object Panel1: TPanel
    object OnPanel: TGadget
      Buddy = Owner1.Owned
    end
    object Inner: TPanel
    end
  end
  object Owner1: TGadget
    object Owned: TGadget
    end
  end
end
)";
  const std::string text = WriteComponentToText(&form);
  EXPECT_EQ(text, expected);

  std::unique_ptr<TComponent> read(ReadComponentFromText(text));
  auto* f = As<TTestForm>(read.get());
  ASSERT_TRUE(f && f->Panel1);
  ASSERT_EQ(f->Panel1->Children.size(), 2u);
  auto* readInner = As<TPanel>(f->FindComponent("Inner"));
  ASSERT_NE(readInner, nullptr);
  // The panel returns null from GetChildOwner, and a component nested under it ends up owned by
  // the form with the panel only as its parent.
  EXPECT_EQ(readInner->Owner(), f);
  EXPECT_EQ(readInner->ParentPanel, f->Panel1);
  auto* readOwned = f->FindComponent("Owner1")->FindComponent("Owned");
  ASSERT_NE(readOwned, nullptr);
  EXPECT_EQ(As<TGadget>(f->FindComponent("OnPanel"))->Buddy, readOwned);
  EXPECT_EQ(WriteComponentToText(f), expected);
}

TEST_F(PersistRoundTrip, ASecondInstanceInTheSameOwnerGetsAUniqueName) {
  TComponent app(nullptr);
  const char* text = "object Form1: TTestForm\nend\n";
  // Reads into the instance passed in and returns it; app owns both forms. The second finds the
  // name Form1 taken and gets a suffix instead of failing.
  TComponent* a = ReadComponentFromText(text, new TTestForm(&app));
  TComponent* b = ReadComponentFromText(text, new TTestForm(&app));
  EXPECT_EQ(a->Name(), "Form1");
  EXPECT_EQ(b->Name(), "Form1_1");
}

TEST_F(PersistRoundTrip, WriterRefusesWhatItCouldNotReadBack) {
  TTestForm form(nullptr);
  form.SetName("Form1");
  auto* g = new TGadget(&form);
  g->SetName("G");
  // It has neither a name nor an owner, so no path in the text could lead to it.
  TGadget unnamed(nullptr);
  g->Buddy = &unnamed;
  EXPECT_THROW((void)WriteComponentToText(&form), EWriteError);
  // Clears the first cause, so that the next throw can only come from the tint.
  g->Buddy = nullptr;
  // SetTint stores whatever it is given, while the names cover only 0 to 4.
  g->SetTint(static_cast<TTint>(9)); // a value without a name
  EXPECT_THROW((void)WriteComponentToText(&form), EWriteError);
}
