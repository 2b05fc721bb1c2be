#include "tools/quorel/Commands.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <sstream>

namespace QuorelTool {

namespace {

TArgs Words(const char* Path) {
  TArgs words;
  std::istringstream in(Path);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool StartsWith(const TArgs& Args, const TArgs& Prefix) {
  if (Args.size() < Prefix.size()) return false;
  for (size_t i = 0; i < Prefix.size(); ++i)
    if (Args[i] != Prefix[i]) return false;
  return true;
}

bool IsHelp(const std::string& A) {
  return A == "--help" || A == "-h" || A == "help";
}

std::string UsageLine(const TCommand& C) {
  std::string line = std::string("quorel ") + C.Path;
  if (*C.Arguments) line += std::string(" ") + C.Arguments;
  return line;
}

// Lists the commands whose path starts with Prefix (all of them for an empty one).
void PrintUsage(std::ostream& Os, const TArgs& Prefix) {
  Os << "usage: quorel COMMAND [ARGS]\n"
        "       quorel --help\n"
        "       quorel --version\n\n"
        "commands:\n";
  for (const TCommand& c : Commands())
    if (StartsWith(Words(c.Path), Prefix))
      Os << "  " << UsageLine(c) << "\n      " << c.Summary << '\n';
}

} // namespace

int Main(const TArgs& Args, std::ostream& Out, std::ostream& Err) {
  if (Args.empty()) {
    PrintUsage(Err, {});
    return ExitUsage;
  }
  if (Args.size() == 1 && IsHelp(Args[0])) {
    PrintUsage(Out, {});
    return ExitOk;
  }
  if (Args.size() == 1 && (Args[0] == "--version" || Args[0] == "-V")) {
    Out << "quorel " << QUOREL_VERSION << '\n';
    return ExitOk;
  }

  const TCommand* found = nullptr;
  size_t pathWords = 0;
  for (const TCommand& c : Commands()) {
    TArgs path = Words(c.Path);
    if (StartsWith(Args, path) && path.size() > pathWords) {
      found = &c;
      pathWords = path.size();
    }
  }
  if (!found) {
    // A known group without its command ("quorel channel") gets that group's list.
    TArgs group{Args[0]};
    bool known = false;
    for (const TCommand& c : Commands()) known = known || StartsWith(Words(c.Path), group);
    std::string asked = known && Args.size() > 1 ? Args[0] + " " + Args[1] : Args[0];
    if (known && Args.size() == 1)
      Err << "quorel: '" << asked << "' needs a command\n";
    else
      Err << "quorel: unknown command '" << asked << "'\n";
    PrintUsage(Err, known ? group : TArgs{});
    return ExitUsage;
  }

  TArgs rest(Args.begin() + static_cast<std::ptrdiff_t>(pathWords), Args.end());
  // After a command, "help" could be a file name; only the options ask for help there.
  if (rest.size() == 1 && (rest[0] == "--help" || rest[0] == "-h")) {
    Out << "usage: " << UsageLine(*found) << "\n  " << found->Summary << '\n';
    return ExitOk;
  }
  try {
    return found->Run(rest, Out);
  } catch (const EUsageError& e) {
    Err << "quorel " << found->Path << ": " << e.what() << "\nusage: " << UsageLine(*found) << '\n';
    return ExitUsage;
  } catch (const std::exception& e) {
    // The platform's and the channels' errors carry their fixed messages; pass them on
    // as they are.
    Err << "quorel " << found->Path << ": " << e.what() << '\n';
    return ExitFailed;
  }
}

int ProcessMain(int argc, char** argv) {
  int code = Main(TArgs(argv + 1, argv + argc), std::cout, std::cerr);
  // What the commands print is their answer: a full disk or a closed pipe must not pass
  // for success when the last of it is flushed at exit. (A command that failed has
  // already said why.)
  errno = 0;
  std::cout.flush();
  if (code == ExitOk && !std::cout) {
    std::cerr << "quorel: standard output: write failed: " << std::strerror(errno ? errno : EIO)
              << '\n';
    return ExitFailed;
  }
  return code;
}

} // namespace QuorelTool
