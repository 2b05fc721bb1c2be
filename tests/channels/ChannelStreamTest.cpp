/*
 * Checks the stream form of a channel byte by byte: a header, a palette and then padded rows, or
 * four zero bytes for an inactive channel. Tests build streams by hand with a little-endian
 * builder, pass them through a memory stream and inspect the loaded pixels, palette, size and
 * notifications. Loading empties the target first, so a stream that is refused leaves it inactive.
 * Missing palette or pixel data counts as zero, whereas a header that is cut short is an error.
 */
#include "channels/Channel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace Channels;
using Platform::TMemoryStream;
using Platform::TPoint;
using Bytes = std::vector<uint8_t>;

namespace {

// Little-endian byte builder for hand-made streams.
struct TBytes {
  Bytes B;
  // Each call returns the builder itself for chaining. Ending a chain with .B copies the bytes out
  // before the temporary builder is destroyed.
  TBytes& U8(uint8_t V) {
    B.push_back(V);
    return *this;
  }
  // The low byte goes first, so 0x1234 is written as 34 12. U32 does the same with its halves, and
  // 40 becomes 40, 0, 0, 0.
  TBytes& U16(uint16_t V) { return U8(V & 0xFF).U8(V >> 8); }
  TBytes& U32(uint32_t V) { return U16(V & 0xFFFF).U16(V >> 16); }
  TBytes& Fill(size_t N, uint8_t V = 0) {
    B.insert(B.end(), N, V);
    return *this;
  }
  TBytes& Raw(const Bytes& V) {
    B.insert(B.end(), V.begin(), V.end());
    return *this;
  }
};

TBytes InfoHeader(int32_t W, int32_t H, uint16_t Bpp = 8, uint32_t Used = 0) {
  TBytes t;
  // Casting a negative height keeps its bit pattern: -3 is written as 0xFFFFFFFD. The fields add
  // up to the 40 bytes that the first one declares.
  t.U32(40).U32(static_cast<uint32_t>(W)).U32(static_cast<uint32_t>(H)).U16(1).U16(Bpp);
  t.U32(0).U32(0).U32(2835).U32(2835).U32(Used).U32(0);
  return t;
}

TBytes CoreHeader(uint16_t W, uint16_t H, uint16_t Bpp = 8) {
  TBytes t;
  // Four bytes and four 16-bit fields make the declared 12. Width and height are unsigned here, so
  // this form cannot ask for top-down rows.
  t.U32(12).U16(W).U16(H).U16(1).U16(Bpp);
  return t;
}

Bytes Save(const TChannel& C) {
  TMemoryStream s;
  C.SaveToStream(s);
  return s.Bytes();
}

void Load(TChannel& C, const Bytes& B) {
  TMemoryStream s;
  s.WriteBuffer(B.data(), static_cast<int64_t>(B.size()));
  // Writing leaves the position at the end, and loading starts at the current position, so it has
  // to be rewound.
  s.SetPosition(0);
  C.LoadFromStream(s);
}

// An active channel with recognisable content, so that emptying is visible.
void MakeBusy(TChannel& C) {
  // Tests for refused or empty streams rely on this size of 3 x 3 to tell whether the load
  // replaced it.
  C.SetSize({3, 3});
  C.SetActive(true);
  C.Bits()[0] = 99;
}

Bytes Row(const TChannel& C, int Y) { // image row Y, counted from the top
  // Seek counts rows from 1, hence Y + 1. Only Width() bytes are taken, which leaves out the
  // padding.
  const uint8_t* p = C.Seek(0, Y + 1);
  return Bytes(p, p + C.Width());
}

std::string Hex(const Bytes& B) {
  static const char* d = "0123456789abcdef";
  std::string s;
  // The high nibble comes first: 44 gives "2c ".
  for (uint8_t b : B) s += {d[b >> 4], d[b & 15], ' '};
  return s;
}

} // namespace

TEST(ChannelSave, InactiveChannelIsFourZeroBytes) {
  TChannel c(cmColorChannel);
  // The size is set but does not reach the stream: the zero stands where the header length would
  // be and ends the record.
  c.SetSize({4, 4});
  EXPECT_EQ(Save(c), Bytes(4, 0));
}

