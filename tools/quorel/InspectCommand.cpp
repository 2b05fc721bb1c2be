// quorel inspect: the component tree of a form file with its properties.

#include "tools/quorel/Commands.h"
#include "tools/quorel/FormFile.h"
#include "tools/quorel/Inspect.h"

#include <memory>

namespace QuorelTool {

using namespace Platform;

namespace {

int Inspect(const TArgs& Args, std::ostream& Out) {
  if (Args.size() != 1) throw EUsageError(Args.empty() ? "missing FORM" : "too many arguments");
  // A lone '-' is not taken for an option and goes on as the form's name.
  if (Args[0].size() > 1 && Args[0][0] == '-')
    throw EUsageError("unknown option '" + Args[0] + "'");
  // Called for its effect, before the form is made; the result is not needed here.
  HeadlessBackend();
  auto form = std::make_unique<TForm>(nullptr);
  ReadFormFile(Args[0], *form);
  // Printing starts only after the whole file is read, so a read that throws leaves Out untouched.
  InspectComponent(form.get(), Out);
  return ExitOk;
}

const TCommand Table[] = {
    {"inspect", "FORM",
     "print the component tree of a form file with every published property's value", &Inspect},
};

} // namespace

std::span<const TCommand> InspectCommands() {
  return Table;
}

} // namespace QuorelTool
