// The published-property tables and the class registry, seen through the type-erased
// entries the reader and writer use.
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/TypInfo.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {

enum class TShade { shNone, shLight, shDark, shDeep };
using enum TShade;
// The names stand in the order of the enumerators, so ordinal 1 reads as "shLight"; adding a shade
// means adding its name at the same place.
PLATFORM_ENUM_NAMES(TShade, "shNone", "shLight", "shDark", "shDeep");
using TShades = TSet<TShade>;

class TPart : public TPersistent {
  PLATFORM_PUBLISHED_CLASS(TPart)
public:
  int32_t Height = 0;
};
// No factory is given: a TPart is not a component, and here it lives as a member inside the object
// that publishes it.
PLATFORM_PUBLISHED_CLASS_IMPL(TPart, TPersistent, nullptr) {
  P.Integer("Height", &TPart::Height);
}

class TBase : public TComponent {
  PLATFORM_PUBLISHED_CLASS(TBase)
public:
  using TComponent::TComponent;
  [[nodiscard]] int32_t Width() const { return FWidth; }
  void SetWidth(int32_t V) { FWidth = V; }
  [[nodiscard]] TShade Shade() const { return FShade; }
  void SetShade(TShade V) { FShade = V; }
  [[nodiscard]] TPart* Part() { return &FPart; }

  uint8_t Power = 64;
  bool Visible = true;
  TShades Shades;
  std::string Caption;
  TComponent* Buddy = nullptr;
  TNotifyEvent OnClick;

private:
  int32_t FWidth = 0;
  TShade FShade = shNone;
  TPart FPart;
};
PLATFORM_PUBLISHED_CLASS_IMPL(TBase, TComponent, &NewComponentOf<TBase>) {
  // Width goes through its accessor pair because FWidth is private. Power and the other public
  // fields are named directly, and the field's own type then limits the entry.
  P.Integer("Width", &TBase::Width, &TBase::SetWidth).Default(0);
  P.Enum("Shade", &TBase::Shade, &TBase::SetShade).Default(shNone);
  P.Integer("Power", &TBase::Power).Default(64);
  P.Boolean("Visible", &TBase::Visible).Default(true);
  P.Set("Shades", &TBase::Shades, &TBase::Shades).Default({});
  P.String("Caption", &TBase::Caption);
  // With a reader alone the entry hands out the sub-object but has no way to replace it, so its
  // SetObject stays empty.
  P.Object("Part", &TBase::Part);
  P.Component("Buddy", &TBase::Buddy);
  P.Event("OnClick", &TBase::OnClick);
}

// Publishes Shade again with a narrower range and another default, and adds its own.
class TDerived : public TBase {
  PLATFORM_PUBLISHED_CLASS(TDerived)
public:
  using TBase::TBase;
  void Clicked(TObject* Sender) { Clicks.push_back(Sender); }
  std::vector<TObject*> Clicks;
  TBase* Inner = nullptr;
  int32_t Extra = 0;
  [[nodiscard]] TPart* Copied() { return &FCopied; }
  // Copies the height and keeps no hold on Source, which may therefore be a local of the caller.
  // Null counts as a part of height 0.
  void SetCopied(TPart* Source) { FCopied.Height = Source ? Source->Height : 0; }

private:
  TPart FCopied;
};
PLATFORM_PUBLISHED_CLASS_IMPL(TDerived, TBase, &NewComponentOf<TDerived>) {
  // Accessors may also be callables that receive the object, which suits a property without a
  // matching pair of methods.
  P.Integer(
      "Extra", [](TDerived& D) { return D.Extra; }, [](TDerived& D, int32_t V) { D.Extra = V; });
  // Declaring an inherited name again replaces the parent's entry for this class and moves it to
  // this position, after Extra. The bounds are kept as ordinals, shLight to shDark being 1 to 2.
  P.Enum("Shade", &TDerived::Shade, &TDerived::SetShade).Range(shLight, shDark).Default(shLight);
  P.Object("Copied", &TDerived::Copied, &TDerived::SetCopied);
  P.Method("Clicked", &TDerived::Clicked);
  P.Field("Inner", &TDerived::Inner);
}

// No table of its own: it publishes what its parent does.
class TPlain : public TDerived {
  PLATFORM_CLASS(TPlain)
public:
  using TDerived::TDerived;
};
// Registers the class without a published table, so a lookup for TPlain ends at the one of
// TDerived.
PLATFORM_CLASS_IMPL(TPlain, TDerived, &NewComponentOf<TPlain>)

std::vector<std::string> Names(const TPropTable& T) {
  std::vector<std::string> n;
  for (auto& p : T.Props) n.push_back(p.Name);
  return n;
}

} // namespace

