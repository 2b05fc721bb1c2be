#pragma once
// TLabel (a caption its parent paints) and TButton (a push button).

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Theme.h"

namespace Platform {

/// A line of text drawn on its parent, aligned in its bounds, with an accelerator letter marked
/// by '&' that focuses the control named by `FocusControl`.
class TLabel : public TGraphicControl {
  PLATFORM_PUBLISHED_CLASS(TLabel)
public:
  explicit TLabel(TComponent* AOwner);

  [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // Sizes the label to its caption whenever the caption or the font changes.
  [[nodiscard]] bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  // A transparent label paints only its text.
  [[nodiscard]] bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // The control its accelerator (Alt and the letter after '&') focuses.
  [[nodiscard]] TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);

protected:
  void Paint() override;
  void CMTextChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void AdjustBounds();
  TWinControl* FFocusControl = nullptr;

  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  bool FTransparent = false;
};

// A push button. Clicking it with a ModalResult set gives that result to its form, which
// ends the form's modal loop.
//
// Its look follows its state (ThemeDrawFace): hover while the mouse is over it, pressed
// while a left press that started on it is over it, the focus ring while it has the focus,
// the accent while it is its form's default button, greyed while disabled. A double-click
// is two presses: each one shows the press and clicks when released over the button.
//
// Keys: Space presses the focused button (shown pressed until the key comes up, which
// clicks it), Return clicks it at once. Return elsewhere on the form clicks the default
// button, Escape the cancel button, Alt and the caption's '&' letter the button itself.
// The arrow keys move the focus to the nearest button in line that way among those on the
// same parent (a row or a grid of buttons on a panel), stopping at the row's end; Tab and
// Shift+Tab go along the tab order as ever. A click with the mouse focuses it.
/// A push button drawn from the theme: pressed by the mouse, by Space or Return when focused;
/// `Default` and `Cancel` make Return and Escape click it anywhere on the form, and
/// `ModalResult` closes a modal form.
class TButton : public TCustomControl {
  PLATFORM_PUBLISHED_CLASS(TButton)
public:
  explicit TButton(TComponent* AOwner);

  [[nodiscard]] TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // The default button takes Return on its form (unless another button has the focus),
  // the cancel button Escape.
  [[nodiscard]] bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  [[nodiscard]] bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  // The state the button is drawn in now.
  [[nodiscard]] TThemeState DrawState() const;

protected:
  void Click() override;
  void Paint() override;
  void CMTextChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonDblClk(TMessage& Message) override;
  void WMLButtonUp(TMessage& Message) override;
  void WMCaptureChanged(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  void CMDialogKey(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;

private:
  TModalResult FModalResult = mrNone;
  bool FMouseInside = false;
  bool FKeyPressed = false; // Space is down on the focused button
  bool FDefault = false;
  bool FCancel = false;
};

} // namespace Platform
