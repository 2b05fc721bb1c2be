/*
 * Starts a helper program, waits for it and turns its end into an exit code or an EJobFailed.
 * RunSubProgram spawns what Find located, then holds a TForwardSignals during the wait. Its
 * handlers reach the pid through the file-level Child, so only one run may be waiting at a time.
 */
#include "tools/quorel/SubProgram.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace QuorelTool {

namespace {

// A name not executable in either directory comes back unchanged; without a slash in it,
// RunSubProgram searches PATH.
std::string Find(const std::string& Program) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec)
    for (const fs::path& dir : {self.parent_path(), self.parent_path() / ".." / "designer"}) {
      const fs::path p = dir / Program;
      if (::access(p.c_str(), X_OK) == 0) return p.lexically_normal().string();
    }
  return Program;
}

volatile sig_atomic_t Child = 0;

void Forward(int Signal) {
  if (Child > 0) ::kill(static_cast<pid_t>(Child), Signal);
}

// While the program runs, this one only waits: an end asked of it is passed on, and an
// interrupt from the terminal, which the program gets too, is the program's to handle.
class TForwardSignals {
public:
  explicit TForwardSignals(pid_t Pid) {
    // Set before the handlers go in, so Forward finds the pid from its first call.
    Child = Pid;
    struct sigaction forward {};
    forward.sa_handler = &Forward;
    sigemptyset(&forward.sa_mask);
    struct sigaction wait {};
    wait.sa_handler = [](int) {};
    sigemptyset(&wait.sa_mask);
    sigaction(SIGTERM, &forward, &FTerm);
    sigaction(SIGHUP, &forward, &FHup);
    sigaction(SIGINT, &wait, &FInt);
  }
  TForwardSignals(const TForwardSignals&) = delete;
  TForwardSignals& operator=(const TForwardSignals&) = delete;
  ~TForwardSignals() {
    sigaction(SIGTERM, &FTerm, nullptr);
    sigaction(SIGHUP, &FHup, nullptr);
    sigaction(SIGINT, &FInt, nullptr);
    Child = 0;
  }

private:
  struct sigaction FTerm {}, FHup {}, FInt {};
};

} // namespace

int RunSubProgram(const std::string& Program, const std::string& Name, const TArgs& Args) {
  const std::string path = Find(Program);
  std::vector<std::string> words{Name};
  words.insert(words.end(), Args.begin(), Args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of words, which must stay unchanged until the spawn.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // What this program printed so far comes first.
  std::cout.flush();
  std::cerr.flush();
  pid_t pid = 0;
  const bool searched = path.find('/') == std::string::npos;
  const int rc = searched ? posix_spawnp(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ)
                          : posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) throw EJobFailed("cannot start " + path + ": " + std::strerror(rc));
  int status = 0;
  {
    TForwardSignals forward(pid);
    // No SA_RESTART is set, so a handled signal breaks the wait with EINTR and it must be resumed.
    while (waitpid(pid, &status, 0) < 0)
      if (errno != EINTR) throw EJobFailed("lost " + path + ": " + std::strerror(errno));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Without WUNTRACED, waitpid reports only ended children, so one that did not exit was killed by
  // a signal.
  const int sig = WTERMSIG(status);
  throw EJobFailed(path + " was ended by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")");
}

} // namespace QuorelTool
