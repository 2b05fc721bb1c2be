#pragma once
// Files the tool writes appear whole or not at all: a job that fails half way, or a
// disk that fills up, leaves whatever was at the name before.

#include <cstdint>
#include <span>
#include <string>

namespace QuorelTool {

// Writes Bytes to a temporary file beside FileName and renames it over FileName. A
// file already there keeps its permissions; a new one gets 0666 less the umask.
// Raises Platform::EFCreateError naming FileName, with the system's reason, and
// removes the temporary file on every failure.
void ReplaceFile(const std::string& FileName, std::span<const uint8_t> Bytes);

} // namespace QuorelTool
