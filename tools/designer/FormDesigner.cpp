/*
 * Edits a live form and keeps its history as form text. Most edits change the components of FForm
 * directly and end in Record, which compares the new FormText with FCurrentText and puts the
 * former state on FUndo. Paste, Undo and Redo go through Restore instead, which builds a fresh
 * form from text and swaps it in with ReplaceForm. Component pointers taken before that are dead
 * afterwards, so selections are kept in the history by name. SelectionChanged keeps the grab
 * handles and FCurrentSelection in step with FSelection.
 */
#include "FormDesigner.h"

#include "GrabHandles.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/FormFiles.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Clipbrd.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

namespace Designer {

using namespace Platform;

namespace {

// Follows the selected components, so that one freed by other code leaves the selection.
class TSelectionWatcher : public TComponent {
public:
  explicit TSelectionWatcher(std::function<void(TComponent*)> Gone)
      : TComponent(nullptr), FGone(std::move(Gone)) {}

protected:
  void Notification(TComponent* C, TOperation Operation) override {
    TComponent::Notification(C, Operation);
    if (Operation == opRemove && FGone) FGone(C);
  }

private:
  std::function<void(TComponent*)> FGone;
};

// The form is created without an owner, as the TFormDesigner constructor demands. The class check
// comes first because the static_cast below relies on it.
std::unique_ptr<TCustomForm> NewFormOf(TClass C) {
  if (!C || !C->InheritsFrom(TCustomForm::StaticClass()))
    throw EInvalidOperation(std::string("Class ") + (C ? C->Name : "nil") +
                            " is not a form class");
  std::unique_ptr<TCustomForm> f(static_cast<TCustomForm*>(C->Create(nullptr)));
  // Designed before anything is read into it, so that what it comes to own is too.
  f->SetDesigning(true);
  return f;
}

// Depth first, the node itself before its children, so a search from the root can return the root;
// CopySelection tests for that.
const TFormObject* FindNode(const TFormObject& Node, const std::string& Name) {
  if (SameIdent(Node.Name, Name)) return &Node;
  for (const TFormObject& c : Node.Children)
    if (const TFormObject* f = FindNode(c, Name)) return f;
  return nullptr;
}
TFormObject* FindNode(TFormObject& Node, const std::string& Name) {
  return const_cast<TFormObject*>(FindNode(static_cast<const TFormObject&>(Node), Name));
}

// Whether Path (a property of class C, through sub-objects) refers to a component.
bool IsComponentReference(TClass C, const std::string& Path) {
  // Walks the path one property at a time. For "A.B", A must be a sub-object (tkClass), whose
  // ValueClass becomes C, and B, the last part, decides the answer. An unknown property, or a
  // sub-object without a class, gives false.
  size_t start = 0;
  while (C) {
    const size_t dot = Path.find('.', start);
    const TPropInfo* p = GetPropTable(C).FindProp(Path.substr(start, dot - start));
    if (!p) return false;
    if (dot == std::string::npos) return p->Kind == tkComponent;
    if (p->Kind != tkClass) return false;
    C = p->ValueClass;
    start = dot + 1;
  }
  return false;
}

// Rounds down where C++ division rounds toward zero: for -3 and 8 the quotient is 0 with a
// remainder, and the signs differ, so the result is -1. Snap needs this left of and above the
// origin.
int32_t FloorDiv(int32_t A, int32_t B) {
  return A / B - ((A % B != 0) && ((A < 0) != (B < 0)) ? 1 : 0);
}

} // namespace

TFormDesigner::TFormDesigner(std::unique_ptr<TCustomForm> Form) : FForm(std::move(Form)) {
  if (!FForm) throw EInvalidOperation("A form designer needs a form");
  // FForm is to be the only one that deletes the form.
  if (FForm->Owner()) throw EInvalidOperation("A designed form must have no owner");
  FWatcher = std::make_unique<TSelectionWatcher>([this](TComponent* C) {
    // A component that has left the selection may still be reported, since Unselect does not
    // withdraw the FreeNotification. C is used only as a pointer to look up and erase, as it is on
    // its way out.
    if (std::find(FSelection.begin(), FSelection.end(), C) == FSelection.end()) return;
    std::erase(FSelection, C);
    SelectionChanged();
  });
  FCommands = AllocateHWnd([this](HWND W, TMessage& M) {
    if (M.Msg != WM_USER) return DefWindowProc(W, M);
    // One at a time, each taken off before it runs: a command may post another.
    while (!FPosted.empty()) {
      std::function<void()> c = std::move(FPosted.front());
      FPosted.erase(FPosted.begin());
      // Caught inside the loop, so a command that fails does not keep the ones behind it from
      // running.
      try {
        c();
      } catch (const std::exception& E) {
        Application().HandleException(E);
      }
    }
  });
  FHandles = std::make_unique<TGrabHandles>(*this);
  Attach();
  // The baseline is the form's own printout, not the text it was read from, so differences of
  // layout in a file do not count as an edit.
  FCurrentText = FSavedText = FormText();
}

// The order matters: the selection and the watcher go before the form, so that its dying
// components do not call back into a designer half taken down, and the command window goes before
// the form that commands may use.
TFormDesigner::~TFormDesigner() {
  Detach();
  FSelection.clear();
  FWatcher.reset();
  FHandles.reset();
  DeallocateHWnd(FCommands);
  FForm.reset();
}

std::unique_ptr<TFormDesigner> TFormDesigner::NewForm() {
  auto f = NewFormOf(TForm::StaticClass());
  f->SetName("Form1");
  f->SetCaption("Form1");
  f->SetBounds(100, 100, 400, 300);
  return std::make_unique<TFormDesigner>(std::move(f));
}

std::unique_ptr<TFormDesigner> TFormDesigner::FromText(std::string_view Text) {
  // Parsed here only to learn the class of the root; ReadComponentFromText then reads the text
  // again to fill the form.
  const TFormObject tree = ParseFormText(Text);
  auto f = NewFormOf(GetClass(tree.ClassName) ? GetClass(tree.ClassName) : FindClass(tree.ClassName));
  ReadComponentFromText(Text, f.get());
  return std::make_unique<TFormDesigner>(std::move(f));
}

std::unique_ptr<TFormDesigner> TFormDesigner::FromFile(const std::string& FileName) {
  std::string text;
  {
    TFileStream file(FileName, fmOpenRead);
    text.resize(static_cast<size_t>(file.Size()));
    file.ReadBuffer(text.data(), static_cast<int64_t>(text.size()));
  }
  return FromText(text);
}

void TFormDesigner::Attach() {
  FForm->SetDesigning(true);
  FForm->SetDesigner(this);
}

// Drag and handles end while their form is still there. ReplaceForm calls this before the swap and
// Attach after it.
void TFormDesigner::Detach() {
  EndDrag();
  FHandles->Clear();
  if (FForm) FForm->SetDesigner(nullptr);
}

void TFormDesigner::Show() {
  // Remembered so that ReplaceForm also shows the form that takes this one's place.
  FShown = true;
  ShowWindow(FForm->Handle(), SW_SHOW);
  FHandles->Update();
}

std::string TFormDesigner::FormText() const {
  return WriteComponentToText(FForm.get());
}

void TFormDesigner::SaveToFile(const std::string& FileName) {
  // Made before the file is opened for creation, so a form that cannot be written as text does not
  // cost the old file. FSavedText changes only after the file has been written and closed.
  const std::string text = FormText();
  {
    TFileStream file(FileName, fmCreate);
    file.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  }
  FSavedText = text;
}

bool TFormDesigner::IsNonVisual(const TComponent* C) {
  return C && !C->InheritsFrom(TControl::StaticClass());
}

TRect TFormDesigner::IconRect(const TComponent* C) {
  return Bounds(C->DesignInfo().X, C->DesignInfo().Y, IconSize, IconSize);
}

// A null class passes the checks and ends placing.
void TFormDesigner::SetPlacing(TClass C) {
  if (C && (!C->InheritsFrom(TComponent::StaticClass()) ||
            C->InheritsFrom(TCustomForm::StaticClass()) || !C->Factory))
    throw EInvalidOperation(std::string("Class ") + C->Name + " cannot be placed on a form");
  // The form file must be readable again, by this designer and by applications.
  if (C && GetClass(C->Name) != C)
    throw EInvalidOperation(std::string("Class ") + C->Name + " is not registered");
  FPlacing = C;
}

// Takes the lowest free number: TButton gives Button1, or Button2 when Button1 is on the form. The
// form's own name counts as taken too.
std::string TFormDesigner::UniqueName(TClass C) const {
  std::string base = C->Name;
  if (base.size() > 1 && (base[0] == 'T' || base[0] == 't')) base.erase(0, 1);
  for (int n = 1;; ++n) {
    const std::string name = base + std::to_string(n);
    if (!FForm->FindComponent(name) && !SameIdent(FForm->Name(), name)) return name;
  }
}

TComponent* TFormDesigner::PlaceComponent(TClass C, TWinControl* Parent, TRect R) {
  SetPlacing(C); // the same checks
  FPlacing = nullptr;
  TWinControl* parent = Parent ? Parent : FForm.get();
  if (!Owns(parent)) throw EInvalidOperation("The parent is not on the designed form");
  // Taken before Select, which overwrites FCurrentSelection; Record needs the old names so that
  // Undo brings back the old selection.
  const std::vector<std::string> before = SelectedNames();
  if (!C->InheritsFrom(TControl::StaticClass())) {
    std::unique_ptr<TComponent> c(static_cast<TComponent*>(C->Create(FForm.get())));
    c->SetName(UniqueName(C));
    // Its box sits on the form, wherever on the form the press was.
    TPoint at = FForm->ScreenToClient(parent->ClientToScreen({R.Left, R.Top}));
    at = {std::max(at.X, 0), std::max(at.Y, 0)};
    c->SetDesignInfo(at);
    // From here the form, as owner, keeps the component. Until now the unique_ptr would have
    // deleted it had a step raised.
    TComponent* placed = c.release();
    Select(placed);
    Record(&before);
    return placed;
  }
  std::unique_ptr<TControl> c(static_cast<TControl*>(C->Create(FForm.get())));
  c->SetName(UniqueName(C));
  if (c->ControlStyle().Contains(csSetCaption)) c->SetCaption(c->Name());
  if (R.Width() <= 0 || R.Height() <= 0) {
    // A control that has no size of its own gets one it can be seen and picked at.
    const int32_t w = c->Width() > 0 ? c->Width() : 100, h = c->Height() > 0 ? c->Height() : 100;
    R = Bounds(R.Left, R.Top, w, h);
  }
  c->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  c->SetParent(parent);
  TControl* placed = c.release();
  Select(placed);
  Record(&before);
  return placed;
}

// A component that merely sits on the form but has another owner does not count.
bool TFormDesigner::Owns(TComponent* C) const {
  return C && (C == FForm.get() || C->Owner() == FForm.get());
}

void TFormDesigner::Select(TComponent* C, bool Add) {
  if (!Owns(C)) throw EInvalidOperation("Only the designed form and its components can be selected");
  if (!Add) {
    // Selecting again what is already selected alone must not fire OnSelectionChange.
    if (FSelection.size() == 1 && FSelection.front() == C) return;
    FSelection.clear();
  } else if (std::find(FSelection.begin(), FSelection.end(), C) != FSelection.end()) {
    return;
  }
  // The form is selected alone, never with its components.
  if (C == FForm.get() || (FSelection.size() == 1 && FSelection.front() == FForm.get()))
    FSelection.clear();
  FSelection.push_back(C);
  // The form itself needs no watching: ReplaceForm and the destructor clear the selection before
  // they let it go.
  if (C != FForm.get()) FWatcher->FreeNotification(C);
  SelectionChanged();
}

void TFormDesigner::Unselect(TComponent* C) {
  if (std::find(FSelection.begin(), FSelection.end(), C) == FSelection.end()) return;
  std::erase(FSelection, C);
  SelectionChanged();
}

void TFormDesigner::ClearSelection() {
  if (FSelection.empty()) return;
  FSelection.clear();
  SelectionChanged();
}

void TFormDesigner::SelectionChanged() {
  // A change of selection is no undo step of its own; it is kept here for the state the next edit
  // records.
  FCurrentSelection = SelectedNames();
  FHandles->Update();
  if (OnSelectionChange) OnSelectionChange();
}

std::vector<TComponent*> TFormDesigner::SelectedNonVisual() const {
  std::vector<TComponent*> out;
  for (TComponent* c : FSelection)
    if (IsNonVisual(c)) out.push_back(c);
  return out;
}

std::vector<TControl*> TFormDesigner::SelectedControls() const {
  std::vector<TControl*> out;
  for (TComponent* c : FSelection)
    if (auto* ctl = As<TControl>(c); ctl && ctl != FForm.get()) out.push_back(ctl);
  return out;
}

void TFormDesigner::DeleteSelection() {
  // With a panel and a button on it both selected, only the panel is listed. Deleting the button
  // as well would touch memory already freed with the panel.
  std::vector<TComponent*> doomed;
  for (TComponent* c : FSelection) {
    if (c == FForm.get()) continue;
    // What sits on a selected control goes with it.
    bool inside = false;
    for (auto* p = As<TControl>(c) ? As<TControl>(c)->Parent() : nullptr; p; p = p->Parent())
      inside = inside || std::find(FSelection.begin(), FSelection.end(), p) != FSelection.end();
    if (!inside) doomed.push_back(c);
  }
  if (doomed.empty()) return;
  const std::vector<std::string> before = SelectedNames();
  // Emptied first, so the watcher finds nothing to erase and does not report a new selection for
  // each deletion.
  FSelection.clear();
  FHandles->Clear();
  for (TComponent* c : doomed) delete c;
  Select(FForm.get());
  Record(&before);
}

std::string TFormDesigner::CopySelection() const {
  // Works from the text of the whole form, so a copied container brings its children. A selected
  // control inside another selected one is skipped, or it would come out twice.
  const TFormObject tree = ParseFormText(FormText());
  std::string out;
  for (TComponent* c : FSelection) {
    if (c == FForm.get()) continue;
    bool inside = false;
    for (auto* p = As<TControl>(c) ? As<TControl>(c)->Parent() : nullptr; p; p = p->Parent())
      inside = inside || std::find(FSelection.begin(), FSelection.end(), p) != FSelection.end();
    if (inside) continue;
    if (const TFormObject* node = FindNode(tree, c->Name()); node && node != &tree)
      out += PrintFormText(*node);
  }
  return out;
}

void TFormDesigner::CopyToClipboard() {
  // With nothing to copy, what the clipboard holds is left alone.
  if (std::string text = CopySelection(); !text.empty()) Clipboard().SetAsText(text);
}

void TFormDesigner::PasteFromClipboard() {
  Paste(Clipboard().AsText());
}

void TFormDesigner::CutToClipboard() {
  CopyToClipboard();
  DeleteSelection();
}

void TFormDesigner::Paste(std::string_view Text) {
  // The objects of the text, read as the children of a root that stands for the clipboard;
  // the root opens on the text's first line, so errors name the text's own lines.
  const TFormObject clip =
      ParseFormText("object Clipboard: TComponent " + std::string(Text) + "\nend\n");
  if (clip.Children.empty()) return;

  TWinControl* container = FForm.get();
  // A single selected container takes the paste, and a window control that accepts no children
  // passes it on to its parent. In other cases the components land on the form.
  if (FSelection.size() == 1)
    if (auto* w = As<TWinControl>(FSelection.front())) {
      if (w->ControlStyle().Contains(csAcceptsControls) || w == FForm.get())
        container = w;
      else if (w->Parent())
        container = w->Parent();
    }
  // The paste is made in this parsed copy. The live form is not touched until Restore, so an error
  // raised before that leaves it as it was.
  TFormObject tree = ParseFormText(FormText());
  TFormObject* target = container == FForm.get() ? &tree : FindNode(tree, container->Name());
  if (!target) throw EInvalidOperation("The container to paste on is not in the form's text");

  // Names already taken keep their components; what comes in is renamed.
  std::set<std::string> taken;
  // Names are compared in lower case, so Button1 and BUTTON1 clash.
  auto takenName = [&](const std::string& N) {
    std::string lower = N;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return lower;
  };
  taken.insert(takenName(FForm->Name()));
  for (int i = 0; i < FForm->ComponentCount(); ++i) taken.insert(takenName(FForm->Components(i)->Name()));
  std::function<void(TFormObject&)> rename = [&](TFormObject& O) {
    if (O.Inherited) throw EInvalidOperation("Inherited components cannot be pasted");
    if (O.Name.empty() || taken.count(takenName(O.Name))) {
      // Drops the first letter of the class: a pasted TButton named Button1, with Button1 and
      // Button2 taken, becomes Button3.
      std::string base = O.ClassName.size() > 1 ? O.ClassName.substr(1) : "Component";
      for (int n = 1;; ++n)
        if (!taken.count(takenName(base + std::to_string(n)))) {
          O.Name = base + std::to_string(n);
          break;
        }
    }
    // Entered at once, so the next pasted object cannot get the same name.
    taken.insert(takenName(O.Name));
    for (TFormObject& c : O.Children) rename(c);
  };
  std::vector<TFormObject> pasted(clip.Children.begin(), clip.Children.end());
  // Old names of what comes in, to its new ones: a reference among the pasted components
  // follows the copy, one to a component on this form stays, and one to a component
  // neither pasted nor here (copied from another form) is dropped, since it has nothing
  // to name.
  std::map<std::string, std::string> renamed;
  std::function<void(const TFormObject&, const TFormObject&)> collect = [&](const TFormObject& Was,
                                                                          const TFormObject& Now) {
    renamed[takenName(Was.Name)] = Now.Name;
    // Renaming changes names only, so the old and the new tree have the same shape and can be
    // walked in step.
    for (size_t i = 0; i < Was.Children.size() && i < Now.Children.size(); ++i)
      collect(Was.Children[i], Now.Children[i]);
  };
  for (TFormObject& o : pasted) {
    const TFormObject was = o;
    rename(o);
    if (!was.Name.empty()) collect(was, o);
  }
  std::function<void(TFormObject&)> remap = [&](TFormObject& O) {
    TClass c = GetClass(O.ClassName);
    std::erase_if(O.Properties, [&](TFormProperty& P) {
      // Only identifiers that refer to components are looked at; an enumeration value is an
      // identifier too and must stay, as must the properties of a class that is not registered.
      if (!c || P.Value.Kind != fvIdent || !IsComponentReference(c, P.Path)) return false;
      const std::string key = takenName(P.Value.Text);
      // Pasted names are tried before those on the form. If Button1 came in as Button2, a pasted
      // reference to Button1 now means Button2, although the form has a Button1 as well.
      if (auto it = renamed.find(key); it != renamed.end()) {
        P.Value.Text = it->second;
        return false;
      }
      return !SameIdent(P.Value.Text, "nil") && !SameIdent(P.Value.Text, FForm->Name()) &&
             !FForm->FindComponent(P.Value.Text);
    });
    for (TFormObject& ch : O.Children) remap(ch);
  };
  // A second pass, after all objects have their new names, since a reference may point to an
  // object further on.
  for (TFormObject& o : pasted) remap(o);
  TState next;
  for (TFormObject& o : pasted) {
    // The name is read before the object is moved away on the next line.
    next.Selected.push_back(o.Name);
    target->Children.push_back(std::move(o));
  }
  next.Text = PrintFormText(tree);
  const std::vector<std::string> before = SelectedNames();
  // Leaves FCurrentText as it was before the paste, and that is how Record sees the difference and
  // makes one undo step of it.
  Restore(next);
  Record(&before);
}

void TFormDesigner::NudgeSelection(int32_t DX, int32_t DY, bool Resize) {
  const std::vector<TControl*> controls = SelectedControls();
  // Icons have a place but no size, so resizing passes them by. Moving stops them at 0, while
  // controls may go to negative positions.
  const std::vector<TComponent*> icons = Resize ? std::vector<TComponent*>{} : SelectedNonVisual();
  if ((controls.empty() && icons.empty()) || (DX == 0 && DY == 0)) return;
  for (TComponent* c : icons)
    c->SetDesignInfo({std::max(c->DesignInfo().X + DX, 0), std::max(c->DesignInfo().Y + DY, 0)});
  for (TControl* c : controls) {
    if (Resize)
      c->SetBounds(c->Left(), c->Top(), std::max(c->Width() + DX, 0), std::max(c->Height() + DY, 0));
    else
      c->SetBounds(c->Left() + DX, c->Top() + DY, c->Width(), c->Height());
  }
  Record();
}

void TFormDesigner::SetGridSize(int32_t Value) {
  if (Value < 1 || Value > 128) throw EInvalidOperation("The grid size must be 1 to 128 pixels");
  if (FGridSize == Value) return;
  FGridSize = Value;
  // Repaints only when a window exists already, so that setting the grid does not ask for one.
  if (FForm->HandleAllocated()) InvalidateRect(FForm->Handle(), nullptr, true);
}

void TFormDesigner::PaintGrid(HDC DC) {
  const TRect client = FForm->ClientRect();
  FillRect(DC, client, FForm->Brush()->Handle());
  if (FGridSize < 2) return; // a dot on every pixel would be no grid
  // Dark dots on a light form, light ones on a dark form.
  const TColor back = ColorToRGB(FForm->Color());
  // Weighted brightness from 0 to 255, with red in the low byte. Pure red gives 299 * 255 / 1000 =
  // 76, below 128, and so gets light dots.
  const int luma = (299 * (back & 0xFF) + 587 * ((back >> 8) & 0xFF) + 114 * ((back >> 16) & 0xFF)) / 1000;
  const COLORREF dot = luma >= 128 ? RGB(0, 0, 0) : RGB(255, 255, 255);
  TRect box;
  GetClipBox(DC, box);
  const int32_t g = FGridSize;
  // Starts at the grid line at or before the clip box: with a left edge of 13 and a grid of 8, x0
  // is 8. Dots thus keep their places when only a part is repainted.
  const int32_t x0 = std::max(box.Left, 0) / g * g, y0 = std::max(box.Top, 0) / g * g;
  for (int32_t y = y0; y < std::min(box.Bottom, client.Bottom); y += g)
    for (int32_t x = x0; x < std::min(box.Right, client.Right); x += g) SetPixel(DC, x, y, dot);
}

int32_t TFormDesigner::Snap(int32_t V) const {
  if (!FSnapToGrid || FGridSize <= 1) return V;
  // Rounds to the nearest grid line, halves upward. With a grid of 8, 11 gives 8, 12 gives 16, and
  // -5 gives FloorDiv(-1, 8) * 8 = -8.
  return FloorDiv(V + FGridSize / 2, FGridSize) * FGridSize;
}

TFormDesigner::TState TFormDesigner::Snapshot() const {
  return {FCurrentText, FCurrentSelection};
}

void TFormDesigner::Modified() {
  Record();
}

std::vector<std::string> TFormDesigner::SelectedNames() const {
  std::vector<std::string> names;
  for (TComponent* c : FSelection) names.push_back(c->Name());
  return names;
}

// SelectionBefore is for edits that change the selection themselves; for others FCurrentSelection
// still holds it. If the text is the same, no undo step is made and FRedo is kept, but OnChange is
// called all the same.
void TFormDesigner::Record(const std::vector<std::string>* SelectionBefore) {
  FHandles->Update();
  std::string text = FormText();
  if (text != FCurrentText) {
    FUndo.push_back({FCurrentText, SelectionBefore ? *SelectionBefore : FCurrentSelection});
    FRedo.clear();
    FCurrentText = std::move(text);
  }
  FCurrentSelection = SelectedNames();
  if (OnChange) OnChange();
}

void TFormDesigner::Undo() {
  if (FUndo.empty()) return;
  // A copy, since the entry is popped below. Restore runs before either stack changes, so text
  // that fails to read leaves the history whole.
  const TState back = FUndo.back();
  Restore(back);
  // Restore does not touch FCurrentText, so the snapshot still has the text being left.
  FRedo.push_back(Snapshot());
  FUndo.pop_back();
  FCurrentText = back.Text;
  FCurrentSelection = back.Selected;
  if (OnChange) OnChange();
}

void TFormDesigner::Redo() {
  if (FRedo.empty()) return;
  const TState next = FRedo.back();
  Restore(next);
  // Pushed here and not through Record, which would clear the steps still waiting in FRedo.
  FUndo.push_back(Snapshot());
  FRedo.pop_back();
  FCurrentText = next.Text;
  FCurrentSelection = next.Selected;
  if (OnChange) OnChange();
}

void TFormDesigner::Restore(const TState& State) {
  // The new form is read completely before ReplaceForm drops the current one, so an error in the
  // text leaves the designer with the form it had.
  std::unique_ptr<TCustomForm> fresh = NewFormOf(FForm->ClassType());
  ReadComponentFromText(State.Text, fresh.get());
  ReplaceForm(std::move(fresh));
  FSelection.clear();
  // Names no longer on the form are passed over. FSelection is filled directly, not through
  // Select, so listeners hear of one change at the end.
  for (const std::string& n : State.Selected) {
    TComponent* c = SameIdent(n, FForm->Name()) ? FForm.get() : FForm->FindComponent(n);
    if (c) {
      FSelection.push_back(c);
      if (c != FForm.get()) FWatcher->FreeNotification(c);
    }
  }
  SelectionChanged();
}

// The old form is detached and deselected before it is destroyed, and it is destroyed only after
// the new one is attached and shown. OnFormChanged comes last, when FForm is the new form and
// pointers into the old one are no longer valid.
void TFormDesigner::ReplaceForm(std::unique_ptr<TCustomForm> Fresh) {
  Detach();
  FSelection.clear();
  std::unique_ptr<TCustomForm> old = std::move(FForm);
  FForm = std::move(Fresh);
  Attach();
  if (FShown) ShowWindow(FForm->Handle(), SW_SHOW);
  old.reset();
  if (OnFormChanged) OnFormChanged();
}

// Command runs when the FCommands window gets its message, not inside this call. One message
// empties the whole queue, so later ones may find nothing to do.
void TFormDesigner::PostCommand(std::function<void()> Command) {
  FPosted.push_back(std::move(Command));
  PostMessage(FCommands, WM_USER);
}

} // namespace Designer
