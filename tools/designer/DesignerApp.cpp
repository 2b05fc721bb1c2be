#include "DesignerApp.h"

#include "FormDesigner.h"
#include "ObjectInspector.h"
#include "PaletteWindow.h"
#include "StandardPage.h"

#include "platform/backends/headless/Headless.h"
#include "platform/classes/SysUtils.h"
#include "platform/controls/Forms.h"
#include "quorelreg/QuorelReg.h"

#include <filesystem>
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

void RunDesigner(const std::string& FileName, std::vector<std::string> RunCommand) {
  TApplication& app = Application();
  if (dynamic_cast<Headless::THeadlessBackend*>(&Backend()))
    throw EInvalidOperation("there is no display to design on (DISPLAY or WAYLAND_DISPLAY)");
  TFinalizeApplication finalize;
  app.Initialize();
  app.SetTitle("Quorel Designer");
  QuorelReg::Register();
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
  TFormDesigner& first = *designer;
  palette->Setup(std::move(designer), FileName);
  palette->RunCommand = std::move(RunCommand);
  TObjectInspector* inspector = nullptr;
  app.CreateForm(inspector);
  palette->SetInspector(inspector);
  inspector->Show();
  first.Show();
  // The palette frees the designed form when the application ends, before the units (the
  // hover timer) do.
  app.Run();
}

} // namespace Designer
