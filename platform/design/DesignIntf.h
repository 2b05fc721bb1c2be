#pragma once
// The design interface: what a design package registers (component classes on palette
// pages, property editors) and what a form designer offers the editors it creates.
//
// Registrations are kept by group. Code linked into the program registers in group 0; a
// package loader opens a group of its own around a package's Register (BeginRegistrationGroup)
// and takes everything the package registered away again with UnregisterGroup.
//
// Property-editor lookup. An editor is registered for a property type, optionally
// narrowed to a component class (nullptr: every class) and a property name (empty: every
// name). For a property of a component, GetEditorClass looks at every registration whose
// type fits the property's (the same kind; for class-typed properties the property's
// class inherits from the registered one; for identifier types the same type name),
// whose component class is nil or an ancestor of the component's (or the class itself),
// and whose name is empty or the property's (without regard to case). Of those, the most
// specific wins, judged in this order:
//   1. a registration naming the property beats one for every name;
//   2. the nearer the registered property class to the property's class, the better;
//   3. a registration for a component class beats one for every class, and the nearer the
//      registered component class to the component's class, the better;
//   4. among equals, the one registered last.
// Without any fitting registration the standard editor of the property's kind is used
// (StdEditors.h).

#include "platform/classes/Component.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

class TPropertyEditor;
using TPropertyEditorClass = TClass; // a class reference to a TPropertyEditor descendant

// What a property editor is registered for: a kind of value, narrowed by the class of a
// class-typed or component-reference property, or by the identifier type of an integer
// property ("TCursor", "TColor"). tkEnumeration and tkSet have no type name of their own
// in the published tables, so an editor for them applies to every enumeration or set.
struct TPropertyType {
  TTypeKind Kind = tkInteger;
  TClass Class = nullptr;
  std::string IdentType;

  // The type of a class-typed property of class C (TChannel, TFont, ...).
  static TPropertyType ClassType(TClass C) { return {tkClass, C, {}}; }
  // The type of a reference to components of class C.
  static TPropertyType ComponentType(TClass C) { return {tkComponent, C, {}}; }
  static TPropertyType OfKind(TTypeKind K) { return {K, nullptr, {}}; }
  // An integer type spelled with identifiers (the published table's Idents).
  static TPropertyType IdentTyped(std::string Name) { return {tkInteger, nullptr, std::move(Name)}; }
};

template <class T> TPropertyType TypeInfoOf() { return TPropertyType::ClassType(T::StaticClass()); }

// The services a form designer offers the editors of its properties.
class IDesigner : public IDesignerHook {
public:
  // A property of the designed form changed through an editor; the designer refreshes
  // its views and records the change.
  virtual void Modified() = 0;
  // The form being designed.
  [[nodiscard]] virtual TComponent* GetRoot() = 0;
  // The names of the form's components (the form's own included) of class C or a
  // descendant, in creation order.
  virtual void GetComponentNames(TClass C, const std::function<void(const std::string&)>& Proc);
  // The component of the form named Name (the form itself for its own name), or nullptr.
  [[nodiscard]] virtual TComponent* GetComponent(const std::string& Name);
  [[nodiscard]] virtual std::string GetComponentName(TComponent* Component);
  // Renames Component (the form or one of its components) to NewName, then Modified. A
  // name that is empty, not an identifier, or another's on the form (the form's own
  // included, without regard to case) raises EPropertyError saying so, and the old name
  // stays. A control whose caption was its name takes the new name as its caption too.
  // References to it follow, as they hold the component itself.
  virtual void RenameComponent(TComponent* Component, const std::string& NewName);
};

// A component class on a palette page.
struct TPaletteEntry {
  TClass Class = nullptr;
  int Group = 0;
};
struct TPalettePage {
  std::string Name;
  std::vector<TPaletteEntry> Entries;
};

// Puts the classes on the palette page Page, after those already there, creating the page
// (after the pages there are) when it does not exist; each class is also registered with
// the class registry, so that form files may name it. A class already on the page stays
// where it is. Raises EInvalidOperation for an empty page name or a nil class, and
// EFilerError when another class already carries the name of one of them.
void RegisterComponents(const std::string& Page, std::initializer_list<TClass> Classes);
void RegisterComponents(const std::string& Page, const std::vector<TClass>& Classes);
// The pages in the order they were made; pages whose classes all went are left out.
[[nodiscard]] std::vector<TPalettePage> PalettePages();
// The page named Name (without regard to case), or nothing.
[[nodiscard]] std::optional<TPalettePage> FindPalettePage(const std::string& Name);

// EditorClass must be a descendant of TPropertyEditor that can be created; otherwise
// EInvalidOperation.
void RegisterPropertyEditor(const TPropertyType& PropertyType, TClass ComponentClass,
                            const std::string& PropertyName, TPropertyEditorClass EditorClass);
// The editor class for property Prop of components of class ComponentClass.
[[nodiscard]] TPropertyEditorClass GetEditorClass(const TPropInfo& Prop, TClass ComponentClass);

// Registrations made from now on belong to a new group, until EndRegistrationGroup.
// Returns the group's number (above 0).
int BeginRegistrationGroup();
void EndRegistrationGroup();
// Takes away every palette entry and property editor of Group, and unregisters its
// classes from the class registry.
void UnregisterGroup(int Group);

// Registration changes, for whatever shows them (a designer's palette, its inspector): the
// handler runs after palette entries or property editors came or went. What a group
// registers is told once, when the group ends (a package loaded whole); outside a group
// each call that changed something tells at once. A handler may add or remove handlers,
// which takes effect from the next change. Returns a number to remove the handler with.
using TRegistrationChangedEvent = std::function<void()>;
int AddRegistrationChangedHandler(TRegistrationChangedEvent Handler);
void RemoveRegistrationChangedHandler(int Handle);

} // namespace Platform
