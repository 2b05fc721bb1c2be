#include "tools/quorel/InputFile.h"

#include "tools/quorel/Commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QuorelTool {

void CheckInput(const std::string& FileName) {
  struct stat st {};
  if (::stat(FileName.c_str(), &st) != 0) return;
  if (!S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode)) return;
  if (S_ISCHR(st.st_mode)) {
    // Whether it is a terminal can only be asked of an open file; opening one takes no input.
    const int handle = ::open(FileName.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const bool terminal = handle >= 0 && ::isatty(handle);
    if (handle >= 0) ::close(handle);
    if (terminal) return;
  }
  throw EJobFailed(FileName + ": a device, not a file; give a file or a pipe");
}

} // namespace QuorelTool
