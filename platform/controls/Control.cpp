/*
 * Gives a control its place, its look and its mouse behaviour. Many setters store the new value
 * and send a CM_ message through Perform; these and the window messages pass WndProc and Dispatch
 * to reach the method for that message. A new place or size goes through SetBounds, which repaints
 * by way of the parent's window and asks the parent to lay out again. Event handlers may free the
 * control, so code that still needs it after a click, for one, first checks a weak copy of FAlive.
 * One record of the mouse capture serves all controls.
 */
#include "platform/controls/Controls.h"

#include "platform/classes/SysUtils.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"

#include <algorithm>

namespace Platform {

namespace {

// The control that holds the mouse, or null. The system knows only which window has the capture;
// this tells which control it is for. Not owned: the destructor clears it.
TControl* CaptureControl = nullptr;

struct TCursorName {
  TCursor Value;
  const char* Name;
};
constexpr TCursorName CursorNames[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},           {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},     {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},
};

// Form files may spell cursors by name.
const bool CursorIdentsRegistered = [] {
  // The surrounding lambda runs once at start-up for its side effect. Both lookups walk
  // CursorNames and give nothing for a value or name that is not in it.
  RegisterIntegerIdents("TCursor", {[](int64_t V) -> std::optional<std::string> {
                                      for (auto& c : CursorNames)
                                        if (c.Value == V) return std::string(c.Name);
                                      return std::nullopt;
                                    },
                                    [](const std::string& S) -> std::optional<int64_t> {
                                      for (auto& c : CursorNames)
                                        if (SameIdent(S, c.Name)) return c.Value;
                                      return std::nullopt;
                                    }});
  return true;
}();

// Colours by name in form files, unless the drawing system has registered its own.
const bool ColorIdentsRegistered = [] {
  if (FindIntegerIdents("TColor")) return true;
  RegisterIntegerIdents("TColor", {[](int64_t V) -> std::optional<std::string> {
                                     std::string s;
                                     if (ColorToIdent(static_cast<TColor>(V), s)) return s;
                                     return std::nullopt;
                                   },
                                   [](const std::string& S) -> std::optional<int64_t> {
                                     TColor c;
                                     if (IdentToColor(S, c)) return c;
                                     return std::nullopt;
                                   }});
  return true;
}();

} // namespace

// Mouse messages carry Shift, Ctrl and the buttons in their key flags but not Alt, so Alt is asked
// from the keyboard; a negative GetKeyState means the key is down. MK_SHIFT with MK_LBUTTON gives
// ssShift and ssLeft.
TShiftState KeysToShiftState(WPARAM Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s.Include(ssShift);
  if (Keys & MK_CONTROL) s.Include(ssCtrl);
  if (Keys & MK_LBUTTON) s.Include(ssLeft);
  if (Keys & MK_RBUTTON) s.Include(ssRight);
  if (Keys & MK_MBUTTON) s.Include(ssMiddle);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

TShiftState KeyboardShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  if (GetKeyState(VK_LBUTTON) < 0) s.Include(ssLeft);
  if (GetKeyState(VK_RBUTTON) < 0) s.Include(ssRight);
  if (GetKeyState(VK_MBUTTON) < 0) s.Include(ssMiddle);
  return s;
}

TControl* GetCaptureControl() {
  return CaptureControl;
}

