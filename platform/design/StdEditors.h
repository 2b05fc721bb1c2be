#pragma once
// The standard property editors, one per kind of published property, and the few that
// the platform registers for its own types (TFont, the font's Name, TCursor).
//
//   kind / type           editor               text shown              value list
//   integer               TIntegerProperty     decimal                 -
//   string                TStringProperty      the string              -
//   enumeration           TEnumProperty        identifier              its identifiers, sorted
//   Boolean               TBoolProperty        False / True            False, True
//   set                   TSetProperty         [fsBold,fsItalic]       - (one row per element)
//   colour                TColorProperty       clRed or $00BBGGRR      colour names; a dialog
//   cursor (TCursor)      TCursorProperty      crArrow or a number     cursor names
//   component reference   TComponentProperty   the component's name    fitting components
//   sub-object            TClassProperty       (TClassName)            - (its own properties)
//   TFont                 TFontProperty        (TFont)                 - (its own properties)
//   TFont.Name            TFontNameProperty    the name                installed families
//   event                 TMethodProperty      the handler's name      the root's methods

#include "platform/design/PropEdit.h"

#include <string>

namespace Platform {

class TOrdinalProperty : public TPropertyEditor {
  PLATFORM_CLASS(TOrdinalProperty)
public:
  bool AllEqual() override;
};

// Decimal, or hexadecimal after '$'; the property's range holds.
class TIntegerProperty : public TOrdinalProperty {
  PLATFORM_CLASS(TIntegerProperty)
public:
  std::string GetValue() override;
  void SetValue(const std::string& Value) override;
};

class TStringProperty : public TPropertyEditor {
  PLATFORM_CLASS(TStringProperty)
public:
  TPropertyAttributes GetAttributes() override;
  bool AllEqual() override;
  std::string GetValue() override;
  void SetValue(const std::string& Value) override;
};

// The identifiers of the property's range; a name is matched without regard to case.
class TEnumProperty : public TOrdinalProperty {
  PLATFORM_CLASS(TEnumProperty)
public:
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void SetValue(const std::string& Value) override;
  void GetValues(const TGetStrProc& Proc) override;
};

// False before True, not sorted.
class TBoolProperty : public TEnumProperty {
  PLATFORM_CLASS(TBoolProperty)
public:
  TPropertyAttributes GetAttributes() override;
};

// Shown as the list of its elements; each element is a sub-property of its own.
class TSetProperty : public TOrdinalProperty {
  PLATFORM_CLASS(TSetProperty)
public:
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void GetProperties(const TGetPropEditProc& Proc) override;
};

// One element of a set: False or True, named after the element.
class TSetElementProperty : public TPropertyEditor {
  PLATFORM_CLASS(TSetElementProperty)
public:
  TSetElementProperty() = default;
  TSetElementProperty(int Element, std::string Name) : FElement(Element), FName(std::move(Name)) {}
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void SetValue(const std::string& Value) override;
  void GetValues(const TGetStrProc& Proc) override;
  bool AllEqual() override;
  [[nodiscard]] std::string GetName() const override { return FName; }

private:
  int FElement = 0;
  std::string FName;
};

// A colour name where the colour has one, else "$00BBGGRR"; takes a name, "$hex" or a
// decimal number. Edit opens the colour dialog and takes the colour chosen there.
class TColorProperty : public TIntegerProperty {
  PLATFORM_CLASS(TColorProperty)
public:
  TPropertyAttributes GetAttributes() override;
  void Edit() override;
  std::string GetValue() override;
  void SetValue(const std::string& Value) override;
  void GetValues(const TGetStrProc& Proc) override;
};

class TCursorProperty : public TIntegerProperty {
  PLATFORM_CLASS(TCursorProperty)
public:
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void SetValue(const std::string& Value) override;
  void GetValues(const TGetStrProc& Proc) override;
};

// The name of the referenced component of the designed form; an empty text clears the
// reference. Only components of the property's class can be named.
class TComponentProperty : public TPropertyEditor {
  PLATFORM_CLASS(TComponentProperty)
public:
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void SetValue(const std::string& Value) override;
  void GetValues(const TGetStrProc& Proc) override;
  bool AllEqual() override;
};

// An owned persistent object: its class name in parentheses, expandable into its own
// published properties (those of each instance's sub-object).
class TClassProperty : public TPropertyEditor {
  PLATFORM_CLASS(TClassProperty)
public:
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void GetProperties(const TGetPropEditProc& Proc) override;
};

class TFontProperty : public TClassProperty {
  PLATFORM_CLASS(TFontProperty)
};

// A font's face name, with the installed families to choose from.
class TFontNameProperty : public TStringProperty {
  PLATFORM_CLASS(TFontNameProperty)
public:
  TPropertyAttributes GetAttributes() override;
  void GetValues(const TGetStrProc& Proc) override;
};

// An event, shown by the name of its handler. It can be bound to a method the designed
// form's class lists for form files, of the event's type; an empty text clears it.
class TMethodProperty : public TPropertyEditor {
  PLATFORM_CLASS(TMethodProperty)
public:
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void SetValue(const std::string& Value) override;
  void GetValues(const TGetStrProc& Proc) override;
  bool AllEqual() override;
};

// A component's Name, which no published table holds (form files give it in the object's
// line): the row a designer shows for one selected component. Writing goes through the
// designer's RenameComponent, which refuses a name that is not an identifier or is taken.
class TComponentNameProperty : public TStringProperty {
  PLATFORM_CLASS(TComponentNameProperty)
public:
  TPropertyAttributes GetAttributes() override;
  void SetValue(const std::string& Value) override;
  // The pseudo-property the editor is bound to.
  [[nodiscard]] static const TPropInfo& NameProp();
};
// The Name editor of Component, bound to Designer.
[[nodiscard]] std::unique_ptr<TPropertyEditor> CreateNameEditor(IDesigner* Designer,
                                                                TComponent* Component);

// The standard editor of a property's kind, used when no registration fits.
[[nodiscard]] TPropertyEditorClass StandardEditorClass(const TPropInfo& Prop);

} // namespace Platform
