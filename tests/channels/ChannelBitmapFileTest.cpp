// Bitmap files as other programs write them: rows placed by the file header's offset,
// short colour tables, run-length encoding. Each file is also given to the platform's
// bitmap decoder, and the channel must show the same picture, pixel for pixel, or refuse
// what the decoder refuses.
#include "channels/Channel.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/codecs/Codecs.h"
#include "tests/channels/BitmapFiles.h"
#include "tests/channels/Sanitizer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Channels;
using Platform::TPoint;
using Bytes = std::vector<uint8_t>;
using ChannelTest::Huge24BitClaim;
using ChannelTest::HugeClaim;
using ChannelTest::TBitmapFile;

namespace {

std::string WriteTemp(const Bytes& File) {
  std::string path = testing::TempDir() + "quorel_bitmap_" + std::to_string(::getpid()) + ".bmp";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!File.empty()) std::fwrite(File.data(), 1, File.size(), f);
  std::fclose(f);
  return path;
}

void LoadFile(TChannel& C, const Bytes& File) {
  std::string path = WriteTemp(File);
  try {
    C.LoadFromFile(path);
  } catch (...) {
    std::remove(path.c_str());
    throw;
  }
  std::remove(path.c_str());
}

// Every pixel the decoder gives must be the channel's palette entry for its byte; a pixel
// the run-length data skips is transparent to the decoder and 0 in the channel.
testing::AssertionResult SameAsDecoder(const TChannel& C, const Platform::Codecs::TImage& Image) {
  if (C.Width() != Image.Width || C.Height() != Image.Height)
    return testing::AssertionFailure() << "channel " << C.Width() << " x " << C.Height()
                                       << ", decoder " << Image.Width << " x " << Image.Height;
  for (int y = 0; y < Image.Height; ++y)
    for (int x = 0; x < Image.Width; ++x) {
      const uint8_t* want = &Image.Pixels[(static_cast<size_t>(y) * Image.Width + x) * 4];
      uint8_t index = *C.Seek(x, y + 1);
      const uint8_t* got = C.Palette() + 4 * index;
      bool same = want[3] == 0 ? index == 0 : Bytes(got, got + 3) == Bytes(want, want + 3);
      if (!same)
        return testing::AssertionFailure()
               << "pixel " << x << "," << y << ": index " << int(index) << " is " << int(got[2])
               << "," << int(got[1]) << "," << int(got[0]) << "; decoder " << int(want[2]) << ","
               << int(want[1]) << "," << int(want[0]) << " alpha " << int(want[3]);
    }
  return testing::AssertionSuccess();
}

// Bottom-up RLE8 for 5 x 4 with every kind of command: runs, an absolute run with its pad
// byte, end of line, a delta over parts of two rows, a run past the row's end (dropped)
// and the end of the bitmap.
const Bytes RunLength = {
    0x02, 0x07, 0x00, 0x03, 0x01, 0x02, 0xFF, 0x00, 0x00, 0x00, // row 0: 7 7 1 2 255
    0x01, 0x09, 0x00, 0x02, 0x02, 0x01,                         // row 1: 9, then skip to row 2 x 3
    0x02, 0x04, 0x00, 0x00,                                     // row 2: x 3, 4 are 4
    0x07, 0x05, 0x00, 0x01,                                     // row 3: five 5s, two dropped
};

} // namespace