TEST(ChannelSave, OneByOneExactBytes) {
  TChannel c(cmColorChannel);
  c.SetSize({1, 1});
  c.SetActive(true);
  c.Bits()[0] = 7;
  // An entry is blue, green, red and a reserved byte, so entry 1 starts at offset 4 and its red
  // lies at offset 6.
  c.Palette()[4 * 1 + 0] = 0xB1;
  c.Palette()[4 * 1 + 2] = 0xD1;
  c.Palette()[4 * 1 + 3] = 0xEE; // the reserved byte is always written 0

  // Spelled out because saved headers differ from InfoHeader: the 16-bit field before the bit
  // count is 0, and the colour count is written as 256. The palette is 4 + 4 + 1016 = 1024 bytes,
  // and the single pixel is padded to a row of four.
  Bytes want = TBytes()
                   .U32(40)
                   .U32(1)
                   .U32(1)
                   .U16(0)
                   .U16(8)
                   .Fill(16)
                   .U32(256)
                   .U32(0)
                   .Fill(4)
                   .U8(0xB1)
                   .U8(0)
                   .U8(0xD1)
                   .U8(0)
                   .Fill(1016)
                   .Raw({7, 0, 0, 0})
                   .B;
  Bytes got = Save(c);
  // This must stop the test on a mismatch, since the slices below would run past the end of a
  // shorter result.
  ASSERT_EQ(got.size(), 40u + 1024 + 4);
  EXPECT_EQ(Hex(Bytes(got.begin(), got.begin() + 40)), Hex(Bytes(want.begin(), want.begin() + 40)));
  EXPECT_EQ(got, want);
}

TEST(ChannelSave, PaddingIsSavedAsTheBlockHoldsIt) {
  TChannel c(cmAlphaChannel);
  c.SetSize({3, 2});
  c.SetActive(true);
  // Three pixels pad to four bytes, so 0xAA and 0xBB sit in the padding and must reach the stream
  // unchanged.
  const uint8_t block[8] = {1, 2, 3, 0xAA, 4, 5, 6, 0xBB};
  std::memcpy(c.Bits(), block, 8);
  Bytes got = Save(c);
  ASSERT_EQ(got.size(), 40u + 1024 + 8);
  EXPECT_EQ(Bytes(got.end() - 8, got.end()), Bytes(block, block + 8));
  // Width and height start at offsets 4 and 8; these are their low bytes.
  EXPECT_EQ(got[4], 3);
  EXPECT_EQ(got[8], 2);
}

TEST(ChannelSave, FileFormAddsFourteenBytesStartingWith3412) {
  auto path = (std::filesystem::temp_directory_path() / "quorel_channel_save.bmp").string();
  TChannel c(cmColorChannel);
  c.SetSize({3, 2});
  c.SetActive(true);
  c.Bits()[1] = 5;
  c.SaveToFile(path);
  TMemoryStream f;
  f.LoadFromFile(path);
  // The file is the stream form behind a 14-byte prefix: 34 12 and twelve zeros. LoadFromFile must
  // accept that prefix, as the reload below shows.
  Bytes want = TBytes().U8(0x34).U8(0x12).Fill(12).Raw(Save(c)).B;
  EXPECT_EQ(f.Size(), 14 + 40 + 1024 + 8);
  EXPECT_EQ(f.Bytes(), want);

  TChannel back(cmColorChannel);
  back.LoadFromFile(path);
  EXPECT_EQ(Save(back), Save(c));
  std::filesystem::remove(path);
}

TEST(ChannelSave, WriteThatFallsShortRaises) {
  auto path = (std::filesystem::temp_directory_path() / "quorel_channel_readonly.bin").string();
  { Platform::TFileStream(path, Platform::fmCreate); }
  // A stream opened only for reading takes no bytes, so the very first write falls short.
  Platform::TFileStream ro(path, Platform::fmOpenRead);
  TChannel c(cmColorChannel);
  c.SetSize({2, 2});
  c.SetActive(true);
  EXPECT_THROW(c.SaveToStream(ro), Platform::EWriteError);
  EXPECT_TRUE(c.Active()) << "saving changes nothing, even when it fails";
  std::filesystem::remove(path);
}

