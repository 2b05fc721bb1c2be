#pragma once
// Published-property tables: what a class stores in form files, declared once per class.
//
// A class that publishes properties uses PLATFORM_PUBLISHED_CLASS(Self) in its public part
// and PLATFORM_PUBLISHED_CLASS_IMPL(Self, Parent, Factory) { ... } in its .cpp; the body
// declares the properties on the builder P in published order:
//
//   PLATFORM_PUBLISHED_CLASS_IMPL(TLayer, TCustomControl, &NewComponentOf<TLayer>) {
//     P.Enum("CaptionFX", &TLayer::CaptionFX, &TLayer::SetCaptionFX).Default(tfxNone);
//     P.Enum("CaptionAlign", &TLayer::CaptionAlign, &TLayer::SetCaptionAlign)
//         .Range(aCenter, aRightDown).Default(aCenter);
//     P.Integer("OffsetLeft", [](TLayer& L) { return L.Offset(0); },
//               [](TLayer& L, int32_t V) { L.SetOffset(0, V); }).Default(0);
//     P.Object("Mask", &TLayer::Mask, &TLayer::SetMask); // nested: Mask.Data = {...}
//     P.Color("Color", &TLayer::Color, &TLayer::SetColor).Default(clWindow)
//         .Stored(&TLayer::IsColorStored);
//     P.Component("PopupMenu", &TLayer::PopupMenu, &TLayer::SetPopupMenu);
//     P.Event("OnClick", &TLayer::OnClick);              // a TNotifyEvent member
//   }
//
// A form class also lists the methods its form file may bind events to and the fields
// that receive its components by name:
//
//     P.Method("Button1Click", &TForm1::Button1Click);
//     P.Field("Button1", &TForm1::Button1);
//
// Accessors are member functions, data members (read and written directly) or any
// callable taking the object (and, for a writer, the value). The value type of the
// reader decides the range an integer property accepts from a form file (a uint8_t
// property refuses 256).
//
// Rules the tables keep:
// - A descendant's table starts as a copy of its parent's; its declarations follow, in
//   order. Declaring a name the parent already has replaces the parent's entry and puts it
//   at the descendant's place (a property published again with another default).
// - A property with a default is stored only when its value differs from the default.
//   An ordinal property without one is always stored; a string when it is not empty; a
//   component reference or an event when it is assigned; a sub-object when any of its own
//   properties is stored. When a form is written against an ancestor, the ancestor's value
//   takes the place of the default. A Stored predicate that answers false wins over all.
// - Names compare without regard to case, as identifiers in form files do.
// - An event is stored by the name of the method it was bound to (see TNamedHandler);
//   a handler assigned from code as a plain callable has no name and is not stored.

#include "platform/classes/Component.h"
#include "platform/classes/Object.h"
#include "platform/classes/SysUtils.h"

#include <any>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace Platform {

enum class TTypeKind {
  tkInteger,
  tkBoolean,
  tkEnumeration,
  tkSet,
  tkString,
  tkColor,     // an integer that form files may also spell as a colour identifier
  tkClass,     // an owned sub-object, stored through its own properties (Font.Height)
  tkComponent, // a reference to another component, stored by name
  tkMethod,    // an event, stored by the name of its handler
};
using enum TTypeKind;

// One published property. The accessors take an instance of Declarer (or a descendant);
// callers check that before calling.
struct TPropInfo {
  std::string Name;
  TTypeKind Kind = tkInteger;
  TClass Declarer = nullptr;
  std::function<bool(TObject&)> Stored; // empty: always eligible

  // tkInteger, tkBoolean, tkEnumeration, tkSet, tkColor. A set's ordinal is its bit mask.
  std::function<int64_t(TObject&)> GetOrd;
  std::function<void(TObject&, int64_t)> SetOrd;
  int64_t MinValue = 0;
  int64_t MaxValue = 0;
  std::vector<std::string> Names; // enumeration identifiers by ordinal; set element names
  std::string IdentType;          // integer identifiers from the registry ("TColor")
  std::optional<int64_t> OrdDefault;

  // tkString
  std::function<std::string(TObject&)> GetStr;
  std::function<void(TObject&, const std::string&)> SetStr;

