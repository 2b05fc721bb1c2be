/*
 * Keeps one process-wide registry of palette pages, property editors and change handlers, and
 * gives IDesigner its default ways of listing, finding and renaming components. Each registration
 * is stamped with the group open at that moment, 0 outside any group, which is how UnregisterGroup
 * later finds what to take away. Editor lookup scores the fitting registrations and falls back to
 * the standard editor. Changes reach the handlers through Changed, which holds the notice back
 * while a group is open, so a BeginRegistrationGroup needs its EndRegistrationGroup before
 * handlers hear anything.
 */
#include "platform/design/DesignIntf.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/design/PropEdit.h"
#include "platform/design/StdEditors.h"
#include "platform/controls/Controls.h"
#include "platform/graphics/Font.h"

#include <algorithm>
#include <climits>
#include <tuple>

namespace Platform {

namespace {

struct TEditorEntry {
  TPropertyType Type;
  TClass ComponentClass;
  std::string PropertyName;
  TPropertyEditorClass EditorClass;
  int Group;
};

struct TRegistry {
  // A page stays here after its last entry goes, so it regains its old position if classes return;
  // the query functions hide it meanwhile.
  std::vector<TPalettePage> Pages;
  // Order matters: GetEditorClass lets the later of two equally specific entries win.
  std::vector<TEditorEntry> Editors;
  // Classes a group brought into the class registry, to take out with the group.
  std::vector<std::pair<int, TClass>> Classes;
  int NextGroup = 1;
  int Current = 0;
  bool Pending = false; // changed inside the open group, told when it ends
  std::vector<std::pair<int, TRegistrationChangedEvent>> Handlers;
  int NextHandler = 1;
};

// The platform's own types come with their editors, below anything a package registers.
TRegistry MakeRegistry() {
  TRegistry r;
  r.Editors.push_back({TypeInfoOf<TFont>(), nullptr, "", TFontProperty::StaticClass(), 0});
  // For the Name of a TFont itself this scores {true, -INT_MAX, 0} in GetEditorClass, so a later
  // registration for the same class and name replaces it.
  r.Editors.push_back({TPropertyType::OfKind(tkString), TFont::StaticClass(), "Name",
                       TFontNameProperty::StaticClass(), 0});
  r.Editors.push_back(
      {TPropertyType::IdentTyped("TCursor"), nullptr, "", TCursorProperty::StaticClass(), 0});
  return r;
}

TRegistry& Reg() {
  // Built on first use, so static initialisers in other units can register in whatever order they
  // run.
  static TRegistry R = MakeRegistry();
  return R;
}

// Steps from C up to Ancestor; INT_MAX when Ancestor is not among C's ancestors.
int Distance(TClass C, TClass Ancestor) {
  // C itself gives 0 and its parent 1; a nil C gives INT_MAX.
  int n = 0;
  for (; C; C = C->Parent, ++n)
    if (C == Ancestor) return n;
  return INT_MAX;
}

bool TypeFits(const TPropertyType& T, const TPropInfo& P) {
  if (T.Kind != P.Kind) return false;
  if (T.Kind == tkClass || T.Kind == tkComponent)
    return !T.Class || (P.ValueClass && P.ValueClass->InheritsFrom(T.Class));
  // An entry without an identifier type fits every property of its kind, those with an identifier
  // type included.
  if (!T.IdentType.empty()) return SameIdent(T.IdentType, P.IdentType);
  return true;
}

// Tells the handlers now, or when the open group ends.
void Changed() {
  TRegistry& r = Reg();
  if (r.Current != 0) {
    r.Pending = true;
    return;
  }
  // Cleared before the calls, so a handler that throws leaves no stale notice for the next group.
  r.Pending = false;
  // A copy: a handler may add or remove handlers while this runs.
  const auto handlers = r.Handlers;
  // A handler removed during this loop is still called from the copy, so what it captures must
  // outlive the round.
  for (const auto& [handle, h] : handlers)
    if (h) h();
}

} // namespace

void IDesigner::GetComponentNames(TClass C, const std::function<void(const std::string&)>& Proc) {
  TComponent* root = GetRoot();
  if (!root) return;
  if (root->InheritsFrom(C) && !root->Name().empty()) Proc(root->Name());
  for (int i = 0; i < root->ComponentCount(); ++i) {
    TComponent* c = root->Components(i);
    if (c->InheritsFrom(C) && !c->Name().empty()) Proc(c->Name());
  }
}

TComponent* IDesigner::GetComponent(const std::string& Name) {
  TComponent* root = GetRoot();
  if (!root || Name.empty()) return nullptr;
  if (SameIdent(root->Name(), Name)) return root;
  return root->FindComponent(Name);
}

std::string IDesigner::GetComponentName(TComponent* Component) {
  return Component ? Component->Name() : std::string();
}

void IDesigner::RenameComponent(TComponent* Component, const std::string& NewName) {
  TComponent* root = GetRoot();
  // Ownership must be direct: a component owned by another component on the form is refused.
  if (!Component || !root || (Component != root && Component->Owner() != root))
    throw EInvalidOperation("Only the designed form and its components can be renamed");
  const std::string old = Component->Name();
  if (old == NewName) return;
  if (NewName.empty()) throw EPropertyError("A component on a designed form needs a name");
  if (!IsValidIdent(NewName)) throw EPropertyError("'" + NewName + "' is not a valid component name");
  // A change of case only, such as button1 to Button1, skips this check, which would otherwise
  // find the component itself and refuse.
  if (!SameIdent(old, NewName)) {
    const bool taken = SameIdent(root->Name(), NewName) || root->FindComponent(NewName);
    if (taken) throw EPropertyError("A component named " + NewName + " already exists");
  }
  auto* control = As<TControl>(Component);
  // Decided before the rename, while the caption can still be matched against the old name.
  const bool captionFollows =
      control && control->ControlStyle().Contains(csSetCaption) && control->Caption() == old;
  // Callers are promised EPropertyError, so a refusal by SetName itself is translated.
  try {
    Component->SetName(NewName);
  } catch (const EComponentError& E) {
    throw EPropertyError(E.Message());
  }
  if (captionFollows) control->SetCaption(NewName);
  Modified();
}

void RegisterComponents(const std::string& Page, const std::vector<TClass>& Classes) {
  if (Page.empty()) throw EInvalidOperation("A palette page needs a name");
  for (TClass c : Classes)
    if (!c) throw EInvalidOperation("Cannot register a nil class on palette page " + Page);
  // Both checking loops finish before the first change, so a refusal here leaves the registry and
  // the palette as they were.
  for (TClass c : Classes)
    if (TClass known = GetClass(c->Name); known && known != c)
      throw EFilerError(std::string("A class named ") + c->Name + " already exists");
  TRegistry& r = Reg();
  for (TClass c : Classes)
    if (!GetClass(c->Name)) {
      RegisterClass(c);
      // Only classes this call brought in are recorded; one registered earlier is not tied to this
      // group and stays when it goes.
      r.Classes.push_back({r.Current, c});
    }
  auto page = std::find_if(r.Pages.begin(), r.Pages.end(),
                           [&](const TPalettePage& p) { return SameIdent(p.Name, Page); });
  if (page == r.Pages.end()) page = r.Pages.insert(r.Pages.end(), TPalettePage{Page, {}});
  // Stays false when every class was on the page already, or the list is empty, and then no
  // handler is told.
  bool added = false;
  for (TClass c : Classes) {
    auto& e = page->Entries;
    if (std::none_of(e.begin(), e.end(), [&](const TPaletteEntry& x) { return x.Class == c; })) {
      e.push_back({c, r.Current});
      added = true;
    }
  }
  if (added) Changed();
}

void RegisterComponents(const std::string& Page, std::initializer_list<TClass> Classes) {
  // The explicit vector selects the other overload; passing the list on as it is would call this
  // one again.
  RegisterComponents(Page, std::vector<TClass>(Classes));
}

std::vector<TPalettePage> PalettePages() {
  std::vector<TPalettePage> out;
  for (const TPalettePage& p : Reg().Pages)
    if (!p.Entries.empty()) out.push_back(p);
  return out;
}

std::optional<TPalettePage> FindPalettePage(const std::string& Name) {
  for (const TPalettePage& p : Reg().Pages)
    if (SameIdent(p.Name, Name) && !p.Entries.empty()) return p;
  return std::nullopt;
}

void RegisterPropertyEditor(const TPropertyType& PropertyType, TClass ComponentClass,
                            const std::string& PropertyName, TPropertyEditorClass EditorClass) {
  // A class without a factory is refused because it could not be instantiated as an editor.
  if (!EditorClass || !EditorClass->InheritsFrom(TPropertyEditor::StaticClass()) ||
      !EditorClass->Factory)
    throw EInvalidOperation(std::string("Cannot register ") +
                            (EditorClass ? EditorClass->Name : "a nil class") +
                            " as a property editor");
  // TypeFits treats a nil class as fitting every property of that kind, so such an entry would
  // take them all.
  if ((PropertyType.Kind == tkClass || PropertyType.Kind == tkComponent) && !PropertyType.Class)
    throw EInvalidOperation(std::string("A property editor for a class type needs the class"));
  // Duplicates are kept: the newer entry wins while it is there, and the older one applies again
  // once the newer one's group is unregistered.
  Reg().Editors.push_back(
      {PropertyType, ComponentClass, PropertyName, EditorClass, Reg().Current});
  Changed();
}

TPropertyEditorClass GetEditorClass(const TPropInfo& Prop, TClass ComponentClass) {
  const TEditorEntry* best = nullptr;
  // Larger is more specific; compared in the order the header gives.
  std::tuple<bool, int, int> bestScore{};
  for (const TEditorEntry& e : Reg().Editors) {
    if (!TypeFits(e.Type, Prop)) continue;
    if (!e.PropertyName.empty() && !SameIdent(e.PropertyName, Prop.Name)) continue;
    int componentDistance = INT_MAX;
    if (e.ComponentClass) {
      // An entry for a class outside the component's ancestry is dropped, not merely ranked low.
      componentDistance = Distance(ComponentClass, e.ComponentClass);
      if (componentDistance == INT_MAX) continue;
    }
    const int typeDistance =
        e.Type.Class && Prop.ValueClass ? Distance(Prop.ValueClass, e.Type.Class) : INT_MAX;
    // Distances are negated so that nearer compares larger: an exact class gives 0, one two steps
    // up -2, and no class at all -INT_MAX, the lowest.
    const std::tuple<bool, int, int> score{!e.PropertyName.empty(), -typeDistance,
                                           -componentDistance};
    // The test for best is needed because the initial {false, 0, 0} would beat most real scores;
    // >= lets the later of two equals win.
    if (!best || score >= bestScore) {
      best = &e;
      bestScore = score;
    }
  }
  return best ? best->EditorClass : StandardEditorClass(Prop);
}

int BeginRegistrationGroup() {
  TRegistry& r = Reg();
  if (r.Current != 0) throw EInvalidOperation("A registration group is open already");
  // Numbers start at 1 and are not reused, so an old group number cannot match newer
  // registrations.
  r.Current = r.NextGroup++;
  return r.Current;
}

void EndRegistrationGroup() {
  TRegistry& r = Reg();
  // Must come before Changed, which would otherwise see an open group and only set Pending again.
  r.Current = 0;
  if (r.Pending) Changed();
}

void UnregisterGroup(int Group) {
  TRegistry& r = Reg();
  size_t removed = 0;
  for (TPalettePage& p : r.Pages)
    removed += std::erase_if(p.Entries, [&](const TPaletteEntry& e) { return e.Group == Group; });
  removed += std::erase_if(r.Editors, [&](const TEditorEntry& e) { return e.Group == Group; });
  // Runs before the records are erased, since they are what tells which classes belong to the
  // group.
  for (auto& [g, c] : r.Classes)
    if (g == Group) UnRegisterClass(c);
  std::erase_if(r.Classes, [&](const auto& gc) { return gc.first == Group; });
  // Inside another open group this notice waits for that group's end.
  if (removed > 0) Changed();
}

int AddRegistrationChangedHandler(TRegistrationChangedEvent Handler) {
  TRegistry& r = Reg();
  // Handles are not reused, so removing one twice does nothing and cannot hit another handler.
  const int handle = r.NextHandler++;
  r.Handlers.push_back({handle, std::move(Handler)});
  return handle;
}

void RemoveRegistrationChangedHandler(int Handle) {
  std::erase_if(Reg().Handlers, [&](const auto& h) { return h.first == Handle; });
}

} // namespace Platform
