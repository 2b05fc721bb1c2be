// quorel channel edit before its window opens: usage errors, files the channel refuses
// (named as channel info names them), and a run without a display. The window itself is
// tested end to end under Xvfb (tests/e2e).
#include "tests/tools/quorel/ToolRun.h"

#include "channels/Channel.h"
#include "platform/graphics/codecs/Codecs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using QuorelToolTest::RunTool;
namespace fs = std::filesystem;

TEST(ChannelEditCommand, RefusesWhatItCannotEditAndSaysWhy) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // files.
  const fs::path dir = fs::path(testing::TempDir()) / ("quorel_edit_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string text = (dir / "notes.txt").string(), colour = (dir / "rgb.bmp").string(),
                    good = (dir / "mask.bmp").string();
  std::ofstream(text) << std::string(200, 'x');
  Platform::Codecs::TImage picture;
  picture.Width = picture.Height = 2;
  // 2 x 2 pixels at 4 bytes each make 16. All bytes are equal, so the picture holds a single
  // colour: its row is refused for being a 24-bit file, not for having too many colours.
  picture.Pixels.assign(16, 90);
  const std::vector<uint8_t> bmp = Platform::Codecs::EncodeBmp24(picture);
  std::ofstream(colour, std::ios::binary)
      .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  // A real channel file, written by the channel itself. Its row must get past reading, so that the
  // missing display is what stops it.
  Channels::TChannel mask(Channels::cmAlphaChannel);
  mask.SetSize({3, 3});
  mask.SetActive(true);
  mask.SaveToFile(good);

  struct {
    std::string Args;
    int Code;
    std::string InErr;
  } rows[] = {
      {"", 2, "missing --mode (alpha or color)"},
      {"--mode", 2, "--mode needs a value"},
      {"--mode grey", 2, "unknown mode 'grey' (alpha or color)"},
      {"--mode alpha --mode=color", 2, "--mode given twice"},
      {"a.bmp b.bmp --mode alpha", 2, "too many arguments"},
      {"--frobnicate --mode alpha", 2, "unknown option '--frobnicate'"},
      {"'" + text + "' --mode alpha", 1, text + ": Invalid stream format!"},
      {"'" + colour + "' --mode color", 1, colour + ": Channels support 256-colors bitmaps only!"},
      {"/nonexistent.bmp --mode alpha", 1, "Cannot open file \"/nonexistent.bmp\""},
      {"'" + dir.string() + "' --mode alpha", 1, "Is a directory"},
      {"'" + good + "' --mode alpha", 1, "there is no display to show the Channel Editor on"},
      {"--mode=color", 1, "there is no display"},
  };
  for (auto& r : rows) {
    SCOPED_TRACE(r.Args);
    // The headless backend makes the last two rows end at the display check, so no window opens
    // that somebody would have to close.
    const auto run = RunTool("channel edit " + r.Args, "QUOREL_BACKEND=headless");
    EXPECT_EQ(run.Code, r.Code);
    EXPECT_NE(run.Err.find(r.InErr), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "");
    // Code 2 marks a mistake in the arguments and must bring the usage text with it; code 1 marks
    // a command that was understood but failed.
    if (r.Code == 2) {
      EXPECT_NE(run.Err.find("usage: quorel channel edit [FILE] --mode"), std::string::npos);
    }
  }
  fs::remove_all(dir);
}

} // namespace
