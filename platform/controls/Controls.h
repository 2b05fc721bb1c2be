#pragma once
// The control classes: TControl (anything placed on a form), TWinControl (a control with
// a window of its own), TGraphicControl (one painted by its parent) and TCustomControl (a
// windowed control with a canvas and a virtual Paint).
//
// Messages. Every message a control receives goes through WindowProc, which Perform calls
// directly and the window procedure calls for its window. WndProc keeps the mouse state
// (capture, csLButtonDown) and hands the message to Dispatch, which calls the one virtual
// handler of that message (WMNCHitTest, CMColorChanged, ...). A descendant overrides the
// handler and calls the inherited one; messages without a handler go to DefaultHandler,
// which for a windowed control is the window system's default handling.
//
// Mouse state, for the control the press went to:
//
//   event                     | csLButtonDown | capture (csCaptureMouse)  | Click
//   --------------------------+---------------+---------------------------+------------------
//   left press                | set           | taken                     |
//   move, also off the control| kept          | kept: moves keep arriving |
//   left release              | cleared       | released                  | if over the control
//   capture lost otherwise    | cleared       | gone                      | never
//
// Component messages are sent where the control library sends them: CM_VISIBLECHANGED
// after Visible changed, CM_ENABLEDCHANGED, CM_COLORCHANGED after Color changed (the
// windowed control's brush follows it and the control repaints), CM_FONTCHANGED after
// any change of Font (the control repaints), CM_TEXTCHANGED after Caption changed, and
// CM_MOUSEENTER / CM_MOUSELEAVE to the control under the mouse as hit testing finds it.

#include "platform/classes/Component.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/Types.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Font.h"
#include "platform/windows/Windows.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class TWinControl;
class TPopupMenu;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
using enum TAlign;
PLATFORM_ENUM_NAMES(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient");

// The edges of its parent a control keeps its distance to when the parent is resized.
enum class TAnchorKind { akLeft, akTop, akRight, akBottom };
using enum TAnchorKind;
PLATFORM_ENUM_NAMES(TAnchorKind, "akLeft", "akTop", "akRight", "akBottom");
using TAnchors = TSet<TAnchorKind>;

enum class TControlStyleItem {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
};
using enum TControlStyleItem;
using TControlStyle = TSet<TControlStyleItem>;

enum class TControlStateItem {
  csLButtonDown,
  csClicked,
  csPalette,
  csReadingState,
  csAlignmentNeeded,
  csFocusing,
  csCreating,
  csPaintCopy,
  csCustomPaint,
  csDestroyingHandle,
};
using enum TControlStateItem;
using TControlState = TSet<TControlStateItem>;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
using enum TMouseButton;

enum class TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using enum TShiftStateItem;
using TShiftState = TSet<TShiftStateItem>;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                       int32_t X, int32_t Y)>;
using TMouseMoveEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// Cursor numbers: 0 and below name the system shapes; applications add their own above.
using TCursor = int16_t;
enum : TCursor {
  crDefault = 0,
  crNone = -1,
  crArrow = -2,
  crCross = -3,
  crIBeam = -4,
  crSizeNESW = -6,
  crSizeNS = -7,
  crSizeNWSE = -8,
  crSizeWE = -9,
  crUpArrow = -10,
  crHourGlass = -11,
  crDrag = -12,
  crNoDrop = -13,
  crHSplit = -14,
  crVSplit = -15,
  crMultiDrag = -16,
  crSQLWait = -17,
  crNo = -18,
  crAppStart = -19,
  crHelp = -20,
  crHandPoint = -21,
  crSizeAll = -22,
};

// The shift state of a mouse message's key flags.
[[nodiscard]] TShiftState KeysToShiftState(WPARAM Keys);
// The shift state of the keyboard now.
[[nodiscard]] TShiftState KeyboardShiftState();

// The largest coordinate or size a form file may give a control: far beyond any screen,
// and small enough that sums of positions and sizes stay inside 32 bits.
inline constexpr int32_t MaxFormCoordinate = 1 << 24;

/// The limits of a control's size: 0 sets no limit. Every change of the control's size,
/// by the program, by its anchors or alignment, or by the user resizing a form, is kept
/// within them; a form tells the desktop its limits, so that it resizes no further.
class TSizeConstraints : public TPersistent {
  PLATFORM_PUBLISHED_CLASS(TSizeConstraints)
public:
  TSizeConstraints() = default;

