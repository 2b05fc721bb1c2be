#pragma once
// Child processes for end-to-end tests: started with an environment of their own, their
// standard output read line by line with timeouts, and killed when the handle goes, on
// every path out of a test.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace E2E {

using TEnvironment = std::map<std::string, std::optional<std::string>>; // nullopt removes

struct TSpawnOptions {
  TEnvironment Env;
  bool CaptureStdout = false;
  // Where standard error goes; empty keeps the test's own.
  std::string StderrFile;
  // A pipe whose write end the child gets as this descriptor (for Xvfb -displayfd).
  int ReportFd = -1;
};

class TProcess {
public:
  // Starts Argv[0], searched on PATH; raises std::runtime_error when it cannot start.
  TProcess(const std::vector<std::string>& Argv, const TSpawnOptions& Options);
  ~TProcess();
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;

  [[nodiscard]] int Pid() const { return FPid; }
  // The next line of standard output, or nullopt when none came in time or it ended.
  std::optional<std::string> ReadLine(std::chrono::milliseconds Timeout);
  // All the rest of standard output, until the child closes it or Timeout passes.
  std::string ReadAll(std::chrono::milliseconds Timeout);
  // What the child wrote to the report descriptor, up to the first line feed.
  std::optional<std::string> ReadReport(std::chrono::milliseconds Timeout);
  // The exit code, or nullopt if the child is still running after Timeout; a child
  // killed by a signal gives 128 + the signal.
  std::optional<int> Wait(std::chrono::milliseconds Timeout);
  // Ends the child: asked to (SIGTERM), then made to (SIGKILL) if it is still there.
  void Kill();

private:
  std::optional<std::string> ReadLineFrom(int Fd, std::string& Buffer,
                                          std::chrono::milliseconds Timeout);

  int FPid = -1;
  int FOut = -1;
  int FReport = -1;
  std::string FOutBuffer;
  std::string FReportBuffer;
  std::optional<int> FExit;
};

struct TRunResult {
  int Exit = -1; // -1: timed out (and killed)
  std::string Out;
};
// Runs a command to its end, at most Timeout, and gives its exit code and output.
TRunResult Run(const std::vector<std::string>& Argv, const TEnvironment& Env,
               std::chrono::milliseconds Timeout);

} // namespace E2E
