// quorel-shared: `quorel render` and `quorel show` on the shared platform, with the layer
// controls from the packages named with --package. The quorel tool runs it, under its own
// name, for a command that names a package.

#include "platform/design/Packages.h"
#include "tools/quorel/Commands.h"
#include "tools/quorel/FormFile.h"

#include <string>
#include <vector>

namespace QuorelTool {

std::span<const TCommand> Commands() {
  return FormCommands();
}

namespace {
// Named on the command line, loaded once the command has its backend and application: a
// unit's start-up looks at the screen (the display check).
std::vector<std::string> Pending;
} // namespace

void RegisterUnitClasses() {
  // A program, not a designer: a design-time package is refused with the loader's words.
  // The packages register their classes as they load, and stay until the program ends,
  // after the forms that use them.
  std::vector<std::string> names = std::move(Pending);
  Pending.clear();
  for (const std::string& n : names) (void)Platform::LoadPackage(n);
}

std::optional<int> UsePackages(const std::string&, TArgs& Args) {
  TArgs rest;
  for (size_t i = 0; i < Args.size(); ++i) {
    if (Args[i] != "--package") {
      rest.push_back(Args[i]);
      continue;
    }
    if (i + 1 >= Args.size() || Args[i + 1].empty() || Args[i + 1][0] == '-')
      throw EUsageError("--package needs a package name or path");
    Pending.push_back(Args[++i]);
  }
  Args = std::move(rest);
  return std::nullopt;
}

} // namespace QuorelTool

int main(int argc, char** argv) {
  return QuorelTool::ProcessMain(argc, argv);
}