  [[nodiscard]] int32_t MaxHeight() const { return FMaxHeight; }
  [[nodiscard]] int32_t MaxWidth() const { return FMaxWidth; }
  [[nodiscard]] int32_t MinHeight() const { return FMinHeight; }
  [[nodiscard]] int32_t MinWidth() const { return FMinWidth; }
  // Negative values count as 0. A maximum below the minimum lowers the minimum to it, and a
  // minimum above the maximum raises the maximum, so the newest value always holds.
  void SetMaxHeight(int32_t Value);
  void SetMaxWidth(int32_t Value);
  void SetMinHeight(int32_t Value);
  void SetMinWidth(int32_t Value);

  // Copies the four limits of another TSizeConstraints and reports one change.
  void Assign(TPersistent* Source) override;
  // Brings a size within the limits.
  void Constrain(int32_t& Width, int32_t& Height) const;
  // Scales the limits by M / D, as the control's size is scaled.
  void ChangeScale(int32_t M, int32_t D);

  TNotifyEvent OnChange;

private:
  void Change();

  int32_t FMaxHeight = 0;
  int32_t FMaxWidth = 0;
  int32_t FMinHeight = 0;
  int32_t FMinWidth = 0;
};

/// The base of every control: its place and size, visibility, colour and font (each following
/// its parent unless set), caption, hint, popup menu, cursor and the mouse events. A control
/// without a window of its own draws on its parent's.
class TControl : public TComponent {
  PLATFORM_PUBLISHED_CLASS(TControl)
public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  [[nodiscard]] TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);

  [[nodiscard]] int32_t Left() const { return FLeft; }
  [[nodiscard]] int32_t Top() const { return FTop; }
  [[nodiscard]] int32_t Width() const { return FWidth; }
  [[nodiscard]] int32_t Height() const { return FHeight; }
  void SetLeft(int32_t Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int32_t Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int32_t Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int32_t Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  // Negative sizes count as 0.
  virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  [[nodiscard]] TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }

  // (0, 0, ClientWidth, ClientHeight); controls have no frame, so that is the whole control.
  [[nodiscard]] virtual TRect ClientRect() const { return {0, 0, FWidth, FHeight}; }
  [[nodiscard]] int32_t ClientWidth() const { return ClientRect().Right; }
  [[nodiscard]] int32_t ClientHeight() const { return ClientRect().Bottom; }
  virtual void SetClientWidth(int32_t Value) { SetWidth(Value); }
  virtual void SetClientHeight(int32_t Value) { SetHeight(Value); }
  [[nodiscard]] TPoint ClientToScreen(TPoint P) const;
  [[nodiscard]] TPoint ScreenToClient(TPoint P) const;
  // The screen position of the client origin.
  [[nodiscard]] TPoint ClientOrigin() const { return ClientToScreen({0, 0}); }

  [[nodiscard]] TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  // Anchors of a control that is not aligned (Align = alNone), followed whenever its parent's
  // client area changes size. Along each axis:
  //   the near edge only (akLeft, akTop)  the control stays where it is (the default)
  //   the far edge only (akRight, ...)    it keeps its distance to the far edge, moving
  //   both edges                          it keeps both distances, stretching (never below 0)
  //   neither                             its centre keeps its place relative to the parent's
  // The distances are those of the control's last placement (SetBounds, a new parent, new
  // anchors, scaling), so growing and shrinking the parent back gives the same bounds. A
  // control placed on a parent that had no size yet keeps its place when the parent first
  // gets one. An aligned control goes where Align says.
  [[nodiscard]] TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  [[nodiscard]] bool IsAnchorsStored() const { return FAnchors != TAnchors{akLeft, akTop}; }
  // The limits of the control's size (TSizeConstraints); a new value is copied in.
  [[nodiscard]] TSizeConstraints* Constraints() const { return FConstraints.get(); }
  void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }
  [[nodiscard]] bool IsConstraintsStored() const;
  [[nodiscard]] bool Visible() const { return FVisible; }
  // Whether the control is shown where its parent is: when Visible, and also when it is
  // hidden but designed (a designer must show and pick it), a form aside.
  [[nodiscard]] bool DesignVisible() const {
    return FVisible || (InState(csDesigning) && FParent != nullptr);
  }
  void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and so are all parents, up to a top-level form that is visible.
  [[nodiscard]] virtual bool Showing() const;
  [[nodiscard]] bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);

  [[nodiscard]] TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  [[nodiscard]] bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  [[nodiscard]] TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  [[nodiscard]] bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  // Form files store Color only where the parent does not give it.
  [[nodiscard]] bool IsColorStored() const { return !FParentColor; }
  [[nodiscard]] bool IsFontStored() const { return !FParentFont; }

  [[nodiscard]] const std::string& Caption() const { return FText; }
  void SetCaption(const std::string& Value) { SetText(Value); }
  [[nodiscard]] const std::string& Text() const { return FText; }
  virtual void SetText(const std::string& Value);
  [[nodiscard]] const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  [[nodiscard]] bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  [[nodiscard]] bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  [[nodiscard]] bool IsShowHintStored() const { return !FParentShowHint; }
  [[nodiscard]] TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  [[nodiscard]] TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);

  [[nodiscard]] TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  [[nodiscard]] TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState Value) { FControlState = Value; }

  // Scales the control by M / D: its left and top edges and its right and bottom edges (so
  // controls that touch keep touching), and its font unless it takes its parent's.
  virtual void ChangeScale(int32_t M, int32_t D);

  // Marks the control for repainting.
  virtual void Invalidate();
  // Invalidates and paints now.
  virtual void Repaint();
  virtual void Update();
  void BringToFront();
  void SendToBack();

  LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  // Every message goes here first; applications may put their own procedure in front
  // (SetWindowProc) and call the old one.
  using TWndMethod = std::function<void(TMessage& Message)>;
  // The procedure is held while it runs: one that puts another in its place (or frees the
  // control) must not be destroyed under its own feet.
  void WindowProc(TMessage& Message) {
    const std::shared_ptr<const TWndMethod> proc = FWindowProc;
    (*proc)(Message);
  }
  [[nodiscard]] const TWndMethod& GetWindowProc() const { return *FWindowProc; }
  void SetWindowProc(TWndMethod Proc) {
    FWindowProc = std::make_shared<const TWndMethod>(std::move(Proc));
  }

  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

