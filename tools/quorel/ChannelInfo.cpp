#include "tools/quorel/ChannelInfo.h"

#include "channels/Channel.h"
#include "platform/classes/Streams.h"

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <set>

namespace QuorelTool {

namespace {

uint16_t U16(const uint8_t* P) {
  return static_cast<uint16_t>(P[0] | P[1] << 8);
}
uint32_t U32(const uint8_t* P) {
  return static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 |
         static_cast<uint32_t>(P[2]) << 16 | static_cast<uint32_t>(P[3]) << 24;
}

void Line(std::ostream& Out, const char* Label, const std::string& Value) {
  std::string label = std::string(Label) + ":";
  label.resize(std::max<size_t>(label.size() + 1, 16), ' ');
  Out << label << Value << '\n';
}

std::string Hex(const uint8_t* Entry) { // blue, green, red in memory; #rrggbb on screen
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", Entry[2], Entry[1], Entry[0]);
  return buf;
}

int EntryCount(const TChannelFileHeader& H) {
  if (H.HeaderSize == 12 || H.ColorsUsed == 0) return 256;
  return static_cast<int>(std::min<uint32_t>(H.ColorsUsed, 256));
}

std::string PaletteSummary(const Channels::TChannel& C, int Entries) {
  const uint8_t* pal = C.Palette();
  bool ramp = Entries == 256;
  bool greys = true;
  std::set<uint32_t> colours;
  for (int i = 0; i < Entries; ++i) {
    const uint8_t* e = pal + 4 * i;
    ramp = ramp && e[0] == i && e[1] == i && e[2] == i;
    greys = greys && e[0] == e[1] && e[1] == e[2];
    colours.insert(U32(e) & 0xFFFFFF);
  }
  if (ramp) return "grey ramp (entry i is grey level i)";
  std::string s = std::to_string(colours.size()) + " distinct colour" +
                  (colours.size() == 1 ? "" : "s") + " in " + std::to_string(Entries) + " entries";
  if (greys) s += ", all grey";
  return s;
}

std::string PixelSummary(const Channels::TChannel& C) {
  std::bitset<256> seen;
  for (int y = 1; y <= C.Height(); ++y) {
    const uint8_t* row = C.Seek(0, y);
    for (int x = 0; x < C.Width(); ++x) seen.set(row[x]);
  }
  if (seen.none()) return "none";
  int highest = 255;
  while (!seen.test(static_cast<size_t>(highest))) --highest;
  return std::to_string(seen.count()) + " distinct value" + (seen.count() == 1 ? "" : "s") +
         ", highest " + std::to_string(highest);
}

} // namespace

TChannelFileHeader ReadChannelFileHeader(const std::string& FileName) {
  Platform::TFileStream file(FileName, Platform::fmOpenRead);
  uint8_t bytes[14 + 40] = {};
  file.Read(bytes, sizeof bytes);
  const uint8_t* h = bytes + 14;
  TChannelFileHeader r;
  r.HeaderSize = U32(h);
  if (r.HeaderSize == 12) {
    r.Width = U16(h + 4);
    r.Height = U16(h + 6);
    r.BitCount = U16(h + 10);
  } else if (r.HeaderSize >= 40) {
    // The later header forms begin with the same 40 bytes.
    r.Width = static_cast<int32_t>(U32(h + 4));
    r.Height = static_cast<int32_t>(U32(h + 8));
    r.BitCount = U16(h + 14);
    r.ColorsUsed = U32(h + 32);
  }
  return r;
}

namespace {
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
} // namespace

std::string HeaderFormName(uint32_t HeaderSize) {
  if (HeaderSize == 0) return "empty channel";
  std::string size = " (" + std::to_string(HeaderSize) + " bytes)";
  if (HeaderSize == 12) return "core" + size;
  if (HeaderSize == 40) return "info" + size;
  return "other" + size;
}

void DescribeChannelFile(const std::string& FileName, std::ostream& Out) {
  TChannelFileHeader h = ReadChannelFileHeader(FileName);
  Line(Out, "header", HeaderFormName(h.HeaderSize));
  if (KnownHeaderSize(h.HeaderSize)) {
    std::string size =
        std::to_string(h.Width) + " x " + std::to_string(std::abs(int64_t{h.Height}));
    if (h.Height < 0) size += " (rows stored top-down)";
    Line(Out, "size", size);
    Line(Out, "bits per pixel", std::to_string(h.BitCount));
    if (h.HeaderSize == 12)
      Line(Out, "colours", "256 (a core header always has 256)");
    else if (h.ColorsUsed == 0)
      Line(Out, "colours", "256 (0 in the header)");
    else
      Line(Out, "colours", std::to_string(h.ColorsUsed));
  }
  Out.flush();

  Channels::TChannel channel(Channels::cmColorChannel);
  channel.LoadFromFile(FileName);
  if (!channel.Active()) return;

  int entries = EntryCount(h);
  Line(Out, "palette", PaletteSummary(channel, entries));
  std::string first;
  for (int i = 0; i < std::min(entries, 4); ++i) {
    if (i) first += ' ';
    first += Hex(channel.Palette() + 4 * i);
  }
  if (entries > 4) first += " ...";
  Line(Out, "first entries", first);
  Line(Out, "pixels", PixelSummary(channel));
}

} // namespace QuorelTool
