// The example programs where there is no display: they stop at once with a clear word
// and a failing status, never wait or spin for a user who cannot reach them; and the
// tour finds its files from wherever it is started.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct TRun {
  int Code;
  std::string Err;
};

std::string Slurp(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs Program in Dir with the display variables and backend choice of Env only. A
// program still running after 30 s is stopped (status 124): the fault these tests catch.
TRun RunProgram(const std::string& Program, const std::string& Env,
                const fs::path& Dir = fs::current_path()) {
  const fs::path err =
      fs::path(testing::TempDir()) / ("quorel_example_" + std::to_string(::getpid()) + ".err");
  const std::string cmd = "cd '" + Dir.string() +
                          "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QUOREL_BACKEND "
                          "-u SDL_VIDEODRIVER " +
                          Env + " timeout 30 '" + Program + "' >/dev/null 2>'" + err.string() + "'";
  const int status = std::system(cmd.c_str());
  TRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(err)};
  fs::remove(err);
  return r;
}

TEST(Examples, WithoutADisplayTheyStopAtOnceAndSayWhy) {
  struct TCase {
    const char* Program;
    const char* Env;
    const char* Reason;
  } cases[] = {
      {QUOREL_TOUR, "", "neither DISPLAY nor WAYLAND_DISPLAY names one"},
      {QUOREL_TOUR, "DISPLAY=:31999", "DISPLAY=:31999 names no display that can be opened"},
      {QUOREL_TOUR, "QUOREL_BACKEND=headless", "QUOREL_BACKEND=headless chose"},
      {QUOREL_HELLO, "", "neither DISPLAY nor WAYLAND_DISPLAY names one"},
      {QUOREL_HELLO, "DISPLAY=:31999", "DISPLAY=:31999 names no display that can be opened"},
  };
  for (const TCase& c : cases) {
    const TRun r = RunProgram(c.Program, c.Env);
    const std::string what = fs::path(c.Program).filename().string() + " with '" + c.Env + "'";
    EXPECT_EQ(r.Code, 1) << what << ": " << r.Err;
    EXPECT_NE(r.Err.find("there is no display to show a window on"), std::string::npos)
        << what << ": " << r.Err;
    EXPECT_NE(r.Err.find(c.Reason), std::string::npos) << what << ": " << r.Err;
  }
}

TEST(Examples, TheTourFindsItsMaskFromWhereItIsOrSaysWhatIsMissing) {
  // From another folder: the mask is found from the program's place in the build tree,
  // and the tour gets as far as the display.
  TRun r = RunProgram(QUOREL_TOUR, "", "/");
  EXPECT_EQ(r.Code, 1) << r.Err;
  EXPECT_NE(r.Err.find("there is no display"), std::string::npos) << r.Err;

  // A copy far from the repository finds nothing, and says what it looked for.
  const fs::path dir = fs::path(testing::TempDir()) / ("quorel_tour_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::copy_file(QUOREL_TOUR, dir / "quorel_tour", fs::copy_options::overwrite_existing);
  r = RunProgram((dir / "quorel_tour").string(), "", dir);
  fs::remove_all(dir);
  EXPECT_EQ(r.Code, 1) << r.Err;
  EXPECT_NE(r.Err.find("cannot find examples/demo/assets/frame-raised.bmp"), std::string::npos)
      << r.Err;
}

} // namespace
