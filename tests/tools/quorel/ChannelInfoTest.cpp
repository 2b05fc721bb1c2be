// `quorel channel info` on files other programs wrote, on files cut short and on what is
// no channel file at all: it must say what it found and what a channel makes of it.
#include "tests/channels/BitmapFiles.h"
#include "tests/channels/Sanitizer.h"
#include "tests/tools/quorel/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using ChannelTest::Bytes;
using ChannelTest::Huge24BitClaim;
using ChannelTest::HugeClaim;
using ChannelTest::TBitmapFile;
using QuorelToolTest::RunTool;
using QuorelToolTest::TRun;
namespace fs = std::filesystem;

class ChannelInfo : public testing::Test {
protected:
  void SetUp() override {
    FDir = fs::path(testing::TempDir()) / ("quorel_info_" + std::to_string(::getpid()));
    fs::create_directories(FDir);
  }
  void TearDown() override { fs::remove_all(FDir); }

  std::string Write(const std::string& Name, const Bytes& Data) const {
    std::ofstream(FDir / Name, std::ios::binary)
        .write(reinterpret_cast<const char*>(Data.data()),
               static_cast<std::streamsize>(Data.size()));
    return (FDir / Name).string();
  }
  TRun Info(const std::string& File) const { return RunTool("channel info '" + File + "'"); }

  fs::path FDir;
};

TEST_F(ChannelInfo, SaysWhereTheRowsAndColoursComeFrom) {
  TBitmapFile gap;
  gap.Gap = 22;
  TRun run = Info(Write("gap.bmp", gap.Build()));
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(run.Out, "file:           1132 bytes, bitmap signature \"BM\"\n"
                     "header:         info (40 bytes)\n"
                     "size:           5 x 4\n"
                     "bits per pixel: 8\n"
                     "compression:    none\n"
                     "pixel offset:   1100 (rows 22 bytes after the colour table)\n"
                     "colours:        256 (0 in the header)\n"
                     "palette:        256 distinct colours in 256 entries\n"
                     "first entries:  #00ff00 #07fe01 #0efd02 #15fc03 ...\n"
                     "pixels:         20 distinct values, highest 255\n");

  TBitmapFile core252;
  core252.Core = true;
  core252.Entries = 252;
  TBitmapFile few;
  few.ColorsUsed = few.Entries = 16;
  TBitmapFile own; // as channels write it: no offset
  own.Offset = 0;
  TBitmapFile inHeaders;
  inHeaders.Offset = 30;
  TBitmapFile rle;
  rle.Compression = 1;
  rle.Rows = Bytes{0x05, 0x03, 0x00, 0x00, 0x00, 0x01};
  TBitmapFile rle4;
  rle4.Compression = 2;
  TBitmapFile topDown;
  topDown.Height = -4;
  struct {
    const char* Name;
    TBitmapFile File;
    int Code;
    std::string Line;
  } rows[] = {
      {"core252.bmp", core252, 0,
       "colours:        252 of 256 (the pixel offset cuts the table short; the other entries are "
       "0)\npalette:        252 distinct colours in 252 entries\n"},
      {"core252.bmp", core252, 0, "pixel offset:   782 (rows start inside the colour table)\n"},
      {"few.bmp", few, 0,
       "colours:        16\npalette:        16 distinct colours in 16 entries\n"},
      {"own.bmp", own, 0, "pixel offset:   0 (rows read right after the colour table)\n"},
      {"headers.bmp", inHeaders, 0,
       "pixel offset:   30 (inside the headers; rows read right after the colour table)\n"},
      {"rle.bmp", rle, 0, "compression:    RLE8\n"},
      {"rle.bmp", rle, 0, "pixels:         2 distinct values, highest 3\n"},
      {"rle4.bmp", rle4, 1, "compression:    RLE4; channels read none or RLE8 only\n"},
      {"topdown.bmp", topDown, 0, "size:           5 x 4 (rows stored top-down)\n"},
  };
  for (auto& r : rows) {
    TRun run = Info(Write(r.Name, r.File.Build()));
    EXPECT_EQ(run.Code, r.Code) << r.Name << "\n" << run.Err;
    EXPECT_NE(run.Out.find(r.Line), std::string::npos) << r.Name << "\n" << run.Out;
  }
}

TEST_F(ChannelInfo, AShortFileIsDescribedWithAWarning) {
  TBitmapFile plain;
  plain.Width = plain.Height = 64;
  Bytes whole = plain.Build();
  for (size_t length : {size_t{1078 + 100}, size_t{500}}) {
    Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    TRun run = Info(Write("short.bmp", cut));
    EXPECT_EQ(run.Code, 0) << run.Err;
    std::string warning = "warning:        file ends " + std::to_string(whole.size() - length) +
                          " bytes early; the rest reads as 0\n";
    EXPECT_NE(run.Out.find(warning), std::string::npos) << length << "\n" << run.Out;
    EXPECT_EQ(run.Err, "");
  }
  TRun whole_run = Info(Write("whole.bmp", whole));
  EXPECT_EQ(whole_run.Out.find("warning"), std::string::npos) << whole_run.Out;

  // From a pipe, which cannot seek, the same description.
  TRun piped = RunTool("channel info /dev/stdin", "cat '" + (FDir / "whole.bmp").string() + "' |");
  EXPECT_EQ(piped.Code, 0) << piped.Err;
  EXPECT_EQ(piped.Out, whole_run.Out);
}

