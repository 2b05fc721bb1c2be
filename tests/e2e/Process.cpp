/*
 * Spawns a child with optional pipes on its standard output and on a report descriptor, reads them
 * against deadlines, and reaps the child. Bytes read beyond a line stay in that pipe's buffer for
 * the next call, so ReadLine and ReadAll can follow each other on one output. Once FExit holds a
 * status, Wait and Kill leave the pid alone, since the system may reuse it. Run chains these steps
 * and leaves a child that overran its time to the destructor.
 */
#include "Process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace E2E {

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> MergedEnvironment(const TEnvironment& Env) {
  std::map<std::string, std::string> all;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    // Only the first '=' splits, so "A=b=c" becomes A with the value "b=c".
    const size_t eq = kv.find('=');
    if (eq != std::string::npos) all[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  for (auto& [k, v] : Env) {
    if (v)
      all[k] = *v;
    else
      all.erase(k);
  }
  std::vector<std::string> out;
  for (auto& [k, v] : all) out.push_back(k + "=" + v);
  return out;
}

// The pointers lead into Strings itself, which must stay alive and unchanged while they are in
// use. The closing null ends the list for posix_spawnp.
std::vector<char*> Pointers(std::vector<std::string>& Strings) {
  std::vector<char*> p;
  for (auto& s : Strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

int MillisLeft(Clock::time_point End) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(End - Clock::now()).count();
  // A negative timeout would make poll wait forever, so a passed deadline becomes 0, which only
  // checks what is there.
  return left < 0 ? 0 : static_cast<int>(left);
}

} // namespace

TProcess::TProcess(const std::vector<std::string>& Argv, const TSpawnOptions& Options) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int out[2] = {-1, -1};
  int report[2] = {-1, -1};
  // A pipe that cannot be made must not take the descriptors made before it along.
  auto fail = [&](const char* What) {
    posix_spawn_file_actions_destroy(&actions);
    for (int fd : {out[0], out[1], report[0], report[1]})
      if (fd >= 0) close(fd);
    throw std::runtime_error(What);
  };
  if (Options.CaptureStdout) {
    // Close-on-exec keeps both pipe ends out of other children, where a stray write end would hold
    // back the end of file. The copy dup2 makes for this child does not inherit the flag.
    if (pipe2(out, O_CLOEXEC) != 0) fail("pipe failed");
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  }
  if (!Options.StderrFile.empty())
    posix_spawn_file_actions_addopen(&actions, 2, Options.StderrFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (Options.ReportFd >= 0) {
    if (pipe2(report, O_CLOEXEC) != 0) fail("pipe failed");
    posix_spawn_file_actions_adddup2(&actions, report[1], Options.ReportFd);
  }
  std::vector<std::string> args = Argv;
  std::vector<std::string> env = MergedEnvironment(Options.Env);
  std::vector<char*> argp = Pointers(args), envp = Pointers(env);
  const int rc = posix_spawnp(&FPid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held a write end, its own reads would never see the end of the output.
  if (out[1] >= 0) close(out[1]);
  if (report[1] >= 0) close(report[1]);
  FOut = out[0];
  FReport = report[0];
  // The error number is the return value, not errno. A constructor that throws gets no destructor
  // call, so the read ends are closed here.
  if (rc != 0) {
    FPid = -1;
    if (FOut >= 0) close(FOut);
    if (FReport >= 0) close(FReport);
    throw std::runtime_error("cannot start " + Argv[0] + ": " + std::strerror(rc));
  }
}

TProcess::~TProcess() {
  Kill();
  if (FOut >= 0) close(FOut);
  if (FReport >= 0) close(FReport);
}

std::optional<std::string> TProcess::ReadLineFrom(int Fd, std::string& Buffer,
                                                  std::chrono::milliseconds Timeout) {
  const auto end = Clock::now() + Timeout;
  for (;;) {
    // Looking in the buffer first returns a line already received, even with no time left: after
    // "ab\ncd\n" arrives in one read, the second call needs no poll.
    const size_t nl = Buffer.find('\n');
    if (nl != std::string::npos) {
      std::string line = Buffer.substr(0, nl);
      Buffer.erase(0, nl + 1);
      return line;
    }
    if (Fd < 0) return std::nullopt;
    pollfd p{Fd, POLLIN, 0};
    const int n = poll(&p, 1, MillisLeft(end));
    if (n < 0 && errno == EINTR) continue;
    // On a timeout an unfinished line stays in Buffer, and a later call completes it.
    if (n <= 0) return std::nullopt;
    char chunk[4096];
    const ssize_t got = read(Fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt; // the other end closed
    Buffer.append(chunk, static_cast<size_t>(got));
  }
}

std::optional<std::string> TProcess::ReadLine(std::chrono::milliseconds Timeout) {
  return ReadLineFrom(FOut, FOutBuffer, Timeout);
}

std::string TProcess::ReadAll(std::chrono::milliseconds Timeout) {
  const auto end = Clock::now() + Timeout;
  std::string all = std::exchange(FOutBuffer, {});
  while (FOut >= 0) {
    pollfd p{FOut, POLLIN, 0};
    const int n = poll(&p, 1, MillisLeft(end));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    char chunk[65536];
    const ssize_t got = read(FOut, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    all.append(chunk, static_cast<size_t>(got));
  }
  return all;
}

std::optional<std::string> TProcess::ReadReport(std::chrono::milliseconds Timeout) {
  return ReadLineFrom(FReport, FReportBuffer, Timeout);
}

std::optional<int> TProcess::Wait(std::chrono::milliseconds Timeout) {
  if (FExit || FPid < 0) return FExit;
  const auto end = Clock::now() + Timeout;
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(FPid, &status, WNOHANG);
    if (r == FPid) {
      // Without WUNTRACED only an ended child is reported, so one that did not exit died of a
      // signal: SIGTERM, 15, gives 143.
      FExit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return FExit;
    }
    if (r < 0 && errno != EINTR) return std::nullopt;
    if (Clock::now() >= end) return std::nullopt;
    // waitpid takes no timeout, hence the short sleeps between checks. The check comes before the
    // deadline test, so a zero Timeout still notices a child that has ended.
    usleep(2000);
  }
}

void TProcess::Kill() {
  if (FPid < 0 || FExit) return;
  // Asked first, so an X server takes its lock file and socket with it; made to after.
  ::kill(FPid, SIGTERM);
  if (Wait(std::chrono::seconds(2))) return;
  ::kill(FPid, SIGKILL);
  int status = 0;
  // This wait needs no deadline because SIGKILL cannot be caught or ignored; it also keeps a
  // zombie from staying behind.
  while (waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
  }
  FExit = 128 + SIGKILL;
}

TRunResult Run(const std::vector<std::string>& Argv, const TEnvironment& Env,
               std::chrono::milliseconds Timeout) {
  TSpawnOptions o;
  o.Env = Env;
  o.CaptureStdout = true;
  TProcess p(Argv, o);
  TRunResult r;
  const auto end = Clock::now() + Timeout;
  // Output is drained before the wait, as a child blocked on a full pipe would never exit. Both
  // steps share one deadline.
  r.Out = p.ReadAll(std::chrono::milliseconds(MillisLeft(end)));
  if (auto code = p.Wait(std::chrono::milliseconds(MillisLeft(end)))) r.Exit = *code;
  return r;
}

} // namespace E2E