PLATFORM_PUBLISHED_CLASS_IMPL(TControl, TComponent, nullptr) {
  (void)CursorIdentsRegistered;
  (void)ColorIdentsRegistered;
  // Form files are outside input: coordinates beyond any screen would overflow the
  // rectangle arithmetic, so the reader refuses them with the line and column.
  P.Integer("Left", &TControl::Left, &TControl::SetLeft)
      .Range(-MaxFormCoordinate, MaxFormCoordinate);
  P.Integer("Top", &TControl::Top, &TControl::SetTop).Range(-MaxFormCoordinate, MaxFormCoordinate);
  P.Integer("Width", &TControl::Width, &TControl::SetWidth)
      .Range(-MaxFormCoordinate, MaxFormCoordinate);
  P.Integer("Height", &TControl::Height, &TControl::SetHeight)
      .Range(-MaxFormCoordinate, MaxFormCoordinate);
  P.Enum("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  P.Set("Anchors", &TControl::Anchors, &TControl::SetAnchors).Stored(&TControl::IsAnchorsStored);
  P.String("Caption", &TControl::Caption, &TControl::SetCaption);
  P.Object("Constraints", &TControl::Constraints, &TControl::SetConstraints)
      .Stored(&TControl::IsConstraintsStored);
  P.Color("Color", &TControl::Color, &TControl::SetColor)
      .Default(clWindow)
      .Stored(&TControl::IsColorStored);
  P.Integer("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault).Idents("TCursor");
  P.Boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
  P.Object("Font", &TControl::Font, &TControl::SetFont)
      .Stored(&TControl::IsFontStored)
      .StoredInFull();
  P.String("Hint", &TControl::Hint, &TControl::SetHint);
  P.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true);
  P.Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
  P.Boolean("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint)
      .Default(true);
  P.Component("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  P.Boolean("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
      .Stored(&TControl::IsShowHintStored);
  P.Boolean("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
  P.Event("OnClick", &TControl::OnClick);
  P.Event("OnDblClick", &TControl::OnDblClick);
  P.Event("OnMouseDown", &TControl::OnMouseDown);
  P.Event("OnMouseMove", &TControl::OnMouseMove);
  P.Event("OnMouseUp", &TControl::OnMouseUp);
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FFont = std::make_unique<TFont>();
  // This callback and the one below capture the control unguarded, which relies on the control
  // being the owner of both objects.
  FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
  FConstraints = std::make_unique<TSizeConstraints>();
  FConstraints->OnChange = [this](TObject*) { ConstraintsChanged(); };
  SetWindowProc([this](TMessage& M) { WndProc(M); });
}

TControl::~TControl() {
  // What still points here has to let go: the capture, the menu's free notification and, last, the
  // parent.
  if (CaptureControl == this) CaptureControl = nullptr;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  SetParent(nullptr);
}

TComponent* TControl::GetParentComponent() const {
  return FParent;
}

void TControl::SetParentComponent(TComponent* Value) {
  if (auto* w = As<TWinControl>(Value)) SetParent(w);
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (AParent == static_cast<TObject*>(this))
    throw EInvalidOperation("A control cannot have itself as its parent");
  // Walks up from the new parent: if A is inside B, giving B the parent A meets B on the way and
  // throws. Both checks come before RemoveControl, so a refused call leaves the control where it
  // was.
  for (TWinControl* p = AParent; p; p = p->Parent())
    if (p == static_cast<TObject*>(this))
      throw EInvalidOperation("A control cannot be placed inside itself");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  // Negative sizes become 0 before the limits apply, and the comparison below uses the result:
  // asking for width -5 on a control already 0 wide, with the rest unchanged, starts no repaint
  // and no layout.
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  ConstrainSize(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // InvalidateControl works from the current bounds, so it is called here for the old place and
  // again for the new one once the fields have changed.
  InvalidateControl(DesignVisible(), false);
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  InvalidateControl(DesignVisible(), false);
  // Makes the new bounds the base for the anchors, except when AnchorTo is the caller: repeated
  // parent resizes then keep working from the same base and rounding does not add up.
  UpdateAnchorRules();
  RequestAlign();
}

TPoint TControl::ClientToScreen(TPoint P) const {
  // Each level adds its own position: point 5, 5 in a control at 10, 20 becomes 15, 25 for its
  // parent to carry on with.
  P = {P.X + FLeft, P.Y + FTop};
  return FParent ? FParent->ClientToScreen(P) : P;
}

TPoint TControl::ScreenToClient(TPoint P) const {
  const TPoint o = ClientToScreen({0, 0});
  return {P.X - o.X, P.Y - o.Y};
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  RequestAlign();
}

void TControl::RequestAlign() {
  // While a form loads, properties arrive one by one, and a layout for each would work with
  // half-read values.
  if (FParent && !InState(csLoading)) FParent->Realign();
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // Showing or hiding runs handlers (a form's OnShow, OnHide), which may free the control.
  std::weak_ptr<int> alive = FAlive;
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
  if (alive.expired()) return;
  RequestAlign();
}

bool TControl::Showing() const {
  // The question goes up through the parents, so a hidden parent hides what is in it. Without a
  // parent the answer here is false.
  return DesignVisible() && FParent && FParent->Showing();
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  // Set before the message, because CMParentColorChanged does nothing while the flag is false.
  // Turning it off keeps the current colour.
  FParentColor = Value;
  if (FParent && Value) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (FParent && Value) Perform(CM_PARENTFONTCHANGED);
}

void TControl::FontChanged(TObject*) {
  // Called by FFont when it changes. FTakingParentFont tells a font copied from the parent from
  // one set directly; only the second ends ParentFont.
  if (!FTakingParentFont) FParentFont = false;
  Perform(CM_FONTCHANGED);
}

void TControl::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  Perform(CM_TEXTCHANGED);
}

void TControl::SetShowHint(bool Value) {
  // Cleared before the comparison, unlike in SetColor: setting the value it already has still
  // stops the control following its parent.
  FParentShowHint = false;
  if (FShowHint == Value) return;
  FShowHint = Value;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (FParent && Value) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  // The menu may go first; the notification below forgets it then.
  if (Value) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED);
}

void TControl::ChangeScale(int32_t M, int32_t D) {
  if (M == D || D <= 0) return;
  // Scales the edges, not the size, so controls that touch still touch. From 96 to 120, left 7 and
  // width 9 give edges 9 and 20, so width 11; a neighbour starting at 16 also moves to 20.
  const int32_t l = MulDiv(FLeft, M, D), t = MulDiv(FTop, M, D);
  const int32_t r = MulDiv(FLeft + FWidth, M, D), b = MulDiv(FTop + FHeight, M, D);
  // The limits before the size, or they would hold the control to its old one.
  FConstraints->ChangeScale(M, D);
  SetBounds(l, t, r - l, b - t);
  // A font that follows the parent's is left alone, or it could be scaled here and again when the
  // parent's font arrives.
  if (!FParentFont) FFont->SetHeight(MulDiv(FFont->Height(), M, D));
}

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  // Marks the control's rectangle in the parent's window; until that window exists there is
  // nothing to mark. The last argument of InvalidateRect asks for the background to be erased,
  // which an opaque control does without.
  if (!IsVisible || !FParent || !FParent->HandleAllocated()) return;
  const TRect r = BoundsRect();
  InvalidateRect(FParent->Handle(), &r, !IsOpaque);
}

void TControl::Invalidate() {
  InvalidateControl(DesignVisible(), FControlStyle.Contains(csOpaque));
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::BringToFront() {
  if (!FParent) return;
  // Window controls and the others are kept in two lists, and a control moves only within its own.
  // The end of the list is the front, matching HWND_TOP; before there is a handle only the list
  // changes.
  auto restack = [&](auto& list, auto* self) {
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    list.push_back(self);
  };
  if (auto* w = As<TWinControl>(this)) {
    restack(FParent->FWinControls, w);
    FParent->FTabOrderCustom = true; // the places moved, the tab order stays
    if (w->HandleAllocated())
      SetWindowPos(w->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  } else {
    restack(FParent->FControls, this);
    Invalidate();
  }
}

void TControl::SendToBack() {
  if (!FParent) return;
  // The start of the list is the back, matching HWND_BOTTOM.
  auto restack = [&](auto& list, auto* self) {
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    list.insert(list.begin(), self);
  };
  if (auto* w = As<TWinControl>(this)) {
    restack(FParent->FWinControls, w);
    FParent->FTabOrderCustom = true; // the places moved, the tab order stays
    if (w->HandleAllocated())
      SetWindowPos(w->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  } else {
    restack(FParent->FControls, this);
    Invalidate();
  }
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  WindowProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& M) {
  // At design time the designer sees the message first and can keep it; the control then neither
  // clicks nor changes its button state.
  if (InState(csDesigning))
    if (TCustomForm* form = GetParentForm(this))
      if (IDesignerHook* d = form->Designer(); d && d->IsDesignMsg(this, M)) return;
  // Hints follow the mouse and go at a press or a key; the application keeps their timing.
  if ((M.Msg >= WM_MOUSEMOVE && M.Msg <= WM_MBUTTONDBLCLK) || M.Msg == WM_KEYDOWN ||
      M.Msg == WM_SYSKEYDOWN || M.Msg == CM_MOUSELEAVE)
    Application().HintMouseMessage(this, M);
  // The button state is settled before Dispatch, so the handlers, and looks that depend on it such
  // as TToolButton's Pressed(), already see it.
  switch (M.Msg) {
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
    FControlState.Include(csLButtonDown);
    break;
  case WM_LBUTTONUP:
    FControlState.Exclude(csLButtonDown);
    break;
  default:
    break;
  }
  Dispatch(M);
}

void TControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
  case WM_LBUTTONDOWN:
    WMLButtonDown(M);
    break;
  case WM_LBUTTONUP:
    WMLButtonUp(M);
    break;
  case WM_LBUTTONDBLCLK:
    WMLButtonDblClk(M);
    break;
  case WM_RBUTTONDOWN:
    WMRButtonDown(M);
    break;
  case WM_RBUTTONUP:
    WMRButtonUp(M);
    break;
  case WM_RBUTTONDBLCLK:
    WMRButtonDblClk(M);
    break;
  case WM_MBUTTONDOWN:
    WMMButtonDown(M);
    break;
  case WM_MBUTTONUP:
    WMMButtonUp(M);
    break;
  case WM_MBUTTONDBLCLK:
    WMMButtonDblClk(M);
    break;
  case WM_MOUSEMOVE:
    WMMouseMove(M);
    break;
  case WM_CAPTURECHANGED:
    WMCaptureChanged(M);
    break;
  case CM_VISIBLECHANGED:
    CMVisibleChanged(M);
    break;
  case CM_ENABLEDCHANGED:
    CMEnabledChanged(M);
    break;
  case CM_COLORCHANGED:
    CMColorChanged(M);
    break;
  case CM_FONTCHANGED:
    CMFontChanged(M);
    break;
  case CM_TEXTCHANGED:
    CMTextChanged(M);
    break;
  case CM_MOUSEENTER:
    CMMouseEnter(M);
    break;
  case CM_MOUSELEAVE:
    CMMouseLeave(M);
    break;
  case CM_PARENTCOLORCHANGED:
    CMParentColorChanged(M);
    break;
  case CM_PARENTFONTCHANGED:
    CMParentFontChanged(M);
    break;
  case CM_PARENTSHOWHINTCHANGED:
    CMParentShowHintChanged(M);
    break;
  case CM_CURSORCHANGED:
    CMCursorChanged(M);
    break;
  case CM_HITTEST:
    CMHitTest(M);
    break;
  case CM_DIALOGKEY:
    CMDialogKey(M);
    break;
  case CM_DIALOGCHAR:
    CMDialogChar(M);
    break;
  default:
    DefaultHandler(M);
    break;
  }
}

void TControl::SetMouseCapture(bool Value) {
  // Besides saving work, this keeps a control from releasing a capture that another one holds.
  if (Value == (CaptureControl == this)) return;
  if (Value) {
    // A control without a window borrows its parent's; with no parent either, the call does
    // nothing.
    TWinControl* w = As<TWinControl>(this) ? static_cast<TWinControl*>(this) : FParent;
    if (!w) return;
    CaptureControl = this;
    ::Platform::SetCapture(w->Handle());
  } else {
    // Cleared before ReleaseCapture, because that call sends WM_CAPTURECHANGED. With this control
    // still recorded, WMCaptureChanged would take it for a lost press and drop csClicked, and
    // WMLButtonUp, which releases first, would find no click to make.
    CaptureControl = nullptr;
    ReleaseCapture();
  }
}

bool TControl::MouseCapture() const {
  return CaptureControl == this;
}

void TControl::DoMouseDown(TMessage& M, TMouseButton Button, TShiftState Shift) {
  const TPoint p = LParamToPoint(M.LParam);
  MouseDown(Button, KeysToShiftState(M.WParam) + Shift, p.X, p.Y);
}

void TControl::DoMouseUp(TMessage& M, TMouseButton Button) {
  const TPoint p = LParamToPoint(M.LParam);
  MouseUp(Button, KeysToShiftState(M.WParam), p.X, p.Y);
}

void TControl::WMLButtonDown(TMessage& M) {
  // The capture brings the release here even when the pointer has left. csClicked, set next,
  // remembers that the press began on this control; WMLButtonUp clicks only if it is still set.
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
  DoMouseDown(M, mbLeft, {});
}

void TControl::WMLButtonDblClk(TMessage& M) {
  // Without csDoubleClicks the message counts as another plain press, so two fast presses give two
  // clicks. With it csClicked is not set, so the sequence is Click, then DblClick, with no second
  // Click at the release.
  if (!FControlStyle.Contains(csDoubleClicks)) {
    WMLButtonDown(M);
    return;
  }
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  std::weak_ptr<int> alive = FAlive;
  DblClick();
  if (alive.expired()) return;
  DoMouseDown(M, mbLeft, {ssDouble});
}

void TControl::WMLButtonUp(TMessage& M) {
  // The capture goes first, so an OnClick handler that opens a window or a menu does not start
  // with the mouse still held.
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
  if (FControlState.Contains(csClicked)) {
    // Cleared before Click, so the press is used up whatever the handler does. A release outside
    // the client area also uses it up, without a click, and MouseUp still follows.
    FControlState.Exclude(csClicked);
    if (ClientRect().Contains(LParamToPoint(M.LParam))) {
      std::weak_ptr<int> alive = FAlive;
      Click();
      // A handler may free the control; nothing of it may be touched then.
      if (alive.expired()) return;
    }
  }
  DoMouseUp(M, mbLeft);
}

void TControl::WMRButtonDown(TMessage& M) {
  DoMouseDown(M, mbRight, {});
}

void TControl::WMRButtonUp(TMessage& M) {
  std::weak_ptr<int> alive = FAlive;
  DoMouseUp(M, mbRight);
  if (alive.expired()) return;
  if (FPopupMenu && FPopupMenu->AutoPopup()) {
    const TPoint p = ClientToScreen(LParamToPoint(M.LParam));
    // Told before the menu opens, so its handlers can ask which control it was opened for. Nothing
    // of the control is used after Popup.
    FPopupMenu->SetPopupComponent(this);
    FPopupMenu->Popup(p.X, p.Y);
  }
}

void TControl::WMRButtonDblClk(TMessage& M) {
  DoMouseDown(M, mbRight, {ssDouble});
}
void TControl::WMMButtonDown(TMessage& M) {
  DoMouseDown(M, mbMiddle, {});
}
void TControl::WMMButtonUp(TMessage& M) {
  DoMouseUp(M, mbMiddle);
}
void TControl::WMMButtonDblClk(TMessage& M) {
  DoMouseDown(M, mbMiddle, {ssDouble});
}

void TControl::WMMouseMove(TMessage& M) {
  const TPoint p = LParamToPoint(M.LParam);
  MouseMove(KeysToShiftState(M.WParam), p.X, p.Y);
}

void TControl::WMCaptureChanged(TMessage&) {
  // Losing the capture any other way than by our own release ends the press.
  if (CaptureControl != this) return;
  CaptureControl = nullptr;
  FControlState.Exclude(csLButtonDown);
  FControlState.Exclude(csClicked);
}

// Handlers are called through a copy: one that frees the control frees the event with it,
// and the copy keeps the running handler alive.
void TControl::Click() {
  if (TNotifyEvent h = OnClick) h(this);
}

void TControl::DblClick() {
  if (TNotifyEvent h = OnDblClick) h(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (TMouseEvent h = OnMouseDown) h(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (TMouseEvent h = OnMouseUp) h(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (TMouseMoveEvent h = OnMouseMove) h(this, Shift, X, Y);
}

void TControl::CMVisibleChanged(TMessage&) {
  // Passes true because a control that was just hidden still needs its old area repainted. It
  // counts as opaque only while visible; once hidden, the background has to be erased there.
  InvalidateControl(true, DesignVisible() && FControlStyle.Contains(csOpaque));
}

void TControl::CMEnabledChanged(TMessage&) {
  Invalidate();
}

void TControl::CMColorChanged(TMessage&) {
  Invalidate();
}

void TControl::CMFontChanged(TMessage&) {
  Invalidate();
}

void TControl::CMTextChanged(TMessage&) {}

// Empty at this level; TToolButton, for one, overrides this and CMMouseLeave to follow the
// pointer.
void TControl::CMMouseEnter(TMessage&) {}

void TControl::CMMouseLeave(TMessage&) {}

void TControl::CMParentColorChanged(TMessage&) {
  if (!FParentColor || !FParent) return;
  // SetColor takes the colour for the control's own and clears ParentColor, so the flag is set
  // again after it.
  SetColor(FParent->Color());
  FParentColor = true;
}

void TControl::CMParentFontChanged(TMessage&) {
  if (!FParentFont || !FParent) return;
  // The copy reports back through FontChanged, where this flag keeps ParentFont on. It is reset
  // when Assign throws too, or the next font set directly would be taken for the parent's.
  FTakingParentFont = true;
  try {
    FFont->Assign(FParent->Font());
  } catch (...) {
    FTakingParentFont = false;
    throw;
  }
  FTakingParentFont = false;
}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (!FParentShowHint || !FParent) return;
  // SetShowHint clears ParentShowHint even when the value is the same, so it is put back
  // afterwards.
  SetShowHint(FParent->ShowHint());
  FParentShowHint = true;
}

void TControl::CMCursorChanged(TMessage&) {}

void TControl::CMHitTest(TMessage& M) {
  M.Result = HTCLIENT;
}

// Leaves Result as it came, which is 0 for a message sent by Perform.
void TControl::CMDialogKey(TMessage&) {}

void TControl::CMDialogChar(TMessage&) {}

} // namespace Platform
