// quorel design: the form designer in real windows. Its Run command starts this same
// program's `show` on the form.

#include "DesignerApp.h"
#include "tools/quorel/Commands.h"

#include "platform/classes/SysUtils.h"

#include <filesystem>

namespace QuorelTool {

namespace {

int Design(const TArgs& Args, std::ostream& Out) {
  std::string file;
  for (const std::string& a : Args) {
    if (a.size() > 1 && a[0] == '-') throw EUsageError("unknown option '" + a + "'");
    if (!file.empty()) throw EUsageError("too many arguments");
    file = a;
  }
  std::error_code ec;
  std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) self = "quorel";
  try {
    Designer::RunDesigner(file, {self, "show"});
  } catch (const Platform::Exception& E) {
    throw EJobFailed(file.empty() ? E.Message() : file + ": " + E.Message());
  }
  Out << "closed\n";
  return ExitOk;
}

const TCommand Table[] = {
    {"design", "[FORM]",
     "design a form file in real windows: place controls from the palette, edit their "
     "properties in the Object Inspector, New, Open, Save, Save As, and Run the form as "
     "`quorel show` does; a FORM that does not exist yet is where the new form is saved",
     &Design},
};

} // namespace

std::span<const TCommand> DesignCommands() {
  return Table;
}

} // namespace QuorelTool
