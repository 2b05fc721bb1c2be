#pragma once
// What `quorel channel info` reports about a bitmap file: the header as the file states
// it, and, when the channels can load it, its palette and pixels as a channel sees them.

#include <cstdint>
#include <ostream>
#include <string>

namespace QuorelTool {

// The header fields that tell a reader what kind of file it has, read straight from the
// bytes after the 14-byte file header. Fields a header form does not have stay 0.
struct TChannelFileHeader {
  uint32_t HeaderSize = 0;
  int32_t Width = 0;
  int32_t Height = 0; // as stored: negative for top-down rows
  uint16_t BitCount = 0;
  uint32_t ColorsUsed = 0; // info headers only; 0 means 256
};

[[nodiscard]] TChannelFileHeader ReadChannelFileHeader(const std::string& FileName);

// "core (12 bytes)", "info (40 bytes)", "other (124 bytes)", or "empty channel".
[[nodiscard]] std::string HeaderFormName(uint32_t HeaderSize);

// Prints the header lines, then loads the file as a colour channel and prints the
// palette and pixel summary. A file the channels cannot load raises their error after
// the header lines are out, so the reader sees what the file claims to be.
void DescribeChannelFile(const std::string& FileName, std::ostream& Out);

} // namespace QuorelTool
