// quorel-design [FORM] [--package NAME|PATH]...: the designer on the shared platform, with
// its controls from packages; `quorel design` runs it, under that name. Run starts the
// quorel tool next to this program (as the build and the install lay them out), else the
// one on PATH.
#include "DesignerApp.h"
#include "DesignerPackages.h"

#include "platform/classes/SysUtils.h"

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string QuorelTool() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec)
    for (const auto& p : {self.parent_path() / "quorel", self.parent_path() / ".." / "quorel" / "quorel"})
      if (::access(p.c_str(), X_OK) == 0) return p.lexically_normal().string();
  return "quorel";
}

} // namespace

int main(int argc, char** argv) {
  // The name it was started by: `quorel design` passes its own.
  const std::string self = program_invocation_short_name;
  const std::string usage = "usage: " + self + " [FORM] [--package NAME|PATH]...\n";
  std::string file;
  std::vector<std::string> packages;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << usage << "       " << self << " --version\n"
                << "Designs the form file FORM, or a new form that Ctrl+S saves as FORM.\n"
                   "The controls come from the packages given, or else from the installed ones,\n"
                   "which the Packages command installs and removes and "
                << Designer::PackageListFile() << "\nlists, one a line (" << Designer::DefaultPackage
                << " where there is no such file).\n";
      return 0;
    }
    if (a == "--version" || a == "-V") {
      std::cout << "quorel-design " << QUOREL_VERSION << '\n';
      return 0;
    }
    if (a == "--package") {
      if (i + 1 >= argc || !*argv[i + 1] || *argv[i + 1] == '-') {
        std::cerr << self << ": --package needs a package name or path\n" << usage;
        return 2;
      }
      packages.push_back(argv[++i]);
      continue;
    }
    if (a.size() > 1 && a[0] == '-') {
      std::cerr << self << ": unknown option '" << a << "'\n" << usage;
      return 2;
    }
    if (!file.empty()) {
      std::cerr << self << ": too many arguments\n" << usage;
      return 2;
    }
    file = a;
  }
  try {
    Designer::RunDesigner(file, {QuorelTool(), "show"}, packages);
  } catch (const Platform::Exception& E) {
    std::cerr << self << ": " << (file.empty() ? "" : file + ": ") << E.Message() << '\n';
    return 1;
  } catch (const std::exception& E) {
    std::cerr << self << ": " << E.what() << '\n';
    return 1;
  }
  return 0;
}
