// quorel-design [FORM]: designs FORM (or a new form that saves to it) in real windows: the
// palette window's tool bar picks the class to place, the designed form takes the mouse
// and the keys of FormDesigner.h, Ctrl+S saves, and closing either window ends the
// program after asking about unsaved changes.
#include "FormDesigner.h"
#include "ObjectInspector.h"
#include "PaletteWindow.h"
#include "StandardPage.h"

#include "platform/backends/headless/Headless.h"
#include "platform/classes/SysUtils.h"
#include "platform/controls/Forms.h"
#include "quorelreg/QuorelReg.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

using namespace Platform;

int main(int argc, char** argv) {
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << "usage: quorel-design [FORM]\n       quorel-design --version\n"
                   "Designs the form file FORM, or a new form that Ctrl+S saves as FORM.\n";
      return 0;
    }
    if (a == "--version" || a == "-V") {
      std::cout << "quorel-design " << QUOREL_VERSION << '\n';
      return 0;
    }
    if (a.size() > 1 && a[0] == '-') {
      std::cerr << "quorel-design: unknown option '" << a << "'\n";
      return 2;
    }
    if (!file.empty()) {
      std::cerr << "quorel-design: too many arguments\n";
      return 2;
    }
    file = a;
  }
  try {
    TApplication& app = Application();
    if (dynamic_cast<Headless::THeadlessBackend*>(&Backend())) {
      std::cerr << "quorel-design: there is no display to design on (DISPLAY or "
                   "WAYLAND_DISPLAY)\n";
      return 1;
    }
    app.Initialize();
    app.SetTitle("Quorel Designer");
    QuorelReg::Register();
    Designer::RegisterStandardControls();
    std::unique_ptr<Designer::TFormDesigner> designer;
    std::error_code ec;
    if (!file.empty() && std::filesystem::exists(file, ec))
      designer = Designer::TFormDesigner::FromFile(file);
    else
      designer = Designer::TFormDesigner::NewForm();
    Designer::TPaletteWindow* palette = nullptr;
    app.CreateForm(palette);
    Designer::TFormDesigner& first = *designer;
    palette->Setup(std::move(designer), file);
    Designer::TObjectInspector* inspector = nullptr;
    app.CreateForm(inspector);
    palette->SetInspector(inspector);
    inspector->Show();
    first.Show();
    app.Run();
    // The palette frees the designed form, whose controls go before the units end (the
    // hover timer).
    app.Finalize();
  } catch (const Exception& E) {
    std::cerr << "quorel-design: " << (file.empty() ? "" : file + ": ") << E.Message() << '\n';
    return 1;
  } catch (const std::exception& E) {
    std::cerr << "quorel-design: " << E.what() << '\n';
    return 1;
  }
  return 0;
}
