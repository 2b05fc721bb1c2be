// Each standard editor: the text it shows, the text it takes (through the property's
// writer), what it refuses, its list and its attributes.
#include "DesignFixtures.h"

#include "platform/dialogs/Dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Platform;
using namespace DesignFixtures;

namespace {

// Sets up a small form for the editors to work on: a root, two samples of one class, a component
// of another class, and a designer that counts modifications. Root is declared first because the
// components and the designer take its address while they are constructed. The components are
// created with Root as their owner and are not deleted here.
class StdEditorsTest : public ::testing::Test {
protected:
  StdEditorsTest() {
    // The names matter: the Buddy editor shows, lists and looks up components by them.
    Root.SetName("Form1");
    A->SetName("Sample1");
    B->SetName("Sample2");
    Other->SetName("Other1");
  }
  // Builds an editor for one property over a selection, which is sample A alone when none is
  // given. The property is looked up in the table of the first object.
  std::unique_ptr<TPropertyEditor> Editor(const char* Prop, std::vector<TPersistent*> On = {}) {
    if (On.empty()) On = {A};
    const TPropInfo* p = GetPropTable(*On.front()).FindProp(Prop);
    EXPECT_TRUE(p) << Prop;
    return CreatePropertyEditor(&Designer, On, *p);
  }
  static std::vector<std::string> Values(TPropertyEditor& E) {
    std::vector<std::string> v;
    E.GetValues([&](const std::string& S) { v.push_back(S); });
    return v;
  }

  TRootForm Root{nullptr};
  TSample* A = new TSample(&Root);
  TSample* B = new TSample(&Root);
  TOther* Other = new TOther(&Root);
  TCountingDesigner Designer{&Root};
};

} // namespace

TEST_F(StdEditorsTest, TextsGoThroughTheWriters) {
  // The cases run in order on the same sample. "$3E8" is 3*256 + 14*16 + 8 = 1000, exactly the
  // upper limit of Count. Colours keep red in the lowest byte, so $00FF0000 is blue, and 65280,
  // which is $FF00, is pure green. A value that has a name is shown by it, however it was typed;
  // one without a name keeps its number.
  const struct {
    const char* Prop;
    const char* Typed;
    const char* Shown; // what GetValue gives afterwards
  } cases[] = {
      {"Count", "42", "42"},
      {"Count", " -5 ", "-5"},
      {"Count", "$3E8", "1000"},
      {"Level", "255", "255"},
      {"Title", "It's a title", "It's a title"},
      {"Title", "", ""},
      {"Shade", "shCool", "shCool"},
      {"Shade", "SHDEEP", "shDeep"},
      {"Flag", "True", "True"},
      {"Flag", "false", "False"},
      {"Tint", "clRed", "clRed"},
      {"Tint", "$00FF0000", "clBlue"},
      {"Tint", "$00123456", "$00123456"},
      {"Tint", "$FF00000F", "clBtnFace"},
      {"Tint", "65280", "clLime"},
      {"Pointer", "crHandPoint", "crHandPoint"},
      {"Pointer", "-3", "crCross"},
      {"Pointer", "5", "5"},
      {"Buddy", "Sample2", "Sample2"},
      {"Buddy", "Sample1", "Sample1"},
      {"Buddy", "", ""},
  };
  for (const auto& c : cases) {
    auto e = Editor(c.Prop);
    // Taken afresh for each case because both counters run on through the whole table.
    const int writes = A->Writes, modified = Designer.Modifications;
    e->SetValue(c.Typed);
    EXPECT_EQ(e->GetValue(), c.Shown) << c.Prop << " = '" << c.Typed << "'";
    EXPECT_EQ(A->Writes, writes + 1) << c.Prop << ": written through its writer, once";
    EXPECT_EQ(Designer.Modifications, modified + 1) << c.Prop;
  }
  // The last text typed for each property must have reached the sample itself, not just the
  // editor's display.
  EXPECT_EQ(A->Count(), 1000);
  EXPECT_EQ(A->Tint(), 65280);
  EXPECT_EQ(A->Pointer(), 5);
}

