#pragma once
// TPropertyEditor: how an Object Inspector shows and changes one published property of the
// selected components. An editor is made for a property of one or more instances (the
// selection, or the sub-objects of a class-typed property); it reads the first instance
// and writes every instance, always through the published-property table, so that the
// property's writer runs (a mask goes through SetMask). After a write the designer hears
// of it (Modified).
//
// The inspector's side of the protocol:
// - GetAttributes says what the inspector offers: a drop-down list (paValueList, sorted
//   with paSortList), an expandable row (paSubProperties, filled by GetProperties), an
//   ellipsis button that calls Edit (paDialog), whether the row stays when several
//   components are selected (paMultiSelect), and whether the text can be typed over
//   (paReadOnly means it cannot).
// - GetValue is the text shown; SetValue takes the text typed or picked. A text the
//   property cannot take raises EPropertyError with a message for the user and changes
//   nothing.
// - GetValues hands out the entries of the value list.

#include "platform/classes/Object.h"
#include "platform/classes/SysUtils.h"
#include "platform/classes/TypInfo.h"
#include "platform/design/DesignIntf.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

enum class TPropertyAttribute {
  paValueList,
  paSubProperties,
  paDialog,
  paMultiSelect,
  paAutoUpdate,
  paSortList,
  paReadOnly,
  paRevertable,
};
using enum TPropertyAttribute;
using TPropertyAttributes = TSet<TPropertyAttribute>;
PLATFORM_ENUM_NAMES(TPropertyAttribute, "paValueList", "paSubProperties", "paDialog",
                    "paMultiSelect", "paAutoUpdate", "paSortList", "paReadOnly", "paRevertable");

// A value an editor cannot give its property; the message is for the user.
PLATFORM_EXCEPTION(EPropertyError, Exception);

using TGetStrProc = std::function<void(const std::string& S)>;
using TGetPropEditProc = std::function<void(std::unique_ptr<TPropertyEditor> Editor)>;

class TPropertyEditor : public TObject {
  PLATFORM_CLASS(TPropertyEditor)
public:
  TPropertyEditor() = default;

  // Binds the editor to Prop of each instance (at least one; each must have Prop in its
  // table). Designer may be nil (an editor used outside a designer).
  void Initialize(IDesigner* Designer, std::vector<TPersistent*> Instances, const TPropInfo& Prop);
  // Binds the editor to a property that no published table holds but the designer shows
  // all the same (a component's Name), for every instance through Prop itself, which must
  // outlive the editor and take instances of every class given.
  void InitializeUnpublished(IDesigner* Designer, std::vector<TPersistent*> Instances,
                             const TPropInfo& Prop);

  // The default: paMultiSelect and paRevertable.
  virtual TPropertyAttributes GetAttributes();
  // The default shows "(unknown)".
  virtual std::string GetValue();
  // The default refuses every text: the property cannot be typed.
  virtual void SetValue(const std::string& Value);
  virtual void GetValues(const TGetStrProc& Proc);
  // The sub-properties of an expandable row; the default has none.
  virtual void GetProperties(const TGetPropEditProc& Proc);
  // The ellipsis button, or a double click on the value. The default steps a value list
  // to the entry after the current one (the first after the last).
  virtual void Edit();
  // Whether every instance has the value of the first; the inspector shows an empty text
  // otherwise. The default compares the value texts.
  virtual bool AllEqual();

  // The row's name: the property's, or a set element's.
  [[nodiscard]] virtual std::string GetName() const { return GetPropInfo().Name; }
  // The property as the first instance's class publishes it.
  [[nodiscard]] const TPropInfo& GetPropInfo() const;
  [[nodiscard]] IDesigner* Designer() const { return FDesigner; }
  [[nodiscard]] int PropCount() const { return static_cast<int>(FInstances.size()); }
  // The instance Index of the selection (0 is the first).
  [[nodiscard]] TPersistent* GetComponent(int Index) const { return FInstances.at(Index); }

  // Reads of the first instance, or of instance Index. For a class-typed property the
  // ordinal value is the sub-object's address and for a component reference the
  // component's, as the inspector of the component library hands them out; use
  // GetObjectValue and GetComponentValue for typed reads.
  [[nodiscard]] int64_t GetOrdValue() const { return GetOrdValueAt(0); }
  [[nodiscard]] int64_t GetOrdValueAt(int Index) const;
  [[nodiscard]] std::string GetStrValue() const { return GetStrValueAt(0); }
  [[nodiscard]] std::string GetStrValueAt(int Index) const;
  [[nodiscard]] TPersistent* GetObjectValue() const { return GetObjectValueAt(0); }
  [[nodiscard]] TPersistent* GetObjectValueAt(int Index) const;
  [[nodiscard]] TComponent* GetComponentValue() const;

  // Writes to every instance through the property's writer, then Modified. An ordinal out
  // of the property's range raises EPropertyError before anything is written.
  void SetOrdValue(int64_t Value);
  void SetStrValue(const std::string& Value);
  // Hands Value to the property's writer of each instance (an owned sub-object copies
  // from it); a property without a writer raises EPropertyError.
  void SetObjectValue(TPersistent* Value);
  void SetComponentValue(TComponent* Value);

  // Tells the designer that the designed form changed.
  void Modified();

protected:
  [[nodiscard]] TObject& Instance(int Index) const { return *FInstances.at(Index); }
  // The property as instance Index's class publishes it.
  [[nodiscard]] const TPropInfo& PropInfoAt(int Index) const { return *FProps.at(Index); }
  // Writes each instance through its class's entry of the property, then Modified (also
  // when a write raises after others were made).
  void ForEachInstance(const std::function<void(const TPropInfo&, TObject&)>& Write);

private:
  IDesigner* FDesigner = nullptr;
  std::vector<TPersistent*> FInstances;
  // Each instance's own entry: a descendant may publish the property again.
  std::vector<const TPropInfo*> FProps;
};

// An editor for Prop of the instances, of the class GetEditorClass gives for the first
// instance's class.
[[nodiscard]] std::unique_ptr<TPropertyEditor>
CreatePropertyEditor(IDesigner* Designer, const std::vector<TPersistent*>& Instances,
                     const TPropInfo& Prop);

// Editors for the published properties the instances share (the same name and kind in
// each), in published order. With several instances only editors with paMultiSelect are
// handed out. Event properties are included only when WithEvents is true.
void GetComponentProperties(const std::vector<TPersistent*>& Instances, IDesigner* Designer,
                            const TGetPropEditProc& Proc, bool WithEvents = false);

} // namespace Platform
