/*
 * Turns property values into the text an inspector shows, and typed or picked text back into
 * values. StandardEditorClass picks an editor class from the property's kind; the editor then
 * reads through the getters of TPropertyEditor and writes through its setters or ForEachInstance.
 * Text that cannot be understood raises EPropertyError during parsing, before any instance is
 * written. Set and class properties expand instead: GetProperties makes further editors, for the
 * set's elements or for the properties of the sub-objects. Component references and events depend
 * on the designer to turn a name into a component or a method of the root.
 */
#include "platform/design/StdEditors.h"

#include "platform/dialogs/ColorDialog.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/text/FontMatch.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace Platform {

// TSetElementProperty is given no creator below because it needs an element index and a name;
// TSetProperty::GetProperties constructs it directly.
PLATFORM_CLASS_IMPL(TOrdinalProperty, TPropertyEditor, &NewObjectOf<TOrdinalProperty>)
PLATFORM_CLASS_IMPL(TIntegerProperty, TOrdinalProperty, &NewObjectOf<TIntegerProperty>)
PLATFORM_CLASS_IMPL(TStringProperty, TPropertyEditor, &NewObjectOf<TStringProperty>)
PLATFORM_CLASS_IMPL(TComponentNameProperty, TStringProperty, &NewObjectOf<TComponentNameProperty>)
PLATFORM_CLASS_IMPL(TEnumProperty, TOrdinalProperty, &NewObjectOf<TEnumProperty>)
PLATFORM_CLASS_IMPL(TBoolProperty, TEnumProperty, &NewObjectOf<TBoolProperty>)
PLATFORM_CLASS_IMPL(TSetProperty, TOrdinalProperty, &NewObjectOf<TSetProperty>)
PLATFORM_CLASS_IMPL(TSetElementProperty, TPropertyEditor, nullptr)
PLATFORM_CLASS_IMPL(TColorProperty, TIntegerProperty, &NewObjectOf<TColorProperty>)
PLATFORM_CLASS_IMPL(TCursorProperty, TIntegerProperty, &NewObjectOf<TCursorProperty>)
PLATFORM_CLASS_IMPL(TComponentProperty, TPropertyEditor, &NewObjectOf<TComponentProperty>)
PLATFORM_CLASS_IMPL(TClassProperty, TPropertyEditor, &NewObjectOf<TClassProperty>)
PLATFORM_CLASS_IMPL(TFontProperty, TClassProperty, &NewObjectOf<TFontProperty>)
PLATFORM_CLASS_IMPL(TFontNameProperty, TStringProperty, &NewObjectOf<TFontNameProperty>)
PLATFORM_CLASS_IMPL(TMethodProperty, TPropertyEditor, &NewObjectOf<TMethodProperty>)