TEST(ChannelStream, RoundTripsInBothModes) {
  for (TChannelMode mode : {cmColorChannel, cmAlphaChannel}) {
    // The sizes cover rows with padding (1 and 5 wide), a row without any (8) and both ways of
    // having no pixels.
    for (TPoint size : {TPoint(1, 1), TPoint(5, 3), TPoint(8, 2), TPoint(0, 3), TPoint(4, 0)}) {
      TChannel src(mode);
      src.SetSize(size);
      src.SetActive(true);
      for (int64_t i = 0; i < src.DataSize(); ++i) src.Bits()[i] = static_cast<uint8_t>(i * 37 + 1);
      // Every fourth byte is the reserved one and is saved as 0, so any other value there would
      // make the palette comparison fail.
      for (int i = 0; i < 1024; ++i) src.Palette()[i] = (i & 3) == 3 ? 0 : static_cast<uint8_t>(i);
      Bytes saved = Save(src);
      EXPECT_EQ(saved.size(), 40u + 1024 + static_cast<size_t>(src.DataSize()));

      int calls = 0;
      TChannel dst(mode);
      dst.OnChange = [&](Platform::TObject*) { ++calls; };
      Load(dst, saved);
      ASSERT_TRUE(dst.Active()) << size;
      EXPECT_EQ(dst.Size(), size);
      // The target was inactive, so there is no emptying to announce and the one call is for the
      // loaded image.
      EXPECT_EQ(calls, 1);
      // An empty image has a null Bits(), which must not be passed to memcmp.
      if (src.DataSize() > 0) {
        EXPECT_EQ(std::memcmp(dst.Bits(), src.Bits(), src.DataSize()), 0);
      }
      if (mode == cmColorChannel) {
        EXPECT_EQ(std::memcmp(dst.Palette(), src.Palette(), 1024), 0);
      } else {
        EXPECT_EQ(Bytes(dst.Palette(), dst.Palette() + 1024), Bytes(1024, 0))
            << "alpha mode drops the stream's palette";
      }
      EXPECT_EQ(Save(dst).size(), saved.size());
    }
  }
}

TEST(ChannelStream, AlphaModeSavesZeroPaletteAfterLoading) {
  TChannel colour(cmColorChannel);
  colour.SetSize({2, 1});
  colour.SetActive(true);
  std::memset(colour.Palette(), 0x5A, 1024);
  colour.Bits()[0] = 200;
  TChannel alpha(cmAlphaChannel);
  Load(alpha, Save(colour));
  Bytes saved = Save(alpha);
  // The palette follows the 40-byte header and takes 1024 bytes. It is zero because loading in
  // alpha mode discarded the 0x5A entries.
  EXPECT_EQ(Bytes(saved.begin() + 40, saved.begin() + 40 + 1024), Bytes(1024, 0));
  EXPECT_EQ(alpha.Bits()[0], 200) << "levels are kept exactly";
}

TEST(ChannelLoad, EmptyStreamEmptiesAndKeepsSize) {
  int calls = 0;
  TChannel c(cmColorChannel);
  MakeBusy(c);
  c.OnChange = [&](Platform::TObject*) { ++calls; };
  // A zero header length is a valid stream for an inactive channel: the load raises nothing, drops
  // the content and leaves the size alone. The second load finds the channel already inactive, so
  // the count stays at 1.
  Load(c, Bytes(4, 0));
  EXPECT_FALSE(c.Active());
  EXPECT_EQ(c.Size(), TPoint(3, 3));
  EXPECT_EQ(calls, 1);
  Load(c, Bytes{});
  EXPECT_FALSE(c.Active()) << "a stream with no bytes at all reads as the empty stream";
  EXPECT_EQ(calls, 1);
}

TEST(ChannelLoad, CoreHeaderTriplesBecomeEntries) {
  TBytes t = CoreHeader(3, 2);
  t.U8(10).U8(20).U8(30);             // entry 0: blue 10, green 20, red 30
  t.U8(1).U8(2).U8(3);                // entry 1
  // The fill covers entries 2 to 254: 253 triples are 759 bytes, the same as 254 * 3 - 3.
  t.Fill(254 * 3 - 3).Raw({4, 5, 6}); // entry 255
  t.Raw({0, 1, 255, 0, 7, 8, 9, 0});  // bottom row, then top row
  for (TChannelMode mode : {cmColorChannel, cmAlphaChannel}) {
    TChannel c(mode);
    Load(c, t.B);
    ASSERT_TRUE(c.Active());
    EXPECT_EQ(c.Size(), TPoint(3, 2));
    EXPECT_EQ(Row(c, 0), (Bytes{7, 8, 9}));
    EXPECT_EQ(Row(c, 1), (Bytes{0, 1, 255}));
    Bytes pal(c.Palette(), c.Palette() + 1024);
    if (mode == cmColorChannel) {
      // Each triple of three bytes becomes four, with a zero in the reserved place.
      EXPECT_EQ(Bytes(pal.begin(), pal.begin() + 8), (Bytes{10, 20, 30, 0, 1, 2, 3, 0}));
      EXPECT_EQ(Bytes(pal.end() - 4, pal.end()), (Bytes{4, 5, 6, 0}));
    } else {
      EXPECT_EQ(pal, Bytes(1024, 0));
    }
  }
}

