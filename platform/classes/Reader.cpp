#include "platform/classes/Filer.h"

#include "platform/classes/ClassRegistry.h"

#include <algorithm>
#include <any>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

namespace Platform {

namespace {

[[noreturn]] void Fail(const std::string& Reason, const TFormPos& P) {
  throw EParserError(Reason, P.Line, P.Column);
}

std::string Lower(std::string S) {
  for (char& c : S)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return S;
}

std::vector<std::string> SplitPath(const std::string& Path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t dot; (dot = Path.find('.', start)) != std::string::npos; start = dot + 1)
    parts.push_back(Path.substr(start, dot - start));
  parts.push_back(Path.substr(start));
  return parts;
}

int IndexOfName(const std::vector<std::string>& Names, const std::string& Name) {
  for (size_t i = 0; i < Names.size(); ++i)
    if (SameIdent(Names[i], Name)) return static_cast<int>(i);
  return -1;
}

bool ClassNamed(TClass C, const std::string& Name) {
  for (; C; C = C->Parent)
    if (SameIdent(C->Name, Name)) return true;
  return false;
}

// The integer a value stands for in an ordinal property, or a positioned error.
int64_t OrdinalOf(const TPropInfo& P, const TFormValue& V, const std::string& Path) {
  switch (P.Kind) {
  case tkBoolean:
    if (V.Kind == fvIdent && SameIdent(V.Text, "True")) return 1;
    if (V.Kind == fvIdent && SameIdent(V.Text, "False")) return 0;
    Fail("True or False expected for property " + Path, V.Pos);
  case tkEnumeration: {
    if (V.Kind != fvIdent) Fail("Identifier expected for property " + Path, V.Pos);
    int i = IndexOfName(P.Names, V.Text);
    if (i < P.MinValue || i > P.MaxValue)
      Fail("Invalid value " + V.Text + " for property " + Path, V.Pos);
    return i;
  }
  case tkSet: {
    if (V.Kind != fvSet) Fail("Set expected for property " + Path, V.Pos);
    uint64_t bits = 0;
    for (const std::string& item : V.Items) {
      int i = IndexOfName(P.Names, item);
      if (i < 0 || i >= 64) Fail("Invalid set element " + item + " for property " + Path, V.Pos);
      bits |= uint64_t{1} << i;
    }
    return static_cast<int64_t>(bits);
  }
  default:
    break;
  }
  int64_t n = 0;
  if (V.Kind == fvInteger) {
    n = V.Integer;
  } else if (V.Kind == fvIdent) {
    const TIntegerIdents* idents = P.IdentType.empty() ? nullptr : FindIntegerIdents(P.IdentType);
    std::optional<int64_t> found;
    if (idents && idents->FromIdent) found = idents->FromIdent(V.Text);
    if (!found) Fail("Unknown identifier " + V.Text + " for property " + Path, V.Pos);
    n = *found;
  } else {
    Fail("Integer expected for property " + Path, V.Pos);
  }
  if (n < P.MinValue || n > P.MaxValue)
    Fail("Value " + std::to_string(n) + " out of range for property " + Path + " (" +
             std::to_string(P.MinValue) + ".." + std::to_string(P.MaxValue) + ")",
         V.Pos);
  return n;
}

} // namespace

struct TReader::TLoad {
  // A property a component offers to the form: published (Prop set) or defined.
  struct TEntry {
    std::string Key; // lower-case path
    const TPropInfo* Prop = nullptr;
    bool Binary = false;
  };
  // What the check found for one value of the file, ready to apply.
  struct TPrepared {
    const TPropInfo* Prop = nullptr;
    int64_t Ord = 0;
    std::any Handler;
    TComponent* Ref = nullptr;
    bool Applied = false;
    // The sub-object properties from the component to the object that has the property
    // (Font for Font.Height), and the prefix of that object's paths ("Font.").
    std::vector<const TPropInfo*> Route;
    std::string ObjectPrefix;
    // Where the value comes in published order: the index of each property along the
    // path; a defined property counts after all its object's published ones.
    std::vector<uint32_t> Order;
  };
  struct TNode {
    const TFormObject* Form = nullptr;
    TComponent* Component = nullptr;
    std::vector<TPrepared> Values; // by index of Form->Properties
    std::unordered_map<std::string, size_t> ByKey;
  };
  struct TFieldBinding {
    const TFieldInfo* Field;
    TComponent* Old;
  };
  struct TSavedState {
    TComponent* Component;
    bool Loading;
    bool Reading;
  };
  struct TFixup {
    TObject* Obj;
    const TPropInfo* Prop;
    TComponent* Target;
  };