  // tkClass: the sub-object, or nullptr when the instance has none at the moment, and
  // the writer that takes a whole new value (for an owned sub-object it copies from it).
  // Form files write into the sub-object through its own properties instead; a property
  // published without a writer has an empty SetObject and takes no whole value.
  std::function<TPersistent*(TObject&)> GetObject;
  std::function<void(TObject&, TPersistent*)> SetObject;
  // tkComponent
  std::function<TComponent*(TObject&)> GetComponent;
  std::function<void(TObject&, TComponent*)> SetComponent;
  // The class a sub-object or a referenced component must have.
  TClass ValueClass = nullptr;
  // tkClass: written in full whenever stored (TPropDecl::StoredInFull).
  bool InFull = false;

  // tkMethod: the event's callable type (a std::function), the name of the handler it
  // holds ("" when it holds none or an unnamed one), and the writer, which takes a
  // std::any holding that type (an empty std::any clears the event).
  std::type_index EventType = typeid(void);
  std::function<std::string(TObject&)> GetHandlerName;
  std::function<void(TObject&, const std::any&)> SetHandler;

  [[nodiscard]] bool IsOrdinal() const {
    return Kind == tkInteger || Kind == tkBoolean || Kind == tkEnumeration || Kind == tkSet ||
           Kind == tkColor;
  }
};

// A method of a root class that events in its form file may name.
struct TMethodInfo {
  std::string Name;
  std::type_index Type = typeid(void); // the std::function type it makes
  std::function<std::any(TObject& Root)> Make;
};

// A field of a root class that receives the component of the same name when it is read.
struct TFieldInfo {
  std::string Name;
  TClass Class = nullptr; // the field's component class
  std::function<TComponent*(TObject&)> Get;
  std::function<void(TObject&, TComponent*)> Set;
};

struct TPropTable {
  TClass Class = nullptr;
  std::vector<TPropInfo> Props; // published order
  std::vector<TMethodInfo> Methods;
  std::vector<TFieldInfo> Fields;

  [[nodiscard]] const TPropInfo* FindProp(const std::string& Name) const;
  [[nodiscard]] const TMethodInfo* FindMethod(const std::string& Name) const;
  [[nodiscard]] const TFieldInfo* FindField(const std::string& Name) const;
};

// The table of C: its own or, when C declares none, that of its nearest ancestor that
// does. A class without any is given an empty table.
[[nodiscard]] const TPropTable& GetPropTable(TClass C);
[[nodiscard]] inline const TPropTable& GetPropTable(const TObject& Obj) {
  return GetPropTable(Obj.ClassType());
}
[[nodiscard]] bool SameIdent(const std::string& A, const std::string& B);

// Identifier spellings of integer types (colours, cursors, character sets), kept by type
// name so that this layer needs nothing from the modules that define them. Register from
// the module that defines the type; a form file may then use either spelling.
struct TIntegerIdents {
  std::function<std::optional<std::string>(int64_t)> ToIdent;
  std::function<std::optional<int64_t>(const std::string&)> FromIdent;
};
void RegisterIntegerIdents(const std::string& TypeName, TIntegerIdents Idents);
void UnregisterIntegerIdents(const std::string& TypeName);
[[nodiscard]] const TIntegerIdents* FindIntegerIdents(const std::string& TypeName);

// The callable that an event bound from a form file holds: it keeps the method's name, so
// the writer can store the event again. Copies of the event keep the name with them.
template <class F> struct TNamedHandler;
template <class R, class... Args> struct TNamedHandler<std::function<R(Args...)>> {
  std::string Name;
  std::function<R(Args...)> Fn;
  R operator()(Args... A) const { return Fn(std::forward<Args>(A)...); }
};

// The name of the method an event holds, or "" when it holds none or an unnamed callable.
template <class R, class... Args> std::string HandlerName(const std::function<R(Args...)>& Event) {
  auto* h = Event.template target<TNamedHandler<std::function<R(Args...)>>>();
  return h ? h->Name : std::string();
}

// Binds a method of Self under Name, the way the reader binds an event.
template <class C, class R, class... Args>
std::function<R(Args...)> NamedHandler(std::string Name, C* Self, R (C::*Method)(Args...)) {
  return TNamedHandler<std::function<R(Args...)>>{
      std::move(Name),
      [Self, Method](Args... A) -> R { return (Self->*Method)(std::forward<Args>(A)...); }};
}

