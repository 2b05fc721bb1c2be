#pragma once
// Files the tool writes. A regular file appears whole or not at all: a job that fails half
// way, or a disk that fills up, leaves whatever was at the name before. What is not a
// regular file the user may replace is written into as it is, and a write it refuses is
// reported, never taken for success.

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

namespace QuorelTool {

// Writes Bytes to the output FileName names:
// - "-": Stdout, which must not be a terminal when it is the process's standard output;
// - a new name, or a regular file the user may write: a temporary file beside it, renamed
//   over it; an existing file keeps its mode, and its owner and group where the user may
//   give them (else it is written into, as below);
// - a symlink: the same for the file it leads to, so the link stays a link;
// - anything else (a device, a FIFO, a file the user may not write, a file with more than
//   one hard link, which every name then shows, a link that leads nowhere yet): opened and
//   written into directly. A FIFO that no process reads from is
//   refused rather than waited on.
// Failures raise Platform::EFCreateError (cannot open or create) or EJobFailed (a write
// refused), each naming FileName with the system's reason; no temporary file is left.
void WriteOutput(const std::string& FileName, std::span<const uint8_t> Bytes, std::ostream& Stdout);

// Refuses, as WriteOutput would, an output that cannot be written whatever the bytes: a
// directory, a name in a folder that does not exist, a terminal for "-". Lets a long job
// fail before it starts rather than after.
void CheckOutput(const std::string& FileName, std::ostream& Stdout);

// True for the name that stands for standard output.
[[nodiscard]] inline bool IsStandardOutput(const std::string& FileName) {
  return FileName == "-";
}

} // namespace QuorelTool
