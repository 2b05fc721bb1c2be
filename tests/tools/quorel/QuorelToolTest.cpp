/*
 * Checks what the quorel commands print and which exit code they end with. The tests for exit
 * codes and refused input start the built executable through RunTool, with rows of arguments and
 * the text expected from them. The palette test instead builds a channel in memory, saves it and
 * has QuorelTool::Main describe the file within this process. In the rows, 0 is success, 1 is
 * input that could not be used and 2 is a faulty command line.
 */
#include "channels/Channel.h"
#include "tests/tools/quorel/ToolRun.h"
#include "tools/quorel/Commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using QuorelToolTest::RunTool;
using QuorelToolTest::TRun;

// The path has no quotes: callers that pass it on to the shell add them.
std::string Fixture(const std::string& Name) {
  return std::string(QUOREL_SOURCE_DIR) + "/tests/channels/fixtures/" + Name;
}

// The arguments start with the command itself, without a program name. A failing exit code is
// recorded as a test failure, but the text printed so far is still returned for the caller's
// checks.
std::string Describe(const std::string& File) {
  std::ostringstream out, err;
  int code = QuorelTool::Main({"channel", "info", File}, out, err);
  EXPECT_EQ(code, 0) << err.str();
  return out.str();
}

} // namespace

// A file that is no bitmap at all is refused before any of its fields is read.
TEST(QuorelTool, ChannelInfoOnAFileThatIsNoBitmap) {
  TRun run = RunTool("channel info '" + std::string(QUOREL_SOURCE_DIR) +
                     "/tests/golden/support_checker.png'");
  EXPECT_EQ(run.Code, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_NE(run.Err.find("support_checker.png: not a channel file"), std::string::npos) << run.Err;
}

TEST(QuorelTool, ExitCodesAndKeyOutput) {
  // InOut and InErr are searched for as parts of the output, so an empty one matches anything and
  // checks nothing. In the first row, 1078 is 14 bytes of file header, 40 of info header and 256
  // colours of 4 bytes each. The v5 and 24-bit rows expect both texts: the header is described on
  // standard output although the command fails.
  struct {
    std::string Args;
    int Code;
    std::string InOut, InErr;
  } rows[] = {
      {"channel info '" + Fixture("pattern-info.bmp") + "'", 0,
       "header:         info (40 bytes)\nsize:           7 x 5\nbits per pixel: 8\ncompression:    "
       "none\npixel offset:   1078 (rows right after the colour table)\ncolours:        256\n",
       ""},
      {"channel info '" + Fixture("pattern-core.bmp") + "'", 0, "header:         core (12 bytes)",
       ""},
      {"channel info '" + Fixture("pattern-info.bmp") + "'", 0,
       "pixels:         35 distinct values", ""},
      {"channel info '" + Fixture("pattern-v5.bmp") + "'", 1, "other (124 bytes)",
       "pattern-v5.bmp: Invalid stream format!\n"},
      {"channel info '" + Fixture("pattern-24bit.bmp") + "'", 1, "bits per pixel: 24",
       "Channels support 256-colors bitmaps only!"},
      {"channel info /nonexistent/x.bmp", 1, "", "Cannot open file \"/nonexistent/x.bmp\""},
      {"", 2, "", "usage: quorel"},
      {"--help", 0, "quorel channel info FILE", ""},
      {"--version", 0, std::string("quorel ") + QUOREL_VERSION + "\n", ""},
      {"--help", 0, "quorel --version", ""},
      {"channel info --help", 0, "usage: quorel channel info FILE", ""},
      {"channel info", 2, "", "missing FILE"},
      {"channel info a b", 2, "", "too many arguments"},
      {"--help", 0, "quorel channel import IN OUT --mode alpha|color", ""},
      {"channel import a.png b.bmp", 2, "", "missing --mode (alpha or color)"},
      {"channel import /nonexistent/a.png /nonexistent/b.bmp --mode alpha", 1, "",
       "Cannot open file \"/nonexistent/a.png\""},
      {"channel", 2, "", "'channel' needs a command"},
      {"frobnicate", 2, "", "unknown command 'frobnicate'"},
  };
  for (auto& r : rows) {
    TRun run = RunTool(r.Args);
    EXPECT_EQ(run.Code, r.Code) << "quorel " << r.Args << "\n" << run.Err;
    EXPECT_NE(run.Out.find(r.InOut), std::string::npos) << "quorel " << r.Args << "\n" << run.Out;
    EXPECT_NE(run.Err.find(r.InErr), std::string::npos) << "quorel " << r.Args << "\n" << run.Err;
    // The search for an empty InErr would accept any message, so a successful run is checked
    // separately for a silent standard error.
    if (r.Code == 0) {
      EXPECT_EQ(run.Err, "") << "quorel " << r.Args;
    }
  }
}

// /dev/zero tells no size: read as a file it was empty, read to its end it never ends.
TEST(QuorelTool, ADeviceAsInputIsRefusedByEveryCommand) {
  // The process id makes these names this run's own, so a file found at the end was not left by
  // another test program running beside it.
  const std::string out = testing::TempDir() + "quorel_device_" + std::to_string(::getpid());
  for (const std::string& args : std::vector<std::string>{
           "inspect /dev/zero", "render /dev/zero -o '" + out + ".png'", "channel info /dev/zero",
           "channel import /dev/zero '" + out + ".bmp' --mode alpha",
           "channel edit /dev/zero --mode alpha"}) {
    TRun run = RunTool(args, "QUOREL_BACKEND=headless");
    EXPECT_EQ(run.Code, 1) << "quorel " << args << "\n" << run.Err;
    EXPECT_NE(run.Err.find("/dev/zero: a device, not a file"), std::string::npos)
        << "quorel " << args << "\n"
        << run.Err;
  }
  // The refusal has to come before an output file is created, or an empty one would be left here.
  EXPECT_FALSE(std::ifstream(out + ".png").good());
  EXPECT_FALSE(std::ifstream(out + ".bmp").good());
}

TEST(QuorelTool, PaletteSummaries) {
  using namespace Channels;
  std::string path = testing::TempDir() + "quorel_tool_channel.bmp";
  TChannel c(cmColorChannel);
  c.SetSize({16, 2});
  c.SetActive(true);
  // A palette entry takes four bytes. Setting the first three to i makes entry i grey, such as
  // #030303 for 3, and leaves the fourth alone.
  for (int i = 0; i < 256; ++i) std::memset(c.Palette() + 4 * i, i, 3);
  // Rows count from 1 here: pixels 0 to 15 go to row 1 and 16 to 31 to row 2. The values run 0, 8,
  // 16 up to 31 * 8 = 248, which makes 32 distinct ones that all fit a byte.
  for (int i = 0; i < 32; ++i) c.Seek(i % 16, 1 + i / 16)[0] = static_cast<uint8_t>(i * 8);
  c.SaveToFile(path);
  std::string out = Describe(path);
  EXPECT_NE(out.find("palette:        grey ramp"), std::string::npos) << out;
  EXPECT_NE(out.find("first entries:  #000000 #010101 #020202 #030303 ..."), std::string::npos);
  EXPECT_NE(out.find("pixels:         32 distinct values, highest 248"), std::string::npos);

  // Byte 36 is the first of entry 9, which turns from 9, 9, 9 into 200, 9, 9. No other entry has
  // that colour, so there are still 256 distinct ones.
  c.Palette()[4 * 9] = 200; // one entry no longer grey
  c.SaveToFile(path);
  out = Describe(path);
  EXPECT_NE(out.find("palette:        256 distinct colours in 256 entries\n"), std::string::npos)
      << out;

  TChannel empty(cmColorChannel);
  // This channel was given no size and never made active. It is saved over the larger file from
  // before, so the 18 bytes also show that nothing of the old content remains.
  empty.SaveToFile(path);
  EXPECT_EQ(Describe(path),
            "file:           18 bytes, channel signature 34 12\nheader:         empty channel\n");
  std::remove(path.c_str());
}
