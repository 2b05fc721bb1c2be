// The palette pages and the property-editor lookup rules.
#include "DesignFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Platform;
using namespace DesignFixtures;

namespace {

// Everything a test registers goes with the test.
class RegistryTest : public ::testing::Test {
protected:
  // Each test starts inside an open group, and TearDown ends whichever group is then current. A
  // test that ends the group itself must therefore open another and store it in FGroup before it
  // returns.
  void SetUp() override { FGroup = BeginRegistrationGroup(); }
  void TearDown() override {
    EndRegistrationGroup();
    UnregisterGroup(FGroup);
  }
  int FGroup = 0;
};

// Takes the class that declares the property. The class of the edited component is a separate
// argument of GetEditorClass, and the two differ when a descendant inherits the property, as
// TOtherChild does from TOther.
const TPropInfo& PropOf(TClass C, const char* Name) {
  const TPropInfo* p = GetPropTable(C).FindProp(Name);
  EXPECT_TRUE(p) << C->Name << "." << Name;
  return *p;
}

// The arguments of one RegisterPropertyEditor call, in order. A null Component or an empty Name
// means that the registration is not narrowed in that respect.
struct TReg {
  TPropertyType Type;
  TClass Component;
  const char* Name;
  TClass Editor;
};

struct TLookupCase {
  const char* Why;
  std::vector<TReg> Regs;
  TClass Component; // the class of the component whose property is edited
  TClass Declarer;  // the class whose table holds the property
  const char* Prop;
  TClass Expected;
};

TClass A() { return TEditorA::StaticClass(); }
TClass B() { return TEditorB::StaticClass(); }
TPropertyType Thing() { return TypeInfoOf<TThing>(); }
TPropertyType SubThing() { return TypeInfoOf<TSubThing>(); }

} // namespace

// The cases fix the ranking of competing registrations. TSample's Thing is a TSubThing, so a
// registration for TSubThing is nearer to it than one for TThing, while TOther's Thing is a plain
// TThing. A fitting name outranks that nearness, a fitting component class outranks a registration
// without one, and the order of registration decides only between equals.
TEST_F(RegistryTest, MostSpecificRegistrationWins) {
  const TClass sample = TSample::StaticClass(), other = TOther::StaticClass(),
               child = TOtherChild::StaticClass(), component = TComponent::StaticClass();
  // Where nearness should win, the losing editor is registered last, so a lookup that simply took
  // the latest registration would fail these cases.
  const TLookupCase cases[] = {
      {"nothing registered: the kind's standard editor", {}, sample, sample, "Thing",
       TClassProperty::StaticClass()},
      {"an editor for a class serves its descendants", {{Thing(), nullptr, "", A()}}, sample,
       sample, "Thing", A()},
      {"an editor for a descendant does not serve the ancestor",
       {{SubThing(), nullptr, "", A()}}, other, other, "Thing", TClassProperty::StaticClass()},
      {"the nearer property class wins",
       {{SubThing(), nullptr, "", B()}, {Thing(), nullptr, "", A()}}, sample, sample, "Thing",
       B()},
      {"a named registration beats a nearer class",
       {{SubThing(), nullptr, "", A()}, {Thing(), nullptr, "Thing", B()}}, sample, sample,
       "Thing", B()},
      {"names compare without regard to case", {{Thing(), nullptr, "tHING", A()}}, sample, sample,
       "Thing", A()},
      {"another name does not fit", {{Thing(), nullptr, "Other", A()}}, sample, sample, "Thing",
       TClassProperty::StaticClass()},
      {"a component class beats every class",
       {{Thing(), other, "", B()}, {Thing(), nullptr, "", A()}}, child, other, "Thing", B()},
      {"a component class that is not an ancestor does not fit",
       {{Thing(), nullptr, "", A()}, {Thing(), other, "", B()}}, sample, sample, "Thing", A()},
      {"the nearer component class wins",
       {{Thing(), other, "", B()}, {Thing(), component, "", A()}}, child, other, "Thing", B()},
      {"among equals the last registered",
       {{Thing(), nullptr, "", A()}, {Thing(), nullptr, "", B()}}, sample, sample, "Thing", B()},
      {"the platform's font editor stays nearer than one for every persistent class",
       {{TypeInfoOf<TPersistent>(), nullptr, "", A()}}, sample, sample, "Font",
       TFontProperty::StaticClass()},
      {"an editor for every persistent class takes the rest", {{TypeInfoOf<TPersistent>(), nullptr, "", A()}},
       sample, sample, "Thing", A()},
      {"an editor of a kind serves that kind only",
       {{TPropertyType::OfKind(tkString), nullptr, "", A()}}, sample, sample, "Title", A()},
      {"... and not another kind", {{TPropertyType::OfKind(tkString), nullptr, "", A()}}, sample,
       sample, "Count", TIntegerProperty::StaticClass()},
      {"an identifier type is told apart from plain integers",
       {{TPropertyType::IdentTyped("TCursor"), nullptr, "", A()}}, sample, sample, "Level",
       TIntegerProperty::StaticClass()},
  };
  for (const TLookupCase& c : cases) {
    // The comma expression ends and drops the previous group before it opens a new one, so every
    // case starts without the registrations of the one before. Otherwise the TThing editor of the
    // second case would still answer the third, which expects TClassProperty.
    const int group = (EndRegistrationGroup(), UnregisterGroup(FGroup), BeginRegistrationGroup());
    FGroup = group;
    // Registers in the order listed, which matters for the case of two equal registrations.
    for (const TReg& r : c.Regs) RegisterPropertyEditor(r.Type, r.Component, r.Name, r.Editor);
    EXPECT_EQ(GetEditorClass(PropOf(c.Declarer, c.Prop), c.Component), c.Expected) << c.Why;
  }
}

