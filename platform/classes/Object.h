#pragma once
// The object model: class references that can make instances (virtual constructors),
// persistent objects that can copy each other, and notification events.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

namespace Platform {

class TObject;
class TComponent;
class TFiler;
struct TPropTable;
template <class T> class TPublisher;

// Run-time description of a class: its name, its parent and, unless the class is
// abstract, a factory that stands for its virtual constructor. Classes that are not
// components ignore the owner argument.
struct TClassInfo {
  const char* Name;
  const TClassInfo* Parent;
  TObject* (*Factory)(TComponent* Owner);
  // The class's published-property table (platform/classes/TypInfo.h), or nullptr when
  // it declares none of its own and uses its parent's.
  const TPropTable* (*Published)() = nullptr;

  [[nodiscard]] bool InheritsFrom(const TClassInfo* Other) const;
  // Builds an instance of exactly this class; raises EAbstractError for an abstract class.
  [[nodiscard]] TObject* Create(TComponent* Owner = nullptr) const;
};
using TClass = const TClassInfo*;

template <class T> TObject* NewObjectOf(TComponent*) { return new T(); }
template <class T> TObject* NewComponentOf(TComponent* Owner) { return new T(Owner); }

// Put in the public part of every class that has a class reference of its own.
#define PLATFORM_CLASS(Self)                                                                       \
public:                                                                                            \
  static ::Platform::TClass StaticClass();                                                         \
  ::Platform::TClass ClassType() const override;

// Put in the class's .cpp. Factory is nullptr for an abstract class, else
// &Platform::NewObjectOf<Self> or &Platform::NewComponentOf<Self>.
#define PLATFORM_CLASS_IMPL(Self, ParentClass, FactoryFn)                                          \
  ::Platform::TClass Self::StaticClass() {                                                         \
    static const ::Platform::TClassInfo Info{#Self, ParentClass::StaticClass(), FactoryFn};        \
    return &Info;                                                                                  \
  }                                                                                                \
  ::Platform::TClass Self::ClassType() const { return StaticClass(); }

// The same pair for a class that declares published properties; the _IMPL form is
// followed by the body of the declaration, a block that fills the builder P (see
// platform/classes/TypInfo.h, which the .cpp must include).
#define PLATFORM_PUBLISHED_CLASS(Self)                                                             \
  PLATFORM_CLASS(Self)                                                                             \
  static void DeclarePublished(::Platform::TPublisher<Self>& P);

#define PLATFORM_PUBLISHED_CLASS_IMPL(Self, ParentClass, FactoryFn)                                \
  ::Platform::TClass Self::StaticClass() {                                                         \
    static const ::Platform::TClassInfo Info{#Self, ParentClass::StaticClass(), FactoryFn,         \
                                             &::Platform::PublishedTableOf<Self>};                 \
    return &Info;                                                                                  \
  }                                                                                                \
  ::Platform::TClass Self::ClassType() const { return StaticClass(); }                             \
  void Self::DeclarePublished([[maybe_unused]] ::Platform::TPublisher<Self>& P)

class TObject {
public:
  TObject();
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject();

  static TClass StaticClass();
  virtual TClass ClassType() const;
  [[nodiscard]] std::string ClassName() const { return ClassType()->Name; }
  [[nodiscard]] bool InheritsFrom(TClass C) const { return ClassType()->InheritsFrom(C); }
  template <class T> [[nodiscard]] bool Is() const { return InheritsFrom(T::StaticClass()); }

  // This object's place in the order of creation of all objects (see ObjectsCreated).
  [[nodiscard]] uint64_t ObjectNumber() const { return FObjectNumber; }

private:
  // The list of every live object, kept in the objects themselves so that making one costs
  // no allocation: a package loader must find those whose code it is about to unload.
  TObject* FLivePrev = nullptr;
  TObject* FLiveNext = nullptr;
  uint64_t FObjectNumber = 0;
  friend void EnumLiveObjects(const std::function<void(TObject*)>& Proc);
};

// Every object alive now, the oldest first, components among them; those still being made
// or freed are of the class whose constructor or destructor runs. Proc must not make or
// free objects.
void EnumLiveObjects(const std::function<void(TObject*)>& Proc);
// How many objects were made so far; the next one made gets this ObjectNumber.
[[nodiscard]] uint64_t ObjectsCreated();

// `Obj is T` followed by a cast; nullptr when Obj is nil or of another class.
template <class T> T* As(TObject* Obj) {
  return Obj && Obj->Is<T>() ? static_cast<T*>(Obj) : nullptr;
}
template <class T> const T* As(const TObject* Obj) {
  return Obj && Obj->Is<T>() ? static_cast<const T*>(Obj) : nullptr;
}

// A class reference limited to T and its descendants: `TClassOf<TRGBChannel>` can hold
// TRGBChannel or TClipChannel and builds whichever it holds.
template <class T> class TClassOf {
public:
  TClassOf() : FClass(T::StaticClass()) {}
  TClassOf(TClass C);
  [[nodiscard]] TClass Class() const { return FClass; }
  [[nodiscard]] T* Create(TComponent* Owner = nullptr) const {
    return static_cast<T*>(FClass->Create(Owner));
  }
  friend bool operator==(const TClassOf&, const TClassOf&) = default;

private:
  TClass FClass;
};

[[noreturn]] void RaiseClassMismatch(TClass Given, TClass Wanted);

template <class T> TClassOf<T>::TClassOf(TClass C) : FClass(C) {
  if (!C || !C->InheritsFrom(T::StaticClass())) RaiseClassMismatch(C, T::StaticClass());
}

// An object that can take its state from another and define extra stored properties.
class TPersistent : public TObject {
  PLATFORM_CLASS(TPersistent)
public:
  // Copies Source into Self. The default hands the job to Source->AssignTo(this) and
  // raises EConvertError when neither side knows how.
  virtual void Assign(TPersistent* Source);
  // Hook for form files: declares properties that the published table does not cover.
  virtual void DefineProperties(TFiler* Filer) {}
  // The object that owns this one in the persistence tree (the component for a sub-object).
  virtual TPersistent* GetOwner() { return nullptr; }
  // The path a form file uses to reach this object ("Mask", "Font").
  virtual std::string GetNamePath();

protected:
  virtual void AssignTo(TPersistent* Dest);
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A small set of enumeration values, for the system's set types (component state,
// control style, font style ...). E must be an enumeration with values below 64.
template <class E> class TSet {
public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> Items) {
    for (E e : Items) FBits |= Bit(e);
  }
  [[nodiscard]] constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
  constexpr TSet& Include(E e) {
    FBits |= Bit(e);
    return *this;
  }
  constexpr TSet& Exclude(E e) {
    FBits &= ~Bit(e);
    return *this;
  }
  [[nodiscard]] constexpr bool Empty() const { return FBits == 0; }
  [[nodiscard]] constexpr uint64_t Bits() const { return FBits; }
  static constexpr TSet FromBits(uint64_t B) {
    TSet s;
    s.FBits = B;
    return s;
  }
  constexpr TSet operator+(TSet o) const { return FromBits(FBits | o.FBits); }
  constexpr TSet operator-(TSet o) const { return FromBits(FBits & ~o.FBits); }
  constexpr TSet operator*(TSet o) const { return FromBits(FBits & o.FBits); }
  friend constexpr bool operator==(TSet, TSet) = default;

private:
  static constexpr uint64_t Bit(E e) { return uint64_t{1} << static_cast<unsigned>(e); }
  uint64_t FBits = 0;
};

} // namespace Platform