TEST(PersistTable, DescendantsChainAndRedeclareInTheirOwnPlace) {
  const std::vector<std::string> base{"Width",   "Shade", "Power", "Visible", "Shades",
                                      "Caption", "Part",  "Buddy", "OnClick"};
  EXPECT_EQ(Names(GetPropTable(TBase::StaticClass())), base);
  // Shade has left second place, where TBase lists it, and stands between Extra and Copied. The
  // other inherited entries keep their order ahead of the new ones.
  const std::vector<std::string> derived{"Width", "Power",   "Visible", "Shades", "Caption", "Part",
                                         "Buddy", "OnClick", "Extra",   "Shade",  "Copied"};
  EXPECT_EQ(Names(GetPropTable(TDerived::StaticClass())), derived);
  // Addresses are compared, not contents: the plain class must share its parent's table rather
  // than hold an equal copy.
  EXPECT_EQ(&GetPropTable(TPlain::StaticClass()), &GetPropTable(TDerived::StaticClass()));
  EXPECT_TRUE(GetPropTable(TComponent::StaticClass()).Props.empty());

  // Lookup ignores case, so "SHADE" finds the entry declared as "Shade".
  const TPropInfo* shade = GetPropTable(TDerived::StaticClass()).FindProp("SHADE");
  ASSERT_NE(shade, nullptr);
  EXPECT_EQ(shade->Kind, tkEnumeration);
  EXPECT_EQ(shade->OrdDefault, 1);
  EXPECT_EQ(shade->MinValue, 1);
  EXPECT_EQ(shade->MaxValue, 2);
  EXPECT_EQ(shade->Names, (std::vector<std::string>{"shNone", "shLight", "shDark", "shDeep"}));
  // The redeclaration must leave the parent's own entry alone: TBase still defaults to shNone,
  // ordinal 0.
  EXPECT_EQ(GetPropTable(TBase::StaticClass()).FindProp("Shade")->OrdDefault, 0);
}

TEST(PersistTable, EntriesReachEveryKindOfAccessor) {
  TDerived d(nullptr);
  const TPropTable& t = GetPropTable(d);
  // Ordinal kinds share SetOrd whatever lies behind them: an accessor pair for Width, a byte field
  // for Power, a set's bits for Shades and a pair of lambdas for Extra.
  t.FindProp("Width")->SetOrd(d, 17);
  t.FindProp("Power")->SetOrd(d, 200);
  t.FindProp("Shades")->SetOrd(d, TShades{shLight, shDeep}.Bits());
  t.FindProp("Extra")->SetOrd(d, -4);
  t.FindProp("Caption")->SetStr(d, "It's");
  EXPECT_EQ(d.Width(), 17);
  EXPECT_EQ(d.Power, 200);
  EXPECT_EQ(d.Shades, (TShades{shLight, shDeep}));
  EXPECT_EQ(d.Extra, -4);
  EXPECT_EQ(t.FindProp("Extra")->GetOrd(d), -4);
  EXPECT_EQ(t.FindProp("Caption")->GetStr(d), "It's");
  EXPECT_EQ(t.FindProp("Part")->GetObject(d), d.Part());
  EXPECT_EQ(t.FindProp("Part")->ValueClass, TPart::StaticClass());
  EXPECT_FALSE(t.FindProp("Part")->SetObject) << "no writer declared, no whole-value write";

  // A writer of the sub-object's own class is handed only that class.
  const TPropInfo* copied = t.FindProp("Copied");
  TPart part;
  part.Height = 9;
  copied->SetObject(d, &part);
  EXPECT_EQ(d.Copied()->Height, 9);
  TBase other(nullptr);
  // A TBase is no TPart, so the entry throws before the writer runs and the height stays at 9.
  EXPECT_THROW(copied->SetObject(d, &other), EConvertError);
  EXPECT_EQ(d.Copied()->Height, 9);
  copied->SetObject(d, nullptr);
  EXPECT_EQ(d.Copied()->Height, 0);

  // The value type bounds what a form file may give.
  EXPECT_EQ(t.FindProp("Power")->MinValue, 0);
  EXPECT_EQ(t.FindProp("Power")->MaxValue, 255);
  EXPECT_EQ(t.FindProp("Width")->MinValue, INT32_MIN);
}

