/*
 * Binds an editor to one property of one or more instances and gives it typed reads, by default of
 * the first instance, and typed writes to all of them. Either initialiser fills FInstances and
 * FProps, two lists of equal length where one index stands for an instance and the property entry
 * used for it; reads and writes need one of them to have run. Each typed setter checks every entry
 * first, then hands a writer to ForEachInstance, which tells the designer. CreatePropertyEditor
 * makes and binds a single editor, and GetComponentProperties uses it for the properties the
 * instances share.
 */
#include "platform/design/PropEdit.h"

#include <algorithm>

namespace Platform {

PLATFORM_CLASS_IMPL(TPropertyEditor, TObject, &NewObjectOf<TPropertyEditor>)

namespace {

const TPropInfo* OwnProp(TPersistent* Instance, const std::string& Name) {
  const TPropInfo* p = GetPropTable(*Instance).FindProp(Name);
  // A class that published the name again is read through its own entry; an entry of a
  // class the instance does not descend from could not be called on it.
  return p && Instance->InheritsFrom(p->Declarer) ? p : nullptr;
}

} // namespace

// Prop serves only for its name and kind. Each instance is asked for its own entry and that
// pointer is kept, so the entries in the class tables must outlive the editor.
void TPropertyEditor::Initialize(IDesigner* Designer, std::vector<TPersistent*> Instances,
                                 const TPropInfo& Prop) {
  if (Instances.empty()) throw EInvalidOperation("A property editor needs an instance to edit");
  FProps.clear();
  for (TPersistent* i : Instances) {
    const TPropInfo* p = i ? OwnProp(i, Prop.Name) : nullptr;
    if (!p || p->Kind != Prop.Kind)
      throw EInvalidOperation("Property " + Prop.Name + " is not a property of every instance");
    FProps.push_back(p);
  }
  FDesigner = Designer;
  FInstances = std::move(Instances);
}

void TPropertyEditor::InitializeUnpublished(IDesigner* Designer, std::vector<TPersistent*> Instances,
                                            const TPropInfo& Prop) {
  if (Instances.empty()) throw EInvalidOperation("A property editor needs an instance to edit");
  for (TPersistent* i : Instances)
    if (!i || !i->InheritsFrom(Prop.Declarer))
      throw EInvalidOperation("Property " + Prop.Name + " is not a property of every instance");
  // The size has to be taken before Instances is moved from below. Since the checks come first, a
  // refused call leaves the editor bound as it was.
  FProps.assign(Instances.size(), &Prop);
  FDesigner = Designer;
  FInstances = std::move(Instances);
}

TPropertyAttributes TPropertyEditor::GetAttributes() {
  return {paMultiSelect, paRevertable};
}

std::string TPropertyEditor::GetValue() {
  return "(unknown)";
}

void TPropertyEditor::SetValue(const std::string&) {
  throw EPropertyError("Property " + GetName() + " cannot be typed");
}

void TPropertyEditor::GetValues(const TGetStrProc&) {}

void TPropertyEditor::GetProperties(const TGetPropEditProc&) {}

void TPropertyEditor::Edit() {
  if (!GetAttributes().Contains(paValueList)) return;
  std::vector<std::string> values;
  // The values keep the order GetValues gives them, even where paSortList has the inspector show
  // them sorted.
  GetValues([&](const std::string& S) { values.push_back(S); });
  if (values.empty()) return;
  const std::string now = GetValue();
  auto it = std::find_if(values.begin(), values.end(),
                         [&](const std::string& v) { return SameIdent(v, now); });
  // The last entry, and a current value that is not in the list, both lead to the first entry:
  // with False and True listed, True steps to False. The first instance's value decides the step
  // for the whole selection.
  SetValue(it == values.end() || it + 1 == values.end() ? values.front() : *(it + 1));
}

bool TPropertyEditor::AllEqual() {
  return FInstances.size() <= 1;
}

// Before an initialiser has run FProps is empty, and at(0) raises std::out_of_range.
const TPropInfo& TPropertyEditor::GetPropInfo() const {
  return *FProps.at(0);
}

int64_t TPropertyEditor::GetOrdValueAt(int Index) const {
  const TPropInfo& p = *FProps.at(Index);
  TObject& o = Instance(Index);
  if (p.IsOrdinal()) return p.GetOrd(o);
  // References are handed out as addresses so that editors can compare them across instances just
  // as they compare ordinals.
  if (p.Kind == tkClass) return static_cast<int64_t>(reinterpret_cast<intptr_t>(p.GetObject(o)));
  if (p.Kind == tkComponent)
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(p.GetComponent(o)));
  throw EPropertyError("Property " + p.Name + " has no ordinal value");
}

std::string TPropertyEditor::GetStrValueAt(int Index) const {
  const TPropInfo& p = *FProps.at(Index);
  if (p.Kind != tkString) throw EPropertyError("Property " + p.Name + " is not a string");
  return p.GetStr(Instance(Index));
}

TPersistent* TPropertyEditor::GetObjectValueAt(int Index) const {
  const TPropInfo& p = *FProps.at(Index);
  if (p.Kind == tkClass) return p.GetObject(Instance(Index));
  if (p.Kind == tkComponent) return p.GetComponent(Instance(Index));
  throw EPropertyError("Property " + p.Name + " holds no object");
}

