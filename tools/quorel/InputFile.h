#pragma once
// Files the tool reads: regular files, and pipes or terminals read to their end.

#include <string>

namespace QuorelTool {

// Refuses a device that is not a terminal (/dev/zero, /dev/null, a disk): such a file
// tells no size, so it would read as empty or never end. Raises EJobFailed naming it.
// Anything else passes; a name that cannot be opened is left to the reader, which says why.
void CheckInput(const std::string& FileName);

} // namespace QuorelTool
