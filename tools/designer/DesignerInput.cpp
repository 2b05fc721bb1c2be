// The designed form's mouse and keys, as the tables in FormDesigner.h have them.
#include "FormDesigner.h"

#include "GrabHandles.h"

#include <algorithm>
#include <cstdlib>

namespace Designer {

using namespace Platform;

namespace {

// A press that moves less than this is a click.
constexpr int32_t DragThreshold = 3;

// Takes any two opposite corners: (30, 5) and (10, 20) give left 10, top 5, right 30, bottom 20.
TRect Normalized(TPoint A, TPoint B) {
  return {std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
}

// Left and Top count from the parent's client area, so the parent has to convert them. A control
// without a parent uses its own client origin instead.
TRect ScreenBounds(TControl* C) {
  const TPoint tl = C->Parent() ? C->Parent()->ClientToScreen({C->Left(), C->Top()})
                                : C->ClientToScreen({0, 0});
  return Bounds(tl.X, tl.Y, C->Width(), C->Height());
}

// Division in C++ rounds towards zero, but grid steps need rounding down on both sides of it: -3 /
// 8 is 0 there and -1 here. Positions left of or above the origin are negative.
int32_t FloorDiv(int32_t A, int32_t B) {
  return A / B - ((A % B != 0) && ((A < 0) != (B < 0)) ? 1 : 0);
}

} // namespace

// True means that the designer has dealt with the message. The mouse range spans moves, presses,
// releases and double clicks of the left, right and middle buttons, whose message numbers follow
// one another.
bool TFormDesigner::IsDesignMsg(TControl* Sender, TMessage& M) {
  if (M.Msg >= WM_MOUSEMOVE && M.Msg <= WM_MBUTTONDBLCLK) return MouseMessage(Sender, M);
  if (M.Msg == WM_KEYDOWN || M.Msg == WM_KEYUP || M.Msg == WM_CHAR) return KeyMessage(M);
  if (M.Msg == WM_ERASEBKGND && Sender == FForm.get() && M.WParam) {
    PaintGrid(HDC(static_cast<uint32_t>(M.WParam)));
    // A result other than zero says that the background has been erased.
    M.Result = 1;
    return true;
  }
  if (M.Msg == WM_CLOSE && Sender == FForm.get()) {
    // The designed form is not closed as an application's would be: it belongs to the
    // designer, which asks the program.
    if (OnCloseRequest) PostCommand(OnCloseRequest);
    // The message counts as handled even when nobody has set OnCloseRequest, so the form stays
    // open.
    return true;
  }
  return false;
}

bool TFormDesigner::MouseMessage(TControl* Sender, TMessage& M) {
  // The message has its position in the sender's client area. Screen coordinates stay comparable
  // through a whole drag, while the sender may differ from message to message and may itself be
  // moving.
  const TPoint screen = Sender->ClientToScreen(LParamToPoint(M.LParam));
  const TShiftState shift = KeysToShiftState(M.WParam);
  switch (M.Msg) {
  case WM_LBUTTONDOWN:
  // The second press of a quick pair arrives as a double click instead of a button-down, and it
  // must be able to start a drag as well.
  case WM_LBUTTONDBLCLK:
    Press(Sender, screen, shift.Contains(ssShift), shift.Contains(ssCtrl));
    break;
  case WM_MOUSEMOVE:
    if (FDrag != TDrag::None) Drag(screen);
    break;
  case WM_LBUTTONUP:
    if (FDrag != TDrag::None) Release(screen);
    break;
  default:
    break; // the other buttons do nothing on a designed form
  }
  return true;
}

// Climbs from the control under the mouse to the nearest one the form owns. The inner parts of a
// compound control belong to another owner, so a press on them picks the control as a whole.
TControl* TFormDesigner::PickAt(TControl* Sender) const {
  TControl* c = Sender;
  while (c && c != FForm.get() && c->Owner() != FForm.get()) c = c->Parent();
  return c ? c : FForm.get();
}

// Starts at the picked control itself and climbs to the nearest one that accepts children: a press
// on a button in a panel yields the panel. The form is the last resort.
TWinControl* TFormDesigner::ContainerAt(TControl* Sender) const {
  for (TControl* c = PickAt(Sender); c && c != FForm.get(); c = c->Parent())
    if (auto* w = As<TWinControl>(c); w && w->ControlStyle().Contains(csAcceptsControls)) return w;
  return FForm.get();
}

void TFormDesigner::Press(TControl* Sender, TPoint Screen, bool Shift, bool Ctrl) {
  // Clears what a drag without a release may have left behind. It has to come before the fields
  // below are set, because it resets some of them.
  EndDrag();
  SetFocus(FForm->Handle());
  // With the capture on the form, moves and the release still arrive when the mouse leaves it.
  SetCapture(FForm->Handle());
  FDragStart = Screen;
  FDragMoved = false;
  FDragShift = Shift;
  if (FPlacing) {
    FDrag = TDrag::Place;
    FDragContainer = ContainerAt(Sender);
    return;
  }
  TControl* picked = PickAt(Sender);
  auto* container = As<TWinControl>(picked);
  // The form, or with Ctrl a control that accepts children, gets a selection band instead of being
  // moved. In both cases container is set, which Release relies on.
  if (picked == FForm.get() ||
      (Ctrl && container && container->ControlStyle().Contains(csAcceptsControls))) {
    FDrag = TDrag::Band;
    FDragContainer = container;
    return;
  }
  StartMove(picked, Screen, Shift);
}

// Does for a component without a window what Press does for controls. The component is already
// known, so nothing has to be looked up and no band can start.
void TFormDesigner::PressIcon(TComponent* C, TPoint Screen, bool Shift, bool Ctrl) {
  if (FPlacing) {
    // An icon box lies on the form: placing goes on there as anywhere else.
    Press(FForm.get(), Screen, Shift, Ctrl);
    return;
  }
  EndDrag();
  SetFocus(FForm->Handle());
  SetCapture(FForm->Handle());
  FDragStart = Screen;
  FDragMoved = false;
  FDragShift = Shift;
  StartMove(C, Screen, Shift);
}

void TFormDesigner::StartMove(TComponent* Picked, TPoint, bool Shift) {
  const bool selected = std::find(FSelection.begin(), FSelection.end(), Picked) != FSelection.end();
  if (Shift) {
    if (selected)
      Unselect(Picked);
    else
      Select(Picked, true);
    // Shift only adds to the selection or takes from it, and no drag follows. The capture must be
    // given back here, because EndDrag does so only while a drag is going on.
    FDrag = TDrag::None;
    ReleaseCapture();
    return;
  }
  // A press on something already selected keeps the whole selection, so that a group can be
  // dragged by any of its members.
  if (!selected) Select(Picked);
  FDrag = TDrag::Move;
  FDragStartBounds.clear();
  FDragStartIcons.clear();
  // Drag works out each position from these starting places and not from the last one, so rounding
  // to the grid does not add up over many moves.
  for (TControl* c : SelectedControls()) FDragStartBounds.push_back({c, c->BoundsRect()});
  for (TComponent* c : SelectedNonVisual()) FDragStartIcons.push_back({c, c->DesignInfo()});
}

// Sizes a single control. The one entry in FDragStartBounds is what Drag reads as the starting
// rectangle, and it must be set after EndDrag, which empties the list.
void TFormDesigner::StartSizing(TControl* C, int Handle, TPoint Screen) {
  EndDrag();
  SetFocus(FForm->Handle());
  FDrag = TDrag::Size;
  FSizing = C;
  FSizeHandle = Handle;
  FDragStart = Screen;
  FDragMoved = false;
  FDragStartBounds = {{C, C->BoundsRect()}};
}

void TFormDesigner::Drag(TPoint Screen) {
  const int32_t dx = Screen.X - FDragStart.X, dy = Screen.Y - FDragStart.Y;
  // Moving by (2, 2) is still a click, while (3, 0) starts the drag. From then on FDragMoved stays
  // true, so coming back close to the start is followed too.
  if (!FDragMoved && std::abs(dx) < DragThreshold && std::abs(dy) < DragThreshold) return;
  FDragMoved = true;
  switch (FDrag) {
  case TDrag::Move: {
    if (FDragStartBounds.empty() && FDragStartIcons.empty()) return;
    // The first control (or icon box) lands on the grid; the others keep their places
    // beside it.
    const TPoint first = FDragStartBounds.empty()
                             ? FDragStartIcons.front().second
                             : TPoint{FDragStartBounds.front().second.Left, FDragStartBounds.front().second.Top};
    // Only the first position is snapped, and everything shares its shift. If the first control
    // stands at 10, is dragged by 9 and Snap turns 19 into 16, mx is 6 and a neighbour at 50 goes
    // to 56.
    const int32_t mx = Snap(first.X + dx) - first.X, my = Snap(first.Y + dy) - first.Y;
    for (auto& [c, r] : FDragStartBounds) c->SetBounds(r.Left + mx, r.Top + my, r.Width(), r.Height());
    // Icon boxes stop at 0, where controls may go on to negative positions.
    for (auto& [c, p] : FDragStartIcons) c->SetDesignInfo({std::max(p.X + mx, 0), std::max(p.Y + my, 0)});
    FHandles->Update();
    break;
  }
  case TDrag::Size: {
    TRect r = FDragStartBounds.front().second;
    const int h = FSizeHandle;
    // A corner handle is named in two of these tests and moves two edges; a side handle moves one.
    if (h == hiTopLeft || h == hiLeft || h == hiBottomLeft) r.Left = Snap(r.Left + dx);
    if (h == hiTopRight || h == hiRight || h == hiBottomRight) r.Right = Snap(r.Right + dx);
    if (h == hiTopLeft || h == hiTop || h == hiTopRight) r.Top = Snap(r.Top + dy);
    if (h == hiBottomLeft || h == hiBottom || h == hiBottomRight) r.Bottom = Snap(r.Bottom + dy);
    // An edge may be dragged past the opposite one. With the left edge at 70 and the right one at
    // 50, the control spans 50 to 70 and its width stays positive.
    r = Normalized({r.Left, r.Top}, {r.Right, r.Bottom});
    FSizing->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    FHandles->Update();
    break;
  }
  case TDrag::Band:
  case TDrag::Place:
    FHandles->ShowBand(Normalized(FDragStart, Screen));
    break;
  case TDrag::None:
    break;
  }
}

void TFormDesigner::Release(TPoint Screen) {
  // These are copied first because EndDrag resets the drag and its container. FDragStart and
  // FDragShift survive it and are read below.
  const TDrag drag = FDrag;
  const bool moved = FDragMoved;
  TWinControl* container = FDragContainer;
  EndDrag();
  switch (drag) {
  case TDrag::Move:
  case TDrag::Size:
    if (moved) Record();
    break;
  case TDrag::Band: {
    // A band that never grew is a plain click: it selects the form, or with Shift leaves the
    // selection as it was.
    if (!moved) {
      if (!FDragShift) Select(FForm.get());
      break;
    }
    const TRect band = Normalized(FDragStart, Screen);
    if (!FDragShift) FSelection.clear();
    // The form is not kept in one selection with its components. It comes back below only when the
    // selection would otherwise be empty.
    std::erase(FSelection, FForm.get());
    for (int i = 0; i < container->ControlCount(); ++i) {
      TControl* c = container->Controls(i);
      if (c->Owner() != FForm.get() || !c->DesignVisible()) continue;
      TRect hit;
      // Touching the band is enough; a control need not lie wholly inside. The search keeps out
      // what a band with Shift has already found selected.
      if (IntersectRect(hit, band, ScreenBounds(c)) &&
          std::find(FSelection.begin(), FSelection.end(), c) == FSelection.end()) {
        FSelection.push_back(c);
        // FSelection holds bare pointers, so the watcher asks to be told when the component is
        // freed.
        FWatcher->FreeNotification(c);
      }
    }
    // Icon boxes lie on the form itself, so a band drawn inside another container leaves them out.
    // Their rectangles count from the form's client area and are shifted to the screen to be
    // compared with the band.
    if (container == FForm.get()) {
      const TPoint origin = FForm->ClientToScreen({0, 0});
      for (int i = 0; i < FForm->ComponentCount(); ++i) {
        TComponent* c = FForm->Components(i);
        if (!IsNonVisual(c)) continue;
        TRect box = IconRect(c);
        OffsetRect(box, origin.X, origin.Y);
        TRect hit;
        if (IntersectRect(hit, band, box) &&
            std::find(FSelection.begin(), FSelection.end(), c) == FSelection.end()) {
          FSelection.push_back(c);
          FWatcher->FreeNotification(c);
        }
      }
    }
    if (FSelection.empty()) FSelection.push_back(FForm.get());
    SelectionChanged();
    break;
  }
  case TDrag::Place: {
    const TClass placing = FPlacing;
    const TPoint a = container->ScreenToClient(FDragStart), b = container->ScreenToClient(Screen);
    // The container's own coordinates are used, as its children are placed in them. A click
    // without a drag gives a rectangle of no size at the snapped point.
    TRect r = moved ? Normalized({Snap(a.X), Snap(a.Y)}, {Snap(b.X), Snap(b.Y)})
                    : TRect{Snap(a.X), Snap(a.Y), Snap(a.X), Snap(a.Y)};
    PlaceComponent(placing, container, r);
    break;
  }
  case TDrag::None:
    break;
  }
}

void TFormDesigner::EndDrag() {
  // The capture is released only if the form still holds it, so one that another window has taken
  // since is left alone. The form may also be gone or have no window yet.
  if (FDrag != TDrag::None && FForm && FForm->HandleAllocated() &&
      GetCapture() == FForm->Handle())
    ReleaseCapture();
  FDrag = TDrag::None;
  FSizing = nullptr;
  FDragContainer = nullptr;
  FDragStartBounds.clear();
  FDragStartIcons.clear();
  FHandles->HideBand();
}

bool TFormDesigner::KeyMessage(TMessage& M) {
  if (M.Msg != WM_KEYDOWN) return true; // nothing on the form hears keys while designed
  const auto key = static_cast<uint16_t>(M.WParam);
  const TShiftState s = KeyboardShiftState();
  const bool ctrl = s.Contains(ssCtrl), shift = s.Contains(ssShift);
  if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
    const std::vector<TControl*> controls = SelectedControls();
    const std::vector<TComponent*> icons = SelectedNonVisual();
    // Shift with an arrow key resizes, and an icon box has no size to change.
    if (controls.empty() && (icons.empty() || shift)) return true;
    const int sx = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : 0;
    const int sy = key == VK_UP ? -1 : key == VK_DOWN ? 1 : 0;
    // With Ctrl the step stays at a single pixel and ignores the grid.
    int32_t dx = sx, dy = sy;
    if (!ctrl) {
      // A grid step that ends on the grid, measured on the first control (or icon box):
      // its top-left corner when moving, its right or bottom edge when resizing.
      const TRect first = controls.empty() ? IconRect(icons.front()) : controls.front()->BoundsRect();
      const int32_t g = FGridSize;
      auto step = [&](int32_t At, int Sign) -> int32_t {
        if (Sign == 0) return 0;
        if (!FSnapToGrid) return Sign * g;
        // With a grid of 8, a position of 10 goes right to 16 (step 6) or left to 8 (step -2).
        // Taking 1 off before dividing makes a position already on the grid move a full step left:
        // 16 goes to 8 and not to itself.
        const int32_t next = Sign > 0 ? (FloorDiv(At, g) + 1) * g : (FloorDiv(At - 1, g)) * g;
        return next - At;
      };
      dx = step(shift ? first.Right : first.Left, sx);
      dy = step(shift ? first.Bottom : first.Top, sy);
    }
    NudgeSelection(dx, dy, shift);
    return true;
  }
  if (key == VK_DELETE) {
    // Commands that may free or replace components are posted instead of run here, in the middle
    // of a message that one of them received.
    PostCommand([this] { DeleteSelection(); });
  } else if (key == VK_ESCAPE) {
    // Escape climbs one level at a time, from a button to its panel and then to the form, where it
    // stops. PickAt passes over parents that the form does not own.
    TComponent* first = FSelection.empty() ? nullptr : FSelection.front();
    if (auto* c = As<TControl>(first); c && c != FForm.get() && c->Parent())
      Select(PickAt(c->Parent()));
  } else if (ctrl && key == 'C') {
    CopyToClipboard();
  } else if (ctrl && key == 'X') {
    PostCommand([this] { CutToClipboard(); });
  } else if (ctrl && key == 'V') {
    PostCommand([this] { PasteFromClipboard(); });
  } else if (ctrl && (key == 'Y' || (key == 'Z' && shift))) {
    // This has to be tested before plain Ctrl+Z, which would otherwise also catch Ctrl+Shift+Z and
    // undo instead.
    PostCommand([this] { Redo(); });
  } else if (ctrl && key == 'Z') {
    PostCommand([this] { Undo(); });
  } else if (OnKeyDown) {
    OnKeyDown(key, s);
  }
  return true;
}

} // namespace Designer