TComponent* TPropertyEditor::GetComponentValue() const {
  const TPropInfo& p = GetPropInfo();
  if (p.Kind != tkComponent)
    throw EPropertyError("Property " + p.Name + " is not a component reference");
  return p.GetComponent(Instance(0));
}

void TPropertyEditor::ForEachInstance(const std::function<void(const TPropInfo&, TObject&)>& Write) {
  // Counts the finished writes and is also the index of the one in progress. If the third of three
  // instances raises, done is 2 and the designer is told before the exception goes on; if the
  // first raises, done is 0 and it is not told.
  size_t done = 0;
  try {
    for (; done < FInstances.size(); ++done) Write(*FProps[done], *FInstances[done]);
  } catch (...) {
    // What was written before the refusal stays written, and the designer must see it.
    if (done > 0) Modified();
    throw;
  }
  Modified();
}

void TPropertyEditor::SetOrdValue(int64_t Value) {
  // Every entry is checked before the first write, since each class may give the property its own
  // range: 7 for ranges 0..10 and 0..5 is refused by the second entry with the first instance
  // untouched. A set's value is a bit pattern, so the range test does not apply to it.
  for (const TPropInfo* p : FProps) {
    if (!p->IsOrdinal()) throw EPropertyError("Property " + p->Name + " has no ordinal value");
    if (p->Kind != tkSet && (Value < p->MinValue || Value > p->MaxValue))
      throw EPropertyError("Value must be between " + std::to_string(p->MinValue) + " and " +
                           std::to_string(p->MaxValue));
  }
  ForEachInstance([&](const TPropInfo& P, TObject& O) { P.SetOrd(O, Value); });
}

void TPropertyEditor::SetStrValue(const std::string& Value) {
  for (const TPropInfo* p : FProps)
    if (p->Kind != tkString) throw EPropertyError("Property " + p->Name + " is not a string");
  ForEachInstance([&](const TPropInfo& P, TObject& O) { P.SetStr(O, Value); });
}

void TPropertyEditor::SetObjectValue(TPersistent* Value) {
  for (const TPropInfo* p : FProps)
    if (p->Kind != tkClass || !p->SetObject)
      throw EPropertyError("Property " + p->Name + " cannot be given a whole new value");
  ForEachInstance([&](const TPropInfo& P, TObject& O) { P.SetObject(O, Value); });
}

void TPropertyEditor::SetComponentValue(TComponent* Value) {
  for (const TPropInfo* p : FProps) {
    if (p->Kind != tkComponent)
      throw EPropertyError("Property " + p->Name + " is not a component reference");
    // Null passes and clears the reference; an entry without a ValueClass takes any component.
    if (Value && p->ValueClass && !Value->InheritsFrom(p->ValueClass))
      throw EPropertyError("Property " + p->Name + " takes a " + p->ValueClass->Name + ", not a " +
                           Value->ClassName());
  }
  ForEachInstance([&](const TPropInfo& P, TObject& O) { P.SetComponent(O, Value); });
}

void TPropertyEditor::Modified() {
  if (FDesigner) FDesigner->Modified();
}

std::unique_ptr<TPropertyEditor> CreatePropertyEditor(IDesigner* Designer,
                                                      const std::vector<TPersistent*>& Instances,
                                                      const TPropInfo& Prop) {
  if (Instances.empty() || !Instances.front())
    throw EInvalidOperation("A property editor needs an instance to edit");
  TPropertyEditorClass c = GetEditorClass(Prop, Instances.front()->ClassType());
  // The cast relies on GetEditorClass giving a class that descends from TPropertyEditor. The
  // pointer owns the editor before Initialize runs, so an exception there frees it.
  std::unique_ptr<TPropertyEditor> e(static_cast<TPropertyEditor*>(c->Create(nullptr)));
  e->Initialize(Designer, Instances, Prop);
  return e;
}

void GetComponentProperties(const std::vector<TPersistent*>& Instances, IDesigner* Designer,
                            const TGetPropEditProc& Proc, bool WithEvents) {
  // An empty selection, or a null anywhere in it, yields no editors and no exception.
  if (Instances.empty() || std::find(Instances.begin(), Instances.end(), nullptr) != Instances.end())
    return;
  for (const TPropInfo& p : GetPropTable(*Instances.front()).Props) {
    if (p.Kind == tkMethod && !WithEvents) continue;
    // The first instance's table sets the candidates and their order. A property that is an
    // integer in one instance and a string in another is dropped here, which keeps Initialize from
    // raising on it below.
    const bool shared = std::all_of(Instances.begin(), Instances.end(), [&](TPersistent* i) {
      const TPropInfo* own = OwnProp(i, p.Name);
      return own && own->Kind == p.Kind;
    });
    if (!shared) continue;
    // The editor has to exist before it can be asked for its attributes; one that lacks
    // paMultiSelect is freed again when several instances are selected.
    std::unique_ptr<TPropertyEditor> e = CreatePropertyEditor(Designer, Instances, p);
    if (Instances.size() > 1 && !e->GetAttributes().Contains(paMultiSelect)) continue;
    Proc(std::move(e));
  }
}

} // namespace Platform
