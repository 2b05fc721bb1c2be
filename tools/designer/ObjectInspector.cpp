/*
 * Shows the designer's selection as a list of property rows, with one text field, two buttons and
 * a drop-down list laid over the selected row. A new selection or form leads to Rebuild, which
 * makes new editors; a change of values leads to RefreshValues, which keeps them. The grid's item
 * index is used directly as an index into FRows, so both must stay in step. Writes, dialogs and
 * selections started here run inside Guarded, which holds back rebuilding until the action
 * returns. Open and selected rows are remembered by path, so they outlive the editors.
 */
#include "ObjectInspector.h"

#include "platform/classes/SysUtils.h"
#include "platform/controls/Theme.h"
#include "platform/design/StdEditors.h"

#include <algorithm>
#include <cctype>

namespace Designer {

using namespace Platform;

namespace {

// std::tolower is undefined for negative arguments, which a plain char can give for bytes above
// 127, hence the cast to unsigned char first.
std::string Lower(std::string S) {
  for (char& c : S) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return S;
}

// PlaceEditor centres a button in its row from these: (20 - 18) / 2 leaves one pixel above and
// below.
constexpr int32_t RowHeight = 20;
constexpr int32_t ButtonSize = 18;
constexpr int32_t DropRows = 8;

} // namespace

// The rows: an owner-drawn list whose mouse and keys the inspector sees first, and which
// keeps the field and the buttons over the selected row wherever it scrolls.
class TObjectInspector::TGridList : public TListBox {
public:
  TGridList(TComponent* AOwner, TObjectInspector& Inspector)
      : TListBox(AOwner), FInspector(&Inspector) {}
  // The inspector is going: its own parts are gone while its controls still get messages.
  void Detach() { FInspector = nullptr; }

protected:
  void WMLButtonDown(TMessage& M) override {
    const TPoint p = LParamToPoint(M.LParam);
    TListBox::WMLButtonDown(M);
    if (FInspector) FInspector->GridMouseDown(p.X, p.Y, false);
  }
  // RunEdit works on the selected row, not on the row hit, so the list has to handle the press,
  // and select, before the inspector is told of it.
  void WMLButtonDblClk(TMessage& M) override {
    const TPoint p = LParamToPoint(M.LParam);
    TListBox::WMLButtonDblClk(M);
    if (FInspector) FInspector->GridMouseDown(p.X, p.Y, true);
  }
  // GridKey sets Key to 0 when it has used the key. The list must not see it then, or a Right that
  // opened a row could also move the selection.
  void KeyDown(uint16_t& Key, TShiftState Shift) override {
    if (FInspector) FInspector->GridKey(Key);
    if (Key) TListBox::KeyDown(Key, Shift);
  }
  // Scrolling, resizing and selecting all reach the grid as messages, so placing the editor after
  // each one keeps it on its row whatever the cause. Painting is left out, since moving child
  // controls at that point could ask for more painting.
  void Dispatch(TMessage& M) override {
    TListBox::Dispatch(M);
    if (FInspector && M.Msg != WM_PAINT && M.Msg != WM_ERASEBKGND) FInspector->PlaceEditor();
  }

private:
  TObjectInspector* FInspector;
};

TObjectInspector::TObjectInspector(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("Object Inspector");
  SetBorderStyle(bsSizeToolWin);
  // Right of where a new form opens (100, 100, 400 x 300), so that it covers none of it.
  SetBounds(600, 40, 280, 460);

  FComponents = new TListBox(this);
  FComponents->SetParent(this);
  FComponents->SetAlign(alTop);
  FComponents->SetHeight(96);
  FComponents->OnClick = [this](TObject*) { ComponentClick(); };

  FGridList = new TGridList(this, *this);
  FGrid = FGridList;
  FGrid->SetParent(this);
  FGrid->SetAlign(alClient);
  FGrid->SetStyle(lbOwnerDrawFixed);
  FGrid->SetItemHeight(RowHeight);
  FGrid->OnDrawItem = [this](TListBox*, int Index, const TRect& R, TOwnerDrawState State) {
    DrawRow(Index, R, State.Contains(odSelected));
  };
  FGrid->OnClick = [this](TObject*) { GridClick(); };

  FEdit = new TEdit(this);
  // The field, the buttons and the value list are children of the grid, so the rectangles from
  // ItemRect can be used for them unchanged.
  FEdit->SetParent(FGrid);
  FEdit->SetVisible(false);
  FEdit->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
    if (Key == VK_RETURN) {
      Key = 0;
      ApplyEdit();
    } else if (Key == VK_ESCAPE) {
      Key = 0;
      if (FValues->Visible()) FValues->SetVisible(false);
      else LoadEditText();
    } else if ((Key == VK_UP || Key == VK_DOWN) && !FValues->Visible()) {
      // The rows, not the caret: the field is only over one of them.
      const int next = SelectedRow() + (Key == VK_UP ? -1 : 1);
      // The key is used up even at the first and last row, where nothing is written and the
      // selection stays: Up on row 0 gives next = -1.
      Key = 0;
      if (next >= 0 && next < RowCount()) {
        // The typed text is written while its own row is still selected; SelectRow then loads the
        // field with the next row's value.
        ApplyEdit();
        SelectRow(next);
      }
    }
  };
  FEdit->OnExit = [this](TObject*) {
    if (FEdit->Text() != FLoadedText) ApplyEdit();
  };