TEST_F(StdEditorsTest, RefusedTextsChangeNothing) {
  // Count and Buddy start away from their defaults, so a refused text that reset them would be
  // noticed.
  A->SetCount(7);
  A->SetBuddy(B);
  // A number outside the limits gets the range message, while one too long for any integer is
  // reported as no integer at all. Other1 does exist on the form and is refused only for its
  // class.
  const struct {
    const char* Prop;
    const char* Typed;
    const char* Message;
  } cases[] = {
      {"Count", "abc", "'abc' is not a valid integer value"},
      {"Count", "", "'' is not a valid integer value"},
      {"Count", "1001", "Value must be between -5 and 1000"},
      {"Count", "-6", "Value must be between -5 and 1000"},
      {"Count", "99999999999999999999", "'99999999999999999999' is not a valid integer value"},
      {"Level", "256", "Value must be between 0 and 255"},
      {"Shade", "shHot", "'shHot' is not a valid value"},
      {"Flag", "yes", "'yes' is not a valid value"},
      {"Tint", "clReddish", "'clReddish' is not a valid value"},
      {"Pointer", "crPointy", "'crPointy' is not a valid integer value"},
      {"Buddy", "Nobody", "'Nobody' is not a valid value"},
      {"Buddy", "Other1", "'Other1' is not a valid value"}, // a TOther is no TSample
      {"Marks", "[mkBold]", "Property Marks cannot be typed"},
      {"Font", "Arial", "Property Font cannot be typed"},
      {"OnPing", "Nothing", "The form has no method Nothing of the type of OnPing"},
  };
  for (const auto& c : cases) {
    auto e = Editor(c.Prop);
    const std::string before = e->GetValue();
    const int writes = A->Writes, modified = Designer.Modifications;
    // A try block instead of EXPECT_THROW, because the message is compared as well as the type.
    try {
      e->SetValue(c.Typed);
      ADD_FAILURE() << c.Prop << " took '" << c.Typed << "'";
    } catch (const EPropertyError& x) {
      EXPECT_EQ(x.Message(), c.Message) << c.Prop;
    }
    // The value, the writer count and the designer count are checked separately: a write followed
    // by a restore would leave the value right but not the counts.
    EXPECT_EQ(e->GetValue(), before) << c.Prop;
    EXPECT_EQ(A->Writes, writes) << c.Prop;
    EXPECT_EQ(Designer.Modifications, modified) << c.Prop;
  }
}

TEST_F(StdEditorsTest, AttributesAndValueLists) {
  const auto attrs = [&](const char* P) { return Editor(P)->GetAttributes(); };
  EXPECT_EQ(attrs("Count"), TPropertyAttributes({paMultiSelect, paRevertable}));
  EXPECT_EQ(attrs("Title"), TPropertyAttributes({paMultiSelect, paRevertable}));
  EXPECT_EQ(attrs("Shade"),
            TPropertyAttributes({paMultiSelect, paValueList, paSortList, paRevertable}));
  EXPECT_EQ(attrs("Flag"), TPropertyAttributes({paMultiSelect, paValueList, paRevertable}));
  EXPECT_EQ(attrs("Marks"),
            TPropertyAttributes({paMultiSelect, paSubProperties, paReadOnly, paRevertable}));
  EXPECT_EQ(attrs("Thing"), TPropertyAttributes({paMultiSelect, paSubProperties, paReadOnly}));
  EXPECT_EQ(attrs("Font"), TPropertyAttributes({paMultiSelect, paSubProperties, paReadOnly}));
  EXPECT_EQ(attrs("Tint"),
            TPropertyAttributes({paMultiSelect, paDialog, paValueList, paRevertable}));
  EXPECT_TRUE(attrs("Buddy").Contains(paValueList));

  // The values come in declared order although Shade has paSortList, so the attribute is a hint to
  // whoever shows the list and GetValues does not sort.
  EXPECT_EQ(Values(*Editor("Shade")),
            (std::vector<std::string>{"shPlain", "shWarm", "shCool", "shDeep"}));
  EXPECT_EQ(Values(*Editor("Flag")), (std::vector<std::string>{"False", "True"}));
  // The list holds the components that fit the property's type: Other1 is left out, and the edited
  // sample itself is offered.
  EXPECT_EQ(Values(*Editor("Buddy")), (std::vector<std::string>{"Sample1", "Sample2"}));
  const auto colours = Values(*Editor("Tint"));
  EXPECT_EQ(colours.front(), "clBlack");
  EXPECT_NE(std::find(colours.begin(), colours.end(), "clBtnFace"), colours.end());
  EXPECT_EQ(colours.back(), "clDefault");
  const auto cursors = Values(*Editor("Pointer"));
  ASSERT_EQ(cursors.size(), 22u);
  EXPECT_EQ(cursors.front(), "crDefault");
  EXPECT_EQ(cursors.back(), "crSizeAll");
  // Published order, not alphabetical order.
  EXPECT_EQ(Values(*Editor("OnPing")), (std::vector<std::string>{"Pinged", "Clicked"}));
}

