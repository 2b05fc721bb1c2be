#pragma once
// TFormDesigner: the designer of one form. It owns the designed form, keeps it in design
// state (csDesigning, with itself as the form's designer, so every mouse and key message of
// the form's controls comes here first), and edits it the way a person does: placing
// components of registered classes, selecting, moving and resizing, deleting, cut, copy and
// paste as form text, undo and redo. What it saves is exactly what the form writer gives.
//
// The mouse, on the designed form:
//
//   where the press lands         | no Shift                        | Shift
//   ------------------------------+---------------------------------+----------------------------
//   with a class to place         | drag a rectangle, or click for the class's own size; the
//                                 | new component goes on the container pressed (the form, or a
//                                 | control that accepts controls, else that control's parent)
//   a control                     | select it (keep a selection it  | add it to the selection, or
//                                 | is in) and drag it and the rest | take it out
//                                 | of the selection                |
//   the form (or, with Ctrl, a    | rubber band: selects the        | rubber band: adds what it
//   container)                    | container's controls it touches | touches; a click selects the
//                                 | (a click selects the form)      | form
//   a grab handle of a selected   | resize that control from that edge or corner
//   control                       |
//   the icon box of a component   | as on a control (select, drag); | as on a control
//   that is no control            | it is never resized             |
//
// Moves and resizes snap to the grid (GridSize pixels, when SnapToGrid): a moved control's
// top-left corner, a resized control's dragged edges, a new control's corners. The
// designed form shows the grid's dots, and controls whose Visible is False.
//
// The keys, wherever the focus is on the designed form:
//
//   key                           | does
//   ------------------------------+--------------------------------------------------------
//   arrow                         | move the selection by one grid step, onto the grid
//   Ctrl+arrow                    | move it by one pixel
//   Shift+arrow                   | resize it by one grid step (the right or bottom edge)
//   Ctrl+Shift+arrow              | resize it by one pixel
//   Delete                        | delete the selection
//   Ctrl+X, Ctrl+C, Ctrl+V        | cut, copy, paste
//   Ctrl+Z; Ctrl+Y or Ctrl+Shift+Z| undo; redo
//   Escape                        | select the parent of the selection
//
// Every completed change (a placement, a drag, a key, a property written through an editor,
// which calls Modified) is one undo step. Undo, redo and paste read the form anew from its
// text, so they give a new form object (Form() changes; OnFormChanged tells) whose
// components are found again by name; commands given by key run once the key's message is
// handled, never inside it.

#include "platform/classes/Component.h"
#include "platform/controls/Forms.h"
#include "platform/design/DesignIntf.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Designer {

class TGrabHandles;

class TFormDesigner : public Platform::IDesigner {
public:
  // Designs Form: a top-level form made for the designer (no other owner).
  explicit TFormDesigner(std::unique_ptr<Platform::TCustomForm> Form);
  ~TFormDesigner() override;
  TFormDesigner(const TFormDesigner&) = delete;
  TFormDesigner& operator=(const TFormDesigner&) = delete;

  // A new empty TForm named Form1, 400 x 300 client pixels.
  [[nodiscard]] static std::unique_ptr<TFormDesigner> NewForm();
  // The form of Text (its root class must be a registered form class); the errors of the
  // form reader pass on, and then nothing is made.
  [[nodiscard]] static std::unique_ptr<TFormDesigner> FromText(std::string_view Text);
  [[nodiscard]] static std::unique_ptr<TFormDesigner> FromFile(const std::string& FileName);

  [[nodiscard]] Platform::TCustomForm* Form() const { return FForm.get(); }
  // Shows the designed form's window; its Visible property stays as it is stored.
  void Show();

  // The form's text, as the form writer gives it.
  [[nodiscard]] std::string FormText() const;
  // Writes FormText to FileName; the form then counts as saved.
  void SaveToFile(const std::string& FileName);
  // Whether the form changed since it was made, loaded or last saved.
  [[nodiscard]] bool IsModified() const { return FCurrentText != FSavedText; }

  // The class the next press on the form places; nullptr to select instead. A class that
  // is no component, or a form, or one not registered, raises EInvalidOperation.
  void SetPlacing(Platform::TClass C);
  [[nodiscard]] Platform::TClass Placing() const { return FPlacing; }
  // Places a new component of class C on Parent (the form when nullptr) at Bounds
  // (Parent's client coordinates; an empty Bounds gives the class's own size at its
  // top-left corner), named after its class, and selects it. A component that is no
  // control (a timer, a dialog) goes on the form at Bounds' top-left corner, as its
  // DesignInfo, where an icon box shows it.
  Platform::TComponent* PlaceComponent(Platform::TClass C, Platform::TWinControl* Parent,
                                       Platform::TRect Bounds);

  [[nodiscard]] const std::vector<Platform::TComponent*>& Selection() const { return FSelection; }
  // Selects C alone, or (Add) adds it; the form's own components and the form only.
  void Select(Platform::TComponent* C, bool Add = false);
  void Unselect(Platform::TComponent* C);
  void ClearSelection();

  void DeleteSelection();
  // The selected components as form text, each with what is placed on it.
  [[nodiscard]] std::string CopySelection() const;
  // Through the platform's clipboard, so the text can go to another designer or an editor.
  void CopyToClipboard();
  void CutToClipboard();
  // Pastes form text (of one or more objects) onto the selected container, the parent of
  // the selection, or the form; components whose names are taken get new ones. Bad text
  // raises the reader's error and changes nothing.
  void Paste(std::string_view Text);
  void PasteFromClipboard();

