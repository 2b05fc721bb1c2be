#pragma once
// Forms, the screen and the application object.
//
// A form is a top-level window. Its decorations belong to the backend, so its client
// area is the whole form: ClientWidth = Width, ClientHeight = Height.
//
// Keyboard. Keys go to the focused control. What it leaves (its OnKeyDown did not clear
// the key, and WM_GETDLGCODE does not claim it) goes to the form: Tab and Shift+Tab move
// the focus along the tab order to the next control with TabStop that can take it, Return
// presses the default button and Escape the cancel button (CM_DIALOGKEY), and Alt with a
// letter or digit the control whose caption marks it with '&' (CM_DIALOGCHAR). With
// KeyPreview the form's own OnKeyDown, OnKeyPress and OnKeyUp hear every key first.
//
// Focus. Showing a form focuses its ActiveControl, or else the first control Tab reaches,
// or else the form itself. When the focused control is hidden, disabled or freed (or a
// parent of it is), the focus moves on to the next control in tab order.
//
// ShowModal disables every other visible top-level window, shows the form and runs the
// message loop until ModalResult becomes non-zero (a button with a ModalResult, Close,
// or the application terminating, which gives mrCancel); the form is then hidden, the
// other windows enabled again, and the result returned.

#include "platform/controls/Controls.h"

#include <string>
#include <vector>

namespace Platform {

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using enum TFormBorderStyle;
PLATFORM_ENUM_NAMES(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog",
                    "bsToolWindow", "bsSizeToolWin");

enum class TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter,
};
using enum TPosition;
PLATFORM_ENUM_NAMES(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                    "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter");

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using enum TCloseAction;

using TModalResult = int32_t;
enum : TModalResult {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
};

enum class TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal };
using enum TFormStateItem;
using TFormState = TSet<TFormStateItem>;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// The form designer of a form being designed. A control in design state (csDesigning)
// offers each message to the designer of its form before anything else; a message the
// designer takes (IsDesignMsg answers true) the control never sees.
class IDesignerHook {
public:
  virtual ~IDesignerHook() = default;
  virtual bool IsDesignMsg(TControl* Sender, TMessage& Message) = 0;
};

/// A top-level window with a caption, a border style and a position on the screen; it may be
/// shown modally, asks `OnCloseQuery` before it closes, and keeps the focused control.
class TCustomForm : public TWinControl {
  PLATFORM_PUBLISHED_CLASS(TCustomForm)
public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  [[nodiscard]] TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value) { FBorderStyle = Value; }
  [[nodiscard]] TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  [[nodiscard]] TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  [[nodiscard]] TFormState FormState() const { return FFormState; }
  // The designer of the form while it is being designed; nullptr otherwise.
  [[nodiscard]] IDesignerHook* Designer() const { return FDesigner; }
  void SetDesigner(IDesignerHook* Value) { FDesigner = Value; }
  // The control that has the focus while the form is active, and gets it when the form is
  // shown; nullptr for none.
  [[nodiscard]] TWinControl* ActiveControl() const { return FActiveControl; }
  // Focuses Value when the form is showing; raises EInvalidOperation "Cannot focus a
  // disabled or invisible window" for a control that cannot take the focus then.
  void SetActiveControl(TWinControl* Value);
  [[nodiscard]] bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  // The resolution the form's positions, sizes and fonts are laid out for. With Scaled, a
  // form laid out for another resolution than the screen's is scaled to the screen's when
  // it is loaded from a form file or first shown, and then says the screen's. Values
  // below 1 are ignored.
  [[nodiscard]] int32_t PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int32_t Value);
  [[nodiscard]] bool Scaled() const { return FScaled; }
  void SetScaled(bool Value) { FScaled = Value; }
  // Whether the controls that show bitmaps of their own (a layer control's mask and glyph,
  // an image layer's picture) scale them with the form, resampled exactly, instead of
  // keeping their pixels. The bitmaps themselves never change: only what is shown does.
  [[nodiscard]] bool ScaleBitmaps() const { return FScaleBitmaps; }
  void SetScaleBitmaps(bool Value) { FScaleBitmaps = Value; }
  // Its size and font, and every control on it; not its place on the screen.
  void ChangeScale(int32_t M, int32_t D) override;
  void Loaded() override;

  // Raises EInvalidOperation "Cannot make a visible window modal" for a form that is
  // visible, disabled or already modal.
  virtual TModalResult ShowModal();
  // A modal form ends its loop with mrCancel; another form asks OnCloseQuery and
  // OnClose and hides (caHide), frees itself later (caFree) or stays (caNone). Closing the
  // main form terminates the application.
  void Close();
  [[nodiscard]] virtual bool CloseQuery();
  // Frees the form once the messages in the queue now are handled.
  void Release();

  [[nodiscard]] bool Showing() const override { return Visible(); }
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  TComponent* GetChildOwner() override { return this; }

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  // A form is a top-level window, whose framebuffer is taken at its full size: sizes
  // beyond the platform's window limit (SurfaceLimits.h) raise EInvalidOperation
  // "form too large: W x H, at most ..." and leave the form as it was.
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