// A file of another bit count, whatever its claimed size, gets the lines that describe it
// and the channels' answer, nothing read from fields it does not have.
TEST_F(ChannelInfo, OtherBitCountsGetOnlyTheirMeaningfulLines) {
  std::string file = Write("huge24.bmp", Huge24BitClaim().Build());
  TRun run = Info(file);
  EXPECT_EQ(run.Code, 1);
  EXPECT_EQ(run.Out, "file:           66 bytes, bitmap signature \"BM\"\n"
                     "header:         info (40 bytes)\n"
                     "size:           3000000 x 2000000\n"
                     "bits per pixel: 24\n");
  EXPECT_EQ(run.Err,
            "quorel channel info: " + file + ": Channels support 256-colors bitmaps only!\n");
}

TEST_F(ChannelInfo, WhatIsNoChannelFileFails) {
  fs::create_directory(FDir / "adir");
  std::string text = "This is a plain text file, not a bitmap at all.\n";
  TBitmapFile plain;
  Bytes bitmap = plain.Build();
  struct {
    std::string File;
    std::string Err;
    std::string Out;
  } rows[] = {
      {(FDir / "adir").string(),
       "Cannot open file \"" + (FDir / "adir").string() + "\". Is a directory", ""},
      {Write("empty.bmp", {}), "empty.bmp: the file is empty, not a channel file", ""},
      {Write("hello.txt", {'h', 'e', 'l', 'l', 'o', '\n'}),
       "hello.txt: not a channel file: 6 bytes, where even an empty channel takes 18", ""},
      {Write("text.txt", Bytes(text.begin(), text.end())),
       "text.txt: not a channel file: it begins with neither \"BM\" nor 34 12, and has no bitmap "
       "header",
       ""},
      {Write("cut.bmp", Bytes(bitmap.begin(), bitmap.begin() + 30)),
       "cut.bmp: Channel stream ends inside its header!",
       "file:           30 bytes, bitmap signature \"BM\"\nheader:         info (40 bytes)\n"},
  };
  for (auto& r : rows) {
    TRun run = Info(r.File);
    EXPECT_EQ(run.Code, 1) << r.File << "\n" << run.Out;
    EXPECT_NE(run.Err.find(r.Err), std::string::npos) << r.File << "\n" << run.Err;
    EXPECT_EQ(run.Out, r.Out) << r.File;
  }
}

// A 1,078-byte channel file claiming 46000 x 46000 and a form with four such masks, under
// an address-space limit: they load in a few megabytes, or are refused with a message.
TEST_F(ChannelInfo, HugeClaimsCostWhatTheFileHolds) {
#ifdef QUOREL_ASAN
  GTEST_SKIP() << "the sanitizer's shadow memory leaves no room for an address-space limit";
#else
  Bytes bytes = HugeClaim().Build();
  ASSERT_EQ(bytes.size(), 1078u);
  std::string file = Write("huge.bmp", bytes);

  std::string header;
  static const char* digits = "0123456789ABCDEF";
  for (size_t i = 14; i < 54; ++i) header += {digits[bytes[i] >> 4], digits[bytes[i] & 15]};
  std::string form = "object Form1: TForm\n  ClientWidth = 300\n  ClientHeight = 80\n";
  for (int i = 0; i < 4; ++i)
    form += "  object L" + std::to_string(i) +
            ": TLayer\n    Left = " + std::to_string(8 + 72 * i) +
            "\n    Width = 64\n    Height = 64\n    Mask.Data = {\n      " + header + "}\n  end\n";
  form += "end\n";
  std::string formFile = Write("four.qfm", Bytes(form.begin(), form.end()));

  constexpr uint64_t Limit = uint64_t{3} << 30; // room for one such channel, not two
  auto info = QuorelToolTest::RunToolLimited({"channel", "info", file}, Limit);
  EXPECT_EQ(info.Code, 0) << info.Err;
  EXPECT_NE(info.Out.find("pixels:         1 distinct value, highest 0\n"), std::string::npos)
      << info.Out;
  EXPECT_LT(info.MaxResidentKb, 128 * 1024);

  auto inspect = QuorelToolTest::RunToolLimited({"inspect", formFile}, Limit);
  EXPECT_FALSE(inspect.Signalled);
  EXPECT_EQ(inspect.Code, 1) << inspect.Out;
  EXPECT_NE(inspect.Err.find("four.qfm"), std::string::npos) << inspect.Err;
  EXPECT_LT(inspect.MaxResidentKb, 128 * 1024);

  // With room for all four the form is refused all the same, for what its masks hold: a
  // form's Data block must hold the rows it claims, which the form would be saved with.
  // (Only when the runs above kept to a few megabytes: a reader that fills its blocks
  // would take 8 GB here.)
  if (HasFailure()) return;
  auto all = QuorelToolTest::RunToolLimited({"inspect", formFile}, uint64_t{16} << 30);
  EXPECT_EQ(all.Code, 1) << all.Out;
  EXPECT_NE(all.Err.find("four.qfm: Line 8, column 5: Property Mask.Data of L0: Channel data is "
                         "shorter than its pixel rows!"),
            std::string::npos)
      << all.Err;
  EXPECT_LT(all.MaxResidentKb, 128 * 1024);
#endif
}

} // namespace
