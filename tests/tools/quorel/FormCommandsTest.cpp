/*
 * Runs the render, inspect and show commands from a command line and checks their exit codes,
 * messages and output. Small forms written into a scratch directory provoke the failures and give
 * inspect known values to print, while the demo form serves as a larger one that loads. Failing
 * renders are also checked for what they do to the output file, and show is run both without a
 * display and on one that has no screen.
 */
#include "tests/tools/quorel/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using QuorelToolTest::RunTool;
using QuorelToolTest::TRun;
namespace fs = std::filesystem;

const std::string Demo = std::string(QUOREL_SOURCE_DIR) + "/examples/demo/demo.qfm";

// The directory is named after the process, so tests in one process use the same path one after
// another; TearDown empties it for the next.
class FormCommands : public testing::Test {
protected:
  void SetUp() override {
    FDir = fs::path(testing::TempDir()) / ("quorel_forms_" + std::to_string(::getpid()));
    fs::create_directories(FDir);
  }
  void TearDown() override { fs::remove_all(FDir); }

  std::string Write(const std::string& Name, const std::string& Text) const {
    // The temporary stream closes at the end of the statement, so the tool finds the whole text
    // when it opens the file.
    std::ofstream(FDir / Name) << Text;
    return Path(Name);
  }
  std::string Path(const std::string& Name) const { return (FDir / Name).string(); }

  fs::path FDir;
};

TEST_F(FormCommands, UsageAndFailures) {
  std::string bad = Write("bad.qfm", "object F: TForm\n  Bogus = 3\nend\n");
  // Well-formed text whose outermost object is a layer: it fails because render needs a form
  // there, not because of its syntax.
  std::string layer = Write("layer.qfm", "object L: TLayer\nend\n");
  std::string unknown = Write("unknown.qfm", "object F: TForm\n  object X: TNoSuch\n  end\nend\n");
  // Sets only the width, so the 240 in the expected message is the height that a form has when its
  // file gives none.
  std::string wide = Write("wide.qfm", "object F: TForm\n  ClientWidth = 100000\nend\n");
  // Nothing exists at this path beforehand, whereas kept.png below already has content. Between
  // them they cover both states in which a failed render can find its output.
  std::string out = Path("out.png");
  std::string kept = Write("kept.png", "old");
  // Sizes are read as decimal numbers around an x, so 0x10 means width 0 and height 10, not
  // hexadecimal. For 16384x16384 each side is within its range, but the product is 8 times the
  // 33554432 pixels allowed, which takes a check of its own.
  struct {
    std::string Args;
    int Code;
    std::string InErr;
  } rows[] = {
      {"render", 2, "missing FORM"},
      {"render '" + Demo + "'", 2, "missing -o OUT.png"},
      {"render a b -o x.png", 2, "too many arguments"},
      {"render '" + Demo + "' -o", 2, "-o needs a value"},
      {"render '" + Demo + "' -o a.png -o b.png", 2, "-o given twice"},
      {"render '" + Demo + "' -o x.png --size 0x10", 2, "--size: 0 is not within 1..16384"},
      {"render '" + Demo + "' -o x.png --size 10", 2, "--size: '10' is not WxH"},
      {"render '" + Demo + "' -o x.png --size 16385x10", 2, "--size: 16385 is not within 1..16384"},
      {"render '" + Demo + "' -o x.png --size 16384x16384", 2,
       "--size: 16384x16384 is 268435456 pixels; a form takes at most 16384 x 16384 and "
       "33554432 pixels"},
      {"render '" + wide + "' -o '" + out + "'", 1,
       wide + ": Line 2, column 3: Property ClientWidth of F: form too large: 100000 x 240, at "
              "most 16384 x 16384 and 33554432 pixels"},
      {"render '" + Demo + "' -o x.png --mouse 1", 2, "--mouse: '1' is not X,Y"},
      {"render '" + Demo + "' -o x.png --mouse a,1", 2, "--mouse: 'a' is not a number"},
      {"render '" + Demo + "' -o x.png --drag 1,2,3", 2, "--drag: '1,2,3' is not X1,Y1,X2,Y2"},
      {"render '" + Demo + "' -o x.png --advance -1", 2, "--advance: -1 is not within"},
      {"render '" + Demo + "' -o x.png --frobnicate", 2, "unknown option '--frobnicate'"},
      {"render /nonexistent.qfm -o '" + out + "'", 1, "Cannot open file \"/nonexistent.qfm\""},
      {"render '" + bad + "' -o '" + kept + "'", 1,
       bad + ": Line 2, column 3: Property Bogus does not exist"},
      {"render '" + layer + "' -o '" + out + "'", 1, "cannot be read into a TForm"},
      {"render '" + unknown + "' -o '" + out + "'", 1, "Class TNoSuch not found"},
      {"render '" + Demo + "' -o '" + kept + "' --hover Nobody", 1,
       "--hover: the form has no control named 'Nobody'"},
      {"render '" + Demo + "' -o '" + Path("no/such/dir.png") + "'", 1, "Cannot create file"},
      {"render '" + FDir.string() + "' -o '" + out + "'", 1,
       "Cannot open file \"" + FDir.string() + "\". Is a directory"},
      // The output is checked before the form is read and painted.
      {"render '" + bad + "' -o '" + FDir.string() + "'", 1,
       "Cannot create file \"" + FDir.string() + "\". Is a directory"},
      {"render '" + bad + "' -o '" + Path("nodir/x.png") + "'", 1,
       "Cannot create file \"" + Path("nodir/x.png") + "\". No such file or directory"},
      {"inspect '" + FDir.string() + "'", 1,
       "Cannot open file \"" + FDir.string() + "\". Is a directory"},
      {"inspect", 2, "missing FORM"},
      {"inspect a b", 2, "too many arguments"},
      {"inspect '" + bad + "'", 1, "Property Bogus does not exist"},
      {"show", 2, "missing FORM"},
      {"show '" + Demo + "' --quit-after 0", 2, "--quit-after: 0 is not within"},
  };
  // The rows run in order and share the directory. A message must go to the error stream alone, so
  // standard output stays empty even when the failure comes late, as with an unknown control name.
  for (auto& r : rows) {
    TRun run = RunTool(r.Args);
    EXPECT_EQ(run.Code, r.Code) << "quorel " << r.Args << "\n" << run.Err;
    EXPECT_NE(run.Err.find(r.InErr), std::string::npos) << "quorel " << r.Args << "\n" << run.Err;
    EXPECT_EQ(run.Out, "") << "quorel " << r.Args;
  }
  // Several rows name this path as their output, and one look after the loop covers them all.
  EXPECT_FALSE(fs::exists(out)) << "a failed render leaves no picture";
  // Two rows aim at this file: one fails while the form is read, the other when --hover finds no
  // such control.
  EXPECT_EQ(QuorelToolTest::Slurp(kept), "old") << "a failed render keeps what was there";
}