TEST(ChannelBitmapFile, ReadsWhatTheBitmapDecoderReads) {
  TBitmapFile plain;
  TBitmapFile gap;
  gap.Gap = 22;
  TBitmapFile core252;
  core252.Core = true;
  core252.Entries = 252;
  TBitmapFile few;
  few.ColorsUsed = few.Entries = 16;
  few.Gap = 6; // and the offset cuts nothing: 16 entries fit before it
  TBitmapFile cutTable;
  cutTable.Entries = 20; // the header says 256; the offset leaves room for 20
  TBitmapFile topDownGap;
  topDownGap.Height = -4;
  topDownGap.Gap = 3;
  TBitmapFile oddWidth;
  oddWidth.Width = 7;
  oddWidth.Height = 3;
  oddWidth.Gap = 1;
  TBitmapFile rle;
  rle.Compression = 1;
  rle.Rows = RunLength;
  TBitmapFile rleGap = rle;
  rleGap.Gap = 10;

  for (auto& [what, file] :
       std::vector<std::pair<const char*, TBitmapFile>>{{"rows after the table", plain},
                                                        {"a gap after the table", gap},
                                                        {"core header with 252 colours", core252},
                                                        {"16 colours and a gap", few},
                                                        {"table cut short by the offset", cutTable},
                                                        {"top-down rows after a gap", topDownGap},
                                                        {"padded rows after a gap", oddWidth},
                                                        {"RLE8", rle},
                                                        {"RLE8 after a gap", rleGap}}) {
    Bytes bytes = file.Build();
    Platform::Codecs::TImage image = Platform::Codecs::DecodeBmp(bytes);
    TChannel colour(cmColorChannel);
    LoadFile(colour, bytes);
    EXPECT_TRUE(SameAsDecoder(colour, image)) << what;

    // Alpha mode takes the very same bytes and no palette.
    TChannel alpha(cmAlphaChannel);
    LoadFile(alpha, bytes);
    EXPECT_EQ(Bytes(alpha.Bits(), alpha.Bits() + alpha.DataSize()),
              Bytes(colour.Bits(), colour.Bits() + colour.DataSize()))
        << what;
    EXPECT_EQ(Bytes(alpha.Palette(), alpha.Palette() + 1024), Bytes(1024, 0)) << what;
  }
}

// The 8-bit files an image program wrote for the decoder's own tests, RLE8 among them.
TEST(ChannelBitmapFile, ReadsAnotherProgramsFilesAsTheDecoderDoes) {
  for (const char* name :
       {"bmp8-info.bmp", "bmp8-core.bmp", "bmp8-rle.bmp", "bmp8-rle-delta.bmp"}) {
    std::string path =
        std::string(QUOREL_SOURCE_DIR) + "/tests/platform/graphics/codecs/fixtures/" + name;
    Platform::TMemoryStream file;
    file.LoadFromFile(path);
    TChannel c(cmColorChannel);
    c.LoadFromFile(path);
    EXPECT_TRUE(SameAsDecoder(c, Platform::Codecs::DecodeBmp(file.Bytes()))) << name;
  }
}

TEST(ChannelBitmapFile, ColourEntriesPastTheOffsetStayZero) {
  TBitmapFile core252;
  core252.Core = true;
  core252.Entries = 252;
  TChannel c(cmColorChannel);
  LoadFile(c, core252.Build());
  EXPECT_EQ(Bytes(c.Palette() + 4 * 251, c.Palette() + 4 * 252), (Bytes{251, 4, 221, 0}));
  EXPECT_EQ(Bytes(c.Palette() + 4 * 252, c.Palette() + 1024), Bytes(16, 0));
  EXPECT_EQ(*c.Seek(0, 3), 255) << "the index past the table is kept as it is";
}

// An offset of 0, as this system writes, one inside the headers or one past the end of the
// file all mean the rows follow the table.
TEST(ChannelBitmapFile, OffsetsThatNameNoRowsKeepContiguousRows) {
  TBitmapFile reference;
  TChannel expected(cmColorChannel);
  LoadFile(expected, reference.Build());
  for (uint32_t offset : {0u, 10u, 14u, 53u, 100000u}) {
    TBitmapFile file;
    file.Offset = offset;
    TChannel c(cmColorChannel);
    LoadFile(c, file.Build());
    EXPECT_EQ(Bytes(c.Bits(), c.Bits() + c.DataSize()),
              Bytes(expected.Bits(), expected.Bits() + expected.DataSize()))
        << "offset " << offset;
    EXPECT_EQ(Bytes(c.Palette(), c.Palette() + 1024),
              Bytes(expected.Palette(), expected.Palette() + 1024))
        << "offset " << offset;
  }
}

