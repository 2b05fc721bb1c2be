/*
 * Builds a small form in code and answers its events. The constructor makes the controls and gives
 * them lambdas that capture the form and forward to its private handlers. Those handlers share the
 * status label, where the click count and the answers of both kinds of dialog appear, while the
 * lamp's state passes between the blink button and the timer.
 */
#include "HelloForm.h"

#include <string>

namespace Hello {

using namespace Platform;

namespace {

// Form is both owner and parent here, and the caller need not keep the returned pointer.
TButton* MakeButton(TForm* Form, const std::string& Caption, int32_t Top, TNotifyEvent OnClick) {
  auto* b = new TButton(Form);
  b->SetParent(Form);
  b->SetBounds(16, Top, 120, 28);
  b->SetCaption(Caption);
  b->OnClick = std::move(OnClick);
  return b;
}

// The dialog the example opens modally: OK and Cancel end it with their results.
TModalResult AskModally() {
  // With no owner, the dialog lives on the stack and ends with this call, after ShowModal has
  // given its result.
  TForm dialog(nullptr);
  dialog.SetCaption("A modal dialog");
  dialog.SetBorderStyle(bsDialog);
  dialog.SetPosition(poMainFormCenter);
  dialog.SetBounds(0, 0, 260, 120);
  auto* text = new TLabel(&dialog);
  text->SetParent(&dialog);
  text->SetBounds(16, 16, 0, 0);
  text->SetCaption("The main form waits until this one closes.");
  // At 80 wide, OK spans 40 to 120 and Cancel 140 to 220, which leaves 40 on either side of the
  // 260 set above.
  const struct {
    const char* Caption;
    TModalResult Result;
    int32_t Left;
  } buttons[] = {{"OK", mrOk, 40}, {"Cancel", mrCancel, 140}};
  for (auto& spec : buttons) {
    auto* b = new TButton(&dialog);
    b->SetParent(&dialog);
    b->SetBounds(spec.Left, 70, 80, 28);
    b->SetCaption(spec.Caption);
    b->SetModalResult(spec.Result);
  }
  return dialog.ShowModal();
}

} // namespace

THelloForm::THelloForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("Hello, Quorel");
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 380, 230);
  // Escape closes the window whichever button has the focus.
  SetKeyPreview(true);
  OnKeyDown = [this](TObject* S, uint16_t& K, TShiftState Sh) { FormKeyDown(S, K, Sh); };

  // Tops step by 36: a height of 28 and a gap of 8.
  MakeButton(this, "Count", 16, [this](TObject* S) { CountClick(S); });
  MakeButton(this, "Message box", 52, [this](TObject* S) { MessageClick(S); });
  MakeButton(this, "Modal dialog", 88, [this](TObject* S) { DialogClick(S); });
  MakeButton(this, "Blink", 124, [this](TObject* S) { BlinkClick(S); });

  FLamp = new TPanel(this);
  FLamp->SetParent(this);
  FLamp->SetBounds(152, 124, 28, 28);
  FLamp->SetBevelOuter(bvLowered);
  FLamp->SetColor(clGray);

  FPad = new TPanel(this);
  FPad->SetParent(this);
  FPad->SetBounds(200, 16, 164, 136);
  FPad->SetColor(clWhite);
  FPad->SetBevelOuter(bvLowered);
  FPad->SetCaption("Move the mouse here");
  FPad->OnMouseMove = [this](TObject* S, TShiftState Sh, int32_t X, int32_t Y) {
    TrackMouse(S, Sh, X, Y);
  };

  FStatus = new TLabel(this);
  FStatus->SetParent(this);
  FStatus->SetBounds(16, 172, 0, 0);
  FStatus->SetCaption("Escape closes the window.");

  FTimer = new TTimer(this);
  // Off until BlinkClick turns it on, so the lamp starts out gray and still.
  FTimer->SetEnabled(false);
  FTimer->SetInterval(400);
  FTimer->SetOnTimer([this](TObject* S) { BlinkTimer(S); });
}

void THelloForm::CountClick(TObject*) {
  ++FClicks;
  FStatus->SetCaption("Clicked " + std::to_string(FClicks) + (FClicks == 1 ? " time." : " times."));
}

void THelloForm::MessageClick(TObject*) {
  const int32_t answer =
      Application().MessageBox("Hello from Quorel.\rThis box comes through the platform.", "Quorel",
                               MB_OKCANCEL | MB_ICONINFORMATION);
  FStatus->SetCaption(answer == IDOK ? "The message box said OK."
                                     : "The message box was cancelled.");
}

void THelloForm::DialogClick(TObject*) {
  const TModalResult r = AskModally();
  // Any result but mrOk counts as cancelled.
  FStatus->SetCaption(r == mrOk ? "The dialog said OK." : "The dialog was cancelled.");
}

void THelloForm::BlinkClick(TObject*) {
  FTimer->SetEnabled(!FTimer->Enabled());
  // The timer has already been switched, so this is the stopping case: the lamp goes dark even if
  // it was stopped while yellow, and the next start lights it on its first tick.
  if (!FTimer->Enabled()) {
    FLit = false;
    FLamp->SetColor(clGray);
  }
}

void THelloForm::BlinkTimer(TObject*) {
  FLit = !FLit;
  FLamp->SetColor(FLit ? clYellow : clGray);
}

void THelloForm::TrackMouse(TObject*, TShiftState, int32_t X, int32_t Y) {
  FPad->SetCaption(std::to_string(X) + ", " + std::to_string(Y));
}

void THelloForm::FormKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_ESCAPE) Close();
}

} // namespace Hello
