#include "platform/classes/Component.h"

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"

#include <algorithm>
#include <climits>
#include <cctype>

namespace Platform {

PLATFORM_CLASS_IMPL(TComponent, TPersistent, &NewComponentOf<TComponent>)

bool IsValidIdent(const std::string& Ident) {
  if (Ident.empty()) return false;
  auto alpha = [](unsigned char c) { return std::isalpha(c) || c == '_'; };
  if (!alpha(static_cast<unsigned char>(Ident[0]))) return false;
  return std::all_of(Ident.begin() + 1, Ident.end(), [&](char c) {
    return alpha(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c));
  });
}

namespace {

// Names are identifiers, so ASCII folding is all there is; the C library's tolower asks
// the locale for every character, which showed as most of a large form's reading time.
char FoldAscii(char C) {
  return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

std::string FoldedName(const std::string& S) {
  std::string key(S);
  for (char& c : key) c = FoldAscii(c);
  return key;
}

bool SameText(const std::string& A, const std::string& B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char a, char b) {
           return FoldAscii(a) == FoldAscii(b);
         });
}

} // namespace

void EnumLiveComponents(const std::function<void(TComponent*)>& Proc) {
  EnumLiveObjects([&](TObject* O) {
    if (auto* c = As<TComponent>(O)) Proc(c);
  });
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Those that follow us must forget us before we go.
  while (!FFreeNotifies.empty()) {
    TComponent* c = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    auto& back = c->FFreeNotifies;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
    c->Notification(this, opRemove);
  }
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    Remove(c);
    delete c;
  }
  FNameIndex.clear();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::Destroying() {
  FComponentState.Include(csDestroying);
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& v = FOwner->FComponents;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
  if (AName.empty() || FNameIndex.empty()) return nullptr;
  auto it = FNameIndex.find(FoldedName(AName));
  return it == FNameIndex.end() ? nullptr : it->second;
}

void TComponent::IndexName(TComponent* AComponent) {
  if (!AComponent->FName.empty()) FNameIndex.emplace(FoldedName(AComponent->FName), AComponent);
}

void TComponent::UnindexName(TComponent* AComponent) {
  if (AComponent->FName.empty()) return;
  auto it = FNameIndex.find(FoldedName(AComponent->FName));
  if (it != FNameIndex.end() && it->second == AComponent) FNameIndex.erase(it);
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& CurName,
                                const std::string& NewName) {
  if (AComponent && !SameText(CurName, NewName) && FindComponent(NewName))
    throw EComponentError("A component named " + NewName + " already exists");
}

void TComponent::SetName(const std::string& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError("'" + NewName + "' is not a valid component name");
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  if (FOwner) FOwner->UnindexName(this);
  FName = NewName;
  if (FOwner) FOwner->IndexName(this);
}

void TComponent::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // A control publishes its own Left and Top, which the reader finds first.
  if (GetPropTable(*this).FindProp("Left")) return;
  const bool store = InState(csDesigning) && (FDesignInfo.X != 0 || FDesignInfo.Y != 0);
  auto coordinate = [&](const char* Name, int32_t TPoint::*Part) {
    Filer->DefineProperty(
        Name,
        [this, Name, Part](TReader& R) {
          const int64_t v = R.ReadInteger();
          if (v < INT32_MIN || v > INT32_MAX)
            throw EReadError(std::string(Name) + " is out of range: " + std::to_string(v));
          FDesignInfo.*Part = static_cast<int32_t>(v);
        },
        [this, Part](TWriter& W) { W.WriteInteger(FDesignInfo.*Part); }, store);
  };
  coordinate("Left", &TPoint::X);
  coordinate("Top", &TPoint::Y);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  ValidateRename(AComponent, "", AComponent->FName);
  Insert(AComponent);
  // What a designed form comes to own is designed with it, before it reads a property.
  if (InState(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (InState(csDestroying)) {
    // Everything this owns goes now: telling each departing component of the others
    // would cost the square of their count for nothing.
    if (AComponent && AComponent->FOwner == this) {
      Forget(AComponent);
      Remove(AComponent);
    }
    return;
  }
  Notification(AComponent, opRemove);
  Forget(AComponent);
  Remove(AComponent);
}

void TComponent::RemoveComponents(const std::unordered_set<TComponent*>& Set) {
  std::vector<TComponent*> gone;
  std::erase_if(FComponents, [&](TComponent* c) {
    if (!Set.count(c)) return false;
    gone.push_back(c);
    return true;
  });
  for (TComponent* c : gone) {
    UnindexName(c);
    c->FOwner = nullptr;
  }
  for (TComponent* c : gone) {
    Notification(c, opRemove);
    Forget(c);
  }
}

// A form's published field must not keep a component the form no longer owns.
void TComponent::Forget(TComponent* AComponent) {
  if (!AComponent->FName.empty())
    if (const TFieldInfo* f = GetPropTable(*this).FindField(AComponent->FName))
      if (f->Get(*this) == AComponent) f->Set(*this, nullptr);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  IndexName(AComponent);
}

void TComponent::Remove(TComponent* AComponent) {
  // From the end: components are mostly freed in the reverse order of their making.
  auto it = std::find(FComponents.rbegin(), FComponents.rend(), AComponent);
  if (it != FComponents.rend()) FComponents.erase(std::next(it).base());
  UnindexName(AComponent);
  AComponent->FOwner = nullptr;
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // A form being read tells its components of no insertion; they see the whole form in
  // Loaded. Told one by one, a form of n components would make n^2 calls.
  if (Operation == opInsert && InState(csReading)) return;
  for (int i = ComponentCount() - 1; i >= 0; --i) {
    if (i >= ComponentCount()) continue;
    FComponents[i]->Notification(AComponent, Operation);
  }
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  auto add = [](std::vector<TComponent*>& v, TComponent* c) {
    if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
  };
  add(FFreeNotifies, AComponent);
  add(AComponent->FFreeNotifies, this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  auto drop = [](std::vector<TComponent*>& v, TComponent* c) {
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
  };
  drop(FFreeNotifies, AComponent);
  drop(AComponent->FFreeNotifies, this);
}

void TComponent::Loaded() {
  FComponentState.Exclude(csLoading);
}

void TComponent::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // A copy, so that a callback that adds or removes components does not upset the walk.
  std::vector<TComponent*> owned = FComponents;
  for (TComponent* c : owned) Proc(c);
}

void TComponent::SetState(TComponentStateItem S, bool On) {
  if (On)
    FComponentState.Include(S);
  else
    FComponentState.Exclude(S);
}

void TComponent::SetLoading(bool Value) {
  SetState(csLoading, Value);
}
void TComponent::SetReading(bool Value) {
  SetState(csReading, Value);
}
void TComponent::SetWriting(bool Value) {
  SetState(csWriting, Value);
}
void TComponent::SetAncestor(bool Value) {
  SetState(csAncestor, Value);
}
void TComponent::SetInline(bool Value) {
  SetState(csInline, Value);
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  SetState(csDesigning, Value);
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

} // namespace Platform
