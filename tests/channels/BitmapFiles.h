#pragma once
// Bitmap files laid out as other programs write them, built byte by byte, for the tests of
// the channel reader and of the tool that describes such files.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace ChannelTest {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& B, uint16_t V) {
  B.push_back(static_cast<uint8_t>(V));
  B.push_back(static_cast<uint8_t>(V >> 8));
}
inline void Put32(Bytes& B, uint32_t V) {
  Put16(B, static_cast<uint16_t>(V));
  Put16(B, static_cast<uint16_t>(V >> 16));
}

// A bitmap file as another program lays it out; the defaults make a plain 8-bit file with
// a full table and its rows right behind it.
struct TBitmapFile {
  bool Core = false;
  int32_t Width = 5;
  int32_t Height = 4;
  uint16_t BitCount = 8;
  uint32_t Compression = 0;
  uint32_t ColorsUsed = 0;        // info header only
  int Entries = 256;              // colour entries the file really holds
  uint32_t Gap = 0;               // bytes of junk between the table and the rows
  std::optional<uint32_t> Offset; // the header's offset of the rows, else where they are
  std::optional<Bytes> Rows;      // else a pattern of indices below Entries, and 255

  [[nodiscard]] uint32_t RowsAt() const {
    return 14 + (Core ? 12 : 40) + static_cast<uint32_t>(Entries) * (Core ? 3 : 4) + Gap;
  }

  [[nodiscard]] Bytes PatternRows() const {
    Bytes rows;
    int64_t stride = (int64_t{Width} * BitCount + 31) / 32 * 4;
    for (int32_t y = 0; y < std::abs(Height); ++y)
      for (int64_t x = 0; x < stride; ++x)
        rows.push_back(
            x == 0 && y == 1 ? 255 : static_cast<uint8_t>((x * 5 + y * 11) % std::max(Entries, 1)));
    return rows;
  }

  [[nodiscard]] Bytes Build() const {
    Bytes f{'B', 'M'};
    Bytes rows = Rows ? *Rows : PatternRows();
    Put32(f, RowsAt() + static_cast<uint32_t>(rows.size()));
    Put32(f, 0);
    Put32(f, Offset ? *Offset : RowsAt());
    if (Core) {
      Put32(f, 12);
      Put16(f, static_cast<uint16_t>(Width));
      Put16(f, static_cast<uint16_t>(Height));
      Put16(f, 1);
      Put16(f, BitCount);
    } else {
      for (uint32_t v : {40u, static_cast<uint32_t>(Width), static_cast<uint32_t>(Height)})
        Put32(f, v);
      Put16(f, 1);
      Put16(f, BitCount);
      for (uint32_t v : {Compression, 0u, 2835u, 2835u, ColorsUsed, 0u}) Put32(f, v);
    }
    for (int i = 0; i < Entries; ++i) {
      for (int v : {i, 255 - i, (i * 7) % 256}) f.push_back(static_cast<uint8_t>(v));
      if (!Core) f.push_back(0);
    }
    f.insert(f.end(), Gap, 0xEE);
    f.insert(f.end(), rows.begin(), rows.end());
    return f;
  }
};

// An 8-bit file of 1,078 bytes that claims 46000 x 46000 pixels and holds none of them:
// loading it costs the address space of a 2 GB block, never its memory.
inline TBitmapFile HugeClaim() {
  TBitmapFile f;
  f.Width = f.Height = 46000;
  f.Rows = Bytes{};
  return f;
}

// A 24-bit file of 66 bytes that claims 3000000 x 2000000 pixels.
inline TBitmapFile Huge24BitClaim() {
  TBitmapFile f;
  f.BitCount = 24;
  f.Width = 3000000;
  f.Height = 2000000;
  f.Entries = 0;
  f.Rows = Bytes(12, 0);
  return f;
}

} // namespace ChannelTest