  std::vector<TNode> Nodes; // pre-order, root first
  std::vector<TComponent*> Created;
  std::vector<TFieldBinding> Fields;
  std::vector<TSavedState> States;
  std::vector<TFixup> Fixups;
  bool RootCreated = false;
  std::string OldRootName;

  bool Collecting = false;
  std::vector<TEntry>* Entries = nullptr;
  TNode* Current = nullptr;
  std::string Prefix;
  const TFormValue* Value = nullptr;
  std::string ValuePath;

  // A defined property of the object being walked: listed while collecting; otherwise
  // the file's property for it, taken once, or nullptr when the file gives none.
  const TFormProperty* Offer(const std::string& Name, bool Binary) {
    const std::string key = Lower(Prefix + Name);
    if (Collecting) {
      Entries->push_back({key, nullptr, Binary});
      return nullptr;
    }
    if (!Current) return nullptr;
    auto it = Current->ByKey.find(key);
    if (it == Current->ByKey.end() || Current->Values[it->second].Applied) return nullptr;
    Current->Values[it->second].Applied = true;
    return &Current->Form->Properties[it->second];
  }

  // Called in a handler: what a component's own code raised while it took a value (a
  // writer refusing it, a binary property's reader refusing its data, memory running
  // out) goes on as an error at the property's place that names the property and the
  // component, since that code knows neither the file nor where in it the value stands.
  [[noreturn]] void RethrowAt(const TFormProperty& P) const {
    const TComponent* c = Current ? Current->Component : nullptr;
    const std::string who = !c                  ? std::string("the form")
                            : c->Name().empty() ? "a " + c->ClassName()
                                                : c->Name();
    const std::string where = "Property " + P.Path + " of " + who + ": ";
    try {
      throw;
    } catch (const EParserError&) {
      throw;
    } catch (const Exception& e) {
      Fail(where + e.Message(), P.Pos);
    } catch (const std::bad_alloc&) {
      Fail(where + EOutOfMemory().Message(), P.Pos);
    }
  }
};

TReader::TReader(const TFormObject& Form) : FForm(Form) {}
TReader::~TReader() = default;

TClass TReader::FindComponentClass(const std::string& Name) const {
  if (FRoot)
    for (const TFieldInfo& f : GetPropTable(*FRoot).Fields)
      if (SameIdent(f.Class->Name, Name)) return f.Class;
  return GetClass(Name);
}

namespace {

void CheckCreatable(TClass C, const std::string& Name, const TFormPos& Pos) {
  if (!C) Fail("Class " + Name + " not found", Pos);
  if (!C->InheritsFrom(TComponent::StaticClass()))
    Fail("Class " + Name + " is not a component class", Pos);
  if (!C->Factory) Fail("Cannot create an instance of abstract class " + Name, Pos);
}

// The name a root takes: the form's, made unique among the components of the root's
// owner the way a second instance of a form is named (Form1_1, Form1_2 ...).
std::string UniqueRootName(TComponent* Root, const std::string& Name) {
  TComponent* owner = Root->Owner();
  auto taken = [&](const std::string& N) {
    TComponent* c = owner ? owner->FindComponent(N) : nullptr;
    return c && c != Root;
  };
  if (!taken(Name)) return Name;
  for (int i = 1;; ++i)
    if (std::string n = Name + "_" + std::to_string(i); !taken(n)) return n;
}

} // namespace