protected:
  HWND ParentWindow() override { return nullptr; }
  void CreateParams(TCreateParams& Params) override;
  void UpdateShowing() override;
  void Dispatch(TMessage& Message) override;
  virtual void DoClose(TCloseAction& Action);
  virtual void DoShow();
  virtual void DoHide();
  virtual void WMClose(TMessage& Message);
  virtual void CMRelease(TMessage& Message);
  void CMDialogKey(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TWinControl;
  void PlaceOnScreen();
  void CloseModal();
  // Gives the focus to ActiveControl, or the first control in tab order, or the form.
  void FocusOnShow();

  TWinControl* FActiveControl = nullptr;
  bool FActiveControlSet = false; // by SetActiveControl, not by the focus moving
  bool FKeyPreview = false;
  int32_t FPixelsPerInch = 96;
  bool FScaled = true;
  bool FScaleBitmaps = false;
  void ScaleToScreen();

  TFormBorderStyle FBorderStyle = bsSizeable;
  TPosition FPosition = poDesigned;
  TModalResult FModalResult = mrNone;
  TFormState FFormState;
  IDesignerHook* FDesigner = nullptr;
};

/// The form a form file describes: the root of the components it owns, read from and written to
/// `object Form1: TForm ... end` text, with its event handlers bound by method name.
class TForm : public TCustomForm {
  PLATFORM_CLASS(TForm)
public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
  void Show();
  void Hide() { SetVisible(false); }
};

// The form a control sits on; nullptr for a control on no form.
[[nodiscard]] TCustomForm* GetParentForm(TControl* Control);
[[nodiscard]] const TCustomForm* GetParentForm(const TControl* Control);

// The resolution a control is drawn at: its form's PixelsPerInch, 96 off a form.
[[nodiscard]] int32_t ControlPixelsPerInch(const TControl* Control);

// Whether Caption marks the key (a letter or digit, as a virtual key code) with '&' as its
// accelerator; "&&" is a plain '&'.
[[nodiscard]] bool IsAccel(uint16_t Key, const std::string& Caption);

class TScreen : public TComponent {
  PLATFORM_CLASS(TScreen)
public:
  explicit TScreen(TComponent* AOwner);

  // The cursor of a cursor number: system shapes for crDefault and below (crAppStart
  // among them), what SetCursors put in for application numbers, the arrow otherwise.
  [[nodiscard]] HCURSOR Cursors(TCursor Index) const;
  void SetCursors(TCursor Index, HCURSOR Cursor);
  // A cursor for the whole application; crDefault lets each control show its own.
  [[nodiscard]] TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);

  [[nodiscard]] int32_t Width() const;
  [[nodiscard]] int32_t Height() const;
  [[nodiscard]] int32_t PixelsPerInch() const;
  [[nodiscard]] int FormCount() const { return static_cast<int>(FForms.size()); }
  [[nodiscard]] TCustomForm* Forms(int Index) const {
    return FForms.at(static_cast<size_t>(Index));
  }