// Identifier names of an enumeration, found by argument-dependent lookup. Put it in the
// namespace of the enumeration, after the enumeration:
//   PLATFORM_ENUM_NAMES(TTextFX, "tfxNone", "tfxShadow", "tfxEmboss");
// Values must run from 0 in steps of 1, the names in the same order.
#define PLATFORM_ENUM_NAMES(E, ...)                                                                \
  [[maybe_unused]] inline std::span<const char* const> EnumNamesOf(E*) {                           \
    static constexpr const char* Names[] = {__VA_ARGS__};                                          \
    return Names;                                                                                  \
  }

template <class E>
concept HasEnumNames = requires {
  EnumNamesOf(static_cast<E*>(nullptr));
};

// Names given in place, for an enumeration without PLATFORM_ENUM_NAMES.
struct TIdentList {
  std::vector<std::string> Names;
  TIdentList(std::initializer_list<const char*> L) : Names(L.begin(), L.end()) {}
  TIdentList(std::span<const char* const> L) : Names(L.begin(), L.end()) {}
};

namespace PublishDetail {

template <class T, class G> decltype(auto) Get(const G& Getter, T& Obj) {
  return std::invoke(Getter, Obj);
}
template <class T, class S, class V> void Set(const S& Setter, T& Obj, V&& Value) {
  if constexpr (std::is_member_object_pointer_v<S>)
    Obj.*Setter = std::forward<V>(Value);
  else
    std::invoke(Setter, Obj, std::forward<V>(Value));
}
template <class T, class G> using ValueOf = std::remove_cvref_t<std::invoke_result_t<const G&, T&>>;

template <class V> struct IsTSet : std::false_type {};
template <class E> struct IsTSet<TSet<E>> : std::true_type { using Element = E; };

template <class V> constexpr int64_t ClampMin() {
  return std::is_signed_v<V> ? static_cast<int64_t>(std::numeric_limits<V>::min()) : 0;
}
template <class V> constexpr int64_t ClampMax() {
  if constexpr (sizeof(V) >= sizeof(int64_t))
    return std::numeric_limits<int64_t>::max();
  else
    return static_cast<int64_t>(std::numeric_limits<V>::max());
}

template <class E> std::vector<std::string> NamesOf() {
  auto n = EnumNamesOf(static_cast<E*>(nullptr));
  return {n.begin(), n.end()};
}

template <class T> T& Self(TObject& Obj) {
  return static_cast<T&>(Obj);
}

} // namespace PublishDetail

// What a declaration returns: the place to add the default, the stored predicate and, for
// enumerations, the accepted subrange. V is the property's value type, so a default of
// another type does not compile.
template <class T, class V> class TPropDecl {
public:
  TPropDecl(TPropTable& Table, size_t Index) : FTable(Table), FIndex(Index) {}

  TPropDecl& Default(const V& Value) {
    if constexpr (std::is_same_v<V, std::string>)
      static_assert(!sizeof(V*), "strings are stored when not empty; they take no default");
    else if constexpr (PublishDetail::IsTSet<V>::value)
      Info().OrdDefault = static_cast<int64_t>(Value.Bits());
    else
      Info().OrdDefault = static_cast<int64_t>(Value);
    return *this;
  }
  // Pred: a member function `bool IsColorStored() const` or a callable taking T&.
  template <class P> TPropDecl& Stored(P Pred) {
    Info().Stored = [Pred](TObject& O) -> bool {
      return std::invoke(Pred, PublishDetail::Self<T>(O));
    };
    return *this;
  }
  // For a sub-object a reader does not start from its defaults (a control's Font starts
  // as its parent's): whenever it is stored, every property of it is written, whatever
  // its default and its own Stored predicate say, so that reading gives all of it back.
  TPropDecl& StoredInFull() {
    Info().InFull = true;
    return *this;
  }
  // Narrows an enumeration or integer to the ordinals From..To (a subrange type).
  TPropDecl& Range(const V& From, const V& To) {
    static_assert(std::is_enum_v<V> || std::is_integral_v<V>, "only ordinals have a range");
    Info().MinValue = static_cast<int64_t>(From);
    Info().MaxValue = static_cast<int64_t>(To);
    return *this;
  }
  // Lets an integer property take identifiers registered under TypeName.
  TPropDecl& Idents(std::string TypeName) {
    Info().IdentType = std::move(TypeName);
    return *this;
  }

private:
  TPropInfo& Info() { return FTable.Props[FIndex]; }
  TPropTable& FTable;
  size_t FIndex;
};