TEST(ChannelBitmapFile, RefusesWhatTheDecoderRefuses) {
  TBitmapFile rle4;
  rle4.Compression = 2;
  rle4.Rows = RunLength;
  TBitmapFile fields;
  fields.Compression = 3;
  TBitmapFile jpeg;
  jpeg.Compression = 4;
  TBitmapFile cutRun;
  cutRun.Compression = 1;
  cutRun.Rows = Bytes(RunLength.begin(), RunLength.begin() + 5); // inside the absolute run
  TBitmapFile pastLastRow;
  pastLastRow.Compression = 1;
  pastLastRow.Height = 1;
  pastLastRow.Rows = Bytes{0x05, 0x01, 0x00, 0x00, 0x05, 0x01, 0x00, 0x01};
  TBitmapFile deltaOff;
  deltaOff.Compression = 1;
  deltaOff.Rows = Bytes{0x00, 0x02, 0x06, 0x00, 0x00, 0x01};
  TBitmapFile topDownRle;
  topDownRle.Compression = 1;
  topDownRle.Height = -4;
  topDownRle.Rows = RunLength;
  const TBitmapFile huge24 = Huge24BitClaim();
  TBitmapFile negative1;
  negative1.BitCount = 1;
  negative1.Width = -127;
  negative1.Entries = 2;
  negative1.Rows = Bytes(64, 0);

  struct {
    const char* What;
    TBitmapFile File;
    const char* Message;
    TPoint Size;
  } rows[] = {
      {"RLE4 compression on 8 bits", rle4, SInvalidStream, {5, 4}},
      {"bit fields on 8 bits", fields, SInvalidStream, {5, 4}},
      {"JPEG compression", jpeg, SInvalidStream, {5, 4}},
      {"a cut run", cutRun, SInvalidStream, {5, 4}},
      {"a run past the last row", pastLastRow, SInvalidStream, {5, 1}},
      {"a delta off the bitmap", deltaOff, SInvalidStream, {5, 4}},
      {"top-down RLE", topDownRle, SInvalidStream, {5, 4}},
      {"24 bits, 3000000 x 2000000", huge24, SChannelBitCount, {3000000, 2000000}},
      {"1 bit, width -127", negative1, SChannelBitCount, {0, 4}},
  };
  for (auto& r : rows) {
    Bytes bytes = r.File.Build();
    EXPECT_THROW((void)Platform::Codecs::DecodeBmp(bytes), Platform::EInvalidGraphic) << r.What;
    int calls = 0;
    TChannel c(cmColorChannel);
    c.OnChange = [&](Platform::TObject*) { ++calls; };
    try {
      LoadFile(c, bytes);
      ADD_FAILURE() << r.What << ": no error";
    } catch (const EChannelError& e) {
      EXPECT_STREQ(e.what(), r.Message) << r.What;
    }
    EXPECT_FALSE(c.Active()) << r.What;
    EXPECT_EQ(c.Size(), r.Size) << r.What;
    EXPECT_EQ(calls, 0) << r.What;
  }
}

// In a form's "Data" there is no file header: run-length rows follow the table, and the
// stream is left just past the end-of-bitmap code for whatever comes next.
TEST(ChannelBitmapFile, RunLengthStreamWithoutFileHeader) {
  TBitmapFile rle;
  rle.Compression = 1;
  rle.Rows = RunLength;
  Bytes file = rle.Build();
  TChannel fromFile(cmColorChannel);
  LoadFile(fromFile, file);

  Platform::TMemoryStream s;
  s.WriteBuffer(file.data() + 14, static_cast<int64_t>(file.size() - 14));
  s.WriteBuffer("tail", 4);
  s.SetPosition(0);
  TChannel c(cmColorChannel);
  c.LoadFromStream(s);
  EXPECT_EQ(Bytes(c.Bits(), c.Bits() + c.DataSize()),
            Bytes(fromFile.Bits(), fromFile.Bits() + fromFile.DataSize()));
  EXPECT_EQ(s.Position(), static_cast<int64_t>(file.size() - 14));
}