TEST(PersistTable, MethodsBindEventsByNameAndKeepTheName) {
  TDerived d(nullptr);
  const TPropTable& t = GetPropTable(d);
  const TMethodInfo* m = t.FindMethod("clicked");
  const TPropInfo* ev = t.FindProp("OnClick");
  ASSERT_TRUE(m && ev);
  // The handler travels as a std::any between Make and SetHandler, so the two type records are
  // what shows that the method fits the event.
  EXPECT_EQ(m->Type, ev->EventType);
  ev->SetHandler(d, m->Make(d));
  ASSERT_TRUE(d.OnClick);
  d.OnClick(&d);
  EXPECT_EQ(d.Clicks, std::vector<TObject*>{&d});
  // The name comes back as it was declared, although the method was looked up as "clicked".
  EXPECT_EQ(ev->GetHandlerName(d), "Clicked");

  // A copy keeps the name; a plain callable has none; clearing empties the event.
  TNotifyEvent copy = d.OnClick;
  EXPECT_EQ(HandlerName(copy), "Clicked");
  d.OnClick = [](TObject*) {};
  EXPECT_EQ(ev->GetHandlerName(d), "");
  // An empty std::any stands for no handler, so the event tests false afterwards.
  ev->SetHandler(d, std::any());
  EXPECT_FALSE(d.OnClick);

  TBase inner(nullptr);
  t.FindField("INNER")->Set(d, &inner);
  EXPECT_EQ(d.Inner, &inner);
  EXPECT_EQ(t.FindField("Inner")->Class, TBase::StaticClass());
}

TEST(PersistTable, RegistryFindsClassesByNameOnce) {
  RegisterClasses({TBase::StaticClass(), TDerived::StaticClass()});
  RegisterClass(TBase::StaticClass()); // again: harmless
  EXPECT_EQ(FindClass("tderived"), TDerived::StaticClass());
  // TPlain exists as a class but was not registered, and its registered parent does not stand in
  // for it. GetClass answers null where FindClass throws.
  EXPECT_EQ(GetClass("TPlain"), nullptr);
  EXPECT_THROW((void)FindClass("TPlain"), EClassNotFound);
  try {
    (void)FindClass("TNowhere");
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_STREQ(e.what(), "Class TNowhere not found");
  }
  // Differs from the registered name in case alone. Registering the same TClassInfo twice is
  // accepted, but a second one under a taken name is refused.
  static const TClassInfo Impostor{"TBASE", TComponent::StaticClass(), nullptr};
  EXPECT_THROW(RegisterClass(&Impostor), EFilerError);
  // The registry is shared by the whole process, so the test takes out what it put in.
  UnRegisterClass(TBase::StaticClass());
  EXPECT_EQ(GetClass("TBase"), nullptr);
  UnRegisterClass(TDerived::StaticClass());
}
