// Links the shared platform and nothing of the layer controls: Quorel3B, loaded by name
// from beside the platform, brings them, and a form file that names TLayer reads and
// paints on the headless screen.
//
//   runtime-consumer OUT.png   saves the form, prints "ok" and the package's file, and
//                              exits 0; or says what went wrong and exits 1

#include "platform/backends/headless/Headless.h"
#include "platform/classes/FormFiles.h"
#include "platform/controls/Forms.h"
#include "platform/design/Packages.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

const char* const FormText = R"(object Form1: TForm
  Left = 0
  Top = 0
  ClientWidth = 80
  ClientHeight = 60
  Color = clBlue
  object Layer1: TLayer
    Left = 10
    Top = 10
    Width = 40
    Height = 30
    Color = clRed
    OffsetLeft = 10
  end
end
)";

int Failures = 0;

void Expect(bool Ok, const char* What) {
  if (!Ok) {
    std::fprintf(stderr, "runtime-consumer: %s\n", What);
    ++Failures;
  }
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: runtime-consumer OUT.png\n");
    return 2;
  }
  using namespace Platform;
  try {
    Headless::THeadlessBackend& backend = Headless::Install();
    HPackage package = LoadPackage("Quorel3B");
    const std::string file = GetPackageInfo(package).FileName;
    {
      TForm form(nullptr);
      ReadComponentFromText(FormText, &form);
      form.Show();
      backend.ProcessMessages();
      Headless::SaveWindowPng(form.Handle(), argv[1]);
      const TWindowImage image = CaptureWindow(form.Handle()); // the client area
      auto at = [&](int X, int Y) { return image.At(X, Y); };
      Expect(at(35, 25) == 0xFF0000, "the layer's inner rectangle is red");
      Expect(at(15, 25) == 0x0000FF, "the layer's offset strip shows the blue form behind it");
      Expect(at(5, 5) == 0x0000FF, "the form is blue");
      form.Hide();
      backend.ProcessMessages();
    }
    UnloadPackage(package);
    if (Failures) return 1;
    std::printf("ok %s\n", file.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "runtime-consumer: %s\n", e.what());
    return 1;
  }
  return 0;
}
