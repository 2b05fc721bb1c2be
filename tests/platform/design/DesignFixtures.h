/*
 * Supplies the classes that the design tests edit, look up and register. TSample publishes its
 * properties through getter and setter pairs, so a property editor's write ends in a setter that
 * raises Writes, while TCountingDesigner records each Modified call. TThing, TSubThing, TOther and
 * TOtherChild form two short inheritance chains, which let the lookup tests measure how near a
 * registration is to a property's class or to a component's class. TRootForm stands as the root
 * whose published methods an event can name. The PLATFORM_..._IMPL blocks at the end fill the
 * property tables that the tests search by name.
 */
#pragma once
// A component with one published property of each kind, whose writers count their calls
// (an editor must write through them), and a designer that counts what it is told.

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Controls.h"
#include "platform/design/PropEdit.h"
#include "platform/design/StdEditors.h"
#include "platform/graphics/Font.h"

#include <memory>
#include <string>

namespace DesignFixtures {

using namespace Platform;

enum class TShade { shPlain, shWarm, shCool, shDeep };
using enum TShade;
PLATFORM_ENUM_NAMES(TShade, "shPlain", "shWarm", "shCool", "shDeep");

enum class TMark { mkBold, mkItalic, mkUnder };
using enum TMark;
PLATFORM_ENUM_NAMES(TMark, "mkBold", "mkItalic", "mkUnder");
using TMarks = TSet<TMark>;

// A persistent thing and a descendant, for class-typed properties.
class TThing : public TPersistent {
  PLATFORM_PUBLISHED_CLASS(TThing)
public:
  int32_t Size = 0;
  // Copies Size from a TThing or any descendant; another source, or none, is left to TPersistent.
  // TSubThing adds no state, so this inherited version serves it too.
  void Assign(TPersistent* Source) override {
    if (auto* t = As<TThing>(Source)) {
      Size = t->Size;
      return;
    }
    TPersistent::Assign(Source);
  }
};
class TSubThing : public TThing {
  PLATFORM_PUBLISHED_CLASS(TSubThing)
};

class TSample : public TComponent {
  PLATFORM_PUBLISHED_CLASS(TSample)
public:
  using TComponent::TComponent;