TEST(ChannelLoad, InfoHeaderPaletteCounts) {
  // The rows follow the whole table, however many entries it declares; the palette
  // takes at most 256 of them and what the stream does not give stays zero.
  struct {
    // A declared count of 0 stands for the full 256 entries. With 300 the loader has to step over
    // the 44 surplus entries, or it would take them for pixels.
    uint32_t Used;
    int Entries;
  } rows[] = {{16, 16}, {0, 256}, {256, 256}, {1, 1}, {300, 300}};
  for (auto r : rows) {
    TBytes t = InfoHeader(2, 1, 8, r.Used);
    for (int i = 0; i < r.Entries; ++i)
      t.U8(static_cast<uint8_t>(i)).U8(0x11).U8(static_cast<uint8_t>(i >> 1)).U8(0xFF);
    // The padding is not zero, so a table length that is wrong by a few bytes shows up in the row.
    t.Raw({3, 4, 0xEE, 0xEE});
    TChannel c(cmColorChannel);
    Load(c, t.B);
    ASSERT_TRUE(c.Active()) << r.Used;
    EXPECT_EQ(Row(c, 0), (Bytes{3, 4})) << r.Used;
    int kept = std::min(r.Entries, 256);
    for (int i = 0; i < 256; ++i) {
      // The stream carries 0xFF in the reserved byte and the palette must hold 0: entry 5 arrives
      // as 5, 0x11, 2, 0xFF and is kept as 5, 0x11, 2, 0.
      Bytes want = i < kept ? Bytes{static_cast<uint8_t>(i), 0x11, static_cast<uint8_t>(i >> 1), 0}
                            : Bytes{0, 0, 0, 0};
      ASSERT_EQ(Bytes(c.Palette() + 4 * i, c.Palette() + 4 * i + 4), want)
          << "colours used " << r.Used << ", entry " << i;
    }
  }
}

TEST(ChannelLoad, NegativeHeightIsTopDown) {
  // The sign gives the row order alone, so the stored height is 3. Rows have to be turned over on
  // loading, because the block holds the bottom row first.
  TBytes t = InfoHeader(3, -3);
  t.Fill(1024);
  t.Raw({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0}); // top row first
  TChannel c(cmAlphaChannel);
  Load(c, t.B);
  ASSERT_TRUE(c.Active());
  EXPECT_EQ(c.Size(), TPoint(3, 3));
  EXPECT_EQ(Row(c, 0), (Bytes{1, 2, 3}));
  EXPECT_EQ(Row(c, 1), (Bytes{4, 5, 6}));
  EXPECT_EQ(Row(c, 2), (Bytes{7, 8, 9}));
  Bytes saved = Save(c);
  EXPECT_EQ(saved[8], 3) << "written back bottom-up, with a positive height";
  // The image's top row comes last in the saved block.
  EXPECT_EQ(Bytes(saved.end() - 4, saved.end()), (Bytes{1, 2, 3, 0}));
}