// The test adds no registrations, so these are the platform's own answers. Some are narrower than
// the kind: Title and the font's Name are both texts, yet Name gets TFontNameProperty, and Pointer
// is published as an integer but gets TCursorProperty because of its identifier type.
TEST_F(RegistryTest, StandardEditorOfEachKind) {
  const struct {
    TClass Declarer;
    const char* Prop;
    TClass Component;
    TClass Expected;
  } cases[] = {
      {TSample::StaticClass(), "Count", TSample::StaticClass(), TIntegerProperty::StaticClass()},
      {TSample::StaticClass(), "Title", TSample::StaticClass(), TStringProperty::StaticClass()},
      {TSample::StaticClass(), "Shade", TSample::StaticClass(), TEnumProperty::StaticClass()},
      {TSample::StaticClass(), "Flag", TSample::StaticClass(), TBoolProperty::StaticClass()},
      {TSample::StaticClass(), "Marks", TSample::StaticClass(), TSetProperty::StaticClass()},
      {TSample::StaticClass(), "Tint", TSample::StaticClass(), TColorProperty::StaticClass()},
      {TSample::StaticClass(), "Pointer", TSample::StaticClass(), TCursorProperty::StaticClass()},
      {TSample::StaticClass(), "Buddy", TSample::StaticClass(), TComponentProperty::StaticClass()},
      {TSample::StaticClass(), "Font", TSample::StaticClass(), TFontProperty::StaticClass()},
      {TSample::StaticClass(), "Thing", TSample::StaticClass(), TClassProperty::StaticClass()},
      {TSample::StaticClass(), "OnPing", TSample::StaticClass(), TMethodProperty::StaticClass()},
      {TFont::StaticClass(), "Name", TFont::StaticClass(), TFontNameProperty::StaticClass()},
      {TFont::StaticClass(), "Color", TFont::StaticClass(), TColorProperty::StaticClass()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetEditorClass(PropOf(c.Declarer, c.Prop), c.Component), c.Expected)
        << c.Declarer->Name << "." << c.Prop;
}

TEST_F(RegistryTest, RefusesWhatIsNoEditor) {
  // TThing is a real registered class, but it does not descend from a property editor, so it is
  // refused just as a null editor is.
  EXPECT_THROW(RegisterPropertyEditor(Thing(), nullptr, "", TThing::StaticClass()),
               EInvalidOperation);
  EXPECT_THROW(RegisterPropertyEditor(Thing(), nullptr, "", nullptr), EInvalidOperation);
  EXPECT_THROW(RegisterPropertyEditor(TPropertyType::ClassType(nullptr), nullptr, "", A()),
               EInvalidOperation);
  // The refused calls must leave nothing behind: the lookup still falls back to the standard
  // editor.
  EXPECT_EQ(GetEditorClass(PropOf(TSample::StaticClass(), "Thing"), TSample::StaticClass()),
            TClassProperty::StaticClass());
}

TEST_F(RegistryTest, PalettePagesKeepTheirOrder) {
  // Pages may exist before the test, so the positions and counts below are relative to this
  // number.
  const size_t before = PalettePages().size();
  RegisterComponents("Alpha", {TSample::StaticClass(), TOther::StaticClass()});
  RegisterComponents("Beta", {TRootForm::StaticClass()});
  // The page name matches Alpha without regard to case, so no third page appears. TSample is
  // already on that page and is not added twice; only TOtherChild is new, which makes three
  // entries.
  RegisterComponents("alpha", {TOtherChild::StaticClass(), TSample::StaticClass()});
  const std::vector<TPalettePage> pages = PalettePages();
  ASSERT_EQ(pages.size(), before + 2);
  EXPECT_EQ(pages[before].Name, "Alpha");
  ASSERT_EQ(pages[before].Entries.size(), 3u);
  EXPECT_EQ(pages[before].Entries[0].Class, TSample::StaticClass());
  EXPECT_EQ(pages[before].Entries[1].Class, TOther::StaticClass());
  EXPECT_EQ(pages[before].Entries[2].Class, TOtherChild::StaticClass());
  EXPECT_EQ(pages[before + 1].Name, "Beta");
  // Form files may name what the palette offers.
  EXPECT_EQ(GetClass("TOtherChild"), TOtherChild::StaticClass());
  ASSERT_TRUE(FindPalettePage("BETA"));

  // The group goes with everything it brought.
  EndRegistrationGroup();
  // Ending the group keeps its registrations; it is this call that removes them, both the pages
  // and the class names that GetClass finds.
  UnregisterGroup(FGroup);
  FGroup = BeginRegistrationGroup();
  EXPECT_EQ(PalettePages().size(), before);
  EXPECT_FALSE(FindPalettePage("Alpha"));
  EXPECT_EQ(GetClass("TOtherChild"), nullptr);
}

TEST_F(RegistryTest, BadRegistrationsChangeNothing) {
  const size_t before = PalettePages().size();
  EXPECT_THROW(RegisterComponents("", {TSample::StaticClass()}), EInvalidOperation);
  EXPECT_THROW(RegisterComponents("Alpha", {TSample::StaticClass(), nullptr}), EInvalidOperation);
  // A second class record with the name TSample but another address. Form files find classes by
  // name, so one name cannot stand for two records.
  static const TClassInfo impostor{"TSample", TComponent::StaticClass(), nullptr};
  RegisterComponents("Alpha", {TSample::StaticClass()});
  // The clash over the name raises EFilerError, unlike the malformed calls above, and page Gamma
  // must not be left behind empty.
  EXPECT_THROW(RegisterComponents("Gamma", {&impostor}), EFilerError);
  EXPECT_EQ(PalettePages().size(), before + 1);
  EXPECT_FALSE(FindPalettePage("Gamma"));
  // The name still leads to the class that was registered first.
  EXPECT_EQ(GetClass("TSample"), TSample::StaticClass());
}

TEST_F(RegistryTest, OnlyOneGroupAtATime) {
  // SetUp has already opened a group. That one stays open after the refusal, and TearDown ends it
  // as usual.
  EXPECT_THROW(BeginRegistrationGroup(), EInvalidOperation);
}

TEST_F(RegistryTest, ChangesAreToldOncePerGroupAndAtOnceOutsideOne) {
  int told = 0;
  // The handler captures a local by reference, so it has to be removed before the test returns.
  const int handle = AddRegistrationChangedHandler([&] { ++told; });
  RegisterComponents("Alpha", {TSample::StaticClass()});
  RegisterComponents("Alpha", {TOther::StaticClass()});
  EXPECT_EQ(told, 0) << "inside a group nothing is told before it ends";
  EndRegistrationGroup();
  // Two registrations in one group add up to a single notice when the group ends.
  EXPECT_EQ(told, 1);
  // Outside a group, each call that changes something tells; one that changes nothing
  // does not.
  RegisterComponents("Alpha", {TSample::StaticClass()});
  EXPECT_EQ(told, 1);
  const int group = BeginRegistrationGroup();
  EndRegistrationGroup();
  EXPECT_EQ(told, 1) << "an empty group changed nothing";
  UnregisterGroup(group);
  EXPECT_EQ(told, 1);
  UnregisterGroup(FGroup);
  // The first group had ended, but its components stayed until now; taking them away is a change,
  // so it is told at once.
  EXPECT_EQ(told, 2);
  EXPECT_FALSE(FindPalettePage("Alpha"));
  // A handler that removes itself while told is not told again.
  int second = 0;
  // Captured by reference, because the handle is known only after AddRegistrationChangedHandler
  // has returned.
  int self = 0;
  self = AddRegistrationChangedHandler([&] {
    ++second;
    RemoveRegistrationChangedHandler(self);
  });
  FGroup = BeginRegistrationGroup();
  RegisterComponents("Alpha", {TSample::StaticClass()});
  EndRegistrationGroup();
  UnregisterGroup(FGroup);
  // Ending the group and unregistering it each tell the handlers. This one left during the first
  // notice, so it counts one.
  EXPECT_EQ(second, 1);
  // The lasting handler hears both notices: 2 + 1 + 1 = 4.
  EXPECT_EQ(told, 4);
  RemoveRegistrationChangedHandler(handle);
  // Opens an empty group for TearDown to end and unregister.
  FGroup = BeginRegistrationGroup();
}