  FListButton = new TButton(this);
  FListButton->SetParent(FGrid);
  FListButton->SetCaption("\xE2\x96\xBE"); // a small triangle pointing down
  FListButton->SetVisible(false);
  FListButton->OnClick = [this](TObject*) { DropValues(); };

  FEllipsis = new TButton(this);
  FEllipsis->SetParent(FGrid);
  FEllipsis->SetCaption("...");
  FEllipsis->SetVisible(false);
  FEllipsis->OnClick = [this](TObject*) { RunEdit(); };

  // This control is made last, because the grid already gets messages during construction and
  // PlaceEditor takes a set FValues as the sign that the field and the buttons exist. Anything
  // else PlaceEditor touches must be made before it.
  FValues = new TListBox(this);
  FValues->SetParent(FGrid);
  FValues->SetVisible(false);
  FValues->OnClick = [this](TObject*) { ValueChosen(); };
  FValues->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
    if (Key == VK_ESCAPE) {
      Key = 0;
      FValues->SetVisible(false);
      // Without this the focus would be left on a list that has just been hidden.
      FEdit->SetFocus();
    }
  };
}

TObjectInspector::~TObjectInspector() {
  FGridList->Detach();
  // The field, the buttons and the list call back through their events while they go.
  FEdit->OnExit = nullptr;
  FEdit->OnKeyDown = nullptr;
  FValues->OnClick = nullptr;
  FComponents->OnClick = nullptr;
  FGrid->OnClick = nullptr;
  FGrid->OnDrawItem = nullptr;
  Unbind();
}

void TObjectInspector::Unbind() {
  // The editors point into the designed form, which may go first; the field losing the
  // focus as the controls go must find nothing to write.
  FRows.clear();
  FDesigner = nullptr;
}

void TObjectInspector::Setup(TFormDesigner& Designer) {
  FDesigner = &Designer;
  auto chain = [](std::function<void()>& Slot, std::function<void()> Mine) {
    // The capture copies the old handler before the assignment replaces it, so the earlier handler
    // runs first and this one after it.
    Slot = [before = Slot, Mine = std::move(Mine)] {
      if (before) before();
      Mine();
    };
  };
  chain(Designer.OnSelectionChange, [this] { Rebuild(); });
  chain(Designer.OnFormChanged, [this] { Rebuild(); });
  // A changed value needs no new editors. The component list is filled again all the same, since
  // the change may have been to a Name, which its lines show.
  chain(Designer.OnChange, [this] {
    FillComponents();
    RefreshValues();
  });
  Rebuild();
}

// --- the component list --------------------------------------------------------------

