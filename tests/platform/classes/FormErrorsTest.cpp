// Bad form files: each is refused with the line and column of what is wrong, frees all
// the read created, and leaves a root it was read into as it was.
#include "PersistFixtures.h"

#include <gtest/gtest.h>

#include <memory>

using namespace PersistFixtures;

namespace {

// One bad text and the error it must give. Line and Column count from 1 and point at the start of
// what is wrong: in "  Width = 'x'" the value begins at column 11, so a bad value is reported
// there, while an unknown property is reported at column 3, where its name starts.
struct TBadForm {
  const char* What;
  // Owns its characters, because Nested returns a temporary string that a plain pointer would
  // outlive.
  std::string Text;
  int Line;
  int Column;
  const char* Reason;
  bool OnlyInPlace = false; // the error comes from what the root already holds
};

// Writes the openings first and then as many ends, one to a line, so the object at depth n stands
// on line n. With MaxFormDepth + 1 levels, the last object is the first one too deep, and the
// error is expected on its line at column 1. A depth of 0 gives an empty string.
std::string Nested(int Depth) {
  std::string s;
  for (int i = 0; i < Depth; ++i) s += "object TGadget\n";
  for (int i = 0; i < Depth; ++i) s += "end\n";
  return s;
}

// A component whose own code refuses what it is given, as a store that cannot have its
// memory does: its writer raises the platform's error, its binary reader the library's.
class TGreedy : public TComponent {
  PLATFORM_PUBLISHED_CLASS(TGreedy)
public:
  using TComponent::TComponent;
  [[nodiscard]] int32_t Cells() const { return FCells; }
  // Accepts values up to 1000 and throws before FCells is changed, so the 5000 in the table is
  // refused and the old value stays.
  void SetCells(int32_t V) {
    if (V > 1000) throw EOutOfMemory();
    FCells = V;
  }
  // The reader throws whatever the stream holds, so the bytes in the table do not matter. It
  // raises std::bad_alloc where SetCells raises EOutOfMemory, and both have to come out as the
  // same "Out of memory" with the place and the property added.
  void DefineProperties(TFiler* Filer) override {
    Filer->DefineBinaryProperty(
        "Hoard", [](TStream& S) { throw std::bad_alloc(); }, nullptr, false);
  }

private:
  int32_t FCells = 0;
};
PLATFORM_PUBLISHED_CLASS_IMPL(TGreedy, TComponent, &NewComponentOf<TGreedy>) {
  P.Integer("Cells", &TGreedy::Cells, &TGreedy::SetCells).Default(0);
}

// Each text is read into a TTestForm named "Before" that owns one component "Old".
const TBadForm BadForms[] = {
    {"unknown class", "object F: TTestForm\n  object X: TNope\n  end\nend\n", 2, 3,
     "Class TNope not found"},
    {"root of another class", "object F: TPanel\nend\n", 1, 1,
     "A form of class TPanel cannot be read into a TTestForm", true},
    {"unknown property", "object F: TTestForm\n  Widht = 3\nend\n", 2, 3,
     "Property Widht does not exist"},
    {"unknown nested property", "object F: TTestForm\n  Look.Depth = 3\nend\n", 2, 3,
     "Property Look.Depth does not exist"},
    {"value for a sub-object", "object F: TTestForm\n  Look = 3\nend\n", 2, 3,
     "Property Look is an object; give values to its own properties"},
    {"string for an integer", "object F: TTestForm\n  Width = 'x'\nend\n", 2, 11,
     "Integer expected for property Width"},
    {"integer for a Boolean", "object F: TTestForm\n  Enabled = 1\nend\n", 2, 13,
     "True or False expected for property Enabled"},
    {"name outside the subrange", "object F: TTestForm\n  Tint = tnInk\nend\n", 2, 10,
     "Invalid value tnInk for property Tint"},
    {"unknown set element", "object F: TTestForm\n  Marks = [mkBold, mkWide]\nend\n", 2, 11,
     "Invalid set element mkWide for property Marks"},
    {"out of the value type's range", "object F: TTestForm\n  Power = 256\nend\n", 2, 11,
     "Value 256 out of range for property Power (0..255)"},
    {"unknown colour name", "object F: TTestForm\n  Color = clPurple\nend\n", 2, 11,
     "Unknown identifier clPurple for property Color"},
    {"number too large", "object F: TTestForm\n  Big = 9223372036854775808\nend\n", 2, 9,
     "Integer value out of range"},
    // Checked by the component's own reader, while values are applied.
    {"binary for a text property",
     "object F: TTestForm\n  object Gadget1: TGadget\n    Note = {00}\n  end\nend\n", 3, 12,
     "String expected for property Note"},
    {"text for a binary property", "object F: TTestForm\n  Look.Blob = 'x'\nend\n", 2, 15,
     "Binary data expected for property Look.Blob"},
    {"property given twice", "object F: TTestForm\n  Width = 1\n  width = 2\nend\n", 3, 3,
     "Property width is given twice"},
    {"unresolved reference", "object F: TTestForm\n  Buddy = Nobody\nend\n", 2, 11,
     "Unresolved reference to Nobody in property Buddy"},
    {"reference of the wrong class", "object F: TTestForm\n  Buddy = Old\nend\n", 2, 11,
     "Property Buddy takes a TGadget; Old is a TComponent"},
    {"unknown method", "object F: TTestForm\n  OnClick = NoSuchClick\nend\n", 2, 13,
     "Method NoSuchClick not found in class TTestForm"},
    {"method of another type", "object F: TTestForm\n  OnClick = Resized\nend\n", 2, 13,
     "Method Resized does not fit event OnClick"},
    {"duplicate component name",
     "object F: TTestForm\n  object A: TGadget\n  end\n  object a: TGadget\n  end\nend\n", 4, 3,
     "A component named a already exists"},
    {"name taken by an existing component",
     "object F: TTestForm\n  object Old: TGadget\n  end\nend\n", 2, 3,
     "A component named Old already exists", true},
    {"field of another class", "object F: TTestForm\n  object Panel1: TGadget\n  end\nend\n", 2, 3,
     "Component Panel1 is a TGadget but field Panel1 of TTestForm holds a TPanel"},
    {"inherited component missing", "object F: TTestForm\n  inherited Gone: TGadget\n  end\nend\n",
     2, 3, "Inherited component Gone not found"},
    {"unterminated string", "object F: TTestForm\n  Caption = 'abc\nend\n", 2, 13,
     "Unterminated string"},
    {"unterminated binary block", "object F: TTestForm\n  Look.Blob = {0011\n", 2, 15,
     "Unterminated binary block"},
    {"odd number of hex digits", "object F: TTestForm\n  Look.Blob = {00 112}\nend\n", 2, 15,
     "Odd number of hexadecimal digits in binary block"},
    {"bad digit in a binary block", "object F: TTestForm\n  Look.Blob = {00 1G}\nend\n", 2, 20,
     "Invalid character 'G' in binary block"},
    {"number in a list of strings", "object F: TTestForm\n  Caption = ('a' 3)\nend\n", 2, 18,
     "String or ')' expected"},
    {"unterminated list", "object F: TTestForm\n  Caption = ('a'\nend\n", 3, 1,
     "String or ')' expected"},
    {"list for a text property", "object F: TTestForm\n  Caption = ('a')\nend\n", 2, 13,
     "String expected for property Caption"},
    {"missing '='", "object F: TTestForm\n  Width 3\nend\n", 2, 9, "'=' expected"},
    {"missing end", "object F: TTestForm\n  Width = 3\n", 3, 1,
     "Property name or 'end' expected but the text ends"},
    {"text after the end", "object F: TTestForm\nend\nend\n", 3, 1, "End of text expected"},
    {"not a form", "Width = 3\n", 1, 1, "'object' or 'inherited' expected"},
    {"floating-point value", "object F: TTestForm\n  Width = 1.5\nend\n", 2, 11,
     "Floating-point values are not supported"},
    {"nesting too deep", Nested(MaxFormDepth + 1), MaxFormDepth + 1, 1,
     "Objects nested more than 64 levels deep"},
    // Raised by the component's own code; the reader says where, and of what.
    {"writer out of memory",
     "object F: TTestForm\n  object G: TGreedy\n    Cells = 5000\n  end\nend\n", 3, 5,
     "Property Cells of G: Out of memory"},
    {"binary reader out of memory",
     "object F: TTestForm\n  object G: TGreedy\n    Hoard = {FF}\n  end\nend\n", 3, 5,
     "Property Hoard of G: Out of memory"},
    {"unnamed component out of memory",
     "object F: TTestForm\n  object TGreedy\n    Cells = 5000\n  end\nend\n", 3, 5,
     "Property Cells of a TGreedy: Out of memory"},
};

// Registration runs once, ahead of the first row. The reader finds classes by the names in the
// text, so without it the rows with TGreedy would fail as an unknown class instead of reaching its
// code.
class FormErrors : public ::testing::TestWithParam<TBadForm> {
protected:
  static void SetUpTestSuite() {
    RegisterFixtures();
    RegisterClass(TGreedy::StaticClass());
  }
};

} // namespace

