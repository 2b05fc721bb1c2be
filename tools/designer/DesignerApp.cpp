#include "DesignerApp.h"

#include "DesignerPackages.h"
#include "FormDesigner.h"
#include "ObjectInspector.h"
#include "PackagesDialog.h"
#include "PaletteWindow.h"
#include "StandardPage.h"

#include "platform/backends/headless/Headless.h"
#include "platform/classes/SysUtils.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <memory>

namespace Designer {

using namespace Platform;

namespace {

// Whatever way the designer ends, the forms go and the units end.
class TFinalizeApplication {
public:
  TFinalizeApplication() = default;
  TFinalizeApplication(const TFinalizeApplication&) = delete;
  TFinalizeApplication& operator=(const TFinalizeApplication&) = delete;
  ~TFinalizeApplication() { Application().Finalize(); }
};

} // namespace

void RunDesigner(const std::string& FileName, std::vector<std::string> RunCommand,
                 const std::vector<std::string>& Packages) {
  TApplication& app = Application();
  if (dynamic_cast<Headless::THeadlessBackend*>(&Backend()))
    throw EInvalidOperation("there is no display to design on (DISPLAY or WAYLAND_DISPLAY)");
  // Outlives the windows, whose commands use it until the application has ended.
  TDesignerPackages packages;
  TFinalizeApplication finalize;
  app.Initialize();
  app.SetTitle("Quorel Designer");
  SetDesigner(true);
  const std::vector<std::string> problems = packages.Start(Packages);
  for (const std::string& p : problems) std::cerr << program_invocation_short_name << ": " << p << '\n';
  RegisterStandardControls();
  std::unique_ptr<TFormDesigner> designer;
  std::error_code ec;
  if (!FileName.empty() && std::filesystem::exists(FileName, ec))
    designer = TFormDesigner::FromFile(FileName);
  else
    designer = TFormDesigner::NewForm();
  TPaletteWindow* palette = nullptr;
  app.CreateForm(palette);
  if (app.MainForm() != palette) throw EInvalidOperation("the application has run a form before");
  TObjectInspector* inspector = nullptr;
  palette->OnPackages = [&] {
    TPackagesDialog dialog(nullptr, packages);
    ConnectPackagesDialog(dialog, packages, *palette, *inspector, RunCommand);
    (void)dialog.ShowModal();
  };
  TFormDesigner& first = *designer;
  palette->Setup(std::move(designer), FileName);
  palette->RunCommand = RunCommand;
  for (const std::string& w : packages.RunArguments()) palette->RunCommand.push_back(w);
  app.CreateForm(inspector);
  // Right of the palette window, which is as wide as its pages and commands make it.
  inspector->SetLeft(std::max(inspector->Left(), palette->Left() + palette->Width() + 8));
  palette->SetInspector(inspector);
  inspector->Show();
  first.Show();
  if (!problems.empty()) {
    // Told once the windows are up, so that the user sees what the designer is missing.
    auto* tell = new TTimer(palette);
    tell->SetInterval(1);
    tell->SetOnTimer([tell, problems](TObject*) {
      tell->SetEnabled(false);
      std::string text = "Some packages were not loaded:";
      for (std::string p : problems) {
        p[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
        text += "\n\n" + p;
      }
      (void)Application().MessageBox(text, "Quorel Designer", MB_OK | MB_ICONWARNING);
    });
  }
  // The palette frees the designed form when the application ends, before the units (the
  // hover timer) do.
  app.Run();
}

} // namespace Designer
