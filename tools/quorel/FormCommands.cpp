// The commands that run form files: render (headless, to a PNG) and show (a real window),
// with the built-in units or, given --package, a package's.

#include "platform/controls/ExtCtrls.h"
#include "tools/quorel/ArgValues.h"
#include "tools/quorel/Commands.h"
#include "tools/quorel/FinalizeApplication.h"
#include "tools/quorel/FormFile.h"
#include "tools/quorel/OutputFile.h"
#include "tools/quorel/Render.h"

#include <memory>

namespace QuorelTool {

using namespace Platform;

namespace {

int Render(const TArgs& Given, std::ostream& Out) {
  // A copy, because UsePackages may take the package options out of the list before the rest is
  // parsed.
  TArgs Args = Given;
  // A returned code means that another program has already done the whole command.
  if (const auto code = UsePackages("render", Args)) return *code;
  TRenderJob job = ParseRenderArgs(Args);
  std::string report = RenderForm(job, Out);
  // With the picture on standard output, the report would only corrupt it.
  if (!IsStandardOutput(job.Output)) Out << report << '\n';
  return ExitOk;
}

int Show(const TArgs& Given, std::ostream& Out) {
  TArgs Args = Given;
  if (const auto code = UsePackages("show", Args)) return *code;
  std::string file;
  TPoint size;
  // Stays -1 without --quit-after; given values run from 1 ms to 86,400,000 ms, one day.
  int64_t quitAfter = -1;
  for (size_t i = 0; i < Args.size(); ++i) {
    // A lone "-" is too short to count as an option and is taken as the file name.
    const std::string& a = Args[i];
    if (a == "--size")
      size = ParseSize(a, OptionValue(Args, i));
    else if (a == "--quit-after")
      quitAfter = ParseInteger(a, OptionValue(Args, i), 1, 24 * 3600 * 1000);
    else if (a.size() > 1 && a[0] == '-')
      throw EUsageError("unknown option '" + a + "'");
    else if (!file.empty())
      throw EUsageError("too many arguments");
    else
      file = a;
  }
  if (file.empty()) throw EUsageError("missing FORM");

  TApplication& app = Application();
  RegisterFormClasses();
  // Checked before the guard below exists, so a run without a display leaves the application
  // unfinalized.
  if (dynamic_cast<Headless::THeadlessBackend*>(&Backend()))
    throw EJobFailed("there is no display to show a window on (quorel render FORM -o OUT.png "
                     "paints the form into a PNG instead)");
  // Declared before Initialize, so an error in any later step, such as an unreadable form file,
  // still ends in Finalize.
  TFinalizeApplication finalize;
  app.Initialize();
  TForm* form = nullptr;
  app.CreateForm(form);
  // The new form has to be the main one; an application that already has another main form cannot
  // be used for this run.
  if (app.MainForm() != form) throw EJobFailed("the application has run a form before");
  ReadFormFile(file, *form);
  // Applied after the file is read, so that --size wins over the size stored in the form.
  if (size.X) {
    form->SetClientWidth(size.X);
    form->SetClientHeight(size.Y);
  }
  // Escape closes the window, whichever control has the focus.
  form->SetKeyPreview(true);
  // Set after the file is read, to keep any handler the form has by then. That handler runs first
  // and gets Key by reference, so by changing it, it can keep Escape from closing the window.
  form->OnKeyDown = [form, old = form->OnKeyDown](TObject* S, uint16_t& Key, TShiftState Shift) {
    if (old) old(S, Key, Shift);
    if (Key != VK_ESCAPE) return;
    Key = 0;
    form->Close();
  };
  if (quitAfter > 0) {
    // The form is the timer's owner, hence no delete here.
    auto* timer = new TTimer(form);
    timer->SetInterval(static_cast<uint32_t>(quitAfter));
    timer->SetOnTimer([form](TObject*) { form->Close(); });
  }
  app.Run();
  Out << file << ": closed\n";
  return ExitOk;
}

const TCommand Table[] = {
    {"render", "FORM -o OUT.png [--size WxH] [--package NAME|PATH]... [STEP...]",
     "paint a form file headless into a PNG; STEPs run in order: --mouse X,Y, --hover NAME, "
     "--drag X1,Y1,X2,Y2 (left button), --advance MS (virtual time); points are client "
     "coordinates of the form; -o - writes the PNG to standard output; --package takes the "
     "controls from a run-time package (Quorel3B) instead of those built in",
     &Render},
    {"show", "FORM [--size WxH] [--quit-after MS] [--package NAME|PATH]...",
     "open a form file in a real window and run it until the window is closed; --package "
     "takes the controls from a run-time package instead of those built in",
     &Show},
};

} // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const TCommand> FormCommands() {
  return Table;
}

} // namespace QuorelTool