void TObjectInspector::FillComponents() {
  // While this is set ComponentClick does nothing, so filling the list and setting its index
  // cannot be taken for a user's click and select something in the designer.
  FFilling = true;
  std::vector<std::string> items;
  FComponentOf.clear();
  if (FDesigner) {
    TCustomForm* form = FDesigner->Form();
    auto add = [&](TComponent* C) {
      items.push_back(C->Name() + ": " + C->ClassName());
      FComponentOf.push_back(C);
    };
    // Item 0 is the form and item i + 1 its component i; FComponentOf is filled in the same order,
    // which lets ComponentClick go from an item to its component.
    add(form);
    for (int i = 0; i < form->ComponentCount(); ++i) add(form->Components(i));
  }
  const int top = FComponents->TopIndex();
  FComponents->SetItems(items);
  FComponents->SetTopIndex(top);
  // With several components selected, or none, no item is set here, as the list can mark only one.
  if (FDesigner && FDesigner->Selection().size() == 1) {
    auto it = std::find(FComponentOf.begin(), FComponentOf.end(), FDesigner->Selection().front());
    if (it != FComponentOf.end()) FComponents->SetItemIndex(static_cast<int>(it - FComponentOf.begin()));
  }
  FFilling = false;
}

void TObjectInspector::ComponentClick() {
  if (FFilling || !FDesigner) return;
  const int i = FComponents->ItemIndex();
  if (i < 0 || i >= static_cast<int>(FComponentOf.size())) return;
  TComponent* c = FComponentOf[static_cast<size_t>(i)];
  // The change of selection asks for a rebuild through OnSelectionChange; under Guarded that waits
  // until Select has returned.
  Guarded([&] { FDesigner->Select(c); });
}

// --- rows ----------------------------------------------------------------------------

std::vector<std::unique_ptr<TPropertyEditor>>
TObjectInspector::Sorted(std::vector<std::unique_ptr<TPropertyEditor>> Editors) {
  // Sorting ignores case, and being stable it leaves editors with equal names in the order they
  // were supplied.
  std::stable_sort(Editors.begin(), Editors.end(), [](const auto& A, const auto& B) {
    return Lower(A->GetName()) < Lower(B->GetName());
  });
  return Editors;
}

// Gives null for a row out of range, including the -1 of an empty selection, so callers test the
// result instead of the index. The row keeps ownership: the pointer lasts only until the row is
// folded away or the rows are rebuilt.
TPropertyEditor* TObjectInspector::Editor(int Row) const {
  if (Row < 0 || Row >= RowCount()) return nullptr;
  return FRows[static_cast<size_t>(Row)].Editor.get();
}

std::string TObjectInspector::RowName(int Row) const {
  return FRows.at(static_cast<size_t>(Row)).Editor->GetName();
}

// When several selected components differ in this property the text is empty, so the field starts
// blank and, as ApplyEdit compares with that blank, leaving it alone writes nothing.
std::string TObjectInspector::RowValue(int Row) const {
  TPropertyEditor* e = FRows.at(static_cast<size_t>(Row)).Editor.get();
  try {
    return e->AllEqual() ? e->GetValue() : std::string();
  } catch (const std::exception&) {
    // A value that cannot be read now is not worth a message on every paint.
    return "(unknown)";
  }
}

bool TObjectInspector::RowExpandable(int Row) const {
  return FRows.at(static_cast<size_t>(Row)).Editor->GetAttributes().Contains(paSubProperties);
}

int TObjectInspector::FindRow(const std::string& Path) const {
  for (int i = 0; i < RowCount(); ++i)
    if (SameIdent(FRows[static_cast<size_t>(i)].Path, Path)) return i;
  return -1;
}

int TObjectInspector::SelectedRow() const {
  return FGrid->ItemIndex();
}

void TObjectInspector::Rebuild() {
  // An editor may be in the middle of SetValue or Edit here, and clearing the rows would destroy
  // it. The request is only noted, and Guarded carries it out at the end.
  if (FBusy > 0) {
    FRebuildWanted = true;
    return;
  }
  FRebuildWanted = false;
  FillComponents();
  if (const int r = SelectedRow(); r >= 0) FSelectedPath = FRows[static_cast<size_t>(r)].Path;
  FillRows();
}

