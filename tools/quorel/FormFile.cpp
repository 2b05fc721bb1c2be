/*
 * Reads form files into live forms and supplies the backend for painting them without a display.
 * ReadFormFile registers the classes first, since the text names them, then parses the file from
 * memory.
 */
#include "tools/quorel/FormFile.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/FormFiles.h"
#include "platform/classes/Streams.h"
#include "tools/quorel/Commands.h"
#include "tools/quorel/InputFile.h"

#include <algorithm>

namespace QuorelTool {

void RegisterFormClasses() {
  using namespace Platform;
  // Making the application registers the platform's own classes and backends.
  (void)Application();
  RegisterClasses({TForm::StaticClass()});
  RegisterUnitClasses();
}

void ReadFormFile(const std::string& FileName, Platform::TForm& Form) {
  RegisterFormClasses();
  CheckInput(FileName);
  Platform::TMemoryStream file;
  // The limit bounds how much a file can load.
  file.LoadFromFile(FileName, Platform::MaxFormTextBytes);
  std::string text(reinterpret_cast<const char*>(file.Memory()), static_cast<size_t>(file.Size()));
  try {
    Platform::ReadComponentFromText(text, &Form);
  } catch (const Platform::EFOpenError&) {
    throw;
  } catch (const Platform::Exception& e) {
    // The reader's messages say where in the text; they cannot say which file.
    throw EJobFailed(FileName + ": " + e.Message());
  }
}

Platform::Headless::THeadlessBackend& HeadlessBackend(int32_t Width, int32_t Height) {
  using namespace Platform;
  // HasBackend is asked first; a backend of another kind gives null here, and a headless one is
  // installed.
  Headless::THeadlessBackend* backend =
      HasBackend() ? dynamic_cast<Headless::THeadlessBackend*>(&Backend()) : nullptr;
  if (!backend) backend = &Headless::Install();
  // A form of 2500 x 800 gets a screen of 2500 x 1080.
  backend->SetScreen(32, 0, std::max(1920, Width), std::max(1080, Height));
  return *backend;
}

} // namespace QuorelTool