template <class T> class TPublisher {
  using Obj = TObject&;

public:
  explicit TPublisher(TPropTable& Table) : FTable(Table) {}

  template <class G, class S>
  TPropDecl<T, PublishDetail::ValueOf<T, G>> Integer(std::string Name, G Getter, S Setter) {
    using V = PublishDetail::ValueOf<T, G>;
    static_assert(std::is_integral_v<V> && !std::is_same_v<V, bool>, "an integer property");
    TPropInfo p = Ordinal<V>(std::move(Name), tkInteger, Getter, Setter);
    p.MinValue = PublishDetail::ClampMin<V>();
    p.MaxValue = PublishDetail::ClampMax<V>();
    return Add<V>(std::move(p));
  }
  template <class M> auto Integer(std::string Name, M Field) {
    return Integer(std::move(Name), Field, Field);
  }

  template <class G, class S> TPropDecl<T, bool> Boolean(std::string Name, G Getter, S Setter) {
    static_assert(std::is_same_v<PublishDetail::ValueOf<T, G>, bool>, "a Boolean property");
    TPropInfo p = Ordinal<bool>(std::move(Name), tkBoolean, Getter, Setter);
    p.MaxValue = 1;
    p.Names = {"False", "True"};
    return Add<bool>(std::move(p));
  }
  template <class M> auto Boolean(std::string Name, M Field) {
    return Boolean(std::move(Name), Field, Field);
  }

  template <class G, class S>
  TPropDecl<T, PublishDetail::ValueOf<T, G>> Enum(std::string Name, G Getter, S Setter,
                                                  TIdentList Names) {
    using V = PublishDetail::ValueOf<T, G>;
    static_assert(std::is_enum_v<V>, "an enumeration property");
    TPropInfo p = Ordinal<V>(std::move(Name), tkEnumeration, Getter, Setter);
    p.Names = std::move(Names.Names);
    p.MaxValue = static_cast<int64_t>(p.Names.size()) - 1;
    return Add<V>(std::move(p));
  }
  template <class G, class S>
  requires HasEnumNames<PublishDetail::ValueOf<T, G>>
  auto Enum(std::string Name, G Getter, S Setter) {
    using V = PublishDetail::ValueOf<T, G>;
    return Enum(std::move(Name), Getter, Setter, TIdentList(EnumNamesOf(static_cast<V*>(nullptr))));
  }

  // A TSet<E> property; element names come from E's PLATFORM_ENUM_NAMES or are given.
  template <class G, class S>
  TPropDecl<T, PublishDetail::ValueOf<T, G>> Set(std::string Name, G Getter, S Setter,
                                                 TIdentList Names) {
    using V = PublishDetail::ValueOf<T, G>;
    static_assert(PublishDetail::IsTSet<V>::value, "a TSet property");
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = tkSet;
    p.GetOrd = [Getter](Obj O) -> int64_t {
      return static_cast<int64_t>(PublishDetail::Get(Getter, PublishDetail::Self<T>(O)).Bits());
    };
    p.SetOrd = [Setter](Obj O, int64_t B) {
      PublishDetail::Set(Setter, PublishDetail::Self<T>(O), V::FromBits(static_cast<uint64_t>(B)));
    };
    p.Names = std::move(Names.Names);
    return Add<V>(std::move(p));
  }
  template <class G, class S>
  requires HasEnumNames<typename PublishDetail::IsTSet<PublishDetail::ValueOf<T, G>>::Element>
  auto Set(std::string Name, G Getter, S Setter) {
    using E = typename PublishDetail::IsTSet<PublishDetail::ValueOf<T, G>>::Element;
    return Set(std::move(Name), Getter, Setter, TIdentList(EnumNamesOf(static_cast<E*>(nullptr))));
  }

  template <class G, class S>
  TPropDecl<T, std::string> String(std::string Name, G Getter, S Setter) {
    static_assert(std::is_convertible_v<PublishDetail::ValueOf<T, G>, std::string>,
                  "a string property");
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = tkString;
    p.GetStr = [Getter](Obj O) -> std::string {
      return PublishDetail::Get(Getter, PublishDetail::Self<T>(O));
    };
    p.SetStr = [Setter](Obj O, const std::string& V) {
      PublishDetail::Set(Setter, PublishDetail::Self<T>(O), V);
    };
    return Add<std::string>(std::move(p));
  }
  template <class M> auto String(std::string Name, M Field) {
    return String(std::move(Name), Field, Field);
  }

  // A colour: an integral or enumeration type of 32 bits; spelled with the identifiers
  // registered as "TColor" where one fits.
  template <class G, class S>
  TPropDecl<T, PublishDetail::ValueOf<T, G>> Color(std::string Name, G Getter, S Setter) {
    using V = PublishDetail::ValueOf<T, G>;
    static_assert((std::is_integral_v<V> || std::is_enum_v<V>)&&sizeof(V) == 4,
                  "a colour property holds a 32-bit colour value");
    TPropInfo p = Ordinal<V>(std::move(Name), tkColor, Getter, Setter);
    p.MinValue = std::numeric_limits<int32_t>::min();
    p.MaxValue = std::numeric_limits<uint32_t>::max();
    p.IdentType = "TColor";
    return Add<V>(std::move(p));
  }
  template <class M> auto Color(std::string Name, M Field) {
    return Color(std::move(Name), Field, Field);
  }

  // An owned sub-object, written as nested paths; the reader writes into the object the
  // getter returns, so form files need no setter. Editors that replace the whole value
  // (SetObject) go through the setter when there is one. A setter that takes the
  // sub-object's own class is handed only values of that class (nil included): another
  // class raises EConvertError and changes nothing.
  template <class G> TPropDecl<T, PublishDetail::ValueOf<T, G>> Object(std::string Name, G Getter) {
    using V = PublishDetail::ValueOf<T, G>;
    using C = std::remove_pointer_t<V>;
    static_assert(std::is_pointer_v<V> && std::is_base_of_v<TPersistent, C>,
                  "a sub-object property returns a TPersistent pointer");
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = tkClass;
    p.GetObject = [Getter](Obj O) -> TPersistent* {
      return PublishDetail::Get(Getter, PublishDetail::Self<T>(O));
    };
    p.ValueClass = C::StaticClass();
    return Add<V>(std::move(p));
  }
  template <class G, class S>
  TPropDecl<T, PublishDetail::ValueOf<T, G>> Object(std::string Name, G Getter, S Setter) {
    using V = PublishDetail::ValueOf<T, G>;
    using C = std::remove_pointer_t<V>;
    auto decl = Object(Name, Getter);
    TPropInfo& p = FTable.Props.back();
    if constexpr (std::is_invocable_v<const S&, T&, TPersistent*>) {
      p.SetObject = [Setter](Obj O, TPersistent* Value) {
        std::invoke(Setter, PublishDetail::Self<T>(O), Value);
      };
    } else {
      static_assert(std::is_invocable_v<const S&, T&, C*>,
                    "a sub-object writer takes a TPersistent or the sub-object's class");
      p.SetObject = [Setter, Name](Obj O, TPersistent* Value) {
        if (Value && !Value->InheritsFrom(C::StaticClass()))
          throw EConvertError(Name + " takes a " + C::StaticClass()->Name + ", not a " +
                              Value->ClassName());
        std::invoke(Setter, PublishDetail::Self<T>(O), static_cast<C*>(Value));
      };
    }
    return decl;
  }

  template <class G, class S>
  TPropDecl<T, PublishDetail::ValueOf<T, G>> Component(std::string Name, G Getter, S Setter) {
    using V = PublishDetail::ValueOf<T, G>;
    using C = std::remove_pointer_t<V>;
    static_assert(std::is_pointer_v<V> && std::is_base_of_v<TComponent, C>,
                  "a component reference returns a TComponent pointer");
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = tkComponent;
    p.GetComponent = [Getter](Obj O) -> TComponent* {
      return PublishDetail::Get(Getter, PublishDetail::Self<T>(O));
    };
    // The reader checks the class before it calls this.
    p.SetComponent = [Setter](Obj O, TComponent* V) {
      PublishDetail::Set(Setter, PublishDetail::Self<T>(O), static_cast<C*>(V));
    };
    p.ValueClass = C::StaticClass();
    return Add<V>(std::move(p));
  }
  template <class M> auto Component(std::string Name, M Field) {
    return Component(std::move(Name), Field, Field);
  }

  // An event: a std::function member, or a getter and setter of one.
  template <class G, class S>
  TPropDecl<T, PublishDetail::ValueOf<T, G>> Event(std::string Name, G Getter, S Setter) {
    using F = PublishDetail::ValueOf<T, G>;
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = tkMethod;
    p.EventType = typeid(F);
    p.GetHandlerName = [Getter](Obj O) -> std::string {
      return HandlerName(
          static_cast<const F&>(PublishDetail::Get(Getter, PublishDetail::Self<T>(O))));
    };
    p.SetHandler = [Setter](Obj O, const std::any& H) {
      PublishDetail::Set(Setter, PublishDetail::Self<T>(O),
                         H.has_value() ? std::any_cast<F>(H) : F());
    };
    return Add<F>(std::move(p));
  }
  template <class M> auto Event(std::string Name, M Field) {
    return Event(std::move(Name), Field, Field);
  }

  // A method events may be bound to; its type is std::function<R(Args...)>.
  template <class C, class R, class... Args> void Method(std::string Name, R (C::*M)(Args...)) {
    static_assert(std::is_base_of_v<C, T>, "a method of this class");
    TMethodInfo m;
    m.Name = Name;
    m.Type = typeid(std::function<R(Args...)>);
    m.Make = [Name, M](Obj Root) -> std::any {
      return NamedHandler(Name, static_cast<C*>(&PublishDetail::Self<T>(Root)), M);
    };
    Replace(FTable.Methods, std::move(m));
  }

  // A component pointer member that takes the component read under Name.
  template <class C, class P> void Field(std::string Name, P* C::*Member) {
    static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<TComponent, P>,
                  "a component field of this class");
    TFieldInfo f;
    f.Name = std::move(Name);
    f.Class = P::StaticClass();
    f.Get = [Member](Obj O) -> TComponent* { return PublishDetail::Self<T>(O).*Member; };
    f.Set = [Member](Obj O, TComponent* V) {
      PublishDetail::Self<T>(O).*Member = static_cast<P*>(V);
    };
    Replace(FTable.Fields, std::move(f));
  }

