#pragma once
// The example's form: a button that counts, a message box, a modal dialog, a blinking
// panel driven by a timer, and a panel that follows the mouse.

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

namespace Hello {

class THelloForm : public Platform::TForm {
public:
  explicit THelloForm(Platform::TComponent* AOwner);

private:
  void CountClick(Platform::TObject* Sender);
  void MessageClick(Platform::TObject* Sender);
  void DialogClick(Platform::TObject* Sender);
  void BlinkClick(Platform::TObject* Sender);
  void BlinkTimer(Platform::TObject* Sender);
  void TrackMouse(Platform::TObject* Sender, Platform::TShiftState Shift, int32_t X, int32_t Y);
  void FormKeyDown(Platform::TObject* Sender, uint16_t& Key, Platform::TShiftState Shift);

  Platform::TLabel* FStatus = nullptr;
  Platform::TPanel* FLamp = nullptr;
  Platform::TPanel* FPad = nullptr;
  Platform::TTimer* FTimer = nullptr;
  int FClicks = 0;
  bool FLit = false;
};

} // namespace Hello
