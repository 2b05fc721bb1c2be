#pragma once
// Small component classes for the persistence tests: one of each kind of published
// property, a sub-object with a property of its own and a binary one, a form class with
// methods and fields, and a panel that nests by parent rather than by owner. Each test
// program is one source file, which includes this once.

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormFiles.h"
#include "platform/classes/TypInfo.h"

#include <algorithm>
#include <string>
#include <vector>

namespace PersistFixtures {

using namespace Platform;

enum class TTint { tnPlain, tnWarm, tnCool, tnGrey, tnInk };
using enum TTint;
PLATFORM_ENUM_NAMES(TTint, "tnPlain", "tnWarm", "tnCool", "tnGrey", "tnInk");

enum class TMark { mkBold, mkItalic, mkUnder };
using enum TMark;
PLATFORM_ENUM_NAMES(TMark, "mkBold", "mkItalic", "mkUnder");
using TMarks = TSet<TMark>;

// Colours are plain 32-bit values with a few names registered under "TColor".
constexpr int32_t clRed = 0x0000FF;
constexpr int32_t clFace = static_cast<int32_t>(0x8000000F);
constexpr int32_t clNothing = 0x1FFFFFFF;

// Lists the order in which writers ran, to show the published order.
inline std::vector<std::string>* gSetLog = nullptr;
inline void LogSet(const char* Name) {
  if (gSetLog) gSetLog->push_back(Name);
}

class TPanel;

// A sub-object: an integer of its own and a blob stored through DefineBinaryProperty.
class TLook : public TPersistent {
  PLATFORM_PUBLISHED_CLASS(TLook)
public:
  int32_t Height = -11;
  std::vector<uint8_t> Blob;
  void DefineProperties(TFiler* Filer) override;
};

class TGadget : public TComponent {
  PLATFORM_PUBLISHED_CLASS(TGadget)
public:
  using TComponent::TComponent;
  ~TGadget() override;

  [[nodiscard]] int32_t Width() const { return FWidth; }
  void SetWidth(int32_t V) {
    LogSet("Width");
    FWidth = V;
  }
  [[nodiscard]] TTint Tint() const { return FTint; }
  void SetTint(TTint V) {
    LogSet("Tint");
    FTint = V;
  }
  [[nodiscard]] TLook* Look() { return &FLook; }

  uint8_t Power = 64;
  bool Enabled = true;
  TMarks Marks;
  std::string Caption;
  int32_t Color = clNothing;
  TGadget* Buddy = nullptr;
  TNotifyEvent OnClick;
  int64_t Big = -1; // -1 stands for unset and is not stored
  std::string Note; // a text property of its own, through DefineProperty

  // Filled by Loaded: whether the reference was already set and csLoading still on.
  bool LoadedCalled = false;
  bool BuddySetAtLoaded = false;
  bool WasLoadingAtLoaded = false;
  void Loaded() override;
  void DefineProperties(TFiler* Filer) override;

  // The panel it sits on, if any: what SetParentComponent gives it.
  TPanel* ParentPanel = nullptr;
  void SetParentComponent(TComponent* Value) override;
  [[nodiscard]] TComponent* GetParentComponent() const override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  int32_t FWidth = 0;
  TTint FTint = tnPlain;
  TLook FLook;
};

// Takes the components nested under it as children rather than as owned components,
// the way windowed controls do.
class TPanel : public TGadget {
  PLATFORM_CLASS(TPanel)
public:
  using TGadget::TGadget;
  ~TPanel() override;
  std::vector<TGadget*> Children;

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  TComponent* GetChildOwner() override { return nullptr; }
};

// A form: methods for events, fields that receive components by name.
class TTestForm : public TGadget {
  PLATFORM_PUBLISHED_CLASS(TTestForm)
public:
  using TGadget::TGadget;
  void GadgetClick(TObject* Sender) { Clicked.push_back(Sender); }
  void OtherClick(TObject* Sender) { Clicked.push_back(nullptr); }
  void Resized(int Width) {}
  std::vector<TObject*> Clicked;

