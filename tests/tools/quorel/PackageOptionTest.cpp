// quorel render and show with --package: the controls come from a run-time package, in a
// program of their own on the shared platform, instead of the units built into the tool.
#include "tests/tools/quorel/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using QuorelToolTest::RunTool;
using QuorelToolTest::Slurp;
namespace fs = std::filesystem;

class PackageOption : public testing::Test {
protected:
  void SetUp() override {
    FDir = fs::path(testing::TempDir()) / ("quorel_package_option_" + std::to_string(::getpid()));
    fs::create_directories(FDir);
  }
  void TearDown() override { fs::remove_all(FDir); }
  std::string Path(const std::string& Name) const { return (FDir / Name).string(); }
  // The path comes back in single quotes, since RunTool hands its arguments to the shell as they
  // are. Don't quote it again.
  static std::string Example(const std::string& Name) {
    return "'" + std::string(QUOREL_SOURCE_DIR) + "/docs/examples/" + Name + "'";
  }

  fs::path FDir;
};

TEST_F(PackageOption, AFormWithoutJpegRendersTheSameWithQuorel3B) {
  // Masks, frames, captions and a button lit by the mouse, then fading.
  const std::pair<const char*, const char*> cases[] = {
      {"first.qfm", ""}, {"frames.qfm", ""}, {"button.qfm", " --hover Star --mouse 1,1 --advance 100"}};
  for (const auto& [form, steps] : cases) {
    SCOPED_TRACE(form);
    // Both runs share one output path, so that a path in the printed text could not make their
    // outputs differ.
    const std::string args = "render " + Example(form) + steps + " -o '" + Path("out.png") + "'";
    const auto built = RunTool(args, "QUOREL_BACKEND=headless");
    ASSERT_EQ(built.Code, 0) << built.Err;
    const std::string picture = Slurp(Path("out.png"));
    // Without this, a packaged run that wrote no picture would be compared with the first run's
    // file and pass.
    fs::remove(Path("out.png"));
    const auto packaged = RunTool(args + " --package Quorel3B", "QUOREL_BACKEND=headless");
    ASSERT_EQ(packaged.Code, 0) << packaged.Err;
    EXPECT_EQ(packaged.Out, built.Out);
    // A plain comparison keeps the bytes of two PNG files out of the failure message, where
    // EXPECT_EQ would print them.
    EXPECT_TRUE(Slurp(Path("out.png")) == picture);
    fs::remove(Path("out.png"));
  }
}

TEST_F(PackageOption, RefusalsSayWhyAndWriteNothing) {
  // Code 1 stands for a job that failed and 2 for a faulty command line. InErr needs to be only a
  // part of the error text, so a message may go on with paths or system errors that differ between
  // machines.
  struct {
    std::string Args;
    int Code;
    std::string InErr;
  } rows[] = {
      // captions.qfm shows a JPEG at half size.
      {"render " + Example("captions.qfm") + " --package Quorel3B", 1,
       "captions.qfm: Line 1954, column 5: Property Scale does not exist"},
      {"render " + Example("first.qfm") + " --package Quorel5", 1,
       "quorel render: Package Quorel5 is a design-time package; only a designer can load it"},
      {"render " + Example("first.qfm") + " --package NoSuchPackage", 1,
       "quorel render: Package NoSuchPackage not found (looked for "},
      {"render " + Example("first.qfm") + " --package /dev/null", 1,
       "quorel render: Package /dev/null cannot be loaded: "},
      {"render " + Example("first.qfm") + " --package", 2,
       "quorel render: --package needs a package name or path\n"
       "usage: quorel render FORM -o OUT.png [--size WxH] [--package NAME|PATH]..."},
      {"show " + Example("first.qfm") + " --package Quorel5", 1,
       "quorel show: Package Quorel5 is a design-time package"},
      {"show " + Example("first.qfm") + " --package ''", 2,
       "quorel show: --package needs a package name or path"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Args);
    // The output option comes after the row's own arguments. In the row that ends in a bare
    // --package, the next word is therefore -o, which must not be taken for the package name. The
    // show command gets no output file.
    const std::string out = r.Args.starts_with("render") ? " -o '" + Path("out.png") + "'" : "";
    const auto run = RunTool(r.Args + out, "QUOREL_BACKEND=headless");
    EXPECT_EQ(run.Code, r.Code);
    EXPECT_NE(run.Err.find(r.InErr), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "");
    // No row may create the picture, so one check after each run is enough and nothing has to be
    // removed between rows.
    EXPECT_FALSE(fs::exists(Path("out.png")));
  }
}

} // namespace
