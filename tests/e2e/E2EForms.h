#pragma once
// The forms of the end-to-end run. The program under test shows them in real windows and
// reports what reaches them, one line each, through Log; the test builds the very same
// forms headless for the pictures they must show.
//
// Main form (MainBounds): two panels, "Left" and "Right", that report presses, releases,
// clicks and the mouse entering and leaving; a "Glass" control over the left panel that
// answers HTTRANSPARENT, so the mouse over it belongs to the left panel beneath; a label
// counting the left panel's clicks (each click also switches the panel's colour); and a
// "Modal" button that shows the second form modally. The left panel shows the drag
// pointer, the right one the hand. Keys, characters and the wheel on
// the form are reported too; Escape closes it, and "m" asks a question in a message box.
//
// Second form (SecondBounds): an "Inner" panel that reports like the others, an "OK"
// button, the default, that ends the modal loop with mrOk, and after it in tab order a
// "Cancel" button, the cancel button, that ends it with mrCancel; each button reports
// "focus NAME" when it gets the focus.
//
// Lines: "down NAME BUTTON X Y", "up NAME BUTTON X Y", "click NAME", "enter NAME",
// "leave NAME", "key VK", "char CODE", "wheel DELTA", "modal open", "modal RESULT",
// "box ANSWER".

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

#include <functional>
#include <string>

namespace E2E {

using TLog = std::function<void(const std::string&)>;

inline constexpr Platform::TRect MainBounds{40, 30, 360, 230};
// Over the right part of the main form, so closing it uncovers the main form.
inline constexpr Platform::TRect SecondBounds{250, 120, 450, 240};

class TProbePanel : public Platform::TPanel {
public:
  TProbePanel(Platform::TWinControl* Parent, const std::string& Name, Platform::TRect Bounds,
              Platform::TColor Colour, TLog Log);

protected:
  void CMMouseEnter(Platform::TMessage& Message) override;
  void CMMouseLeave(Platform::TMessage& Message) override;

private:
  TLog FLog;
};

// Striped glass over what lies beneath; the mouse goes through it.
class TGlass : public Platform::TCustomControl {
public:
  explicit TGlass(Platform::TWinControl* Parent, Platform::TRect Bounds);

protected:
  void Paint() override;
  void WMNCHitTest(Platform::TMessage& Message) override;
};

class TSecondForm : public Platform::TForm {
public:
  TSecondForm(Platform::TComponent* AOwner, TLog Log);
};

class TMainForm : public Platform::TForm {
public:
  TMainForm(Platform::TComponent* AOwner, TLog Log);

  TProbePanel* Left = nullptr;
  TProbePanel* Right = nullptr;
  TGlass* Glass = nullptr;
  Platform::TButton* Modal = nullptr;
  Platform::TLabel* Clicks = nullptr;
  TSecondForm* Second = nullptr;

private:
  TLog FLog;
  int FClicks = 0;
};

} // namespace E2E
