/*
 * Prints a component tree as indented text, one line for each component and for each plain
 * property value. InspectComponent starts the recursion at the root: Component writes a heading,
 * hands the component to Properties, then calls itself for the children. Properties walks the
 * published-property table and picks the spelling by kind, going down into a sub-object with a
 * longer dotted prefix unless Describe can sum it up. Nothing is kept between calls; prefix and
 * indent travel down as arguments.
 */
#include "tools/quorel/Inspect.h"

#include "channels/Channel.h"
#include "platform/classes/FormText.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Picture.h"

#include <cstdio>
#include <string>

namespace QuorelTool {

using namespace Platform;

namespace {

std::string Ordinal(const TPropInfo& P, int64_t V) {
  switch (P.Kind) {
  case tkBoolean:
    return V ? "True" : "False";
  case tkEnumeration:
    // A value outside the names falls through to its plain number rather than indexing past the
    // end.
    if (V >= 0 && V < static_cast<int64_t>(P.Names.size())) return P.Names[static_cast<size_t>(V)];
    return std::to_string(V);
  case tkSet: {
    std::string s = "[";
    auto bits = static_cast<uint64_t>(V);
    // Bit i stands for name i, and the loop ends once no set bits remain: 5 with the names A, B, C
    // gives [A, C]. A bit beyond the names is written as its number.
    for (size_t i = 0; i < 64 && bits; ++i, bits >>= 1) {
      if (!(bits & 1)) continue;
      if (s.size() > 1) s += ", ";
      s += i < P.Names.size() ? P.Names[i] : std::to_string(i);
    }
    return s + "]";
  }
  default:
    break;
  }
  std::string type = P.Kind == tkColor && P.IdentType.empty() ? "TColor" : P.IdentType;
  if (const TIntegerIdents* idents = type.empty() ? nullptr : FindIntegerIdents(type))
    if (idents->ToIdent)
      if (auto name = idents->ToIdent(V)) return *name;
  if (P.Kind == tkColor) {
    char buf[16];
    // Masking to 32 bits keeps a negative colour at eight digits: -1 gives $FFFFFFFF, 255 gives
    // $000000FF.
    std::snprintf(buf, sizeof buf, "$%08llX", static_cast<unsigned long long>(V & 0xFFFFFFFF));
    return buf;
  }
  return std::to_string(V);
}

// The one-line account of a sub-object that keeps its contents as data.
bool Describe(TPersistent* Obj, std::string& Text) {
  if (auto* c = As<Channels::TChannel>(Obj)) {
    Text = "(TChannel) ";
    Text += c->Mode() == Channels::cmAlphaChannel ? "alpha" : "colour";
    Text += c->Active() ? ", " + std::to_string(c->Width()) + " x " + std::to_string(c->Height())
                        : ", empty";
    return true;
  }
  if (auto* p = As<TPicture>(Obj)) {
    TGraphic* g = p->Graphic();
    Text = "(TPicture) ";
    Text +=
        g ? g->ClassName() + ", " + std::to_string(g->Width()) + " x " + std::to_string(g->Height())
          : "empty";
    return true;
  }
  return false;
}

void Properties(TPersistent& Obj, const std::string& Prefix, const std::string& Indent,
                std::ostream& Out) {
  for (const TPropInfo& p : GetPropTable(Obj).Props) {
    std::string name = Indent + Prefix + p.Name;
    if (p.IsOrdinal()) {
      Out << name << " = " << Ordinal(p, p.GetOrd(Obj)) << '\n';
    } else if (p.Kind == tkString) {
      Out << name << " = " << QuoteFormString(p.GetStr(Obj)) << '\n';
    } else if (p.Kind == tkComponent) {
      TComponent* c = p.GetComponent(Obj);
      Out << name << " = " << (c ? c->Name() : "nil") << '\n';
    } else if (p.Kind == tkMethod) {
      std::string handler = p.GetHandlerName(Obj);
      Out << name << " = " << (handler.empty() ? "nil" : handler) << '\n';
    } else if (p.Kind == tkClass) {
      TPersistent* sub = p.GetObject(Obj);
      std::string text;
      // The order of these tests matters: nil must go first because the later ones use the object,
      // and Describe comes before the table so that a channel or picture gets its summary whatever
      // it publishes.
      if (!sub)
        Out << name << " = nil\n";
      else if (Describe(sub, text))
        Out << name << " = " << text << '\n';
      else if (GetPropTable(*sub).Props.empty())
        Out << name << " = (" << sub->ClassName() << ")\n";
      else
        Properties(*sub, Prefix + p.Name + ".", Indent, Out);
    }
  }
}

void Component(TComponent* C, TComponent* Root, const std::string& Indent, std::ostream& Out) {
  Out << Indent << C->Name() << ": " << C->ClassName() << '\n';
  Properties(*C, "", Indent + "  ", Out);
  C->GetChildren([&](TComponent* Child) { Component(Child, Root, Indent + "  ", Out); }, Root);
}

} // namespace

void InspectComponent(TComponent* Root, std::ostream& Out) {
  Component(Root, Root, "", Out);
}

} // namespace QuorelTool
