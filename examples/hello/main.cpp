// quorel_hello: a form with a few controls in a real window (or headless, where there is
// no display: then only --screenshot makes sense).
//
//   quorel_hello                    runs until the window is closed
//   quorel_hello --screenshot FILE  paints the form, saves it as a PNG and exits
//
// QUOREL_BACKEND=sdl|headless chooses the backend; by default a display means SDL.

#include "HelloForm.h"

#include "platform/backends/headless/Headless.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

int main(int argc, char** argv) {
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--screenshot FILE]\n", argv[0]);
      return 2;
    }
  }
  try {
    using namespace Platform;
    TApplication& app = Application();
    app.Initialize();
    Hello::THelloForm* form = nullptr;
    app.CreateForm(form);
    if (!screenshot.empty()) {
      form->Show();
      app.ProcessMessages();
      Headless::SaveWindowPng(form->Handle(), screenshot);
      return 0;
    }
    app.Run();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorel_hello: %s\n", e.what());
    return 1;
  }
}
