// quorel design before its windows open: usage errors and a run without a display. The
// designer itself is tested through injected input (tests/tools/designer) and end to end
// under Xvfb (tests/e2e).
#include "tests/tools/quorel/ToolRun.h"

#include <gtest/gtest.h>

namespace {

using QuorelToolTest::RunTool;

TEST(DesignCommand, RefusesWhatItCannotDoAndSaysWhy) {
  struct {
    std::string Args;
    int Code;
    std::string InErr;
  } rows[] = {
      {"a.qfm b.qfm", 2, "too many arguments"},
      {"--grid 4", 2, "unknown option '--grid'"},
      {"a.qfm --package", 2, "--package needs a package name or path"},
      {"--package Quorel3B", 1, "quorel design: there is no display to design on"},
      {"", 1, "there is no display to design on"},
      {"new.qfm", 1, "new.qfm: there is no display to design on"},
  };
  for (auto& r : rows) {
    SCOPED_TRACE(r.Args);
    const auto run = RunTool("design " + r.Args, "QUOREL_BACKEND=headless");
    EXPECT_EQ(run.Code, r.Code);
    EXPECT_NE(run.Err.find(r.InErr), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "");
    if (r.Code == 2) {
      EXPECT_NE(run.Err.find("usage: quorel design [FORM]"), std::string::npos) << run.Err;
    }
  }
}

} // namespace
