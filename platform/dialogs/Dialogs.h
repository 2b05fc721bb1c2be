#pragma once
// TCommonDialog: what the file and colour dialogs share. A dialog is a component (it sits
// in a form file like a timer); Execute shows it as a modal form over the active form and
// returns true only when the user confirmed.
//
// Scripted answers. A test (or any program run without a person) queues answers; the next
// Execute of any dialog takes the first one instead of showing itself, as a message box
// takes the headless backend's queued answer:
//
//   QueueDialogAnswer(TDialogAnswer::Cancel());
//   QueueDialogAnswer(TDialogAnswer::File("/tmp/x.bmp"));  // as if typed and confirmed
//   QueueDialogAnswer(TDialogAnswer::Colour(clRed));
//
// A file answer goes through the same checks as a typed name (the default extension, a
// file that must exist, the overwrite question, which is a message box); one the checks
// refuse makes Execute return false. Every Execute is recorded, scripted or not.

#include "platform/classes/Component.h"
#include "platform/graphics/Colors.h"

#include <deque>
#include <string>
#include <vector>

namespace Platform {

class TCustomForm;
class TWinControl;

struct TDialogAnswer {
  bool Confirm = false;
  std::string FileName;
  TColor Color = clBlack;
  bool IsColour = false;

  static TDialogAnswer Cancel() { return {}; }
  static TDialogAnswer File(std::string Name) { return {true, std::move(Name), clBlack, false}; }
  static TDialogAnswer Colour(TColor C) { return {true, {}, C, true}; }
};

struct TDialogRecord {
  std::string ClassName;
  std::string Title;
  bool Scripted = false;
  bool Result = false;
  // Why a scripted file name was refused, as the dialog would have said it.
  std::string Refusal;
};

void QueueDialogAnswer(TDialogAnswer Answer);
void ClearDialogAnswers();
[[nodiscard]] const std::vector<TDialogRecord>& ExecutedDialogs();
void ClearExecutedDialogs();

class TCommonDialog : public TComponent {
  PLATFORM_CLASS(TCommonDialog)
public:
  explicit TCommonDialog(TComponent* AOwner);

  virtual bool Execute();

  // While Execute runs: the dialog's form, for tests that drive it through its controls.
  [[nodiscard]] TCustomForm* Form() const { return FForm; }

  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

protected:
  // Shows the dialog's own form modally; true when the user confirmed.
  virtual bool Run() = 0;
  // Takes a scripted answer; true when the dialog confirms with it.
  virtual bool Answer(const TDialogAnswer& Answer, std::string& Refusal) = 0;
  [[nodiscard]] virtual std::string DisplayTitle() const = 0;
  // Runs Form modally, centred over the active form (or the screen), with the keyboard on
  // Focus.
  bool ShowDialogForm(TCustomForm* Form, TWinControl* Focus);

  TCustomForm* FForm = nullptr;
};

// The form a new dialog belongs over: the top-most visible, enabled form; nullptr for none.
[[nodiscard]] TCustomForm* ActiveForm();

// Registers the dialog classes for form files; any dialog's constructor does it too.
void RegisterDialogClasses();

} // namespace Platform