TEST(ChannelBitmapFile, OwnFilesReadBackByteForByte) {
  std::mt19937 random(23);
  for (TPoint size : {TPoint{1, 1}, TPoint{7, 5}, TPoint{64, 3}, TPoint{0, 4}}) {
    for (TChannelMode mode : {cmColorChannel, cmAlphaChannel}) {
      TChannel c(mode);
      c.SetSize(size);
      c.SetActive(true);
      for (int64_t i = 0; i < c.DataSize(); ++i) c.Bits()[i] = static_cast<uint8_t>(random());
      if (mode == cmColorChannel)
        for (int i = 0; i < 1024; ++i)
          c.Palette()[i] = i % 4 == 3 ? 0 : static_cast<uint8_t>(random());
      std::string path = testing::TempDir() + "quorel_own_" + std::to_string(::getpid()) + ".bmp";
      c.SaveToFile(path);
      Platform::TMemoryStream first;
      first.LoadFromFile(path);
      TChannel back(mode);
      back.LoadFromFile(path);
      back.SaveToFile(path);
      Platform::TMemoryStream second;
      second.LoadFromFile(path);
      std::remove(path.c_str());
      EXPECT_EQ(second.Bytes(), first.Bytes()) << size.X << " x " << size.Y;
    }
  }
}

TEST(ChannelBitmapFile, FilesCutInsideTheirHeadersAreTooShort) {
  TBitmapFile plain;
  Bytes whole = plain.Build();
  for (size_t length : {1u, 13u, 15u, 17u, 20u, 53u}) {
    int calls = 0;
    TChannel c(cmColorChannel);
    c.SetSize({3, 3});
    c.SetActive(true);
    c.OnChange = [&](Platform::TObject*) { ++calls; };
    try {
      LoadFile(c, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
      ADD_FAILURE() << length << " bytes: no error";
    } catch (const EChannelError& e) {
      EXPECT_STREQ(e.what(), SStreamTooShort) << length << " bytes";
    }
    EXPECT_FALSE(c.Active()) << length;
    EXPECT_EQ(c.Size(), TPoint(3, 3)) << length;
    EXPECT_EQ(calls, 1) << length << ": only the emptying is announced";
  }
  // Nothing at all is the empty channel, with or without the file header.
  for (size_t length : {0u, 14u}) {
    TChannel c(cmColorChannel);
    LoadFile(c, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
    EXPECT_FALSE(c.Active()) << length;
  }
}

// A 1,078-byte file that claims 46000 x 46000 pixels: loading it may take the address
// space of its pixel block, but memory only for what the file holds and what is touched.
TEST(ChannelBitmapFile, MemoryFollowsTheFileNotItsHeader) {
#ifdef QUOREL_ASAN
  GTEST_SKIP() << "the sanitizer's shadow memory leaves no room for an address-space limit";
#else
  Bytes bytes = HugeClaim().Build();
  ASSERT_EQ(bytes.size(), 1078u);
  std::string path = WriteTemp(bytes);

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{uint64_t{3} << 30, uint64_t{3} << 30};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(10);
    try {
      TChannel c(cmAlphaChannel);
      c.LoadFromFile(path);
      if (!c.Active() || c.Width() != 46000) ::_exit(11);
      // Touching a corner costs a page, not the block.
      *c.Seek(45999, 1) = 1;
      ::_exit(0);
    } catch (const Platform::EOutOfMemory&) {
      ::_exit(12);
    } catch (...) {
      ::_exit(13);
    }
  }
  int status = 0;
  rusage usage{};
  ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
  std::remove(path.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit, 11: wrong channel, 12: out of memory";
  EXPECT_LT(usage.ru_maxrss, 256 * 1024) << "kilobytes resident for a 2 GB block of zeros";
#endif
}