protected:
  virtual void WndProc(TMessage& Message);
  // Calls the handler of the message, or DefaultHandler.
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message) { (void)Message; }

  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  // Whether the press takes the capture; a windowed control takes its window's.
  void SetMouseCapture(bool Value);
  [[nodiscard]] bool MouseCapture() const;
  // Brings a new size within Constraints.
  void ConstrainSize(int32_t& Width, int32_t& Height) const {
    FConstraints->Constrain(Width, Height);
  }
  // The limits changed: the control takes a size within them.
  virtual void ConstraintsChanged();
  // Realign the parent after a change of Align, Visible or the bounds.
  void RequestAlign();
  virtual void Changed() {}
  virtual void FontChanged(TObject* Sender);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The part of the parent's client area the control covers, for invalidation.
  void InvalidateControl(bool IsVisible, bool IsOpaque);

  // Message handlers, one per message.
  virtual void WMLButtonDown(TMessage& Message);
  virtual void WMLButtonUp(TMessage& Message);
  virtual void WMLButtonDblClk(TMessage& Message);
  virtual void WMRButtonDown(TMessage& Message);
  virtual void WMRButtonUp(TMessage& Message);
  virtual void WMRButtonDblClk(TMessage& Message);
  virtual void WMMButtonDown(TMessage& Message);
  virtual void WMMButtonUp(TMessage& Message);
  virtual void WMMButtonDblClk(TMessage& Message);
  virtual void WMMouseMove(TMessage& Message);
  virtual void WMCaptureChanged(TMessage& Message);
  virtual void CMVisibleChanged(TMessage& Message);
  virtual void CMEnabledChanged(TMessage& Message);
  virtual void CMColorChanged(TMessage& Message);
  virtual void CMFontChanged(TMessage& Message);
  virtual void CMTextChanged(TMessage& Message);
  virtual void CMMouseEnter(TMessage& Message);
  virtual void CMMouseLeave(TMessage& Message);
  virtual void CMParentColorChanged(TMessage& Message);
  virtual void CMParentFontChanged(TMessage& Message);
  virtual void CMParentShowHintChanged(TMessage& Message);
  virtual void CMCursorChanged(TMessage& Message);
  virtual void CMHitTest(TMessage& Message);
  // Return, Escape (CM_DIALOGKEY) and Alt+letter (CM_DIALOGCHAR, the key in WParam) that
  // the focused control left to its form; a control that acts on one answers 1.
  virtual void CMDialogKey(TMessage& Message);
  virtual void CMDialogChar(TMessage& Message);

  TWinControl* FParent = nullptr;
  int32_t FLeft = 0;
  int32_t FTop = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TControlStyle FControlStyle;
  TControlState FControlState;
  std::string FText;
  // Expires with the control, so code that called out (an event, a handler) can tell
  // whether the control survived the call.
  std::shared_ptr<int> FAlive = std::make_shared<int>(0);

