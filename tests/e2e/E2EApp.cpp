// The program the end-to-end test drives: the main form in a real window, one line on
// standard output for everything that reaches a control, "ready" once the form is
// painted and shown, "bye" when the form has closed.

#include "E2EForms.h"

#include <cstdio>
#include <exception>

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  auto log = [](const std::string& Line) { std::printf("%s\n", Line.c_str()); };
  try {
    using namespace Platform;
    TApplication& app = Application();
    app.Initialize();
    auto* form = new E2E::TMainForm(&app, log);
    form->OnClose = [&app](TObject*, TCloseAction&) { app.Terminate(); };
    form->Show();
    app.ProcessMessages();
    log("ready");
    while (!app.Terminated()) app.HandleMessage();
    log("bye");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorel_e2e_app: %s\n", e.what());
    return 1;
  }
}
