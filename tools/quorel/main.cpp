#include "tools/quorel/Commands.h"

#include <cerrno>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
  int code = QuorelTool::Main(QuorelTool::TArgs(argv + 1, argv + argc), std::cout, std::cerr);
  // What the commands print is their answer: a full disk or a closed pipe must not pass
  // for success when the last of it is flushed at exit. (A command that failed has
  // already said why.)
  errno = 0;
  std::cout.flush();
  if (code == QuorelTool::ExitOk && !std::cout) {
    std::cerr << "quorel: standard output: write failed: " << std::strerror(errno ? errno : EIO)
              << '\n';
    return QuorelTool::ExitFailed;
  }
  return code;
}