private:
  template <class V, class G, class S>
  TPropInfo Ordinal(std::string Name, TTypeKind Kind, G Getter, S Setter) {
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = Kind;
    p.GetOrd = [Getter](Obj O) -> int64_t {
      return static_cast<int64_t>(PublishDetail::Get(Getter, PublishDetail::Self<T>(O)));
    };
    p.SetOrd = [Setter](Obj O, int64_t Value) {
      PublishDetail::Set(Setter, PublishDetail::Self<T>(O), static_cast<V>(Value));
    };
    return p;
  }

  template <class V> TPropDecl<T, V> Add(TPropInfo P) {
    P.Declarer = T::StaticClass();
    Replace(FTable.Props, std::move(P));
    return TPropDecl<T, V>(FTable, FTable.Props.size() - 1);
  }

  template <class I> static void Replace(std::vector<I>& List, I Item) {
    std::erase_if(List, [&](const I& e) { return SameIdent(e.Name, Item.Name); });
    List.push_back(std::move(Item));
  }

  TPropTable& FTable;
};

// The table behind PLATFORM_PUBLISHED_CLASS_IMPL: the parent's, then T's declarations.
// Built once, on first use.
template <class T> const TPropTable* PublishedTableOf() {
  static const TPropTable Table = [] {
    TClass c = T::StaticClass();
    TPropTable t = c->Parent ? GetPropTable(c->Parent) : TPropTable{};
    t.Class = c;
    TPublisher<T> p(t);
    T::DeclarePublished(p);
    return t;
  }();
  return &Table;
}

} // namespace Platform