// Makes the rows anew: top-level editors sorted by name, then each remembered path opened again.
// That loop reads RowCount on every pass, so the rows Expand inserts are visited as well and can
// open in turn. If collecting the editors fails, the error is reported and those already received
// are still shown.
void TObjectInspector::FillRows() {
  FValues->SetVisible(false);
  FRows.clear();
  if (FDesigner && !FDesigner->Selection().empty()) {
    std::vector<TPersistent*> instances(FDesigner->Selection().begin(), FDesigner->Selection().end());
    std::vector<std::unique_ptr<TPropertyEditor>> editors;
    try {
      GetComponentProperties(instances, FDesigner,
                             [&](std::unique_ptr<TPropertyEditor> E) { editors.push_back(std::move(E)); });
    } catch (const std::exception& E) {
      Application().HandleException(E);
    }
    // The name is no published property, but a component is renamed here like any.
    if (instances.size() == 1)
      if (auto* c = As<TComponent>(instances.front())) editors.push_back(CreateNameEditor(FDesigner, c));
    for (auto& e : Sorted(std::move(editors))) {
      TRow row;
      row.Path = e->GetName();
      row.Editor = std::move(e);
      FRows.push_back(std::move(row));
    }
    // What was open stays open, parents before their sub-properties.
    for (int i = 0; i < RowCount(); ++i)
      if (std::find_if(FExpandedPaths.begin(), FExpandedPaths.end(), [&](const std::string& P) {
            return SameIdent(P, FRows[static_cast<size_t>(i)].Path);
          }) != FExpandedPaths.end())
        Expand(i);
  }
  SyncGrid();
  // The selection follows the path, not the index. A component without that property gives -1,
  // which hides the field; GridClick then leaves FSelectedPath alone, so the row is selected again
  // once a component that has it comes back.
  FGrid->SetItemIndex(FindRow(FSelectedPath));
  GridClick();
}

// Gives the grid one item for each row, in the same order. Scroll position and index are saved and
// put back around SetItems, but the index is the old number: callers that inserted or removed rows
// above the selection must correct it afterwards.
void TObjectInspector::SyncGrid() {
  const int top = FGrid->TopIndex();
  const int selected = FGrid->ItemIndex();
  std::vector<std::string> names;
  for (const TRow& r : FRows) names.push_back(r.Editor->GetName());
  FGrid->SetItems(names);
  FGrid->SetTopIndex(top);
  FGrid->SetItemIndex(selected);
}

// Inserts the sub-properties directly after their parent, one level deeper. Nothing happens for a
// row that is already open or has none; if the editor fails to give them, the row stays folded.
void TObjectInspector::Expand(int Row) {
  if (Row < 0 || Row >= RowCount() || FRows[static_cast<size_t>(Row)].Expanded ||
      !RowExpandable(Row))
    return;
  TRow& row = FRows[static_cast<size_t>(Row)];
  std::vector<std::unique_ptr<TPropertyEditor>> subs;
  try {
    row.Editor->GetProperties([&](std::unique_ptr<TPropertyEditor> E) { subs.push_back(std::move(E)); });
  } catch (const std::exception& E) {
    Application().HandleException(E);
    return;
  }
  row.Expanded = true;
  // Path and depth are copied because the insertion below may move FRows to new memory, after
  // which row would refer to nothing.
  const std::string path = row.Path;
  const int depth = row.Depth + 1;
  if (std::find(FExpandedPaths.begin(), FExpandedPaths.end(), path) == FExpandedPaths.end())
    FExpandedPaths.push_back(path);
  std::vector<TRow> inserted;
  for (auto& e : Sorted(std::move(subs))) {
    TRow r;
    // The path carries the parent's, as in "Font.Style", so equal names under different parents
    // stay apart.
    r.Path = path + "." + e->GetName();
    r.Depth = depth;
    r.Editor = std::move(e);
    inserted.push_back(std::move(r));
  }
  const int selected = SelectedRow();
  FRows.insert(FRows.begin() + Row + 1, std::make_move_iterator(inserted.begin()),
               std::make_move_iterator(inserted.end()));
  SyncGrid();
  // Rows below the opened one have moved down: with row 2 opened into 3 sub-properties, a selected
  // row 5 becomes row 8.
  if (selected > Row) FGrid->SetItemIndex(selected + static_cast<int>(inserted.size()));
  // Sub-properties that were open before open again.
  for (int i = Row + 1; i < Row + 1 + static_cast<int>(inserted.size()) && i < RowCount(); ++i)
    if (std::find_if(FExpandedPaths.begin(), FExpandedPaths.end(), [&](const std::string& P) {
          return SameIdent(P, FRows[static_cast<size_t>(i)].Path);
        }) != FExpandedPaths.end())
      Expand(i);
  PlaceEditor();
}

