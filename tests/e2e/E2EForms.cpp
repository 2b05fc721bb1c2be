/*
 * Builds the two forms and turns the mouse, key and focus events that reach their controls into
 * lines for a log callback. The main form keeps the callback and hands copies to its panels, its
 * button and the second form, so they all report through it. The second form is built once, with
 * the main one, and shown modally at each click of the button.
 */
#include "E2EForms.h"

namespace E2E {

using namespace Platform;

namespace {

const char* ButtonName(TMouseButton B) {
  return B == mbLeft ? "left" : B == mbRight ? "right" : "middle";
}

// Replaces both handlers; each holds its own copies of the name and the callback, so neither
// argument need outlive the call.
void Report(TControl* C, const std::string& Name, const TLog& Log) {
  C->OnMouseDown = [Name, Log](TObject*, TMouseButton B, TShiftState, int32_t X, int32_t Y) {
    Log("down " + Name + " " + ButtonName(B) + " " + std::to_string(X) + " " + std::to_string(Y));
  };
  C->OnMouseUp = [Name, Log](TObject*, TMouseButton B, TShiftState, int32_t X, int32_t Y) {
    Log("up " + Name + " " + ButtonName(B) + " " + std::to_string(X) + " " + std::to_string(Y));
  };
}

} // namespace

TProbePanel::TProbePanel(TWinControl* Parent, const std::string& AName, TRect ABounds,
                         TColor Colour, TLog Log)
    : TPanel(Parent), FLog(std::move(Log)) {
  SetName(AName);
  SetParent(Parent);
  SetBoundsRect(ABounds);
  SetColor(Colour);
  SetCaption(AName);
  // Log was moved from above, so FLog is passed on instead.
  Report(this, AName, FLog);
  OnClick = [this](TObject*) { FLog("click " + Name()); };
}

void TProbePanel::CMMouseEnter(TMessage& M) {
  TPanel::CMMouseEnter(M);
  FLog("enter " + Name());
}

void TProbePanel::CMMouseLeave(TMessage& M) {
  TPanel::CMMouseLeave(M);
  FLog("leave " + Name());
}

TGlass::TGlass(TWinControl* Parent, TRect ABounds) : TCustomControl(Parent) {
  SetName("Glass");
  SetParent(Parent);
  SetBoundsRect(ABounds);
}

void TGlass::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(ClientRect());
  c->Brush()->SetColor(clNavy);
  // Stripes start 8 pixels apart and shift right by one pixel per row. Beginning at -Height()
  // fills the lower left: at 60 x 60, d = -52 enters at x = 0 in row 52. At the right edge the run
  // is cut: d = 52 in row 7 gives x = 59, one pixel wide.
  for (int32_t d = -Height(); d < Width(); d += 8)
    for (int32_t y = 0; y < Height(); ++y) {
      const int32_t x = d + y;
      if (x >= 0 && x < Width()) c->FillRect(Bounds(x, y, std::min(3, Width() - x), 1));
    }
}

void TGlass::WMNCHitTest(TMessage& M) {
  M.Result = HTTRANSPARENT;
}

TSecondForm::TSecondForm(TComponent* AOwner, TLog Log) : TForm(AOwner) {
  SetName("Second");
  SetCaption("Second");
  SetBorderStyle(bsDialog);
  SetBoundsRect(SecondBounds);
  new TProbePanel(this, "Inner", Bounds(10, 10, 90, 100), clLime, Log);
  auto* ok = new TButton(this);
  ok->SetName("OK");
  ok->SetParent(this);
  ok->SetCaption("OK");
  ok->SetBounds(110, 80, 80, 30);
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  auto* cancel = new TButton(this);
  cancel->SetName("Cancel");
  cancel->SetParent(this);
  cancel->SetCaption("Cancel");
  cancel->SetBounds(110, 44, 80, 30);
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  for (TButton* b : {ok, cancel}) b->OnEnter = [Log, b](TObject*) { Log("focus " + b->Name()); };
}

TMainForm::TMainForm(TComponent* AOwner, TLog Log) : TForm(AOwner), FLog(std::move(Log)) {
  SetName("Main");
  SetCaption("Quorel end to end");
  SetBorderStyle(bsSingle);
  SetBoundsRect(MainBounds);
  Left = new TProbePanel(this, "Left", Bounds(10, 10, 150, 130), clRed, FLog);
  Right = new TProbePanel(this, "Right", Bounds(170, 10, 150, 130), clBlue, FLog);
  Glass = new TGlass(this, Bounds(60, 40, 60, 60));
  Left->SetCursor(crDrag);
  Right->SetCursor(crHandPoint);
  // Replaces the handler set by the panel's constructor, so it must log the click itself. Odd
  // counts give yellow, even ones red.
  Left->OnClick = [this](TObject*) {
    FLog("click Left");
    ++FClicks;
    Left->SetColor(FClicks % 2 ? clYellow : clRed);
    Clicks->SetCaption("clicks: " + std::to_string(FClicks));
  };
  Clicks = new TLabel(this);
  Clicks->SetParent(this);
  Clicks->SetBounds(130, 160, 0, 0);
  Clicks->SetCaption("clicks: 0");
  Modal = new TButton(this);
  Modal->SetName("Modal");
  Modal->SetParent(this);
  Modal->SetCaption("Modal");
  Modal->SetBounds(10, 150, 100, 30);
  // The form itself takes the keys it reports; a focused button would take Return.
  Modal->SetTabStop(false);
  SetKeyPreview(true);
  Report(Modal, "Modal", FLog);
  Second = new TSecondForm(this, FLog);
  Modal->OnClick = [this](TObject*) {
    FLog("modal open");
    // ShowModal() returns once the modal loop has ended, so this line follows whatever the second
    // form logged meanwhile.
    FLog("modal " + std::to_string(Second->ShowModal()));
  };
  OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
    FLog("key " + std::to_string(Key));
    if (Key == VK_ESCAPE) Close();
  };
  OnKeyPress = [this](TObject*, char& Key) {
    // The cast keeps bytes above 127 from printing as negative numbers where char is signed.
    FLog("char " + std::to_string(static_cast<unsigned char>(Key)));
    if (Key == 'm')
      FLog("box " + std::to_string(Application().MessageBox("Yes or no?\rSay it.", "Question",
                                                            MB_YESNO | MB_ICONQUESTION)));
  };
  // The controls have no wheel event; the form's own procedure sees the message.
  SetWindowProc([this, old = GetWindowProc()](TMessage& M) {
    // The wheel's delta is the signed high word: 0xFF88 gives -120, where unsigned it would read
    // 65416.
    if (M.Msg == WM_MOUSEWHEEL)
      FLog("wheel " + std::to_string(static_cast<int16_t>(M.WParam >> 16)));
    // Without this call the form's former procedure would get no messages at all.
    old(M);
  });
}

} // namespace E2E