TEST_F(StdEditorsTest, EditStepsThroughTheValueList) {
  auto e = Editor("Shade");
  // The value moves from shPlain to the next in the list, shWarm.
  e->Edit();
  EXPECT_EQ(A->Shade(), shWarm);
  A->SetShade(shDeep);
  // The sample was changed behind the editor's back, so Edit has to read the current value. From
  // shDeep, the last in the list, it wraps round to shPlain.
  e->Edit();
  EXPECT_EQ(A->Shade(), shPlain);
  auto count = Editor("Count");
  count->Edit(); // nothing to step through
  EXPECT_EQ(A->Count(), 0);
}

TEST_F(StdEditorsTest, TheColourDialogPicksAColour) {
  // The record of executed dialogs is shared between tests, and the count of two below holds only
  // if it starts empty.
  ClearExecutedDialogs();
  auto e = Editor("Tint");
  // The answer is queued before Edit, which runs the dialog and takes it from the queue.
  QueueDialogAnswer(TDialogAnswer::Colour(clRed));
  e->Edit();
  EXPECT_EQ(e->GetValue(), "clRed");
  EXPECT_EQ(A->Writes, 1);
  EXPECT_EQ(Designer.Modifications, 1);
  QueueDialogAnswer(TDialogAnswer::Cancel());
  e->Edit();
  EXPECT_EQ(e->GetValue(), "clRed");
  EXPECT_EQ(A->Writes, 1) << "a cancelled dialog writes nothing";
  // The cancelled dialog is recorded as well.
  ASSERT_EQ(ExecutedDialogs().size(), 2u);
  EXPECT_EQ(ExecutedDialogs()[0].ClassName, "TColorDialog");
}

TEST_F(StdEditorsTest, SetElementsAreSubProperties) {
  A->SetMarks({mkItalic});
  auto e = Editor("Marks");
  EXPECT_EQ(e->GetValue(), "[mkItalic]");
  std::vector<std::unique_ptr<TPropertyEditor>> elements;
  // Each element of the set becomes an editor of its own that shows True or False. The callback
  // receives ownership, so the editors live as long as the vector.
  e->GetProperties([&](std::unique_ptr<TPropertyEditor> S) { elements.push_back(std::move(S)); });
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[0]->GetName(), "mkBold");
  EXPECT_EQ(elements[0]->GetValue(), "False");
  EXPECT_EQ(elements[1]->GetValue(), "True");
  // Each element must start from the set as it is now. From [mkItalic], the first write gives bold
  // and italic, the second leaves bold, and Edit turns mkUnder from False to True. Working from
  // the set as it was at creation would lose the earlier steps.
  elements[0]->SetValue("True");
  elements[1]->SetValue("False");
  elements[2]->Edit();
  EXPECT_EQ(A->Marks(), TMarks({mkBold, mkUnder}));
  EXPECT_EQ(e->GetValue(), "[mkBold,mkUnder]");
  EXPECT_THROW(elements[0]->SetValue("maybe"), EPropertyError);
}

