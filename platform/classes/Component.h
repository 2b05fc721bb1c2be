#pragma once
// Components: named objects in an ownership tree. An owner deletes the components it
// owns when it is destroyed, last-inserted first.
//
// Forms may own a million components, so the common operations cost no more than a
// constant each, whatever the count: FindComponent looks a name up in an index, and a
// component that leaves is found from the end of its owner's list, where the most
// recently inserted (and so the first freed) ones are.

#include "platform/classes/Object.h"
#include "platform/classes/SysUtils.h"
#include "platform/classes/Types.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Platform {

PLATFORM_EXCEPTION(EComponentError, Exception);

enum class TComponentStateItem {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csInline,
  csDesignInstance,
};
using enum TComponentStateItem;
using TComponentState = TSet<TComponentStateItem>;

enum class TOperation { opInsert, opRemove };
using enum TOperation;

class TComponent : public TPersistent {
  PLATFORM_CLASS(TComponent)
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  [[nodiscard]] TComponent* Owner() const { return FOwner; }
  [[nodiscard]] const std::string& Name() const { return FName; }
  // Raises EComponentError for a name that is not an identifier or that another
  // component of the same owner already carries.
  virtual void SetName(const std::string& NewName);

  [[nodiscard]] int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  [[nodiscard]] TComponent* Components(int Index) const { return FComponents.at(Index); }
  [[nodiscard]] int ComponentIndex() const;
  [[nodiscard]] TComponent* FindComponent(const std::string& AName) const;

  // The owner itself hears of every insertion and removal (Notification). The components
  // it owns hear of removals, so that they forget references to the one that goes; they
  // hear of insertions too, except while the owner is being read from a form file, when
  // they are told nothing until Loaded. While the owner is being destroyed its components
  // leave without a word to each other: they all go, and a reference that must be dropped
  // earlier is one to follow with FreeNotification.
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Removes all of Set that this component owns in one pass, then tells this component and
  // those it still owns of each removal, the way RemoveComponent does one at a time: the
  // departing components are not told of each other. The form reader takes back what a
  // failed read made this way, which costs the count removed times the count that stays.
  void RemoveComponents(const std::unordered_set<TComponent*>& Set);

  [[nodiscard]] TComponentState ComponentState() const { return FComponentState; }
  [[nodiscard]] bool InState(TComponentStateItem S) const { return FComponentState.Contains(S); }
  void SetDesigning(bool Value, bool SetChildren = true);

  // Asks every component that follows this one (see FreeNotification) and every owned
  // component to forget AComponent when it goes.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  TPersistent* GetOwner() override { return FOwner; }
  std::string GetNamePath() override { return FName; }

  // Called once after the component and all it owns were read from a form file.
  virtual void Loaded();

  // The persistence tree of form files. A component's children are written nested under
  // it, in the order GetChildren gives them; the default gives every owned component.
  // Windowed controls give the controls placed on them instead.
  using TGetChildProc = std::function<void(TComponent* Child)>;
  virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root);
  // The owner the reader gives the components nested under this one; nullptr stands for
  // the root being read.
  virtual TComponent* GetChildOwner() { return this; }
  // What the reader hands to SetParentComponent of the components nested under this one.
  virtual TComponent* GetChildParent() { return this; }
  // Called by the reader, before the component's properties, with the component it is
  // nested under (after GetChildParent). A control takes it as its parent.
  virtual void SetParentComponent(TComponent* Value) {}
  [[nodiscard]] virtual TComponent* GetParentComponent() const { return nullptr; }

  // The persistence reader brackets loading with these (and the writer writing).
  void SetLoading(bool Value);
  void SetReading(bool Value);
  void SetWriting(bool Value);
  void SetAncestor(bool Value);
  void SetInline(bool Value);

  // Raised before any owned component goes; descendants may still use their state here.
  virtual void Destroying();

  // Where a designer shows a component that has no place of its own on a form (a timer,
  // a dialog), in the form's client coordinates. A designed form's file keeps it as Left
  // and Top of such a component; anything else reads it back and does nothing with it.
  [[nodiscard]] TPoint DesignInfo() const { return FDesignInfo; }
  void SetDesignInfo(TPoint Value) { FDesignInfo = Value; }
  // Left and Top for DesignInfo, for a component whose class publishes no Left of its own,
  // written only while it is designed and not at (0, 0).
  void DefineProperties(TFiler* Filer) override;

protected:
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  virtual void ValidateRename(TComponent* AComponent, const std::string& CurName,
                              const std::string& NewName);
  void SetState(TComponentStateItem S, bool On);

private:
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void Forget(TComponent* AComponent);
  void IndexName(TComponent* AComponent);
  void UnindexName(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  std::string FName;
  std::vector<TComponent*> FComponents;
  // The named ones among FComponents by their lower-case names.
  std::unordered_map<std::string, TComponent*> FNameIndex;
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState;
  TPoint FDesignInfo;
};

// Every component alive now, the oldest first: the components among EnumLiveObjects.
// Proc must not make or free objects.
void EnumLiveComponents(const std::function<void(TComponent*)>& Proc);

[[nodiscard]] bool IsValidIdent(const std::string& Ident);

} // namespace Platform
