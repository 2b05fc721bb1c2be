#pragma once
// The programs the tool hands a command to: those that link the shared platform and load
// their units as packages, which the units built into this tool would clash with.

#include "tools/quorel/Commands.h"

#include <string>

namespace QuorelTool {

// Runs Program (found beside this one, as the build and the install lay them out, else on
// PATH) with Args, under the name Name, with this program's standard streams; waits for it
// and returns its exit code. Raises EJobFailed when it cannot start or is killed.
int RunSubProgram(const std::string& Program, const std::string& Name, const TArgs& Args);

} // namespace QuorelTool
