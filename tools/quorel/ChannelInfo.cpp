/*
 * Prints a text report on a bitmap or channel file, working twice over one stream. The first pass
 * reads the raw header bytes into a TChannelFileHeader, from which PlaceRows works out where the
 * colour table and rows lie. The second pass rewinds the stream and loads it through TChannel, and
 * the palette and pixel lines combine the loaded channel with that header and placement. Both
 * passes set the stream's position, so OpenChannelFile has to hand over a stream that can seek.
 */
#include "tools/quorel/ChannelInfo.h"

#include "channels/Channel.h"
#include "platform/classes/Streams.h"
#include "tools/quorel/Commands.h"
#include "tools/quorel/InputFile.h"

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

namespace QuorelTool {

namespace {

// Puts the low byte first whatever the host's byte order, and needs no alignment: bytes 42 4D give
// 0x4D42.
uint16_t U16(const uint8_t* P) {
  return static_cast<uint16_t>(P[0] | P[1] << 8);
}
uint32_t U32(const uint8_t* P) {
  // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  return static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 |
         static_cast<uint32_t>(P[2]) << 16 | static_cast<uint32_t>(P[3]) << 24;
}

void Line(std::ostream& Out, const char* Label, const std::string& Value) {
  std::string label = std::string(Label) + ":";
  // Values line up in column 16, and a label too long for that still gets one space after its
  // colon.
  label.resize(std::max<size_t>(label.size() + 1, 16), ' ');
  Out << label << Value << '\n';
}

std::string Hex(const uint8_t* Entry) { // blue, green, red in memory; #rrggbb on screen
  // Exactly "#rrggbb" and the terminating zero.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", Entry[2], Entry[1], Entry[0]);
  return buf;
}

std::string PaletteSummary(const Channels::TChannel& C, int Entries) {
  if (Entries == 0) return "no entries read; all 256 are 0";
  const uint8_t* pal = C.Palette();
  // Only a full table can be the ramp; a shorter run of matching greys is reported by its count
  // and "all grey".
  bool ramp = Entries == 256;
  bool greys = true;
  std::set<uint32_t> colours;
  for (int i = 0; i < Entries; ++i) {
    const uint8_t* e = pal + 4 * i;
    ramp = ramp && e[0] == i && e[1] == i && e[2] == i;
    greys = greys && e[0] == e[1] && e[1] == e[2];
    // The mask drops the entry's fourth byte, so entries that differ only there count as one
    // colour.
    colours.insert(U32(e) & 0xFFFFFF);
  }
  if (ramp) return "grey ramp (entry i is grey level i)";
  std::string s = std::to_string(colours.size()) + " distinct colour" +
                  (colours.size() == 1 ? "" : "s") + " in " + std::to_string(Entries) + " entries";
  if (greys) s += ", all grey";
  return s;
}

constexpr int64_t FileHeaderBytes = 14;
// The smallest file SaveToFile writes: the file header and an empty channel's four bytes.
constexpr int64_t SmallestChannelFile = FileHeaderBytes + 4;

// The header sizes bitmap files use; any other value means the file is no bitmap, and
// the fields after it would be noise.
bool KnownHeaderSize(uint32_t HeaderSize) {
  switch (HeaderSize) {
  case 12:
  case 40:
  case 52:
  case 56:
  case 64:
  case 108:
  case 124:
    return true;
  default:
    return false;
  }
}

bool KnownType(uint16_t Type) {
  return Type == 0x4D42 || Type == 0x1234;
}

std::string TypeName(uint16_t Type) {
  if (Type == 0x4D42) return "bitmap signature \"BM\"";
  if (Type == 0x1234) return "channel signature 34 12";
  char buf[48];
  std::snprintf(buf, sizeof buf, "no known signature (%02x %02x)", Type & 0xFF, Type >> 8);
  return buf;
}

std::string CompressionName(uint32_t Compression) {
  static const char* const Names[] = {
      "none", "RLE8", "RLE4", "bit fields", "JPEG", "PNG", "alpha bit fields"};
  std::string name = Compression < std::size(Names)
                         ? Names[Compression]
                         : "unknown (" + std::to_string(Compression) + ")";
  if (Compression > 1) name += "; channels read none or RLE8 only";
  return name;
}

std::string Plural(int64_t N, const char* Word) {
  return std::to_string(N) + " " + Word + (N == 1 ? "" : "s");
}

} // namespace

std::unique_ptr<Platform::TStream> OpenChannelFile(const std::string& FileName) {
  CheckInput(FileName);
  auto file = std::make_unique<Platform::TFileStream>(FileName, Platform::fmOpenRead);
  // Size is asked only to learn whether the stream can seek. A stream error here is not reported;
  // it leads on to the copy in memory below.
  try {
    (void)file->Size();
    return file;
  } catch (const Platform::EStreamError&) {
  }
  // A pipe or a terminal cannot seek: hold what it gives, up to the largest channel file
  // there can be, so that an endless pipe is an error and not all of memory.
  constexpr int64_t Largest = FileHeaderBytes + 40 + 1024 + Channels::TProChannel::MaxDataSize;
  auto memory = std::make_unique<Platform::TMemoryStream>();
  std::vector<uint8_t> piece(64 * 1024);
  for (int64_t n; (n = file->Read(piece.data(), static_cast<int64_t>(piece.size()))) > 0;) {
    // Checked before the piece is stored, so the copy in memory never grows past Largest.
    if (memory->Size() + n > Largest)
      throw EJobFailed(FileName + ": not a channel file: more bytes than the largest channel "
                                  "file holds");
    memory->WriteBuffer(piece.data(), n);
  }
  // Writing left the position at the end; the caller gets the copy from its first byte.
  memory->SetPosition(0);
  return memory;
}

TChannelFileHeader ReadChannelFileHeader(const std::string& FileName, Platform::TStream& File) {
  Platform::TStream& file = File;
  file.SetPosition(0);
  TChannelFileHeader r;
  r.FileSize = file.Size();
  if (r.FileSize == 0) throw EJobFailed(FileName + ": the file is empty, not a channel file");
  if (r.FileSize < SmallestChannelFile)
    throw EJobFailed(FileName + ": not a channel file: " + Plural(r.FileSize, "byte") +
                     ", where even an empty channel takes " + std::to_string(SmallestChannelFile));
  // Zeroed first, because a short file fills only part of it. A file of 18 bytes gives a type, an
  // offset and a header size, and its width, height and other later fields come out as 0.
  uint8_t bytes[FileHeaderBytes + 40] = {};
  file.Read(bytes, sizeof bytes);
  r.Type = U16(bytes);
  r.PixelOffset = U32(bytes + 10);
  const uint8_t* h = bytes + FileHeaderBytes;
  r.HeaderSize = U32(h);
  // A header size of 0 marks an empty channel and passes with any type. Otherwise either a known
  // size or a known signature is enough to go on.
  if (r.HeaderSize != 0 && !KnownHeaderSize(r.HeaderSize) && !KnownType(r.Type))
    throw EJobFailed(FileName + ": not a channel file: it begins with neither \"BM\" nor 34 12, "
                                "and has no bitmap header");
  // The core form stores 16-bit unsigned sizes, so its height cannot be negative and its rows are
  // never top-down here.
  if (r.HeaderSize == 12) {
    r.Width = U16(h + 4);
    r.Height = U16(h + 6);
    r.BitCount = U16(h + 10);
  } else if (r.HeaderSize >= 40) {
    // The later header forms begin with the same 40 bytes.
    r.Width = static_cast<int32_t>(U32(h + 4));
    // The cast to signed keeps the top-down mark: stored bytes F6 FF FF FF become -10.
    r.Height = static_cast<int32_t>(U32(h + 8));
    r.BitCount = U16(h + 14);
    r.Compression = U32(h + 16);
    r.ColorsUsed = U32(h + 32);
  }
  return r;
}

TRowPlacement PlaceRows(const TChannelFileHeader& H) {
  TRowPlacement p;
  bool core = H.HeaderSize == 12;
  int64_t entryBytes = core ? 3 : 4;
  int64_t tableStart = FileHeaderBytes + H.HeaderSize;
  // Reads as (core or no count given) ? 256 : the count. The count may be far above 256, and the
  // 64-bit fields keep the table's size from overflowing.
  p.Entries = core || H.ColorsUsed == 0 ? 256 : H.ColorsUsed;
  p.EntriesRead = std::min<int64_t>(p.Entries, 256);
  p.TableEnd = tableStart + p.Entries * entryBytes;
  p.RowsStart = p.TableEnd;
  // For an info header with 256 entries the table starts at 54 and ends at 1078. An offset of 454
  // still counts, as it is past the headers, and leaves (454 - 54) / 4 = 100 entries to read.
  p.FromOffset = H.PixelOffset >= tableStart && H.PixelOffset < H.FileSize;
  if (p.FromOffset) {
    p.RowsStart = H.PixelOffset;
    p.EntriesRead = std::min<int64_t>(p.EntriesRead, (H.PixelOffset - tableStart) / entryBytes);
  }
  return p;
}

std::string HeaderFormName(uint32_t HeaderSize) {
  if (HeaderSize == 0) return "empty channel";
  std::string size = " (" + std::to_string(HeaderSize) + " bytes)";
  if (HeaderSize == 12) return "core" + size;
  if (HeaderSize == 40) return "info" + size;
  return "other" + size;
}

namespace {

std::string OffsetText(const TChannelFileHeader& H, const TRowPlacement& P) {
  std::string offset = std::to_string(H.PixelOffset);
  const char* contiguous = "rows read right after the colour table";
  // Tested before FromOffset, because a file that ends right after its table has an offset equal
  // to its size: FromOffset is false then, yet the offset is right.
  if (H.PixelOffset == P.TableEnd) return offset + " (rows right after the colour table)";
  if (!P.FromOffset) {
    if (H.PixelOffset == 0) return offset + " (" + contiguous + ")";
    if (H.PixelOffset >= H.FileSize)
      return offset + " (past the end of the file; " + contiguous + ")";
    return offset + " (inside the headers; " + contiguous + ")";
  }
  if (P.RowsStart > P.TableEnd)
    return offset + " (rows " + Plural(P.RowsStart - P.TableEnd, "byte") +
           " after the colour table)";
  return offset + " (rows start inside the colour table)";
}

std::string ColoursText(const TChannelFileHeader& H, const TRowPlacement& P) {
  std::string given;
  if (H.HeaderSize == 12)
    given = "a core header always has 256";
  else if (H.ColorsUsed == 0)
    given = "0 in the header";
  // EntriesRead falls below this bound only when PlaceRows cut the table at the pixel offset.
  if (P.EntriesRead < std::min<int64_t>(P.Entries, 256))
    return std::to_string(P.EntriesRead) + " of " + std::to_string(P.Entries) +
           " (the pixel offset cuts the table short; the other entries are 0)";
  std::string text = std::to_string(P.Entries);
  if (P.Entries > 256) given = "only the first 256 are read";
  return given.empty() ? text : text + " (" + given + ")";
}

// The pixel rows a file of that header holds, and how many bytes short of them it ends.
int64_t MissingBytes(const TChannelFileHeader& H, const TRowPlacement& P,
                     const Channels::TChannel& C) {
  if (H.Compression != 0) return 0; // run-length data that ends early is refused instead
  // With rows from 1078, 100 bytes of pixels and a file of 1150 bytes, 28 are missing. A file with
  // bytes to spare gives 0, not a negative count.
  return std::max<int64_t>(P.RowsStart + C.DataSize() - H.FileSize, 0);
}

// Rows the file does not reach are known zeros; only the others need a look, which
// keeps a short file that claims a huge channel from being read page by page.
std::string PixelSummary(const Channels::TChannel& C, const TChannelFileHeader& H,
                         const TRowPlacement& P) {
  std::bitset<256> seen;
  int64_t rows = C.Height();
  if (H.Compression == 0 && C.RowBytes() > 0) {
    // The clamp gives 0 when the rows would start past the file's end.
    int64_t delivered = std::clamp<int64_t>(H.FileSize - P.RowsStart, 0, C.DataSize());
    // Rounded up so that a row delivered in part is looked at too: 50 bytes at 20 a row make 3
    // rows.
    rows = (delivered + C.RowBytes() - 1) / C.RowBytes();
    if (rows < C.Height() && C.Width() > 0) seen.set(0);
  }
  bool topDown = H.Height < 0;
  for (int64_t r = 0; r < rows; ++r) {
    // Rows are visited in the order the file stores them, so that the first ones are those it
    // delivers. With a height of 10, the first stored row is number 10 in a bottom-up file and
    // number 1 in a top-down one.
    const uint8_t* row = C.Seek(0, static_cast<int32_t>(topDown ? r + 1 : C.Height() - r));
    for (int x = 0; x < C.Width(); ++x) seen.set(row[x]);
  }
  // Also guards the search below, which needs at least one value seen to stop at.
  if (seen.none()) return "none";
  int highest = 255;
  while (!seen.test(static_cast<size_t>(highest))) --highest;
  return std::to_string(seen.count()) + " distinct value" + (seen.count() == 1 ? "" : "s") +
         ", highest " + std::to_string(highest);
}

} // namespace

void DescribeChannelFile(const std::string& FileName, std::ostream& Out) {
  std::unique_ptr<Platform::TStream> file = OpenChannelFile(FileName);
  TChannelFileHeader h = ReadChannelFileHeader(FileName, *file);
  Line(Out, "file", Plural(h.FileSize, "byte") + ", " + TypeName(h.Type));
  Line(Out, "header", HeaderFormName(h.HeaderSize));
  bool readable = h.HeaderSize == 12 || h.HeaderSize == 40;
  // A file that ends inside its header would show zeros as its size, so the lines taken from those
  // fields wait for this.
  bool complete = h.FileSize >= FileHeaderBytes + h.HeaderSize;
  if (KnownHeaderSize(h.HeaderSize) && complete) {
    // Widened before abs, since the lowest 32-bit height has no positive 32-bit counterpart.
    std::string size =
        std::to_string(h.Width) + " x " + std::to_string(std::abs(int64_t{h.Height}));
    if (h.Height < 0) size += " (rows stored top-down)";
    Line(Out, "size", size);
    Line(Out, "bits per pixel", std::to_string(h.BitCount));
  }
  TRowPlacement placement = PlaceRows(h);
  // The table and row positions from PlaceRows are meant for 8-bit files with a header form the
  // channels read, so they are printed for no others.
  bool eightBit = readable && complete && h.BitCount == 8;
  if (eightBit) {
    if (h.HeaderSize == 40) Line(Out, "compression", CompressionName(h.Compression));
    Line(Out, "pixel offset", OffsetText(h, placement));
    Line(Out, "colours", ColoursText(h, placement));
  }
  // The load below can throw; the header lines have to be out before its error is printed on
  // another stream.
  Out.flush();

  Channels::TChannel channel(Channels::cmColorChannel);
  // Reading the header moved the position, and the load starts at the file's first byte.
  file->SetPosition(0);
  channel.LoadFromFileStream(*file);
  // Without an active channel there is no palette or pixel data to sum up.
  if (!channel.Active()) return;

  if (int64_t missing = MissingBytes(h, placement, channel))
    Line(Out, "warning", "file ends " + Plural(missing, "byte") + " early; the rest reads as 0");
  // At most 256 by PlaceRows, so the narrowing loses nothing.
  int entries = static_cast<int>(placement.EntriesRead);
  Line(Out, "palette", PaletteSummary(channel, entries));
  std::string first;
  for (int i = 0; i < std::min(entries, 4); ++i) {
    if (i) first += ' ';
    first += Hex(channel.Palette() + 4 * i);
  }
  if (entries > 4) first += " ...";
  if (entries > 0) Line(Out, "first entries", first);
  Line(Out, "pixels", PixelSummary(channel, h, placement));
}

} // namespace QuorelTool