void TObjectInspector::Collapse(int Row) {
  if (Row < 0 || Row >= RowCount() || !FRows[static_cast<size_t>(Row)].Expanded) return;
  TRow& row = FRows[static_cast<size_t>(Row)];
  row.Expanded = false;
  const std::string path = row.Path;
  // Forgets the row and everything under it, so opening it again shows its sub-properties folded.
  // The dot keeps neighbours apart: folding "Font" drops "Font.Style" but would keep "FontName".
  std::erase_if(FExpandedPaths, [&](const std::string& P) {
    return SameIdent(P, path) || Lower(P).starts_with(Lower(path) + ".");
  });
  // Sub-rows follow their parent and are deeper, so the part to remove ends at the first row that
  // is no deeper than this one.
  int end = Row + 1;
  while (end < RowCount() && FRows[static_cast<size_t>(end)].Depth > row.Depth) ++end;
  int selected = SelectedRow();
  // A selection inside the folded part goes to the parent, and one below it moves up by the number
  // of rows removed. With Row 2 and end 6, three rows go: selected 4 becomes 2, selected 8 becomes
  // 5.
  if (selected > Row && selected < end) selected = Row;
  else if (selected >= end) selected -= end - Row - 1;
  FRows.erase(FRows.begin() + Row + 1, FRows.begin() + end);
  SyncGrid();
  FGrid->SetItemIndex(selected);
  GridClick();
}

void TObjectInspector::SelectRow(int Row) {
  FGrid->SetItemIndex(Row);
  GridClick();
}

void TObjectInspector::RefreshValues() {
  if (FBusy > 0) return;
  FGrid->Invalidate();
  // Text that differs from FLoadedText is still being typed, so a change made elsewhere does not
  // overwrite it.
  if (FEdit->Visible() && FEdit->Text() == FLoadedText) LoadEditText();
}

// --- the selected row ----------------------------------------------------------------

void TObjectInspector::GridClick() {
  FValues->SetVisible(false);
  const int r = SelectedRow();
  if (r >= 0) FSelectedPath = FRows[static_cast<size_t>(r)].Path;
  LoadEditText();
  PlaceEditor();
}

// FLoadedText records what the field was given. ApplyEdit, RefreshValues and the exit handler
// compare with it to tell typed text from loaded text, so the two are always set together.
void TObjectInspector::LoadEditText() {
  TPropertyEditor* e = Editor(SelectedRow());
  if (!e) return;
  FLoadedText = RowValue(SelectedRow());
  FEdit->SetText(FLoadedText);
  FEdit->SetReadOnly(e->GetAttributes().Contains(paReadOnly));
  FEdit->SelectAll();
}

void TObjectInspector::PlaceEditor() {
  if (!FValues) return; // still being made
  const int r = SelectedRow();
  TPropertyEditor* e = Editor(r);
  const bool shown = e && r >= FGrid->TopIndex() && r < FGrid->TopIndex() + FGrid->VisibleRows();
  auto show = [](TControl* C, bool Visible, const TRect& B) {
    // This runs after nearly every grid message, so bounds and visibility are set only when they
    // differ; otherwise each placing could cause messages that lead to the next one.
    if (Visible && C->BoundsRect() != B) C->SetBounds(B.Left, B.Top, B.Width(), B.Height());
    if (C->Visible() != Visible) C->SetVisible(Visible);
  };
  if (!shown) {
    show(FEdit, false, {});
    show(FListButton, false, {});
    show(FEllipsis, false, {});
    FValues->SetVisible(false);
    return;
  }
  const TPropertyAttributes a = e->GetAttributes();
  const TRect ir = FGrid->ItemRect(r);
  // The controls are laid out from the right edge inwards, and the field takes what is left. In a
  // row from 0 to 260 with both buttons, "..." covers 242 to 260, the list button 224 to 242 and
  // the field 110 to 224.
  int32_t right = ir.Right;
  const bool dialog = a.Contains(paDialog), list = a.Contains(paValueList);
  const int32_t by = ir.Top + (ir.Height() - ButtonSize) / 2;
  if (dialog) {
    show(FEllipsis, true, Bounds(right - ButtonSize, by, ButtonSize, ButtonSize));
    right -= ButtonSize;
  } else {
    show(FEllipsis, false, {});
  }
  if (list) {
    show(FListButton, true, Bounds(right - ButtonSize, by, ButtonSize, ButtonSize));
    right -= ButtonSize;
  } else {
    show(FListButton, false, {});
  }
  show(FEdit, true, TRect{ir.Left + NameWidth, ir.Top, right, ir.Bottom});
}

