#include "tools/quorel/OutputFile.h"

#include "platform/classes/SysUtils.h"
#include "tools/quorel/Commands.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace QuorelTool {

namespace {

mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

[[noreturn]] void CannotCreate(const std::string& Name, int Error) {
  throw Platform::EFCreateError(Name, std::strerror(Error));
}

[[noreturn]] void CannotWrite(const std::string& Name, int Error) {
  throw EJobFailed(Name + ": write failed: " + std::strerror(Error));
}

// Writes all of Bytes; false with errno set when the system takes fewer.
bool WriteAll(int Handle, std::span<const uint8_t> Bytes) {
  while (!Bytes.empty()) {
    ssize_t n = ::write(Handle, Bytes.data(), Bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    Bytes = Bytes.subspan(static_cast<size_t>(n));
  }
  return true;
}

// The replacement of one regular file (or a new one) by way of a temporary file beside
// it. The temporary file is gone again on every path that does not rename it.
class TReplacement {
public:
  // Returns nothing when the folder does not let the user make the temporary file, which
  // the caller may then answer by writing into the target itself.
  static std::unique_ptr<TReplacement> Make(const std::string& Target) {
    std::string pattern = Target + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int handle = ::mkostemp(name.data(), O_CLOEXEC);
    if (handle < 0) {
      if (errno == EACCES || errno == EPERM) return nullptr;
      CannotCreate(Target, errno);
    }
    return std::unique_ptr<TReplacement>(new TReplacement(Target, name.data(), handle));
  }
  TReplacement(const TReplacement&) = delete;
  TReplacement& operator=(const TReplacement&) = delete;
  ~TReplacement() {
    if (FHandle >= 0) ::close(FHandle);
    if (!FName.empty()) ::unlink(FName.c_str());
  }

  // Gives the file the old one's owner and group; false when the user may not.
  bool TakeOwner(const struct stat& Old) {
    struct stat now {};
    if (::fstat(FHandle, &now) != 0) CannotCreate(FTarget, errno);
    if (now.st_uid == Old.st_uid && now.st_gid == Old.st_gid) return true;
    return ::fchown(FHandle, Old.st_uid, Old.st_gid) == 0;
  }

  void Commit(std::span<const uint8_t> Bytes, mode_t Mode) {
    if (!WriteAll(FHandle, Bytes)) CannotWrite(FTarget, errno);
    if (::fchmod(FHandle, Mode) != 0) CannotCreate(FTarget, errno);
    // close() is where a full disk on some file systems finally says so.
    int h = FHandle;
    FHandle = -1;
    if (::close(h) != 0) CannotWrite(FTarget, errno);
    if (::rename(FName.c_str(), FTarget.c_str()) != 0) CannotCreate(FTarget, errno);
    FName.clear();
  }

private:
  TReplacement(std::string Target, std::string Name, int Handle)
      : FTarget(std::move(Target)), FName(std::move(Name)), FHandle(Handle) {}

  std::string FTarget, FName;
  int FHandle = -1;
};

void WriteInto(const std::string& Name, std::span<const uint8_t> Bytes) {
  // Opening a FIFO for writing waits for a reader; without one the tool would hang.
  int handle = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (handle < 0 && errno == ENXIO)
    throw Platform::EFCreateError(Name, "No process is reading from this FIFO");
  if (handle < 0) CannotCreate(Name, errno);
  struct TClose {
    int Handle;
    ~TClose() {
      if (Handle >= 0) ::close(Handle);
    }
  } guard{handle};
  int flags = ::fcntl(handle, F_GETFL);
  if (flags >= 0) ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK);
  if (!WriteAll(handle, Bytes)) CannotWrite(Name, errno);
  guard.Handle = -1;
  if (::close(handle) != 0) CannotWrite(Name, errno);
}

void CheckStandardOutput(std::ostream& Stdout) {
  if (&Stdout == &std::cout && ::isatty(STDOUT_FILENO))
    throw EJobFailed("standard output is a terminal; send the output to a file or a pipe");
}

void WriteStandardOutput(std::span<const uint8_t> Bytes, std::ostream& Stdout) {
  CheckStandardOutput(Stdout);
  errno = 0;
  Stdout.write(reinterpret_cast<const char*>(Bytes.data()),
               static_cast<std::streamsize>(Bytes.size()));
  Stdout.flush();
  if (!Stdout) CannotWrite("standard output", errno ? errno : EIO);
}

// The file a symlink finally leads to, when there is one.
std::optional<std::string> LinkTarget(const std::string& Name) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(Name.c_str(), nullptr),
                                                       &std::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

} // namespace

void CheckOutput(const std::string& FileName, std::ostream& Stdout) {
  if (IsStandardOutput(FileName)) {
    CheckStandardOutput(Stdout);
    return;
  }
  struct stat st {};
  if (::stat(FileName.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) CannotCreate(FileName, EISDIR);
    return;
  }
  if (errno != ENOENT) CannotCreate(FileName, errno);
  // A new file: its folder must be there.
  size_t slash = FileName.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : FileName.substr(0, slash + 1);
  if (::stat(folder.c_str(), &st) != 0) CannotCreate(FileName, errno);
  if (!S_ISDIR(st.st_mode)) CannotCreate(FileName, ENOTDIR);
}

void WriteOutput(const std::string& FileName, std::span<const uint8_t> Bytes,
                 std::ostream& Stdout) {
  if (IsStandardOutput(FileName)) {
    WriteStandardOutput(Bytes, Stdout);
    return;
  }

  std::string target = FileName;
  struct stat st {};
  bool exists = ::lstat(FileName.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) CannotCreate(FileName, errno);
  if (exists && S_ISLNK(st.st_mode)) {
    std::optional<std::string> resolved = LinkTarget(FileName);
    if (!resolved || ::stat(resolved->c_str(), &st) != 0) {
      // A link to a file not made yet (or one that loops): opening it says which.
      WriteInto(FileName, Bytes);
      return;
    }
    target = *resolved;
  }

  // A file with other names (hard links) is written into: a new file would leave the
  // other names showing the old bytes.
  bool replace = !exists || (S_ISREG(st.st_mode) && st.st_nlink == 1 &&
                             ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0);
  if (replace) {
    if (auto replacement = TReplacement::Make(target)) {
      if (!exists || replacement->TakeOwner(st)) {
        replacement->Commit(Bytes, exists ? st.st_mode & 07777 : NewFileMode());
        return;
      }
    }
  }
  WriteInto(target, Bytes);
}

} // namespace QuorelTool