  int Writes = 0; // every writer counts here
  int32_t Count() const { return FCount; }
  // Stores whatever it is given. The limits belong to the published property, so a direct call
  // such as SetCount(5000) is not checked here. Direct calls raise Writes as well, so tests
  // compare against a count taken beforehand.
  void SetCount(int32_t V) { ++Writes, FCount = V; }
  uint8_t Level() const { return FLevel; }
  void SetLevel(uint8_t V) { ++Writes, FLevel = V; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& V) { ++Writes, FTitle = V; }
  TShade Shade() const { return FShade; }
  void SetShade(TShade V) { ++Writes, FShade = V; }
  bool Flag() const { return FFlag; }
  void SetFlag(bool V) { ++Writes, FFlag = V; }
  TMarks Marks() const { return FMarks; }
  void SetMarks(TMarks V) { ++Writes, FMarks = V; }
  TColor Tint() const { return FTint; }
  void SetTint(TColor V) { ++Writes, FTint = V; }
  TCursor Pointer() const { return FPointer; }
  void SetPointer(TCursor V) { ++Writes, FPointer = V; }
  TSample* Buddy() const { return FBuddy; }
  void SetBuddy(TSample* V) { ++Writes, FBuddy = V; }
  TFont* Font() const { return FFont.get(); }
  // Assigns into the owned font instead of keeping the pointer, so Font() returns the same object
  // for the life of the sample and V stays with the caller. SetThing works the same way.
  void SetFont(TFont* V) { ++Writes, FFont->Assign(V); }
  TSubThing* Thing() const { return FThing.get(); }
  void SetThing(TSubThing* V) { ++Writes, FThing->Assign(V); }
  // A public field without a setter, so binding a handler does not raise Writes.
  TNotifyEvent OnPing;

private:
  int32_t FCount = 0;
  uint8_t FLevel = 0;
  std::string FTitle;
  TShade FShade = shPlain;
  bool FFlag = false;
  TMarks FMarks;
  TColor FTint = clBlack;
  TCursor FPointer = crDefault;
  // Not owned: it refers to another sample, or to this one, and may be null.
  TSample* FBuddy = nullptr;
  std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
  std::unique_ptr<TSubThing> FThing = std::make_unique<TSubThing>();
};

// Another class with a Thing, and a descendant, for component-class narrowing.
class TOther : public TComponent {
  PLATFORM_PUBLISHED_CLASS(TOther)
public:
  using TComponent::TComponent;
  // There is no matching setter, which makes the published Thing of TOther a property without a
  // writer.
  TThing* Thing() const { return FThing.get(); }

private:
  std::unique_ptr<TThing> FThing = std::make_unique<TThing>();
};
class TOtherChild : public TOther {
  // Declared without a published table of its own; the tests reach Thing through the table of
  // TOther.
  PLATFORM_CLASS(TOtherChild)
public:
  using TOther::TOther;
};

// The designed form: a root with methods events can be bound to.
class TRootForm : public TComponent {
  PLATFORM_PUBLISHED_CLASS(TRootForm)
public:
  using TComponent::TComponent;
  void Pinged(TObject*) {}
  void Clicked(TObject*) {}
};

class TCountingDesigner : public IDesigner {
public:
  explicit TCountingDesigner(TComponent* Root) : FRoot(Root) {}
  int Modifications = 0;
  void Modified() override { ++Modifications; }
  TComponent* GetRoot() override { return FRoot; }
  bool IsDesignMsg(TControl*, TMessage&) override { return false; }

private:
  // Not owned; the root has to outlive the designer.
  TComponent* FRoot;
};

// A property editor class of its own, for the lookup rules.
#define DESIGN_FIXTURE_EDITOR(Name)                                                               \
  class Name : public TClassProperty {                                                             \
    PLATFORM_CLASS(Name)                                                                           \
  };
// The three classes override nothing and differ only in identity, which is all a lookup test
// compares.
DESIGN_FIXTURE_EDITOR(TEditorA)
DESIGN_FIXTURE_EDITOR(TEditorB)
DESIGN_FIXTURE_EDITOR(TEditorC)
#undef DESIGN_FIXTURE_EDITOR

// Each test program is one source file that includes this once. The controls' module
// registers the cursor names.
[[maybe_unused]] const bool ControlsLinked = (TControl::StaticClass(), true);

PLATFORM_PUBLISHED_CLASS_IMPL(TThing, TPersistent, &NewObjectOf<TThing>) {
  P.Integer("Size", &TThing::Size);
}
PLATFORM_PUBLISHED_CLASS_IMPL(TSubThing, TThing, &NewObjectOf<TSubThing>) {}
PLATFORM_PUBLISHED_CLASS_IMPL(TSample, TComponent, &NewComponentOf<TSample>) {
  // The range is inclusive at both ends: an editor takes -5 and 1000 and refuses -6 and 1001.
  P.Integer("Count", &TSample::Count, &TSample::SetCount).Range(-5, 1000).Default(0);
  // No range is given, so the limits are those of uint8_t: 255 is taken and 256 refused.
  P.Integer("Level", &TSample::Level, &TSample::SetLevel).Default(uint8_t{0});
  P.String("Title", &TSample::Title, &TSample::SetTitle);
  P.Enum("Shade", &TSample::Shade, &TSample::SetShade).Default(shPlain);
  P.Boolean("Flag", &TSample::Flag, &TSample::SetFlag).Default(false);
  P.Set("Marks", &TSample::Marks, &TSample::SetMarks);
  P.Color("Tint", &TSample::Tint, &TSample::SetTint).Default(clBlack);
  // Stored as an integer, but the TCursor identifiers let an editor show -3 as crCross and fall
  // back to digits for a value without a name, such as 5.
  P.Integer("Pointer", &TSample::Pointer, &TSample::SetPointer).Default(crDefault).Idents("TCursor");
  P.Component("Buddy", &TSample::Buddy, &TSample::SetBuddy);
  P.Object("Font", &TSample::Font, &TSample::SetFont);
  P.Object("Thing", &TSample::Thing, &TSample::SetThing);
  P.Event("OnPing", &TSample::OnPing);
}
PLATFORM_PUBLISHED_CLASS_IMPL(TOther, TComponent, &NewComponentOf<TOther>) {
  P.Object("Thing", &TOther::Thing);
}
PLATFORM_CLASS_IMPL(TOtherChild, TOther, &NewComponentOf<TOtherChild>)
PLATFORM_PUBLISHED_CLASS_IMPL(TRootForm, TComponent, &NewComponentOf<TRootForm>) {
  // The order of these two lines is the order in which the OnPing editor lists the methods.
  P.Method("Pinged", &TRootForm::Pinged);
  P.Method("Clicked", &TRootForm::Clicked);
}
PLATFORM_CLASS_IMPL(TEditorA, TClassProperty, &NewObjectOf<TEditorA>)
PLATFORM_CLASS_IMPL(TEditorB, TClassProperty, &NewObjectOf<TEditorB>)
PLATFORM_CLASS_IMPL(TEditorC, TClassProperty, &NewObjectOf<TEditorC>)

} // namespace DesignFixtures
