#pragma once
// TLabel (a caption its parent paints) and TButton (a push button).

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"

namespace Platform {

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

protected:
  void Paint() override;
  void CMTextChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;

private:
  void AdjustBounds();

  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  bool FTransparent = false;
};

// A push button. Clicking it with a ModalResult set gives that result to its form, which
// ends the form's modal loop.
class TButton : public TCustomControl {
  PLATFORM_PUBLISHED_CLASS(TButton)
public:
  explicit TButton(TComponent* AOwner);

  [[nodiscard]] TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }

protected:
  void Click() override;
  void Paint() override;
  void CMTextChanged(TMessage& Message) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonUp(TMessage& Message) override;

private:
  TModalResult FModalResult = mrNone;
  bool FMouseInside = false;
};

} // namespace Platform
