#pragma once
// Runs the built quorel executable the way scripts and people do, and reads files back.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

struct TLimitedRun : TRun {
  bool Signalled = false;
  long MaxResidentKb = 0;
};

// Runs the tool in a child process whose address space is limited to AddressSpace bytes,
// and reports how much memory the child held at most.
inline TLimitedRun RunToolLimited(const std::vector<std::string>& Args, uint64_t AddressSpace) {
  std::string base = testing::TempDir() + "quorel_limited_" + std::to_string(::getpid());
  std::string out = base + ".out", err = base + ".err";
  std::vector<std::string> words{QUOREL_TOOL};
  words.insert(words.end(), Args.begin(), Args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  TLimitedRun r{};
  pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    return r;
  }
  if (child == 0) {
    int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    rlimit limit{AddressSpace, AddressSpace};
    if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || ::setrlimit(RLIMIT_AS, &limit))
      ::_exit(125);
    ::execv(argv[0], argv.data());
    ::_exit(126);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) ADD_FAILURE() << "wait4 failed";
  r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.Signalled = WIFSIGNALED(status);
  r.MaxResidentKb = usage.ru_maxrss;
  r.Out = Slurp(out);
  r.Err = Slurp(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}

} // namespace QuorelToolTest
