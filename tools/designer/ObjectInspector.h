#pragma once
// The Object Inspector: the published properties of the designer's selection, sorted by
// name, each shown and changed through its property editor; with one component selected,
// its Name among them.
//
//   at the top            the form and its components, "Name: TClass"; a click selects one
//   a row                 the property's name (indented under the row it belongs to) and
//                         the editor's value text; "+" / "-" before an expandable one
//   the selected row      a text field over the value: Return writes what was typed (the
//                         editor's SetValue), Escape puts the value back; a read-only
//                         editor's field takes no typing; a button for the value list,
//                         which drops the editor's values below the row, and "..." for
//                         an editor with a dialog (its Edit)
//   a click on "+" / "-", or Right / Left on the row: expand or fold the sub-properties
//   a double click on the value: Edit (the dialog, or the next entry of a value list)
//
// Every write goes to the designed form at once; the designer records it. What an editor
// or a handler raises is reported through the application and changes nothing else: the
// row shows the value the property has.

#include "FormDesigner.h"

#include "platform/controls/Edit.h"
#include "platform/controls/Forms.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/StdCtrls.h"
#include "platform/design/PropEdit.h"

#include <memory>
#include <string>
#include <vector>

namespace Designer {

class TObjectInspector : public Platform::TForm {
public:
  explicit TObjectInspector(Platform::TComponent* AOwner);
  ~TObjectInspector() override;

  // Follows Designer's selection and changes from now on (the handlers it had still run).
  void Setup(TFormDesigner& Designer);
  // Lets go of the designer and the editors, before the designer goes; the designer's
  // handlers must not run afterwards.
  void Unbind();

  // The rows shown now, for tests and the keys.
  [[nodiscard]] int RowCount() const { return static_cast<int>(FRows.size()); }
  [[nodiscard]] std::string RowName(int Row) const;
  [[nodiscard]] std::string RowValue(int Row) const;
  [[nodiscard]] int RowDepth(int Row) const { return FRows.at(static_cast<size_t>(Row)).Depth; }
  [[nodiscard]] bool RowExpandable(int Row) const;
  [[nodiscard]] bool RowExpanded(int Row) const { return FRows.at(static_cast<size_t>(Row)).Expanded; }
  // The first row named Name (a dotted path such as "Font.Style" for a sub-property), -1.
  [[nodiscard]] int FindRow(const std::string& Path) const;
  [[nodiscard]] int SelectedRow() const;
  void SelectRow(int Row);
  void Expand(int Row);
  void Collapse(int Row);

  // Reads the selection again (new editors); keeps what was expanded and selected.
  void Rebuild();
  // Shows the values again (the same editors).
  void RefreshValues();

  [[nodiscard]] Platform::TListBox* ComponentList() const { return FComponents; }
  [[nodiscard]] Platform::TListBox* Grid() const { return FGrid; }
  [[nodiscard]] Platform::TEdit* ValueEdit() const { return FEdit; }
  [[nodiscard]] Platform::TButton* ListButton() const { return FListButton; }
  [[nodiscard]] Platform::TButton* EllipsisButton() const { return FEllipsis; }
  [[nodiscard]] Platform::TListBox* ValueList() const { return FValues; }

  // The width of the name column, and of a level of indentation.
  static constexpr int32_t NameWidth = 110;
  static constexpr int32_t Indent = 12;

private:
  struct TRow {
    std::unique_ptr<Platform::TPropertyEditor> Editor;
    int Depth = 0;
    bool Expanded = false;
    std::string Path;
  };
  class TGridList;

  void FillComponents();
  void ComponentClick();
  void FillRows();
  void SyncGrid();
  void GridClick();
  void GridMouseDown(int32_t X, int32_t Y, bool Double);
  void GridKey(uint16_t& Key);
  void PlaceEditor();
  void LoadEditText();
  void ApplyEdit();
  void DropValues();
  void ValueChosen();
  void RunEdit();
  void DrawRow(int Index, const Platform::TRect& Rect, bool Selected);
  [[nodiscard]] Platform::TPropertyEditor* Editor(int Row) const;
  // Runs Action on an editor, reporting what it raises; rebuilds asked for meanwhile wait.
  void Guarded(const std::function<void()>& Action);
  [[nodiscard]] static std::vector<std::unique_ptr<Platform::TPropertyEditor>>
  Sorted(std::vector<std::unique_ptr<Platform::TPropertyEditor>> Editors);

  TFormDesigner* FDesigner = nullptr;
  Platform::TListBox* FComponents = nullptr;
  std::vector<Platform::TComponent*> FComponentOf; // by item of FComponents
  Platform::TListBox* FGrid = nullptr;
  TGridList* FGridList = nullptr; // FGrid as what it is
  Platform::TEdit* FEdit = nullptr;
  Platform::TButton* FListButton = nullptr;
  Platform::TButton* FEllipsis = nullptr;
  Platform::TListBox* FValues = nullptr;
  std::vector<TRow> FRows;
  std::vector<std::string> FExpandedPaths;
  std::string FSelectedPath;
  std::string FLoadedText; // what the field showed when it was last filled from the editor
  int FBusy = 0;
  bool FRebuildWanted = false;
  bool FFilling = false;
};

} // namespace Designer