TComponent* TReader::ReadRootComponent(TComponent* Root) {
  FLoad = std::make_unique<TLoad>();
  TLoad& L = *FLoad;
  FRoot = nullptr;
  FAncestor = nullptr;
  if (Root) L.OldRootName = Root->Name();

  auto apply = [&](TPersistent* Obj, const TPropInfo& P, size_t Index) {
    TLoad::TPrepared& v = L.Current->Values[Index];
    v.Applied = true;
    switch (P.Kind) {
    case tkString:
      P.SetStr(*Obj, L.Current->Form->Properties[Index].Value.Text);
      break;
    case tkMethod:
      P.SetHandler(*Obj, v.Handler);
      break;
    case tkComponent:
      L.Fixups.push_back({Obj, &P, v.Ref});
      break;
    case tkClass:
      break;
    default:
      P.SetOrd(*Obj, v.Ord);
      break;
    }
  };

  // The property a path of the file names on a component, found by following the path
  // through the published tables: the published property of that name, or else one the
  // object defines (DefineProperties). Costs the path's length, not the class's count of
  // properties, which matters in forms of many components. Returns nullptr when the path
  // names nothing; a defined property comes back as its entry with Prop unset.
  auto resolve = [&](TComponent* C, const std::string& Path, TLoad::TPrepared& Out,
                     TLoad::TEntry& Defined) -> bool {
    std::vector<std::string> parts = SplitPath(Path);
    TPersistent* obj = C;
    std::string prefix;
    for (size_t i = 0; i < parts.size(); ++i) {
      const TPropTable& t = GetPropTable(*obj);
      const TPropInfo* p = t.FindProp(parts[i]);
      const auto index = static_cast<uint32_t>(p ? p - t.Props.data() : 0);
      if (p && i + 1 == parts.size()) {
        Out.Prop = p;
        Out.Order.push_back(index);
        Out.ObjectPrefix = prefix;
        return true;
      }
      if (p && p->Kind == tkClass && i < static_cast<size_t>(MaxFormDepth))
        if (TPersistent* sub = p->GetObject(*obj)) {
          Out.Route.push_back(p);
          Out.Order.push_back(index);
          prefix += p->Name + ".";
          obj = sub;
          continue;
        }
      // Not a published path from here on: perhaps a property this object defines.
      std::vector<TLoad::TEntry> entries;
      L.Collecting = true;
      L.Entries = &entries;
      std::string saved = L.Prefix;
      L.Prefix = prefix;
      try {
        obj->DefineProperties(this);
      } catch (...) {
        L.Collecting = false;
        L.Entries = nullptr;
        L.Prefix = saved;
        throw;
      }
      L.Collecting = false;
      L.Entries = nullptr;
      L.Prefix = saved;
      const std::string key = Lower(Path);
      for (const TLoad::TEntry& e : entries)
        if (e.Key == key) {
          Defined = e;
          Out.Order.push_back(static_cast<uint32_t>(t.Props.size()));
          Out.ObjectPrefix = prefix;
          return true;
        }
      return false;
    }
    return false;
  };

  // The object a prepared value is for, reached again now, since writers applied before it
  // may have replaced a sub-object; nullptr when it is gone.
  auto reach = [&](TComponent* C, const TLoad::TPrepared& V) -> TPersistent* {
    TPersistent* obj = C;
    for (const TPropInfo* p : V.Route) {
      if (!obj->InheritsFrom(p->Declarer)) return nullptr;
      obj = p->GetObject(*obj);
      if (!obj) return nullptr;
    }
    return obj;
  };

  try {
    if (!Root) {
      TClass c = GetClass(FForm.ClassName);
      CheckCreatable(c, FForm.ClassName, FForm.Pos);
      Root = static_cast<TComponent*>(c->Create(nullptr));
      L.RootCreated = true;
      L.Created.push_back(Root);
    } else if (!ClassNamed(Root->ClassType(), FForm.ClassName)) {
      Fail("A form of class " + FForm.ClassName + " cannot be read into a " + Root->ClassName(),
           FForm.Pos);
    }
    FRoot = Root;
    L.States.push_back({Root, Root->InState(csLoading), Root->InState(csReading)});
    Root->SetLoading(true);
    Root->SetReading(true);
    if (!FForm.Name.empty()) {
      if (!IsValidIdent(FForm.Name))
        Fail("'" + FForm.Name + "' is not a valid component name", FForm.Pos);
      Root->SetName(UniqueRootName(Root, FForm.Name));
    }
    L.Nodes.push_back({&FForm, Root, {}, {}});

    // Stage 1: find or create every component, parents before their children.
    const TPropTable& rootTable = GetPropTable(*Root);
    std::function<void(const TFormObject&, TComponent*)> build = [&](const TFormObject& Form,
                                                                     TComponent* Parent) {
      for (const TFormObject& child : Form.Children) {
        TComponent* owner = Parent->GetChildOwner();
        if (!owner) owner = Root;
        TComponent* c = nullptr;
        if (child.Inherited) {
          c = child.Name.empty() ? nullptr : owner->FindComponent(child.Name);
          if (!c) Fail("Inherited component " + child.Name + " not found", child.Pos);
          if (!ClassNamed(c->ClassType(), child.ClassName))
            Fail("Inherited component " + child.Name + " is a " + c->ClassName() + ", not a " +
                     child.ClassName,
                 child.Pos);
          L.States.push_back({c, c->InState(csLoading), c->InState(csReading)});
          c->SetLoading(true);
          c->SetReading(true);
        } else {
          TClass cls = FindComponentClass(child.ClassName);
          CheckCreatable(cls, child.ClassName, child.Pos);
          if (!child.Name.empty()) {
            if (!IsValidIdent(child.Name))
              Fail("'" + child.Name + "' is not a valid component name", child.Pos);
            if (owner->FindComponent(child.Name))
              Fail("A component named " + child.Name + " already exists", child.Pos);
          }
          c = static_cast<TComponent*>(cls->Create(owner));
          L.Created.push_back(c);
          c->SetLoading(true);
          c->SetReading(true);
          try {
            c->SetName(child.Name);
          } catch (const EComponentError& e) {
            Fail(e.Message(), child.Pos);
          }
          c->SetParentComponent(Parent->GetChildParent());
        }
        if (c->Owner() == Root && !c->Name().empty())
          if (const TFieldInfo* f = rootTable.FindField(c->Name())) {
            if (!c->InheritsFrom(f->Class))
              Fail("Component " + c->Name() + " is a " + c->ClassName() + " but field " + f->Name +
                       " of " + Root->ClassName() + " holds a " + f->Class->Name,
                   child.Pos);
            L.Fields.push_back({f, f->Get(*Root)});
            f->Set(*Root, c);
          }
        L.Nodes.push_back({&child, c, {}, {}});
        build(child, c);
      }
    };
    build(FForm, Root);

    // Stage 2: check every value against the property it is meant for.
    for (TLoad::TNode& node : L.Nodes) {
      const auto& props = node.Form->Properties;
      node.Values.resize(props.size());
      for (size_t i = 0; i < props.size(); ++i) {
        const TFormProperty& fp = props[i];
        const TFormValue& v = fp.Value;
        std::string key = Lower(fp.Path);
        if (!node.ByKey.emplace(key, i).second)
          Fail("Property " + fp.Path + " is given twice", fp.Pos);
        TLoad::TPrepared& out = node.Values[i];
        TLoad::TEntry e;
        if (!resolve(node.Component, fp.Path, out, e))
          Fail("Property " + fp.Path + " does not exist", fp.Pos);
        if (!out.Prop) {
          if (e.Binary && v.Kind != fvBinary)
            Fail("Binary data expected for property " + fp.Path, v.Pos);
          continue;
        }
        const TPropInfo& p = *out.Prop;
        switch (p.Kind) {
        case tkClass:
          Fail("Property " + fp.Path + " is an object; give values to its own properties", fp.Pos);
        case tkString:
          if (v.Kind != fvString) Fail("String expected for property " + fp.Path, v.Pos);
          break;
        case tkMethod: {
          if (v.Kind != fvIdent) Fail("Method name expected for event " + fp.Path, v.Pos);
          if (SameIdent(v.Text, "nil")) break;
          const TMethodInfo* m = rootTable.FindMethod(v.Text);
          if (!m) Fail("Method " + v.Text + " not found in class " + Root->ClassName(), v.Pos);
          if (m->Type != p.EventType)
            Fail("Method " + v.Text + " does not fit event " + fp.Path, v.Pos);
          out.Handler = m->Make(*Root);
          break;
        }
        case tkComponent: {
          if (v.Kind != fvIdent) Fail("Component name expected for property " + fp.Path, v.Pos);
          if (SameIdent(v.Text, "nil")) break;
          std::vector<std::string> parts = SplitPath(v.Text);
          TComponent* c = Root->FindComponent(parts[0]);
          if (!c && SameIdent(parts[0], Root->Name())) c = Root;
          for (size_t k = 1; c && k < parts.size(); ++k) c = c->FindComponent(parts[k]);
          if (!c) Fail("Unresolved reference to " + v.Text + " in property " + fp.Path, v.Pos);
          if (!c->InheritsFrom(p.ValueClass))
            Fail("Property " + fp.Path + " takes a " + p.ValueClass->Name + "; " + v.Text +
                     " is a " + c->ClassName(),
                 v.Pos);
          out.Ref = c;
          break;
        }
        default:
          out.Ord = OrdinalOf(p, v, fp.Path);
          break;
        }
      }
    }

    // Stage 3: apply, component by component, in published order.
    std::vector<size_t> order;
    for (TLoad::TNode& node : L.Nodes) {
      L.Current = &node;
      order.resize(node.Values.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::stable_sort(order.begin(), order.end(), [&](size_t A, size_t B) {
        return node.Values[A].Order < node.Values[B].Order;
      });
      for (size_t i : order) {
        TLoad::TPrepared& v = node.Values[i];
        if (v.Applied) continue;
        TPersistent* obj = reach(node.Component, v);
        if (!obj) continue;
        if (v.Prop) {
          if (obj->InheritsFrom(v.Prop->Declarer)) try {
              apply(obj, *v.Prop, i);
            } catch (...) {
              L.RethrowAt(node.Form->Properties[i]);
            }
          continue;
        }
        // Every value the object defines is taken in this one call, in its own order.
        std::string saved = L.Prefix;
        L.Prefix = v.ObjectPrefix;
        try {
          obj->DefineProperties(this);
        } catch (...) {
          L.Prefix = saved;
          throw;
        }
        L.Prefix = saved;
      }
      for (size_t i = 0; i < node.Values.size(); ++i)
        if (!node.Values[i].Applied)
          Fail("Property " + node.Form->Properties[i].Path + " does not exist",
               node.Form->Properties[i].Pos);
      L.Current = nullptr;
    }

    // Stage 4: references, now that every component has its values.
    for (const TLoad::TFixup& f : L.Fixups) f.Prop->SetComponent(*f.Obj, f.Target);

    // Stage 5.
    for (TLoad::TNode& node : L.Nodes) {
      node.Component->SetReading(false);
      node.Component->Loaded();
      node.Component->SetLoading(false);
    }
  } catch (...) {
    for (auto it = L.Fields.rbegin(); it != L.Fields.rend(); ++it) it->Field->Set(*Root, it->Old);
    std::unordered_set<TComponent*> created(L.Created.begin(), L.Created.end());
    // Taken from their owners all at once, so that what stays hears of each, and what
    // goes is not told of the rest of what goes; then freed, the last made first, so that
    // a control goes before the parent it sits on.
    std::unordered_map<TComponent*, std::unordered_set<TComponent*>> byOwner;
    for (TComponent* c : L.Created)
      if (c->Owner() && !created.count(c->Owner())) byOwner[c->Owner()].insert(c);
    for (auto& [owner, set] : byOwner) owner->RemoveComponents(set);
    for (auto it = L.Created.rbegin(); it != L.Created.rend(); ++it)
      if (!(*it)->Owner()) delete *it;
    if (!L.RootCreated) {
      for (const TLoad::TSavedState& s : L.States) {
        s.Component->SetLoading(s.Loading);
        s.Component->SetReading(s.Reading);
      }
      try {
        if (Root) Root->SetName(L.OldRootName);
      } catch (const Exception&) {
        // The name was valid before the read, and nothing the read made is left to clash.
      }
    }
    FRoot = nullptr;
    FLoad.reset();
    throw;
  }
  FLoad.reset();
  return Root;
}

void TReader::DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc, bool) {
  if (!FLoad || !ReadData) return;
  TLoad& L = *FLoad;
  const TFormProperty* p = L.Offer(Name, false);
  if (!p) return;
  L.Value = &p->Value;
  L.ValuePath = L.Prefix + Name;
  try {
    ReadData(*this);
  } catch (...) {
    L.Value = nullptr;
    L.RethrowAt(*p);
  }
  L.Value = nullptr;
}