private:
  void DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift);
  void DoMouseUp(TMessage& Message, TMouseButton Button);

  // The bounds of the last placement and the parent's client size then.
  void UpdateAnchorRules();
  // Follows the anchors to a parent client area of ParentSize.
  void AnchorTo(TPoint ParentSize);

  TAlign FAlign = alNone;
  std::unique_ptr<TSizeConstraints> FConstraints;
  TAnchors FAnchors{akLeft, akTop};
  TRect FAnchorBounds{};
  TPoint FAnchorParentSize{};
  bool FAnchorPlacing = false; // the bounds being set are the anchors' own
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clWindow;
  bool FParentColor = true;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  bool FTakingParentFont = false;
  std::string FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TPopupMenu* FPopupMenu = nullptr;
  TCursor FCursor = crDefault;
  std::shared_ptr<const TWndMethod> FWindowProc;

  friend class TWinControl;
  friend class TCustomForm;
};

/// A control with a window of its own, which owns its pixels and clips its children and the
/// siblings above it. It takes the keyboard focus, has a place in its parent's tab order and
/// the key events.
class TWinControl : public TControl {
  PLATFORM_PUBLISHED_CLASS(TWinControl)
public:
  explicit TWinControl(TComponent* AOwner);
  // Deletes the controls still placed on it, then its window.
  ~TWinControl() override;

  // The window, made on demand (its parent's first). Raises EInvalidOperation when the
  // control has no parent window to live in.
  [[nodiscard]] HWND Handle();
  [[nodiscard]] bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded() { (void)Handle(); }
  // Destroys the window (and its children's); it is made again when next needed.
  void DestroyHandle();

  // All child controls: the non-windowed ones first, then the windowed ones bottom to
  // top, so a higher index lies above a lower one among the windowed controls.
  [[nodiscard]] int ControlCount() const {
    return static_cast<int>(FControls.size() + FWinControls.size());
  }
  [[nodiscard]] TControl* Controls(int Index) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  [[nodiscard]] bool ContainsControl(const TControl* Control) const;
  // The visible, enabled child under a client point, the top-most first.
  [[nodiscard]] TControl* ControlAtPos(TPoint Pos, bool AllowDisabled = false) const;

  // Places the aligned children inside Rect (the client area unless a descendant says
  // otherwise): alTop, alBottom, alLeft, alRight, then alClient, each kind in child order.
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  void Realign();
  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();

  // Paints the control and its visible children into DC with the control's top-left
  // corner at (X, Y) of the DC's logical coordinates; the DC is left as it was.
  void PaintTo(HDC DC, int32_t X, int32_t Y);

  [[nodiscard]] TBrush* Brush() const { return FBrush.get(); }

  void SetFocus();
  [[nodiscard]] bool Focused() const;
  // Visible and enabled, as are its parents up to a form that is showing, and not being
  // destroyed.
  [[nodiscard]] virtual bool CanFocus() const;

  // Tab order: the place among the parent's windowed controls that Tab and Shift+Tab follow
  // (-1 without a parent). Writing it moves the control there, within bounds; form files
  // store it only where it differs from the control's place in the file.
  [[nodiscard]] int TabOrder() const;
  void SetTabOrder(int Value);
  [[nodiscard]] bool IsTabOrderStored() const;
  // Whether Tab stops at the control.
  [[nodiscard]] bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value) { FTabStop = Value; }
  // The windowed controls inside, in tab order, each followed by its own, depth first.
  void GetTabOrderList(std::vector<TWinControl*>& List) const;
  // The control Tab (GoForward) or Shift+Tab reaches from Current (nullptr: from the start
  // or the end), wrapping around; one that can take the focus, with TabStop when
  // CheckTabStop; nullptr when there is none. Controls inside Skip are passed over.
  [[nodiscard]] TWinControl* FindNextControl(TWinControl* Current, bool GoForward,
                                             bool CheckTabStop, TWinControl* Skip = nullptr) const;
  // Focuses that control.
  void SelectNext(TWinControl* Current, bool GoForward, bool CheckTabStop);

  void Invalidate() override;
  void Update() override;
  // Scales the control, then its children, aligning them once at the end.
  void ChangeScale(int32_t M, int32_t D) override;
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  void SetText(const std::string& Value) override;
  void Loaded() override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  // Controls nested under another one in a form file belong to the form being read.
  TComponent* GetChildOwner() override { return nullptr; }

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;