  // Moves (or resizes) the selected controls by DX, DY pixels, as the keys do; selected
  // components that are no controls move their icon boxes, and are never resized.
  void NudgeSelection(int32_t DX, int32_t DY, bool Resize);

  // Whether C is shown as an icon box (it is no control); and the box's place in the
  // form's client coordinates.
  [[nodiscard]] static bool IsNonVisual(const Platform::TComponent* C);
  [[nodiscard]] static Platform::TRect IconRect(const Platform::TComponent* C);
  static constexpr int32_t IconSize = 28;

  void Undo();
  void Redo();
  [[nodiscard]] bool CanUndo() const { return !FUndo.empty(); }
  [[nodiscard]] bool CanRedo() const { return !FRedo.empty(); }

  // The grid: dots on the designed form every GridSize pixels (none below 2), which
  // moves and resizes snap to when SnapToGrid.
  [[nodiscard]] int32_t GridSize() const { return FGridSize; }
  void SetGridSize(int32_t Value);
  [[nodiscard]] bool SnapToGrid() const { return FSnapToGrid; }
  void SetSnapToGrid(bool Value) { FSnapToGrid = Value; }

  // The marks over the form (grab handles), for tests and the designer's cursors.
  [[nodiscard]] const TGrabHandles& GrabHandles() const { return *FHandles; }

  // After every recorded change, selection change, and new form object.
  std::function<void()> OnChange;
  std::function<void()> OnSelectionChange;
  std::function<void()> OnFormChanged;
  // A key the designer has no use for (Ctrl+S for the program around it); and the user
  // closing the designed form's window, which the program decides about.
  std::function<void(uint16_t Key, Platform::TShiftState Shift)> OnKeyDown;
  std::function<void()> OnCloseRequest;

  // IDesigner.
  bool IsDesignMsg(Platform::TControl* Sender, Platform::TMessage& Message) override;
  void Modified() override;
  Platform::TComponent* GetRoot() override { return FForm.get(); }

private:
  enum class TDrag { None, Move, Size, Band, Place };
  struct TState {
    std::string Text;
    std::vector<std::string> Selected;
  };

  void Attach();
  void Detach();
  bool MouseMessage(Platform::TControl* Sender, Platform::TMessage& Message);
  bool KeyMessage(Platform::TMessage& Message);
  void Press(Platform::TControl* Sender, Platform::TPoint Screen, bool Shift, bool Ctrl);
  // A press on a component's icon box.
  void PressIcon(Platform::TComponent* C, Platform::TPoint Screen, bool Shift, bool Ctrl);
  void StartMove(Platform::TComponent* Picked, Platform::TPoint Screen, bool Shift);
  void Drag(Platform::TPoint Screen);
  void Release(Platform::TPoint Screen);
  void StartSizing(Platform::TControl* C, int Handle, Platform::TPoint Screen);
  // The form's background in design state: its colour with the grid's dots.
  void PaintGrid(Platform::HDC DC);
  void EndDrag();
  void PostCommand(std::function<void()> Command);
  // Makes what changed one undo step; the step comes back with the selection it had before
  // the change (SelectionBefore when the change altered the selection, else the present).
  void Record(const std::vector<std::string>* SelectionBefore = nullptr);
  [[nodiscard]] std::vector<std::string> SelectedNames() const;
  void SelectionChanged();
  [[nodiscard]] TState Snapshot() const;
  // Reads State into a new form object in place of the present one.
  void Restore(const TState& State);
  void ReplaceForm(std::unique_ptr<Platform::TCustomForm> Fresh);
  [[nodiscard]] std::vector<Platform::TControl*> SelectedControls() const;
  [[nodiscard]] std::vector<Platform::TComponent*> SelectedNonVisual() const;
  [[nodiscard]] Platform::TWinControl* ContainerAt(Platform::TControl* Sender) const;
  // The component of the form a press on Sender picks: Sender, or the control of the form
  // it is part of.
  [[nodiscard]] Platform::TControl* PickAt(Platform::TControl* Sender) const;
  [[nodiscard]] std::string UniqueName(Platform::TClass C) const;
  [[nodiscard]] int32_t Snap(int32_t V) const;
  [[nodiscard]] bool Owns(Platform::TComponent* C) const;

  std::unique_ptr<Platform::TCustomForm> FForm;
  std::unique_ptr<TGrabHandles> FHandles;
  std::unique_ptr<Platform::TComponent> FWatcher; // takes freed components out of the selection
  bool FShown = false;
  ::HWND FCommands = nullptr; // runs commands given by key, after their message
  std::vector<std::function<void()>> FPosted;
  Platform::TClass FPlacing = nullptr;
  std::vector<Platform::TComponent*> FSelection;
  std::vector<TState> FUndo;
  std::vector<TState> FRedo;
  std::string FCurrentText;
  std::vector<std::string> FCurrentSelection;
  std::string FSavedText;
  int32_t FGridSize = 8;
  bool FSnapToGrid = true;

  // The drag in progress, in screen coordinates.
  TDrag FDrag = TDrag::None;
  Platform::TPoint FDragStart;
  bool FDragMoved = false;
  bool FDragShift = false;
  int FSizeHandle = 0;
  Platform::TControl* FSizing = nullptr;
  Platform::TWinControl* FDragContainer = nullptr;
  std::vector<std::pair<Platform::TControl*, Platform::TRect>> FDragStartBounds;
  std::vector<std::pair<Platform::TComponent*, Platform::TPoint>> FDragStartIcons;

  friend class TGrabHandles;
};

} // namespace Designer