void TReader::DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc,
                                   bool) {
  if (!FLoad || !ReadData) return;
  const TFormProperty* p = FLoad->Offer(Name, true);
  if (!p) return;
  try {
    TMemoryStream data;
    const std::vector<uint8_t>& bytes = p->Value.Bytes;
    if (!bytes.empty()) data.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    data.SetPosition(0);
    ReadData(data);
  } catch (...) {
    FLoad->RethrowAt(*p);
  }
}

const TFormValue& TReader::Value() const {
  if (!FLoad || !FLoad->Value) throw EReadError("No property is being read");
  return *FLoad->Value;
}

int64_t TReader::ReadInteger() {
  const TFormValue& v = Value();
  if (v.Kind != fvInteger) Fail("Integer expected for property " + FLoad->ValuePath, v.Pos);
  return v.Integer;
}

bool TReader::ReadBoolean() {
  const TFormValue& v = Value();
  if (v.Kind == fvIdent && SameIdent(v.Text, "True")) return true;
  if (v.Kind == fvIdent && SameIdent(v.Text, "False")) return false;
  Fail("True or False expected for property " + FLoad->ValuePath, v.Pos);
}

std::string TReader::ReadString() {
  const TFormValue& v = Value();
  if (v.Kind != fvString) Fail("String expected for property " + FLoad->ValuePath, v.Pos);
  return v.Text;
}

std::vector<std::string> TReader::ReadStrings() {
  const TFormValue& v = Value();
  if (v.Kind != fvList) Fail("List of strings expected for property " + FLoad->ValuePath, v.Pos);
  return v.Items;
}

std::string TReader::ReadIdent() {
  const TFormValue& v = Value();
  if (v.Kind != fvIdent) Fail("Identifier expected for property " + FLoad->ValuePath, v.Pos);
  return v.Text;
}

} // namespace Platform
