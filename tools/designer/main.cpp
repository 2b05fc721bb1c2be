// quorel-design [FORM]: the designer on its own, as `quorel design` runs it. Run starts the
// quorel tool next to this program (as the build and the install lay them out), else the
// one on PATH.
#include "DesignerApp.h"

#include "platform/classes/SysUtils.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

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
    Designer::RunDesigner(file, {QuorelTool(), "show"});
  } catch (const Platform::Exception& E) {
    std::cerr << "quorel-design: " << (file.empty() ? "" : file + ": ") << E.Message() << '\n';
    return 1;
  } catch (const std::exception& E) {
    std::cerr << "quorel-design: " << E.what() << '\n';
    return 1;
  }
  return 0;
}