TEST_F(FormCommands, InspectPrintsEveryPropertyInTheTree) {
  // The values are written differently from how inspect prints them where that matters: 1193046 is
  // 0x123456 and comes back as $00123456, while clRed keeps its name. The doubled quote and #10
  // must return in escaped form, since a raw line feed would split the Hint line.
  std::string form = Write("small.qfm", R"(object Small: TForm
  ClientWidth = 120
  ClientHeight = 80
  Color = clRed
  object Box: TLayer
    Left = 4
    Top = 6
    Width = 50
    Height = 40
    Caption = 'it''s'
    Hint = 'two'#10'lines'
    CaptionFX = tfxEmboss
    Color = 1193046
    Font.Height = -20
    Font.Style = [fsBold, fsItalic]
    object Knob: TButtonLayer
      GlyphInactive = 10
    end
  end
  object Picture: TImageLayer
  end
end
)");
  TRun run = RunTool("inspect '" + form + "'");
  ASSERT_EQ(run.Code, 0) << run.Err;
  // The line feed and the exact indent in each text check the nesting too: every level adds two
  // spaces, so Box's properties have four and those of Knob, inside Box, have six. Properties that
  // the form does not set are expected as well, with their default values.
  for (const char* line : {
           "Small: TForm\n",
           "\n  ClientWidth = 120\n",
           "\n  Color = clRed\n",
           "\n  Box: TLayer\n",
           "\n    Caption = 'it''s'\n",
           "\n    Hint = 'two'#10'lines'\n", // one line per property, as in a form file
           "\n    CaptionFX = tfxEmboss\n",
           "\n    CaptionAlign = aCenter\n", // a default, printed all the same
           "\n    Color = $00123456\n",
           "\n    Font.Height = -20\n",
           "\n    Font.Style = [fsBold, fsItalic]\n",
           "\n    Mask = (TChannel) alpha, empty\n",
           "\n    PopupMenu = nil\n",
           "\n    OnClick = nil\n",
           "\n    Knob: TButtonLayer\n",
           "\n      Glyph = (TChannel) colour, empty\n",
           "\n      GlyphInactive = 10\n",
           "\n      MaskAlign = aCenter\n",
           "\n  Picture: TImageLayer\n",
           "\n    Image = (TPicture) empty\n",
       })
    EXPECT_NE(run.Out.find(line), std::string::npos) << line << "\n" << run.Out;
  // Children follow their parent's properties, so Knob comes after all of Box's.
  EXPECT_LT(run.Out.find("    OnKeyUp = nil\n"), run.Out.find("    Knob: TButtonLayer\n"));

  // The demo adds what the small form lacks: a picture and channels that hold data, which are
  // summed up by type and size instead of being printed in full.
  run = RunTool("inspect '" + Demo + "'");
  ASSERT_EQ(run.Code, 0) << run.Err;
  for (const char* line : {"\n  Photo: TImageLayer\n",
                           "\n    Image = (TPicture) TJPEGImage, 400 x 300\n" /* at its Scale */,
                           "\n    Scale = jsHalf\n", "\n    Mask = (TChannel) alpha, 15 x 15\n",
                           "\n          Glyph = (TChannel) colour, 48 x 48\n"})
    EXPECT_NE(run.Out.find(line), std::string::npos) << line;
}

TEST_F(FormCommands, ShowNeedsADisplayAndRunsUntilClosed) {
  // The headless backend offers no display, so show must fail with a message instead of waiting
  // for a window that nobody can close.
  TRun run = RunTool("show '" + Demo + "'", "QUOREL_BACKEND=headless");
  EXPECT_EQ(run.Code, 1);
  EXPECT_NE(run.Err.find("there is no display to show a window on"), std::string::npos) << run.Err;

  // SDL's offscreen driver is a display without a screen: the window opens, runs and
  // closes when the timer closes it, as it would when a person closes it.
  run = RunTool("show '" + Demo + "' --quit-after 100",
                "SDL_VIDEODRIVER=offscreen QUOREL_BACKEND=sdl");
  EXPECT_EQ(run.Code, 0) << run.Err;
  // The comparison is exact: a run that ends well prints this one line and nothing else on
  // standard output.
  EXPECT_EQ(run.Out, Demo + ": closed\n");
}

} // namespace
