#pragma once
// Runs the built quorel executable the way scripts and people do, and reads files back.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace QuorelToolTest {

inline std::string Slurp(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct TRun {
  int Code;
  std::string Out, Err;
};

// Args go to the shell as they are (quote file names); Env is put before the command
// ("QUOREL_BACKEND=headless").
inline TRun RunTool(const std::string& Args, const std::string& Env = "") {
  // Test programs run side by side; each keeps its own output files.
  std::string base = testing::TempDir() + "quorel_tool_" + std::to_string(::getpid());
  std::string out = base + ".out", err = base + ".err";
  std::string cmd = Env + (Env.empty() ? "" : " ") + "'" + QUOREL_TOOL + "' " + Args + " >'" + out +
                    "' 2>'" + err + "'";
  int status = std::system(cmd.c_str());
  TRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}

} // namespace QuorelToolTest