TEST_F(StdEditorsTest, SubObjectsShowTheirOwnProperties) {
  auto font = Editor("Font");
  EXPECT_EQ(font->GetValue(), "(TFont)");
  std::vector<std::unique_ptr<TPropertyEditor>> subs;
  font->GetProperties([&](std::unique_ptr<TPropertyEditor> S) { subs.push_back(std::move(S)); });
  // Returns a reference to an editor that subs owns, so it is valid only while that vector is.
  auto find = [&](const char* N) -> TPropertyEditor& {
    auto it = std::find_if(subs.begin(), subs.end(), [&](auto& s) { return s->GetName() == N; });
    EXPECT_NE(it, subs.end()) << N;
    return **it;
  };
  TPropertyEditor& height = find("Height");
  EXPECT_EQ(height.ClassType(), TIntegerProperty::StaticClass());
  height.SetValue("-20");
  EXPECT_EQ(A->Font()->Height(), -20);
  TPropertyEditor& name = find("Name");
  EXPECT_EQ(name.ClassType(), TFontNameProperty::StaticClass());
  const auto families = Values(name);
  EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
  name.SetValue("DejaVu Serif");
  EXPECT_EQ(A->Font()->Name(), "DejaVu Serif");
  find("Color").SetValue("clRed");
  EXPECT_EQ(A->Font()->Color(), clRed);
  // Three sub-properties were written, so at least three modifications were reported; the test
  // leaves room for more.
  EXPECT_GT(Designer.Modifications, 2);
}

TEST_F(StdEditorsTest, WholeObjectsGoThroughTheWriter) {
  auto thing = Editor("Thing");
  TSubThing source;
  source.Size = 9;
  // SetThing copies from the source, so a local object will do here and the sample keeps its own
  // TSubThing.
  thing->SetObjectValue(&source);
  EXPECT_EQ(A->Thing()->Size, 9);
  EXPECT_EQ(A->Writes, 1);
  EXPECT_EQ(thing->GetObjectValue(), A->Thing());
  // For a class-typed property, the ordinal value is the address of the object.
  EXPECT_EQ(thing->GetOrdValue(), static_cast<int64_t>(reinterpret_cast<intptr_t>(A->Thing())));
  // A sub-object published without a writer takes no whole value.
  auto bare = Editor("Thing", {Other});
  EXPECT_THROW(bare->SetObjectValue(&source), EPropertyError);
  EXPECT_EQ(Other->Thing()->Size, 0);
}

TEST_F(StdEditorsTest, EventsBindToTheFormsMethods) {
  auto e = Editor("OnPing");
  EXPECT_EQ(e->GetValue(), "");
  // The text is looked up among the methods published by the designer's root, TRootForm, and
  // GetValue turns the binding back into the name.
  e->SetValue("Pinged");
  EXPECT_EQ(e->GetValue(), "Pinged");
  EXPECT_TRUE(static_cast<bool>(A->OnPing));
  // An empty text unbinds the event and is not taken for the name of a method.
  e->SetValue("");
  EXPECT_FALSE(static_cast<bool>(A->OnPing));
}

TEST_F(StdEditorsTest, ASelectionIsReadFirstAndWrittenWhole) {
  A->SetCount(3);
  B->SetCount(4);
  auto e = Editor("Count", {A, B});
  EXPECT_EQ(e->GetValue(), "3");
  // The text shown is that of the first object, so AllEqual is the only sign that the others
  // differ.
  EXPECT_FALSE(e->AllEqual());
  e->SetValue("5");
  EXPECT_EQ(A->Count(), 5);
  EXPECT_EQ(B->Count(), 5);
  EXPECT_TRUE(e->AllEqual());
  // Two objects were written, but the designer hears of one modification for the whole selection.
  EXPECT_EQ(Designer.Modifications, 1);

  // Only the properties both classes have, and only those that take a selection.
  std::vector<std::string> names;
  GetComponentProperties({A, Other}, &Designer,
                         [&](std::unique_ptr<TPropertyEditor> E) { names.push_back(E->GetName()); });
  // Thing is a TSubThing in one class and a TThing in the other, so the match does not need the
  // same declared class.
  EXPECT_EQ(names, (std::vector<std::string>{"Thing"}));
  names.clear();
  GetComponentProperties({A}, &Designer,
                         [&](std::unique_ptr<TPropertyEditor> E) { names.push_back(E->GetName()); });
  // TSample publishes twelve properties, OnPing among them, so 11 also shows that nothing
  // inherited is listed.
  EXPECT_EQ(names.size(), 11u) << "every property but the event";
}