  TGadget* Gadget1 = nullptr;
  TPanel* Panel1 = nullptr;

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
};

// A descendant form class, for inherited forms.
class TChildForm : public TTestForm {
  PLATFORM_PUBLISHED_CLASS(TChildForm)
public:
  using TTestForm::TTestForm;
  TGadget* Extra1 = nullptr;
};

PLATFORM_PUBLISHED_CLASS_IMPL(TLook, TPersistent, &NewObjectOf<TLook>) {
  P.Integer("Height", &TLook::Height).Default(-11);
}

void TLook::DefineProperties(TFiler* Filer) {
  const TLook* a = As<TLook>(Filer->Ancestor());
  Filer->DefineBinaryProperty(
      "Blob",
      [this](TStream& S) {
        Blob.assign(static_cast<size_t>(S.Size()), 0);
        if (!Blob.empty()) S.ReadBuffer(Blob.data(), S.Size());
      },
      [this](TStream& S) {
        if (!Blob.empty()) S.WriteBuffer(Blob.data(), static_cast<int64_t>(Blob.size()));
      },
      a ? a->Blob != Blob : !Blob.empty());
}

PLATFORM_PUBLISHED_CLASS_IMPL(TGadget, TComponent, &NewComponentOf<TGadget>) {
  P.Integer("Width", &TGadget::Width, &TGadget::SetWidth).Default(0);
  P.Enum("Tint", &TGadget::Tint, &TGadget::SetTint).Range(tnPlain, tnGrey).Default(tnPlain);
  P.Integer("Power", &TGadget::Power).Default(64);
  P.Boolean("Enabled", &TGadget::Enabled).Default(true);
  P.Set("Marks", &TGadget::Marks, &TGadget::Marks).Default({});
  P.String("Caption", &TGadget::Caption);
  P.Color("Color", &TGadget::Color).Default(clNothing);
  P.Object("Look", &TGadget::Look);
  P.Component("Buddy", &TGadget::Buddy);
  P.Event("OnClick", &TGadget::OnClick);
  // No default, so stored whatever its value, unless the predicate says no.
  P.Integer("Big", &TGadget::Big).Stored([](TGadget& G) { return G.Big != -1; });
}

TGadget::~TGadget() {
  if (ParentPanel) std::erase(ParentPanel->Children, this);
}

void TGadget::SetParentComponent(TComponent* Value) {
  if (ParentPanel) std::erase(ParentPanel->Children, this);
  ParentPanel = As<TPanel>(Value);
  if (ParentPanel) ParentPanel->Children.push_back(this);
}

TComponent* TGadget::GetParentComponent() const {
  return ParentPanel;
}

void TGadget::DefineProperties(TFiler* Filer) {
  const TGadget* a = As<TGadget>(Filer->Ancestor());
  Filer->DefineProperty(
      "Note", [this](TReader& R) { Note = R.ReadString(); },
      [this](TWriter& W) { W.WriteString(Note); }, a ? a->Note != Note : !Note.empty());
}

void TGadget::Loaded() {
  TComponent::Loaded();
  LoadedCalled = true;
  BuddySetAtLoaded = Buddy != nullptr;
  WasLoadingAtLoaded = InState(csLoading);
}

void TGadget::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == Buddy) Buddy = nullptr;
}

PLATFORM_CLASS_IMPL(TPanel, TGadget, &NewComponentOf<TPanel>)

TPanel::~TPanel() {
  for (TGadget* c : Children) c->ParentPanel = nullptr;
}

void TPanel::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  std::vector<TGadget*> children = Children;
  for (TGadget* c : children) Proc(c);
}

PLATFORM_PUBLISHED_CLASS_IMPL(TTestForm, TGadget, &NewComponentOf<TTestForm>) {
  P.Method("GadgetClick", &TTestForm::GadgetClick);
  P.Method("OtherClick", &TTestForm::OtherClick);
  P.Method("Resized", &TTestForm::Resized);
  P.Field("Gadget1", &TTestForm::Gadget1);
  P.Field("Panel1", &TTestForm::Panel1);
}

// Panels nest their children; the form gives what it owns that sits on no panel.
void TTestForm::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* g = As<TGadget>(Components(i));
    if (!g || !g->ParentPanel) Proc(Components(i));
  }
}

PLATFORM_PUBLISHED_CLASS_IMPL(TChildForm, TTestForm, &NewComponentOf<TChildForm>) {
  P.Field("Extra1", &TChildForm::Extra1);
}

inline void RegisterTestColors() {
  RegisterIntegerIdents("TColor", {[](int64_t V) -> std::optional<std::string> {
                                     if (V == clRed) return "clRed";
                                     if (V == clFace) return "clFace";
                                     if (V == clNothing) return "clNothing";
                                     return std::nullopt;
                                   },
                                   [](const std::string& N) -> std::optional<int64_t> {
                                     if (SameIdent(N, "clRed")) return clRed;
                                     if (SameIdent(N, "clFace")) return clFace;
                                     if (SameIdent(N, "clNothing")) return clNothing;
                                     return std::nullopt;
                                   }});
}

// Registers the fixture classes for the test program.
inline void RegisterFixtures() {
  RegisterClasses({TGadget::StaticClass(), TPanel::StaticClass(), TTestForm::StaticClass(),
                   TChildForm::StaticClass()});
  RegisterTestColors();
}

} // namespace PersistFixtures
