// The README's tour: a form with one layer control, built in code. Its mask comes from
// examples/demo/assets, found from the current folder or from where the program is (the
// build tree lies inside the repository), whichever has it.
//
// With no display the headless backend cannot show the window, and nothing could end
// the message loop: the program says so and exits with status 1.

#include "platform/controls/Forms.h"
#include "quorel/Quorel.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

using namespace Platform;

namespace {

// Relative, looked for in the current folder and the program's own, and in each folder
// above them.
std::optional<std::string> FindFile(const std::string& Relative) {
  namespace fs = std::filesystem;
  std::vector<fs::path> starts;
  std::error_code ec;
  if (fs::path cwd = fs::current_path(ec); !ec) starts.push_back(cwd);
  if (fs::path exe = fs::read_symlink("/proc/self/exe", ec); !ec)
    starts.push_back(exe.parent_path());
  for (fs::path dir : starts)
    for (;;) {
      const fs::path candidate = dir / Relative;
      if (fs::is_regular_file(candidate, ec)) return candidate.string();
      if (!dir.has_relative_path()) break;
      dir = dir.parent_path();
    }
  return std::nullopt;
}

} // namespace

int main() {
  const char* const maskFile = "examples/demo/assets/frame-raised.bmp";
  const std::optional<std::string> mask = FindFile(maskFile);
  if (!mask) {
    std::fprintf(stderr,
                 "quorel_tour: cannot find %s in the current folder, the program's folder or "
                 "any folder above them; run the tour from inside a copy of the repository\n",
                 maskFile);
    return 1;
  }
  try {
    TApplication& app = Application();
    app.Initialize(); // runs each unit's start-up: the display check, the hover timer

    TForm* form = nullptr;
    app.CreateForm(form);
    form->SetCaption("Layers");
    form->SetPosition(poScreenCenter);
    form->SetBounds(0, 0, 320, 200);
    form->SetColor(clTeal);

    auto* layer = new Quorel::TLayer(form);
    layer->SetParent(form);
    layer->SetBounds(40, 40, 240, 120);
    layer->SetColor(clNone); // no fill: the form shows through
    layer->SetCaption("Hello");
    layer->SetCaptionFX(Quorel::tfxShadow);
    layer->Font()->SetColor(clWhite);
    layer->Font()->SetHeight(-24);
    layer->Mask()->LoadFromFile(*mask);
    layer->SetMaskAlign(Channels::aFrame); // the mask as a bevel along the edges

    app.Run(); // until the window is closed
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorel_tour: %s\n", e.what());
    return 1;
  }
}
