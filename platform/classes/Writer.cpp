/*
 * Turns a live component tree into a TFormObject tree, leaving out values that match an ancestor
 * form or, without one, a declared default. WriteRoot fixes the two roots, WriteComponent recurses
 * through the children, and WriteProperties walks the published table and then calls the object's
 * DefineProperties. That call comes back through DefineProperty or DefineBinaryProperty, which
 * find their target in FNode and FPrefix. The Write calls for single values pass through SetValue
 * and so belong inside a WriteData callback.
 */
#include "platform/classes/Filer.h"

#include "platform/classes/SysUtils.h"

namespace Platform {

namespace {

// csWriting on a component for as long as its part of the form is being written.
class TWritingGuard {
public:
  // Keeps the earlier flag, so a nested guard on the same component does not clear csWriting too
  // soon.
  explicit TWritingGuard(TComponent* C) : FComponent(C), FWas(C->InState(csWriting)) {
    C->SetWriting(true);
  }
  ~TWritingGuard() { FComponent->SetWriting(FWas); }
  TWritingGuard(const TWritingGuard&) = delete;
  TWritingGuard& operator=(const TWritingGuard&) = delete;

private:
  TComponent* FComponent;
  bool FWas;
};

[[noreturn]] void CannotWrite(const std::string& Path, const std::string& Why) {
  throw EWriteError("Cannot write property " + Path + ": " + Why);
}

TFormValue OrdinalValue(const TPropInfo& P, int64_t V, const std::string& Path) {
  switch (P.Kind) {
  case tkBoolean:
    return TFormValue::Ident(V ? "True" : "False");
  case tkEnumeration:
    // Names is indexed by the ordinal itself, also for a property narrowed by Range, which changes
    // only MinValue and MaxValue.
    if (V < 0 || V >= static_cast<int64_t>(P.Names.size()))
      CannotWrite(Path, "the value " + std::to_string(V) + " has no name");
    return TFormValue::Ident(P.Names[static_cast<size_t>(V)]);
  case tkSet: {
    std::vector<std::string> items;
    uint64_t bits = static_cast<uint64_t>(V);
    // Bit i stands for Names[i]: a mask of 5 gives the first and third names. The loop stops once
    // no bits are left, so a zero mask gives an empty set.
    for (size_t i = 0; i < 64 && bits; ++i, bits >>= 1) {
      if (!(bits & 1)) continue;
      if (i >= P.Names.size())
        CannotWrite(Path, "the set element " + std::to_string(i) + " has no name");
      items.push_back(P.Names[i]);
    }
    return TFormValue::SetOf(std::move(items));
  }
  default:
    break;
  }
  if (!P.IdentType.empty())
    if (const TIntegerIdents* idents = FindIntegerIdents(P.IdentType))
      if (idents->ToIdent)
        if (auto name = idents->ToIdent(V)) return TFormValue::Ident(*name);
  return TFormValue::Int(V);
}

} // namespace

TFormObject TWriter::WriteRoot(TComponent* Root, TComponent* Ancestor) {
  if (!Root) throw EWriteError("Cannot write a nil component");
  FRoot = Root;
  FRootAncestor = Ancestor;
  return WriteComponent(Root, Ancestor);
}

TFormObject TWriter::WriteComponent(TComponent* C, TComponent* A) {
  TWritingGuard guard(C);
  TFormObject node;
  node.Inherited = A != nullptr;
  node.Name = C->Name();
  node.ClassName = C->ClassName();
  WriteProperties(node, C, A, "", 0);
  C->GetChildren(
      [&](TComponent* Child) {
        TComponent* ca = A ? AncestorOf(Child) : nullptr;
        TFormObject n = WriteComponent(Child, ca);
        // A child identical to its ancestor counterpart is dropped; one without a counterpart
        // stays even when empty, as nothing else records that it exists.
        if (ca && n.Properties.empty() && n.Children.empty()) return;
        node.Children.push_back(std::move(n));
      },
      FRoot);
  return node;
}

// The ancestor form's component in the place of C: reached from the ancestor root along
// C's chain of owners, by name.
TComponent* TWriter::AncestorOf(TComponent* C) const {
  if (C == FRoot) return FRootAncestor;
  if (!C || C->Name().empty() || !C->Owner()) return nullptr;
  // For Button1 owned by Frame1 owned by the root, this finds Frame1 in FRootAncestor, then
  // Button1 inside that.
  TComponent* owner = AncestorOf(C->Owner());
  return owner ? owner->FindComponent(C->Name()) : nullptr;
}

// A reference as the reader resolves it: names from the root down, or the root's own
// name for the root; a component outside the root keeps the names from its topmost owner.
std::string TWriter::ReferenceName(TComponent* Ref, TComponent* InRoot) const {
  if (!Ref) return "nil";
  std::string path;
  for (TComponent* c = Ref; c; c = c->Owner()) {
    if (c->Name().empty())
      throw EWriteError("Cannot store a reference to an unnamed component of class " +
                        c->ClassName());
    path = path.empty() ? c->Name() : c->Name() + "." + path;
    // Stopping below the root gives "Frame1.Button1" without the root's name, so an unnamed root
    // does not matter here. The next test can match only when Ref is the root itself.
    if (c->Owner() == InRoot) return path;
    if (c == InRoot) return path;
  }
  return path;
}

void TWriter::WriteProperties(TFormObject& Node, TPersistent* Obj, TPersistent* Anc,
                              const std::string& Prefix, int Depth, bool InFull) {
  const TPropTable& table = GetPropTable(*Obj);
  for (const TPropInfo& p : table.Props) {
    // In full, a value is left out only where the ancestor has it already.
    if (p.Stored && !p.Stored(*Obj) && !InFull) continue;
    // The ancestor's value stands in only where the ancestor has the property at all.
    TObject* a = Anc && Anc->InheritsFrom(p.Declarer) ? Anc : nullptr;
    const std::string path = Prefix + p.Name;
    switch (p.Kind) {
    case tkClass: {
      TPersistent* sub = p.GetObject(*Obj);
      // Sub-objects own no cycle in practice; the bound keeps a faulty table finite.
      if (!sub || Depth >= MaxFormDepth) break;
      TPersistent* subAnc = a ? p.GetObject(*a) : nullptr;
      // Sub-object values go into the same node under a dotted path such as "Font.Height".
      // p.InFull matters only without an ancestor sub-object, because otherwise the differences
      // suffice; a full write from above is passed on.
      WriteProperties(Node, sub, subAnc, path + ".", Depth + 1, InFull || (p.InFull && !subAnc));
      break;
    }
    case tkString: {
      std::string v = p.GetStr(*Obj);
      if (a ? v == p.GetStr(*a) : v.empty() && !InFull) break;
      Node.Properties.push_back({path, TFormValue::Str(std::move(v)), {}});
      break;
    }
    case tkComponent: {
      TComponent* ref = p.GetComponent(*Obj);
      if (a) {
        TComponent* ra = p.GetComponent(*a);
        if (ref == ra) break; // both nil, or a component outside both forms
        // Each form's root goes by its own name, so roots are matched by place.
        if (ref == FRoot && ra == FRootAncestor) break;
        if (ref && ra && ref != FRoot && ra != FRootAncestor &&
            ReferenceName(ref, FRoot) == ReferenceName(ra, FRootAncestor))
          break;
      } else if (!ref) {
        break;
      }
      // A nil reference gets here only when the ancestor's is set, and is written as "nil" to
      // override it.
      Node.Properties.push_back({path, TFormValue::Ident(ReferenceName(ref, FRoot)), {}});
      break;
    }
    case tkMethod: {
      std::string name = p.GetHandlerName(*Obj);
      if (name == (a ? p.GetHandlerName(*a) : std::string())) break;
      Node.Properties.push_back({path, TFormValue::Ident(name.empty() ? "nil" : name), {}});
      break;
    }
    default: {
      int64_t v = p.GetOrd(*Obj);
      // With a default of 0 and an ancestor value of 5, a value of 0 is written: the ancestor
      // replaces the default.
      if (a ? v == p.GetOrd(*a) : (!InFull && p.OrdDefault && v == *p.OrdDefault)) break;
      Node.Properties.push_back({path, OrdinalValue(p, v, path), {}});
      break;
    }
    }
  }

  // Sub-objects have already run their DefineProperties in the loop above. The state is put back
  // even on an exception, since Node is a local of WriteComponent and FNode must not outlive it.
  TFormObject* savedNode = FNode;
  std::string savedPrefix = FPrefix;
  TPersistent* savedAncestor = FAncestor;
  FNode = &Node;
  FPrefix = Prefix;
  FAncestor = Anc;
  try {
    Obj->DefineProperties(this);
  } catch (...) {
    FNode = savedNode;
    FPrefix = savedPrefix;
    FAncestor = savedAncestor;
    throw;
  }
  FNode = savedNode;
  FPrefix = savedPrefix;
  FAncestor = savedAncestor;
}

void TWriter::Emit(const std::string& Name, TFormValue Value) {
  FNode->Properties.push_back({FPrefix + Name, std::move(Value), {}});
}

// WriteData has to make exactly one Write call: none fails here, and a second fails in SetValue.
// FValueName is set first because SetValue refuses to work without it.
void TWriter::DefineProperty(const std::string& Name, TReaderProc, TWriterProc WriteData,
                             bool HasData) {
  if (!HasData || !WriteData || !FNode) return;
  FValueSet = false;
  FValueName = FPrefix + Name;
  WriteData(*this);
  if (!FValueSet) CannotWrite(FValueName, "its writer wrote no value");
  FValueSet = false;
  Emit(Name, std::move(FValue));
}

// The bytes bypass SetValue, so there is no one-value check, and an empty stream still yields a
// value.
void TWriter::DefineBinaryProperty(const std::string& Name, TStreamProc, TStreamProc WriteData,
                                   bool HasData) {
  if (!HasData || !WriteData || !FNode) return;
  TMemoryStream data;
  WriteData(data);
  Emit(Name, TFormValue::Binary(data.Bytes()));
}

void TWriter::SetValue(TFormValue Value) {
  if (FValueName.empty()) throw EWriteError("No property is being written");
  if (FValueSet) CannotWrite(FValueName, "a property holds one value");
  FValue = std::move(Value);
  FValueSet = true;
}

void TWriter::WriteInteger(int64_t Value) {
  SetValue(TFormValue::Int(Value));
}
void TWriter::WriteBoolean(bool Value) {
  SetValue(TFormValue::Ident(Value ? "True" : "False"));
}
void TWriter::WriteString(const std::string& Value) {
  SetValue(TFormValue::Str(Value));
}
void TWriter::WriteStrings(const std::vector<std::string>& Value) {
  SetValue(TFormValue::List(Value));
}
void TWriter::WriteIdent(const std::string& Value) {
  // Checked before SetValue, so a refused name leaves FValueSet unchanged.
  if (!IsValidIdent(Value)) CannotWrite(FValueName, "'" + Value + "' is not an identifier");
  SetValue(TFormValue::Ident(Value));
}

} // namespace Platform