void TObjectInspector::GridMouseDown(int32_t X, int32_t Y, bool Double) {
  const int r = FGrid->ItemAtPos({X, Y});
  if (r < 0) return;
  // The sign's hit area is one Indent wide and moves with the depth: in a row at depth 1 starting
  // at 0 it covers X from 12 to 23. A double click anywhere in the name column also opens or folds
  // the row.
  const int32_t box = FGrid->ItemRect(r).Left + FRows[static_cast<size_t>(r)].Depth * Indent;
  if (RowExpandable(r) && ((X >= box && X < box + Indent) || (Double && X < NameWidth))) {
    if (RowExpanded(r)) Collapse(r);
    else Expand(r);
    return;
  }
  if (Double && X >= NameWidth) RunEdit();
}

void TObjectInspector::GridKey(uint16_t& Key) {
  const int r = SelectedRow();
  if (r < 0) return;
  if (Key == VK_RIGHT && RowExpandable(r) && !RowExpanded(r)) {
    Expand(r);
    Key = 0;
  } else if (Key == VK_LEFT && RowExpanded(r)) {
    Collapse(r);
    Key = 0;
  } else if (Key == VK_RETURN) {
    FEdit->SetFocus();
    Key = 0;
  }
}

// Calls can nest, so FBusy is a counter and only the outermost call catches up, either with the
// rebuild that was asked for or with a plain refresh. An error is reported here and goes no
// further, so the count comes down again and the caller continues as after a success.
void TObjectInspector::Guarded(const std::function<void()>& Action) {
  ++FBusy;
  try {
    Action();
  } catch (const std::exception& E) {
    Application().HandleException(E);
  }
  --FBusy;
  if (FBusy == 0) {
    if (FRebuildWanted) Rebuild();
    else RefreshValues();
    // A refused text goes; the field shows the property as it is.
    LoadEditText();
  }
}

void TObjectInspector::ApplyEdit() {
  TPropertyEditor* e = Editor(SelectedRow());
  if (!e || FEdit->ReadOnly()) return;
  const std::string text = FEdit->Text();
  if (text == FLoadedText) return;
  Guarded([&] { e->SetValue(text); });
}

// Asks for no particular attribute, since a double click on a value comes here for editors without
// a dialog too; what Edit does is up to the editor.
void TObjectInspector::RunEdit() {
  TPropertyEditor* e = Editor(SelectedRow());
  if (!e) return;
  FValues->SetVisible(false);
  Guarded([&] { e->Edit(); });
}

