#pragma once
// What `quorel channel info` reports about a bitmap file: the header as the file states
// it, where the channels find its colour table and rows, and, when the channels can load
// it, its palette and pixels as a channel sees them.

#include "platform/classes/Streams.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace QuorelTool {

// The fields that tell a reader what kind of file it has, read straight from the bytes.
// Fields a header form does not have, or that lie past the file's end, stay 0.
struct TChannelFileHeader {
  int64_t FileSize = 0;
  uint16_t Type = 0;        // the first two bytes: 0x4D42 "BM", or 0x1234 as channels write
  uint32_t PixelOffset = 0; // the file header's offset of the pixel rows
  uint32_t HeaderSize = 0;
  int32_t Width = 0;
  int32_t Height = 0; // as stored: negative for top-down rows
  uint16_t BitCount = 0;
  uint32_t Compression = 0; // info headers only
  uint32_t ColorsUsed = 0;  // info headers only; 0 means 256
};

// The file to describe, opened for reading; what cannot seek (a pipe) is read into memory.
// Raises the platform's error for a file that cannot be opened.
[[nodiscard]] std::unique_ptr<Platform::TStream> OpenChannelFile(const std::string& FileName);

// Reads File from its start. Raises EJobFailed naming FileName for a file that cannot be
// a channel file at all (empty, shorter than the smallest channel file, or neither a bitmap
// nor a channel by its first bytes).
[[nodiscard]] TChannelFileHeader ReadChannelFileHeader(const std::string& FileName,
                                                       Platform::TStream& File);

// Where an 8-bit file's colour table and rows are read from, by the rules of
// TChannel::LoadFromFile: the file header's offset when it points past the headers and
// inside the file, else right after the whole table.
struct TRowPlacement {
  int64_t Entries = 0;     // colour entries the header gives
  int64_t EntriesRead = 0; // of those, the ones a channel reads (at most 256)
  int64_t TableEnd = 0;    // file position just past the whole table
  int64_t RowsStart = 0;   // file position of the rows
  bool FromOffset = false;
};
[[nodiscard]] TRowPlacement PlaceRows(const TChannelFileHeader& H);

// "core (12 bytes)", "info (40 bytes)", "other (124 bytes)", or "empty channel".
[[nodiscard]] std::string HeaderFormName(uint32_t HeaderSize);

// Prints the header lines, then loads the file as a colour channel and prints the
// palette and pixel summary. A file the channels cannot load raises their error after
// the lines that are meaningful for it are out, so the reader sees what the file claims
// to be.
void DescribeChannelFile(const std::string& FileName, std::ostream& Out);

} // namespace QuorelTool