private:
  friend class TCustomForm;
  TCursor FCursor = crDefault;
  std::vector<std::pair<TCursor, HCURSOR>> FCustom;
  std::vector<TCustomForm*> FForms;
};

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

class THintWindow;

class TApplication : public TComponent {
  PLATFORM_CLASS(TApplication)
public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // Starts the units (each once, in dependency order).
  void Initialize();
  // Makes a form owned by the application; the first one made becomes the main form.
  template <class T> void CreateForm(T*& Reference) {
    Reference = new T(this);
    if (!FMainForm) FMainForm = Reference;
  }
  [[nodiscard]] TCustomForm* MainForm() const { return FMainForm; }
  // Shows the main form and handles messages until Terminate; nothing without a main form.
  void Run();
  // Handles every message there is now, paints and due timers included.
  void ProcessMessages();
  // Handles one message, or waits for one when there is none. Where nothing could ever
  // come (no display, and a headless backend that nothing drives), it writes the reason
  // to standard error and ends the program with status 1.
  void HandleMessage();
  void Terminate();
  [[nodiscard]] bool Terminated() const { return FTerminated; }
  // Frees the forms and every other component the application owns, then ends the units,
  // the last started first. Runs once; the destructor calls it.
  void Finalize();

  int32_t MessageBox(const std::string& Text, const std::string& Caption, UINT Flags = MB_OK);
  // Called for an exception that leaves a message handler; without OnException it is
  // shown in a message box and the loop goes on.
  void HandleException(const std::exception& E);
  [[nodiscard]] const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }

  TExceptionEvent OnException;

  // Hints (HintWindow.h has the timing). ShowHint off shows none anywhere.
  [[nodiscard]] bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  [[nodiscard]] uint32_t HintPause() const { return FHintPause; }
  void SetHintPause(uint32_t Value) { FHintPause = Value; }
  [[nodiscard]] uint32_t HintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(uint32_t Value) { FHintShortPause = Value; }
  [[nodiscard]] uint32_t HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(uint32_t Value) { FHintHidePause = Value; }
  // Every control hands its mouse and key messages here first.
  void HintMouseMessage(TControl* Control, const TMessage& Message);
  // Hides the hint; it shows again only over another control.
  void CancelHint();
  // The control whose hint is shown or due; the window, once a hint has been shown.
  [[nodiscard]] TControl* HintControl() const { return FHintControl; }
  [[nodiscard]] THintWindow* HintWindow() const { return FHintWindow; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TCustomForm;
  bool ProcessMessage();
  void SetHintControl(TControl* Control);
  void StartHintTimer(uint32_t Ms, bool ToShow);
  void StopHintTimer();
  void HintTimerExpired();

  bool FShowHint = true;
  uint32_t FHintPause = 500;
  uint32_t FHintShortPause = 50;
  uint32_t FHintHidePause = 2500;
  TControl* FHintControl = nullptr;
  THintWindow* FHintWindow = nullptr;
  uintptr_t FHintTimer = 0;
  bool FHintTimerShows = false; // the timer shows the hint, rather than hiding it
  bool FHintDone = false;       // shown and gone, or cancelled: not again over this control
  uint64_t FHintHiddenAt = 0;   // when a shown hint last went because the mouse moved on
  bool FHintWasShown = false;

  TCustomForm* FMainForm = nullptr;
  bool FTerminated = false;
  bool FFinalized = false;
  std::string FTitle;
};

// The process's application and screen objects, made on first use. The backend is
// registered and chosen (QUOREL_BACKEND) when the application is made.
[[nodiscard]] TApplication& Application();
[[nodiscard]] TScreen& Screen();

} // namespace Platform
