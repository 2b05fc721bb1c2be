#pragma once
// The tool's command table and dispatcher. A command is a path of words
// ("channel info") followed by its own arguments; each group of commands lives in a
// file of its own and adds its rows to the table in Commands.cpp.

#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace QuorelTool {

enum TExitCode : int { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

using TArgs = std::vector<std::string>;

// Raised by a command whose arguments do not fit its usage; the dispatcher prints the
// message and the command's usage line and exits with ExitUsage.
class EUsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Raised by a command for a job that failed in a way it words itself.
class EJobFailed : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct TCommand {
  const char* Path;      // "channel info"
  const char* Arguments; // "FILE"
  const char* Summary;
  // Gets the arguments after the path; returns the exit code. An exception (the
  // channel errors among them) is reported by the dispatcher as a failed job.
  int (*Run)(const TArgs& Args, std::ostream& Out);
};

// The commands of the program (BuiltInUnits.cpp for quorel).
[[nodiscard]] std::span<const TCommand> Commands();

// The whole tool: Args are the words after the program name.
int Main(const TArgs& Args, std::ostream& Out, std::ostream& Err);

// Main on a process's arguments and standard streams, for the programs' main().
int ProcessMain(int argc, char** argv);

// Rows of each command group.
[[nodiscard]] std::span<const TCommand> FormCommands();
[[nodiscard]] std::span<const TCommand> InspectCommands();
[[nodiscard]] std::span<const TCommand> ChannelCommands();
[[nodiscard]] std::span<const TCommand> ChannelEditCommands();
[[nodiscard]] std::span<const TCommand> DesignCommands();

// Where Args (of `render` or `show`) name packages (--package NAME|PATH), this program's
// way with them: the quorel tool hands the whole command to quorel-shared and returns its
// exit code; quorel-shared loads them, takes them out of Args and returns nothing. A
// --package without a value raises EUsageError.
[[nodiscard]] std::optional<int> UsePackages(const std::string& Command, TArgs& Args);

} // namespace QuorelTool
