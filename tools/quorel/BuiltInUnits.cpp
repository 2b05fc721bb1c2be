// The quorel tool with the units built in: every command, the layer controls' classes
// linked in, and the commands that name packages handed to quorel-shared.

#include "platform/classes/ClassRegistry.h"
#include "quorel/Quorel.h"
#include "tools/quorel/Commands.h"
#include "tools/quorel/FormFile.h"
#include "tools/quorel/SubProgram.h"

#include <vector>

namespace QuorelTool {

std::span<const TCommand> Commands() {
  static const std::vector<TCommand> table = [] {
    std::vector<TCommand> all;
    for (auto group : {FormCommands(), InspectCommands(), DesignCommands(), ChannelCommands(),
                       ChannelEditCommands()})
      all.insert(all.end(), group.begin(), group.end());
    return all;
  }();
  return table;
}

void RegisterUnitClasses() {
  Platform::RegisterClasses({Quorel::TLayer::StaticClass(), Quorel::TImageLayer::StaticClass(),
                             Quorel::TButtonLayer::StaticClass()});
}

std::optional<int> UsePackages(const std::string& Command, TArgs& Args) {
  bool named = false;
  for (size_t i = 0; i < Args.size(); ++i)
    if (Args[i] == "--package") {
      if (i + 1 >= Args.size() || Args[i + 1].empty() || Args[i + 1][0] == '-')
        throw EUsageError("--package needs a package name or path");
      named = true;
    }
  if (!named) return std::nullopt;
  // A package's units would meet those built in here; they run in a program of their own.
  TArgs words{Command};
  words.insert(words.end(), Args.begin(), Args.end());
  return RunSubProgram("quorel-shared", "quorel", words);
}

} // namespace QuorelTool