TEST(ChannelLoad, ShortStreamLeavesMissingPixelsZero) {
  TBytes t = InfoHeader(4, 2);
  // Five of eight pixel bytes are present. Rows arrive bottom first, so the bottom row is whole
  // and the top row gets the single 5.
  t.Fill(1024).Raw({1, 2, 3, 4, 5});
  TChannel c(cmAlphaChannel);
  Load(c, t.B);
  ASSERT_TRUE(c.Active());
  EXPECT_EQ(Row(c, 1), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(Row(c, 0), (Bytes{5, 0, 0, 0}));

  TBytes cut = InfoHeader(2, 2);
  // Only two bytes of the palette exist and no pixels, yet the load succeeds, since the header was
  // complete.
  cut.U8(9).U8(8); // ends inside the first palette entry
  TChannel p(cmColorChannel);
  Load(p, cut.B);
  ASSERT_TRUE(p.Active());
  EXPECT_EQ(Bytes(p.Palette(), p.Palette() + 4), (Bytes{9, 8, 0, 0}));
  EXPECT_EQ(Row(p, 0), (Bytes{0, 0}));
}

TEST(ChannelLoad, LoadsAfterOtherDataAtTheStreamsPosition) {
  TChannel src(cmColorChannel);
  src.SetSize({1, 2});
  src.SetActive(true);
  // Rows of one pixel take four bytes, so offset 4 is the second row in memory, which is the top
  // row of the image.
  src.Bits()[4] = 42;
  TMemoryStream s;
  s.WriteBuffer("xyz", 3);
  src.SaveToStream(s);
  s.WriteBuffer("tail", 4);
  s.SetPosition(3);
  TChannel dst(cmColorChannel);
  dst.LoadFromStream(s);
  EXPECT_EQ(Row(dst, 0), Bytes{42});
  // The position ends after the two padded rows, with "tail" unread, so other data can follow a
  // channel in one stream.
  EXPECT_EQ(s.Position(), 3 + 40 + 1024 + 8) << "reads exactly one channel";
}

TEST(ChannelLoad, BadStreamsRaiseAndLeaveChannelInactive) {
  struct {
    const char* What;
    Bytes Stream;
    const char* Message;
    // Streams refused for their header or block size leave the old size. A wrong bit count is
    // reported after the new size has been taken over, and before the block limit is tested, as
    // the last row shows: 65536 x 32768 at 24 bits raises the bit count error. For the top-down
    // block, 65533 pads to 65536, and times 32768 that is exactly 2^31.
    TPoint SizeAfter; // (3, 3) is the size before the load
  } rows[] = {
      {"header 108", TBytes().U32(108).Fill(200).B, SInvalidStream, {3, 3}},
      {"header 124", TBytes().U32(124).Fill(200).B, SInvalidStream, {3, 3}},
      {"header 1", TBytes().U32(1).B, SInvalidStream, {3, 3}},
      {"negative width", InfoHeader(-4, 2).Fill(1024 + 8).B, SInvalidStream, {3, 3}},
      {"height -2^31", InfoHeader(4, INT32_MIN).B, SInvalidStream, {3, 3}},
      {"block beyond 2^31", InfoHeader(65536, 32768).B, SInvalidStream, {3, 3}},
      {"block beyond 2^31, top-down", InfoHeader(65533, -32768).B, SInvalidStream, {3, 3}},
      {"core block beyond 2^31", CoreHeader(65535, 65535).B, SInvalidStream, {3, 3}},
      {"4 bits, info", InfoHeader(5, 2, 4, 16).Fill(64 + 8).B, SChannelBitCount, {5, 2}},
      {"24 bits, info", InfoHeader(2, 7, 24).Fill(56).B, SChannelBitCount, {2, 7}},
      {"24 bits, top-down", InfoHeader(2, -7, 24).B, SChannelBitCount, {2, 7}},
      {"1 bit, core", CoreHeader(9, 4, 1).Fill(6).B, SChannelBitCount, {9, 4}},
      {"ends in header", TBytes().U32(40).U32(3).B, SStreamTooShort, {3, 3}},
      {"ends in header size", TBytes().U8(40).B, SStreamTooShort, {3, 3}},
      {"core ends in header", TBytes().U32(12).U16(3).U16(3).U16(1).B, SStreamTooShort, {3, 3}},
      {"24 bits, block beyond 2^31",
       InfoHeader(65536, 32768, 24).B,
       SChannelBitCount,
       {65536, 32768}},
  };
  for (auto& r : rows) {
    int calls = 0;
    TChannel c(cmColorChannel);
    MakeBusy(c);
    c.OnChange = [&](Platform::TObject*) { ++calls; };
    try {
      Load(c, r.Stream);
      ADD_FAILURE() << r.What << ": no error";
    } catch (const EChannelError& e) {
      // The failures share one exception class, so the message is what tells the causes apart.
      EXPECT_STREQ(e.what(), r.Message) << r.What;
    }
    EXPECT_FALSE(c.Active()) << r.What;
    EXPECT_EQ(c.Bits(), nullptr) << r.What;
    EXPECT_EQ(c.Size(), r.SizeAfter) << r.What;
    EXPECT_EQ(calls, 1) << r.What << ": only the emptying is announced";
  }
}