void TObjectInspector::DropValues() {
  TPropertyEditor* e = Editor(SelectedRow());
  if (!e) return;
  // A second press on the button closes the list again.
  if (FValues->Visible()) {
    FValues->SetVisible(false);
    return;
  }
  std::vector<std::string> values;
  Guarded([&] { e->GetValues([&](const std::string& S) { values.push_back(S); }); });
  if (values.empty()) return;
  if (e->GetAttributes().Contains(paSortList))
    std::stable_sort(values.begin(), values.end(),
                     [](const std::string& A, const std::string& B) { return Lower(A) < Lower(B); });
  // Setting the current value below must not count as a choice, or ValueChosen would write it back
  // at once.
  FFilling = true;
  FValues->SetItems(values);
  const TRect ir = FGrid->ItemRect(SelectedRow());
  const int32_t rows = std::min<int32_t>(static_cast<int32_t>(values.size()), DropRows);
  const int32_t h = rows * FValues->ItemHeight() + 4;
  // Below the row where it fits, above it otherwise.
  int32_t top = ir.Bottom;
  // With 12 values and an item height of 16, h is 8 * 16 + 4 = 132. Under a row from 280 to 300 in
  // a grid 400 high it would end at 432, so it goes above, at 148. Where neither side has room it
  // stays below.
  if (top + h > FGrid->ClientHeight() && ir.Top - h >= 0) top = ir.Top - h;
  FValues->SetBounds(ir.Left + NameWidth, top, ir.Right - ir.Left - NameWidth, h);
  const std::string now = RowValue(SelectedRow());
  for (int i = 0; i < FValues->Count(); ++i)
    if (SameIdent(FValues->Items(i), now)) FValues->SetItemIndex(i);
  FFilling = false;
  FValues->SetVisible(true);
  FValues->BringToFront();
  FValues->SetFocus();
}

void TObjectInspector::ValueChosen() {
  if (FFilling) return;
  TPropertyEditor* e = Editor(SelectedRow());
  const int i = FValues->ItemIndex();
  if (!e || i < 0) return;
  // The text is copied and the list hidden before the write, because the write may end in a
  // rebuild that replaces the rows.
  const std::string value = FValues->Items(i);
  FValues->SetVisible(false);
  Guarded([&] { e->SetValue(value); });
}

// --- painting ------------------------------------------------------------------------

void TObjectInspector::DrawRow(int Index, const TRect& R, bool Selected) {
  // Unbind empties the rows but leaves the grid's items, so a paint can still ask for a row that
  // is gone.
  if (Index < 0 || Index >= RowCount()) return;
  TCanvas* c = FGrid->Canvas();
  const TThemeColors& t = ThemeColors();
  const TRow& row = FRows[static_cast<size_t>(Index)];
  HDC dc = c->Handle();
  // The highlight colour is used only while the grid itself has the focus; with the focus in the
  // field the selected name is drawn like the others.
  const TColor text = Selected && FGrid->Focused() ? t.HighlightText : t.WindowText;
  // The line between the rows and the one between the columns.
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(t.Separator);
  c->FillRect(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom});
  c->FillRect(TRect{R.Left + NameWidth - 1, R.Top, R.Left + NameWidth, R.Bottom - 1});
  c->Brush()->SetStyle(bsClear);

  const int32_t x = R.Left + row.Depth * Indent;
  if (RowExpandable(Index)) {
    TRect box = Bounds(x + 2, R.Top + (R.Height() - 9) / 2, 9, 9);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(t.BtnShadow);
    c->FillRect(box);
    c->Brush()->SetColor(t.Window);
    c->FillRect(TRect{box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1});
    c->Brush()->SetColor(t.WindowText);
    c->FillRect(TRect{box.Left + 2, box.Top + 4, box.Right - 2, box.Top + 5});
    // The horizontal bar alone is the "-" of an open row; this vertical bar through its middle
    // makes it the "+" of a folded one.
    if (!row.Expanded) c->FillRect(TRect{box.Left + 4, box.Top + 2, box.Left + 5, box.Bottom - 2});
    c->Brush()->SetStyle(bsClear);
  }
  c->Font()->SetColor(text);
  SetBkMode(dc, TRANSPARENT);
  TRect name{x + Indent + 2, R.Top, R.Left + NameWidth - 3, R.Bottom - 1};
  // DT_NOPREFIX draws an ampersand as it is instead of underlining the character after it.
  DrawText(dc, row.Editor->GetName().c_str(), -1, name,
           DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  // The selected row shows its value in the field over it.
  if (Selected && FEdit->Visible()) return;
  SetBkMode(dc, TRANSPARENT);
  TRect value{R.Left + NameWidth + 4, R.Top, R.Right - 2, R.Bottom - 1};
  const std::string v = RowValue(Index);
  DrawText(dc, v.c_str(), -1, value, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
}

} // namespace Designer