protected:
  // What the window is made with; descendants add to it.
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateHandle();
  // The window's parent: the parent control's window, nullptr for a top-level window.
  [[nodiscard]] virtual HWND ParentWindow();
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
  // Paints into DC: PaintWindow, then the non-windowed children.
  void PaintHandler(HDC DC, const TRect& ClipBox);
  virtual void PaintWindow(HDC DC);
  void PaintControls(HDC DC);
  void ScaleControls(int32_t M, int32_t D);
  // Shows or hides the window as Showing() says, the children's too.
  virtual void UpdateShowing();
  virtual void AdjustClientRect(TRect& Rect) { (void)Rect; }
  virtual void KeyDown(uint16_t& Key, TShiftState Shift);
  virtual void KeyUp(uint16_t& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void DoEnter();
  virtual void DoExit();

  virtual void WMPaint(TMessage& Message);
  virtual void WMEraseBkgnd(TMessage& Message);
  virtual void WMNCHitTest(TMessage& Message);
  virtual void WMWindowPosChanging(TMessage& Message);
  virtual void WMWindowPosChanged(TMessage& Message);
  // The form's Constraints, as the limits the desktop may resize it within.
  virtual void WMGetMinMaxInfo(TMessage& Message);
  virtual void WMSetCursor(TMessage& Message);
  virtual void WMKeyDown(TMessage& Message);
  virtual void WMKeyUp(TMessage& Message);
  virtual void WMChar(TMessage& Message);
  virtual void WMSetFocus(TMessage& Message);
  virtual void WMKillFocus(TMessage& Message);
  virtual void WMNCDestroy(TMessage& Message);
  void CMVisibleChanged(TMessage& Message) override;
  void CMColorChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  // Passed on to the children until one acts.
  void CMDialogKey(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  virtual void CMShowingChanged(TMessage& Message);
  void ConstraintsChanged() override;

  HWND FHandle = nullptr;

private:
  // Sends the message to every child, the non-windowed ones too, until one answers.
  void Broadcast(TMessage& Message);
  // Moves and sizes the children that are not aligned as their anchors say.
  void AnchorControls();
  // Tab, Return, Escape or Alt+letter not handled by the control go to its form.
  bool DoDialogKey(uint16_t Key);
  // When the focus is on this control or inside it, it moves on to the next control of the
  // form that can take it (passing over this one when Removing), or to the form itself.
  void ReleaseFocus(bool Removing);
  // Puts the windowed children in the tab order a form file gave them.
  void FixupTabList();
  // Mouse messages over a non-windowed child go to that child; true when one took it.
  bool ForwardToGraphicChild(TMessage& Message);
  void TrackGraphicHover(TControl* Now);
  void InsertInto(TControl* AControl);
  void NotifyChildren(UINT Msg);

  std::vector<TControl*> FControls; // non-windowed, bottom to top
  std::vector<TWinControl*> FWinControls;
  std::vector<TWinControl*> FTabList;
  int FLoadedTabOrder = -1; // read from a form file, applied when loading ends
  // The tab order was changed from the order of the places (FWinControls).
  bool FTabOrderCustom = false;
  bool FTabStop = false;
  std::unique_ptr<TBrush> FBrush;
  int FAlignLevel = 0;
  bool FAligning = false;
  TControl* FMouseInside = nullptr; // the non-windowed child the mouse is over

  friend class TControl;
  friend class TCustomForm;
};

// A control without a window: its parent paints it, in PaintControls, and routes the
// mouse to it.
class TGraphicControl : public TControl {
  PLATFORM_CLASS(TGraphicControl)
public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  [[nodiscard]] TCanvas* Canvas() const { return FCanvas.get(); }

protected:
  virtual void Paint() {}
  void WMPaint(TMessage& Message);
  void Dispatch(TMessage& Message) override;

private:
  std::unique_ptr<TCanvas> FCanvas;
};

// A windowed control that draws itself: Canvas is bound to the paint context while Paint
// runs, with the window origin at the client origin and the clip already set.
class TCustomControl : public TWinControl {
  PLATFORM_CLASS(TCustomControl)
public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  [[nodiscard]] TCanvas* Canvas() const { return FCanvas.get(); }

protected:
  virtual void Paint() {}
  void PaintWindow(HDC DC) override;
  // What it paints depends on its size: resized, it paints anew rather than keep old pixels.
  void WMWindowPosChanging(TMessage& Message) override;

private:
  std::unique_ptr<TCanvas> FCanvas;
};

// The control a mouse press captured, windowed or not; nullptr when none has.
[[nodiscard]] TControl* GetCaptureControl();
// The control behind a window handle made by a TWinControl.
[[nodiscard]] TWinControl* FindControl(HWND Window);

} // namespace Platform