namespace {

// Decimal, or hexadecimal after '$', either with a sign in front.
bool ParseInteger(const std::string& Text, int64_t& Value) {
  std::string_view s = Text;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  bool negative = false;
  // The sign comes before the '$', so "-$10" is -16 while "$-10" fails: from_chars takes no sign
  // for an unsigned number.
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s.front() == '$') {
    base = 16;
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  // Parsed without a sign so that the lowest int64_t can be read: its magnitude, 2 to the 63rd,
  // does not fit in int64_t.
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  // Both tests are needed: ec catches overflow and text with no leading digit, and the end pointer
  // catches trailing characters, as in "12x". Value is left untouched on failure.
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  if (magnitude > (negative ? uint64_t{1} << 63 : static_cast<uint64_t>(INT64_MAX))) return false;
  // Subtracting from 0 in unsigned arithmetic wraps instead of overflowing, so a magnitude of 2 to
  // the 63rd converts to INT64_MIN.
  Value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

// Being noreturn, it lets callers end a branch with it and leave a variable unset there, as
// TSetElementProperty::SetValue does.
[[noreturn]] void InvalidValue(const std::string& Text) {
  throw EPropertyError("'" + Text + "' is not a valid value");
}

int64_t IntegerOf(const std::string& Text) {
  int64_t v = 0;
  if (!ParseInteger(Text, v)) throw EPropertyError("'" + Text + "' is not a valid integer value");
  return v;
}

// Falls back to decimal when the type has no identifier table or the table has no name for V;
// ParseInteger can read that text back.
std::string IdentOrNumber(const TPropInfo& P, int64_t V) {
  if (const TIntegerIdents* ids = FindIntegerIdents(P.IdentType))
    if (auto s = ids->ToIdent(V)) return *s;
  return std::to_string(V);
}

} // namespace

bool TOrdinalProperty::AllEqual() {
  // Starting at 1 compares the others with the first, so a single instance is equal to itself
  // without a read.
  for (int i = 1; i < PropCount(); ++i)
    if (GetOrdValueAt(i) != GetOrdValue()) return false;
  return true;
}

std::string TIntegerProperty::GetValue() {
  return std::to_string(GetOrdValue());
}

void TIntegerProperty::SetValue(const std::string& Value) {
  SetOrdValue(IntegerOf(Value));
}

TPropertyAttributes TStringProperty::GetAttributes() {
  return {paMultiSelect, paRevertable};
}

bool TStringProperty::AllEqual() {
  for (int i = 1; i < PropCount(); ++i)
    if (GetStrValueAt(i) != GetStrValue()) return false;
  return true;
}

std::string TStringProperty::GetValue() {
  return GetStrValue();
}

void TStringProperty::SetValue(const std::string& Value) {
  SetStrValue(Value);
}

const TPropInfo& TComponentNameProperty::NameProp() {
  // Static because InitializeUnpublished keeps the address of this entry in the editor. Declarer
  // is what makes that call refuse instances that are not components, which the casts below depend
  // on.
  static const TPropInfo prop = [] {
    TPropInfo p;
    p.Name = "Name";
    p.Kind = tkString;
    p.Declarer = TComponent::StaticClass();
    p.GetStr = [](TObject& O) { return static_cast<TComponent&>(O).Name(); };
    p.SetStr = [](TObject& O, const std::string& V) { static_cast<TComponent&>(O).SetName(V); };
    return p;
  }();
  return prop;
}

TPropertyAttributes TComponentNameProperty::GetAttributes() {
  // One name per component: never a row for several at once.
  return {paRevertable};
}

void TComponentNameProperty::SetValue(const std::string& Value) {
  auto* c = static_cast<TComponent*>(GetComponent(0));
  // With a designer the rename is handed over whole: the text is not checked here, and neither
  // SetStrValue nor Modified is called from this method.
  if (Designer()) {
    Designer()->RenameComponent(c, Value);
    return;
  }
  if (!IsValidIdent(Value)) throw EPropertyError("'" + Value + "' is not a valid component name");
  try {
    c->SetName(Value);
  } catch (const EComponentError& E) {
    // The refusal is passed on as EPropertyError, the exception SetValue's callers expect for text
    // a property cannot take.
    throw EPropertyError(E.Message());
  }
}

std::unique_ptr<TPropertyEditor> CreateNameEditor(IDesigner* Designer, TComponent* Component) {
  auto e = std::make_unique<TComponentNameProperty>();
  // A null Component is refused by InitializeUnpublished with EInvalidOperation.
  e->InitializeUnpublished(Designer, {Component}, TComponentNameProperty::NameProp());
  return e;
}

TPropertyAttributes TEnumProperty::GetAttributes() {
  return {paMultiSelect, paValueList, paSortList, paRevertable};
}

std::string TEnumProperty::GetValue() {
  const TPropInfo& p = GetPropInfo();
  const int64_t v = GetOrdValue();
  // Names is indexed by the ordinal itself, not by its distance from MinValue. An ordinal without
  // a name is shown as a number.
  if (v >= 0 && v < static_cast<int64_t>(p.Names.size())) return p.Names[static_cast<size_t>(v)];
  return std::to_string(v);
}

void TEnumProperty::SetValue(const std::string& Value) {
  const TPropInfo& p = GetPropInfo();
  for (int64_t i = p.MinValue; i <= p.MaxValue && i < static_cast<int64_t>(p.Names.size()); ++i)
    if (SameIdent(p.Names[static_cast<size_t>(i)], Value)) return SetOrdValue(i);
  InvalidValue(Value);
}

void TEnumProperty::GetValues(const TGetStrProc& Proc) {
  const TPropInfo& p = GetPropInfo();
  // Only names inside the property's range are offered: with three names and a range of 1..2, the
  // first name is left out.
  for (int64_t i = std::max<int64_t>(p.MinValue, 0);
       i <= p.MaxValue && i < static_cast<int64_t>(p.Names.size()); ++i)
    Proc(p.Names[static_cast<size_t>(i)]);
}

TPropertyAttributes TBoolProperty::GetAttributes() {
  // Without paSortList the values stay in ordinal order instead of being sorted by name.
  return {paMultiSelect, paValueList, paRevertable};
}

TPropertyAttributes TSetProperty::GetAttributes() {
  return {paMultiSelect, paSubProperties, paReadOnly, paRevertable};
}

std::string TSetProperty::GetValue() {
  const TPropInfo& p = GetPropInfo();
  const auto bits = static_cast<uint64_t>(GetOrdValue());
  std::string out = "[";
  // Bit i stands for Names[i], so a value of 5 with names A, B and C gives "[A,C]". The limit of
  // 64 keeps the shift within the width of the word.
  for (size_t i = 0; i < p.Names.size() && i < 64; ++i)
    if (bits & (uint64_t{1} << i)) {
      if (out.size() > 1) out += ',';
      out += p.Names[i];
    }
  return out + "]";
}

void TSetProperty::GetProperties(const TGetPropEditProc& Proc) {
  const TPropInfo& p = GetPropInfo();
  std::vector<TPersistent*> instances;
  for (int i = 0; i < PropCount(); ++i) instances.push_back(GetComponent(i));
  for (size_t i = 0; i < p.Names.size() && i < 64; ++i) {
    auto e = std::make_unique<TSetElementProperty>(static_cast<int>(i), p.Names[i]);
    // Initialize finds each instance's own entry again by name, so every element editor covers the
    // whole selection, as this editor does.
    e->Initialize(Designer(), instances, p);
    Proc(std::move(e));
  }
}

TPropertyAttributes TSetElementProperty::GetAttributes() {
  return {paMultiSelect, paValueList};
}

std::string TSetElementProperty::GetValue() {
  return (static_cast<uint64_t>(GetOrdValue()) >> FElement) & 1 ? "True" : "False";
}

void TSetElementProperty::SetValue(const std::string& Value) {
  bool on;
  if (SameIdent(Value, "True"))
    on = true;
  else if (SameIdent(Value, "False"))
    on = false;
  else
    InvalidValue(Value);
  const uint64_t bit = uint64_t{1} << FElement;
  // Each instance's set is read and changed separately, because SetOrdValue would give them all
  // the same set and lose their other elements. For element 1 the bit is 2: switching it on turns
  // 5 into 7, and switching it off turns 7 back into 5.
  ForEachInstance([&](const TPropInfo& P, TObject& O) {
    const auto now = static_cast<uint64_t>(P.GetOrd(O));
    P.SetOrd(O, static_cast<int64_t>(on ? now | bit : now & ~bit));
  });
}

void TSetElementProperty::GetValues(const TGetStrProc& Proc) {
  Proc("False");
  Proc("True");
}

bool TSetElementProperty::AllEqual() {
  // Only this element's bit counts: sets of 5 and 4 agree on element 2 and differ on element 0.
  const uint64_t bit = uint64_t{1} << FElement;
  for (int i = 1; i < PropCount(); ++i)
    if ((static_cast<uint64_t>(GetOrdValueAt(i)) & bit) !=
        (static_cast<uint64_t>(GetOrdValue()) & bit))
      return false;
  return true;
}

TPropertyAttributes TColorProperty::GetAttributes() {
  return {paMultiSelect, paDialog, paValueList, paRevertable};
}

void TColorProperty::Edit() {
  TColorDialog dialog(nullptr);
  const auto now = static_cast<TColor>(GetOrdValue());
  // The dialog picks plain colours: a system colour starts it at what the colour looks like
  // now, and the markers (no colour, the default) at black.
  dialog.SetColor(now == clNone || now == clDefault ? clBlack : ColorToRGB(now));
  // A cancelled dialog writes nothing; an accepted colour goes to every instance.
  if (dialog.Execute()) SetOrdValue(dialog.Color());
}

std::string TColorProperty::GetValue() {
  return ColorToString(static_cast<TColor>(GetOrdValue()));
}

void TColorProperty::SetValue(const std::string& Value) {
  TColor c;
  // Names are tried first, and only text that names no colour is read as a number.
  if (IdentToColor(Value, c)) return SetOrdValue(c);
  int64_t v = 0;
  if (!ParseInteger(Value, v)) InvalidValue(Value);
  // "$FF000005" is a system colour: hexadecimal colours are 32-bit patterns.
  if (v > INT32_MAX && v <= static_cast<int64_t>(UINT32_MAX))
    v = static_cast<int32_t>(static_cast<uint32_t>(v));
  // By now "$FF000005", parsed as 4278190085, has become -16777211. Numbers beyond 32 bits arrive
  // unchanged and are left to the range test of SetOrdValue.
  SetOrdValue(v);
}

void TColorProperty::GetValues(const TGetStrProc& Proc) {
  GetColorValues(Proc);
}

TPropertyAttributes TCursorProperty::GetAttributes() {
  return {paMultiSelect, paValueList, paSortList, paRevertable};
}

std::string TCursorProperty::GetValue() {
  return IdentOrNumber(GetPropInfo(), GetOrdValue());
}

void TCursorProperty::SetValue(const std::string& Value) {
  // An identifier wins over a number; without a table, or for text the table does not know, the
  // integer editor parses the text and raises if it cannot.
  if (const TIntegerIdents* ids = FindIntegerIdents(GetPropInfo().IdentType))
    if (auto v = ids->FromIdent(Value)) return SetOrdValue(*v);
  TIntegerProperty::SetValue(Value);
}

void TCursorProperty::GetValues(const TGetStrProc& Proc) {
  const TIntegerIdents* ids = FindIntegerIdents(GetPropInfo().IdentType);
  // Without an identifier table the list is empty, though numbers can still be typed.
  if (!ids) return;
  // The system shapes count down from crDefault, with gaps; names above come after them.
  for (int64_t v = 0; v >= INT16_MIN; --v)
    if (auto s = ids->ToIdent(v)) Proc(*s);
  for (int64_t v = 1; v <= INT16_MAX; ++v)
    if (auto s = ids->ToIdent(v)) Proc(*s);
}

TPropertyAttributes TComponentProperty::GetAttributes() {
  return {paMultiSelect, paValueList, paSortList, paRevertable};
}

std::string TComponentProperty::GetValue() {
  TComponent* c = GetComponentValue();
  if (!c) return "";
  return Designer() ? Designer()->GetComponentName(c) : c->Name();
}

void TComponentProperty::SetValue(const std::string& Value) {
  // Empty text clears the reference, matching the empty text GetValue shows for a null one.
  if (Value.empty()) return SetComponentValue(nullptr);
  // Names are resolved only through the designer, so an editor without one can clear the reference
  // but refuses every name.
  TComponent* c = Designer() ? Designer()->GetComponent(Value) : nullptr;
  // This checks the first instance's class requirement; SetComponentValue then checks that of each
  // instance's own entry.
  const TClass wanted = GetPropInfo().ValueClass;
  if (!c || (wanted && !c->InheritsFrom(wanted))) InvalidValue(Value);
  SetComponentValue(c);
}

void TComponentProperty::GetValues(const TGetStrProc& Proc) {
  if (Designer()) Designer()->GetComponentNames(GetPropInfo().ValueClass, Proc);
}

bool TComponentProperty::AllEqual() {
  // Compares addresses, not names, so two different components never count as equal.
  for (int i = 1; i < PropCount(); ++i)
    if (GetOrdValueAt(i) != GetOrdValue()) return false;
  return true;
}

TPropertyAttributes TClassProperty::GetAttributes() {
  return {paMultiSelect, paSubProperties, paReadOnly};
}

std::string TClassProperty::GetValue() {
  const TClass c = GetPropInfo().ValueClass;
  return std::string("(") + (c ? c->Name : "TObject") + ")";
}

void TClassProperty::GetProperties(const TGetPropEditProc& Proc) {
  std::vector<TPersistent*> subs;
  for (int i = 0; i < PropCount(); ++i) {
    TPersistent* s = GetObjectValueAt(i);
    if (!s) return; // an instance without the sub-object: nothing to show for all
    subs.push_back(s);
  }
  // WithEvents keeps its default of false, so events of the sub-objects are not listed. A
  // class-typed property among the results can expand in turn through this same method.
  GetComponentProperties(subs, Designer(), Proc);
}

TPropertyAttributes TFontNameProperty::GetAttributes() {
  return {paMultiSelect, paValueList, paSortList, paRevertable};
}

void TFontNameProperty::GetValues(const TGetStrProc& Proc) {
  for (const std::string& f : Text::ListFamilies()) Proc(f);
}

TPropertyAttributes TMethodProperty::GetAttributes() {
  return {paMultiSelect, paValueList, paSortList};
}

std::string TMethodProperty::GetValue() {
  return GetPropInfo().GetHandlerName(Instance(0));
}

void TMethodProperty::SetValue(const std::string& Value) {
  // An empty std::any is what clears the handler; no designer is needed for that.
  if (Value.empty())
    return ForEachInstance([](const TPropInfo& P, TObject& O) { P.SetHandler(O, std::any()); });
  TComponent* root = Designer() ? Designer()->GetRoot() : nullptr;
  const TMethodInfo* m = root ? GetPropTable(*root).FindMethod(Value) : nullptr;
  // The method must have exactly the event's type. The same error covers an unknown name, a method
  // of another type and an editor without a designer or root.
  if (!m || m->Type != GetPropInfo().EventType)
    throw EPropertyError("The form has no method " + Value + " of the type of " + GetName());
  // Made once from the root, then given to every instance, so the whole selection shares one
  // handler.
  const std::any handler = m->Make(*root);
  ForEachInstance([&](const TPropInfo& P, TObject& O) { P.SetHandler(O, handler); });
}

void TMethodProperty::GetValues(const TGetStrProc& Proc) {
  TComponent* root = Designer() ? Designer()->GetRoot() : nullptr;
  if (!root) return;
  // Uses the same type test as SetValue, so the list offers only methods of the event's type.
  for (const TMethodInfo& m : GetPropTable(*root).Methods)
    if (m.Type == GetPropInfo().EventType) Proc(m.Name);
}

bool TMethodProperty::AllEqual() {
  // Handlers are compared by name, each read through the instance's own entry; GetValue supplies
  // the first one's.
  for (int i = 1; i < PropCount(); ++i)
    if (PropInfoAt(i).GetHandlerName(Instance(i)) != GetValue()) return false;
  return true;
}

// Goes by kind alone, so the narrower editors for cursors, fonts, font names and component names
// are never chosen here.
TPropertyEditorClass StandardEditorClass(const TPropInfo& Prop) {
  switch (Prop.Kind) {
  case tkInteger:
    return TIntegerProperty::StaticClass();
  case tkBoolean:
    return TBoolProperty::StaticClass();
  case tkEnumeration:
    return TEnumProperty::StaticClass();
  case tkSet:
    return TSetProperty::StaticClass();
  case tkString:
    return TStringProperty::StaticClass();
  case tkColor:
    return TColorProperty::StaticClass();
  case tkClass:
    return TClassProperty::StaticClass();
  case tkComponent:
    return TComponentProperty::StaticClass();
  case tkMethod:
    return TMethodProperty::StaticClass();
  }
  // Any other kind gets the base editor, which shows "(unknown)" and refuses typed text.
  return TPropertyEditor::StaticClass();
}

} // namespace Platform
