#include "tools/quorel/OutputFile.h"

#include "platform/classes/SysUtils.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

// Owns the temporary file until Commit has renamed it.
class TTempFile {
public:
  explicit TTempFile(const std::string& Target) : FTarget(Target) {
    std::string pattern = Target + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    FHandle = ::mkostemp(name.data(), O_CLOEXEC);
    if (FHandle < 0) Fail();
    FName = name.data();
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  ~TTempFile() {
    if (FHandle >= 0) ::close(FHandle);
    if (!FName.empty()) ::unlink(FName.c_str());
  }

  void Write(std::span<const uint8_t> Bytes) {
    while (!Bytes.empty()) {
      ssize_t n = ::write(FHandle, Bytes.data(), Bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Fail();
      Bytes = Bytes.subspan(static_cast<size_t>(n));
    }
  }

  void Commit() {
    struct stat old {};
    mode_t mode = ::stat(FTarget.c_str(), &old) == 0 ? old.st_mode & 07777 : NewFileMode();
    if (::fchmod(FHandle, mode) != 0) Fail();
    // close() is where a full disk on some file systems finally says so.
    int h = FHandle;
    FHandle = -1;
    if (::close(h) != 0) Fail();
    if (::rename(FName.c_str(), FTarget.c_str()) != 0) Fail();
    FName.clear();
  }

private:
  [[noreturn]] void Fail() { throw Platform::EFCreateError(FTarget, std::strerror(errno)); }

  std::string FTarget, FName;
  int FHandle = -1;
};

} // namespace

void ReplaceFile(const std::string& FileName, std::span<const uint8_t> Bytes) {
  TTempFile file(FileName);
  file.Write(Bytes);
  file.Commit();
}

} // namespace QuorelTool
