// quorel design: the form designer in real windows. It is quorel-design, run under this
// command's name: the designer links the shared platform and takes its controls from
// packages, which the units built into this tool would clash with. Its Run command starts
// this same program's `show` on the form.

#include "tools/quorel/Commands.h"
#include "tools/quorel/SubProgram.h"

namespace QuorelTool {

namespace {

int Design(const TArgs& Args, std::ostream& Out) {
  std::string file;
  for (size_t i = 0; i < Args.size(); ++i) {
    const std::string& a = Args[i];
    if (a == "--package") {
      if (i + 1 >= Args.size() || Args[i + 1].empty() || Args[i + 1][0] == '-')
        throw EUsageError("--package needs a package name or path");
      ++i;
    } else if (a.size() > 1 && a[0] == '-') {
      throw EUsageError("unknown option '" + a + "'");
    } else if (!file.empty()) {
      throw EUsageError("too many arguments");
    } else {
      file = a;
    }
  }
  const int code = RunSubProgram("quorel-design", "quorel design", Args);
  if (code == ExitOk) Out << "closed\n";
  return code;
}

const TCommand Table[] = {
    {"design", "[FORM] [--package NAME|PATH]...",
     "design a form file in real windows: place controls from the palette, edit their "
     "properties in the Object Inspector, New, Open, Save, Save As, and Run the form as "
     "`quorel show` does; a FORM that does not exist yet is where the new form is saved. "
     "The controls come from the packages given, or else from the installed ones "
     "(Packages installs and removes them), Quorel5 where none is installed",
     &Design},
};

} // namespace

std::span<const TCommand> DesignCommands() {
  return Table;
}

} // namespace QuorelTool