// Each row is read twice: into a root that already has a name, a width and a component, to see
// that a failed read leaves these untouched, and then with no root at all.
TEST_P(FormErrors, AreRefusedWithTheirPlaceAndChangeNothing) {
  const TBadForm& bad = GetParam();
  TTestForm root(nullptr);
  root.SetName("Before");
  // A value to be lost: the row that gives Width twice sets it to 1 before the mistake, so a read
  // that left its values in place would show up as something other than 5.
  root.SetWidth(5);
  // Owned by root and freed with it. Some rows depend on its name and class: one refers to Old
  // where a TGadget is needed, another declares a second component called Old.
  auto* old = new TComponent(&root);
  old->SetName("Old");

  try {
    ReadComponentFromText(bad.Text, &root);
    // FAIL returns from the test and throws nothing, so it does not end up in the handler below.
    // An exception of an unrelated type passes the handler by and fails the test as well.
    FAIL() << "no error for " << bad.What;
  } catch (const EParserError& e) {
    EXPECT_EQ(e.Reason(), bad.Reason) << bad.What;
    EXPECT_EQ(e.Line(), bad.Line) << bad.What;
    EXPECT_EQ(e.Column(), bad.Column) << bad.What;
    EXPECT_EQ(e.Message(), "Line " + std::to_string(bad.Line) + ", column " +
                               std::to_string(bad.Column) + ": " + bad.Reason);
  }
  EXPECT_EQ(root.Name(), "Before");
  EXPECT_EQ(root.Width(), 5);
  // Has to stop the test on a mismatch, since the next line reads the component at index 0.
  ASSERT_EQ(root.ComponentCount(), 1);
  EXPECT_EQ(root.Components(0), old);
  // Some rows name a component Gadget1 or Panel1, which matches a field of the form. A field still
  // set after the failure would point to a component that the read has already freed.
  EXPECT_EQ(root.Gadget1, nullptr);
  EXPECT_EQ(root.Panel1, nullptr);
  // The states that mark a read in progress have to be taken back on the error path too, or the
  // root would go on behaving as if it were still being loaded.
  EXPECT_FALSE(root.InState(csLoading));
  EXPECT_FALSE(root.InState(csReading));

  // Read into a new root, the same text leaves nothing behind (the sanitizer build
  // checks for leaks).
  if (!bad.OnlyInPlace) {
    // EXPECT_THROW also accepts types derived from the one named, so this check is looser than the
    // one above: place and reason were compared there.
    EXPECT_THROW(ReadComponentFromText(bad.Text), EReadError);
  }
}

// Names each test after its What text, so a failure tells which row it was. GoogleTest allows only
// letters, digits and underscores in such names and wants them unique, so two descriptions must
// differ in more than punctuation: "missing '='" becomes "missing____".
INSTANTIATE_TEST_SUITE_P(Table, FormErrors, ::testing::ValuesIn(BadForms), [](const auto& Info) {
  std::string n;
  // The cast to unsigned char matters because std::isalnum is undefined for negative values other
  // than EOF.
  for (char c : std::string(Info.param.What))
    n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return n;
});
