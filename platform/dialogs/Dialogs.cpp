#include "platform/dialogs/Dialogs.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/controls/Forms.h"
#include "platform/dialogs/ColorDialog.h"
#include "platform/dialogs/FileDialogs.h"

namespace Platform {

namespace {

std::deque<TDialogAnswer>& Answers() {
  static std::deque<TDialogAnswer> a;
  return a;
}

std::vector<TDialogRecord>& Records() {
  static std::vector<TDialogRecord> r;
  return r;
}

// Form files may name the dialogs before any of them exists.
const bool ClassesKnown = (RegisterDialogClasses(), true);

} // namespace

// Static programs are linked with -u of this name (platform/dialogs/CMakeLists.txt), which
// keeps the registration above in a program that only meets the dialogs in form files.
extern "C" {
extern const int PlatformDialogsUnit;
const int PlatformDialogsUnit = 1;
}

void RegisterDialogClasses() {
  static const bool done = [] {
    RegisterClasses({TOpenDialog::StaticClass(), TSaveDialog::StaticClass(),
                     TOpenPictureDialog::StaticClass(), TSavePictureDialog::StaticClass(),
                     TColorDialog::StaticClass()});
    return true;
  }();
  (void)done;
  (void)ClassesKnown;
}

void QueueDialogAnswer(TDialogAnswer Answer) {
  Answers().push_back(std::move(Answer));
}

void ClearDialogAnswers() {
  Answers().clear();
}

const std::vector<TDialogRecord>& ExecutedDialogs() {
  return Records();
}

void ClearExecutedDialogs() {
  Records().clear();
}

PLATFORM_CLASS_IMPL(TCommonDialog, TComponent, nullptr)

TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {
  RegisterDialogClasses();
}

bool TCommonDialog::Execute() {
  TDialogRecord rec{ClassName(), DisplayTitle(), false, false, {}};
  if (!Answers().empty()) {
    TDialogAnswer a = std::move(Answers().front());
    Answers().pop_front();
    rec.Scripted = true;
    rec.Result = Answer(a, rec.Refusal);
    Records().push_back(rec);
    return rec.Result;
  }
  const size_t at = Records().size();
  Records().push_back(rec);
  const bool result = Run();
  Records()[at].Result = result;
  return result;
}

TCustomForm* ActiveForm() {
  std::vector<HWND> tops = GetTopLevelWindows();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it)
    if (IsWindowVisible(*it) && IsWindowEnabled(*it))
      if (auto* f = As<TCustomForm>(FindControl(*it))) return f;
  return nullptr;
}

bool TCommonDialog::ShowDialogForm(TCustomForm* Form, TWinControl* Focus) {
  TCustomForm* over = ActiveForm();
  TRect around = over ? over->BoundsRect() : TRect{0, 0, Screen().Width(), Screen().Height()};
  Form->SetBounds(around.Left + (around.Width() - Form->Width()) / 2,
                  around.Top + (around.Height() - Form->Height()) / 2, Form->Width(),
                  Form->Height());
  // Keep the whole dialog on the screen where it can.
  const int32_t sw = Screen().Width(), sh = Screen().Height();
  Form->SetBounds(std::max(0, std::min(Form->Left(), sw - Form->Width())),
                  std::max(0, std::min(Form->Top(), sh - Form->Height())), Form->Width(),
                  Form->Height());
  FForm = Form;
  struct TReset {
    TCustomForm*& F;
    ~TReset() { F = nullptr; }
  } reset{FForm};
  if (TNotifyEvent h = OnShow) h(this);
  // The window is made hidden first, so the keyboard is where it belongs from the first key;
  // the focus it takes from the program's window is given back when the dialog is done.
  const HWND before = GetFocus();
  Form->HandleNeeded();
  if (Focus) Focus->SetFocus();
  const TModalResult r = Form->ShowModal();
  if (IsWindow(before) && IsWindowVisible(before) && IsWindowEnabled(before)) SetFocus(before);
  if (TNotifyEvent h = OnClose) h(this);
  return r == mrOk;
}

} // namespace Platform
