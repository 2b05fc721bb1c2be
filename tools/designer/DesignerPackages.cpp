/*
 * Keeps the designer's installed packages in a text file and loads what that file names. Start
 * reads the file with ReadPackageList and hands each entry to LoadPackage; Install and Remove then
 * change both what is loaded and the list, through Remember and Forget, which put FInstalled back
 * when Save raises. FLoaded and FLoadedAs are parallel vectors, so an index in one is good for the
 * other and both must change together. Once Start has set FListProblem, Save writes nothing and
 * changes stay in memory.
 */
#include "DesignerPackages.h"

#include "platform/classes/Streams.h"
#include "platform/classes/SysUtils.h"
#include "platform/classes/TypInfo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace Designer {

using namespace Platform;
namespace fs = std::filesystem;

namespace {

// A list of packages is a few lines; anything longer is not one.
constexpr int64_t MaxListBytes = 64 * 1024;

// Also strips '\r', so a list with CRLF line ends reads the same as one with plain newlines.
std::string Trim(const std::string& S) {
  const size_t b = S.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return S.substr(b, S.find_last_not_of(" \t\r") - b + 1);
}

// An entry without a slash is matched by name, one with a slash by file. Both paths are made
// canonical first, so a relative path or a symlink still matches the full file name; an error on
// either side counts as no match.
bool SamePackage(const std::string& Entry, const TPackageInfo& Info) {
  if (Entry.find('/') == std::string::npos) return SameIdent(Entry, Info.Name);
  std::error_code a, b;
  const fs::path x = fs::weakly_canonical(Entry, a), y = fs::weakly_canonical(Info.FileName, b);
  return !a && !b && x == y;
}

} // namespace

std::string PackageListFile() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
  if (xdg && *xdg == '/') return (fs::path(xdg) / "quorel" / "packages").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".config" / "quorel" / "packages").string();
}

TPackageList ReadPackageList(const std::string& FileName) {
  TPackageList list;
  std::error_code ec;
  const fs::file_status st = fs::status(FileName, ec);
  // Exists stays false here, which makes Start fall back to DefaultPackage. An empty file that
  // does exist gives Exists with no packages, and then none are installed.
  if (!fs::exists(st)) return list;
  list.Exists = true;
  std::string text;
  try {
    if (fs::is_directory(st)) throw EFOpenError(FileName, std::strerror(EISDIR));
    if (!fs::is_regular_file(st)) throw EFOpenError(FileName, "Not a regular file");
    TMemoryStream file;
    file.LoadFromFile(FileName, MaxListBytes);
    text.assign(reinterpret_cast<const char*>(file.Memory()), static_cast<size_t>(file.Size()));
  } catch (const Exception& E) {
    list.Problem = E.Message();
    return list;
  }
  size_t start = 0;
  for (int line = 1; start < text.size(); ++line) {
    // A last line without a newline ends at text.size(); start then passes the end and the loop
    // stops.
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string entry = Trim(text.substr(start, end - start));
    start = end + 1;
    if (entry.empty() || entry[0] == '#') continue;
    // The cast keeps bytes from 0x80 up out of the test, so UTF-8 paths pass, while a NUL or
    // another control byte rejects the file.
    if (std::any_of(entry.begin(), entry.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; })) {
      list.Problem = FileName + ": line " + std::to_string(line) +
                     " is not a package name or path (a list of packages is text, one a line)";
      // One bad line voids the entries before it too, so a caller never gets half a list.
      list.Packages.clear();
      return list;
    }
    list.Packages.push_back(entry);
  }
  return list;
}

void WritePackageList(const std::string& FileName, const std::vector<std::string>& Packages) {
  std::error_code ec;
  // Through a symlink, the file it leads to is the list.
  fs::path target = fs::is_symlink(FileName, ec) ? fs::weakly_canonical(FileName, ec) : fs::path(FileName);
  if (ec) target = FileName;
  fs::create_directories(target.parent_path(), ec);
  if (ec) throw EFCreateError(FileName, ec.message());
  std::string text = "# Packages the Quorel designer loads at start, one a line: a name or a path.\n";
  for (const std::string& p : Packages) text += p + "\n";
  // The temporary file sits in the target's own folder because rename replaces a file in one step
  // only within one file system.
  std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temp.data());
  if (fd < 0) throw EFCreateError(FileName, std::strerror(errno));
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes is taken as an I/O error; otherwise the loop could spin without
    // getting further.
    if (n <= 0) {
      // The reason is copied before close and unlink, which may change errno.
      const std::string why = std::strerror(n < 0 ? errno : EIO);
      ::close(fd);
      ::unlink(temp.c_str());
      throw EFCreateError(FileName, why);
    }
    done += static_cast<size_t>(n);
  }
  // The data is flushed before the rename, so that the final name does not come to lead to text
  // not yet on disk. The chain stops at the first failure, and errno belongs to that step.
  if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    throw EFCreateError(FileName, why);
  }
}

TDesignerPackages::TDesignerPackages(std::string ListFile) : FListFile(std::move(ListFile)) {}

std::vector<std::string> TDesignerPackages::Start(const std::vector<std::string>& Asked) {
  std::vector<std::string> problems;
  TPackageList list = ReadPackageList(FListFile);
  if (!list.Problem.empty()) {
    FListProblem = list.Problem;
    problems.push_back("the list of installed packages cannot be read: " + list.Problem +
                       "; the designer starts with " + DefaultPackage +
                       " and leaves the list as it is");
  }
  // Filled from the list even when Asked decides what is loaded, so a later Install adds to the
  // real list and does not replace it with the packages of one run.
  FInstalled = list.Exists && list.Problem.empty() ? list.Packages
                                                   : std::vector<std::string>{DefaultPackage};
  for (const std::string& p : Asked.empty() ? FInstalled : Asked) try {
      HPackage h = LoadPackage(p);
      if (std::find(FLoaded.begin(), FLoaded.end(), h) != FLoaded.end()) {
        UnloadPackage(h); // named twice: one use is enough
        continue;
      }
      FLoaded.push_back(h);
      FLoadedAs.push_back(p);
    } catch (const Exception& E) {
      problems.push_back(E.Message() + "; the designer starts without it");
    }
  return problems;
}

// An entry stands for Package when it is the very word the package was loaded by, or when
// SamePackage matches it. The first such entry in list order is returned.
std::string TDesignerPackages::EntryOf(HPackage Package) const {
  const TPackageInfo info = GetPackageInfo(Package);
  const auto at = std::find(FLoaded.begin(), FLoaded.end(), Package);
  for (const std::string& e : FInstalled)
    if ((at != FLoaded.end() && e == FLoadedAs[static_cast<size_t>(at - FLoaded.begin())]) ||
        SamePackage(e, info))
      return e;
  return "";
}

HPackage TDesignerPackages::Install(const std::string& PathOrName) {
  for (HPackage p : FLoaded)
    if (SamePackage(PathOrName, GetPackageInfo(p))) {
      if (EntryOf(p).empty()) Remember(PathOrName);
      return p;
    }
  HPackage p = LoadPackage(PathOrName);
  FLoaded.push_back(p);
  FLoadedAs.push_back(PathOrName);
  // Comes last: a failed load has changed nothing, and a failed write leaves the package in
  // FLoaded, where Remove can find it.
  Remember(PathOrName);
  return p;
}

void TDesignerPackages::Remove(HPackage Package) {
  const auto at = std::find(FLoaded.begin(), FLoaded.end(), Package);
  if (at == FLoaded.end()) throw EPackageError("The package to remove was not loaded by the designer");
  // Looked up before unloading, while the handle can still be asked for its info and still has its
  // place in FLoaded.
  const std::string entry = EntryOf(Package);
  UnloadPackage(Package);
  // The index is worked out from the iterator before the next line erases from FLoaded and makes
  // it invalid.
  FLoadedAs.erase(FLoadedAs.begin() + (at - FLoaded.begin()));
  FLoaded.erase(at);
  if (!entry.empty()) Forget(entry);
}

void TDesignerPackages::Remember(const std::string& Entry) {
  // Added first because Save writes FInstalled as it stands; taken off again if that raises.
  FInstalled.push_back(Entry);
  try {
    Save();
  } catch (const Exception& E) {
    FInstalled.pop_back();
    throw EFileStreamError(E.Message() + "; " + Entry + " is loaded for this run only");
  }
}

void TDesignerPackages::Forget(const std::string& Entry) {
  const auto at = std::find(FInstalled.begin(), FInstalled.end(), Entry);
  if (at == FInstalled.end()) return;
  const size_t index = static_cast<size_t>(at - FInstalled.begin());
  FInstalled.erase(at);
  try {
    Save();
  } catch (const Exception& E) {
    // Goes back to its old index, since Start loads the entries in list order.
    FInstalled.insert(FInstalled.begin() + static_cast<std::ptrdiff_t>(index), Entry);
    throw EFileStreamError(E.Message() + "; " + Entry + " stays installed for the next start");
  }
}

void TDesignerPackages::Save() {
  // A list that could not be read may hold what its owner still wants; it stays.
  if (FListProblem.empty()) WritePackageList(FListFile, FInstalled);
}

std::vector<std::string> TDesignerPackages::RunArguments() const {
  std::vector<std::string> words;
  for (HPackage p : FLoaded) {
    const TPackageInfo info = GetPackageInfo(p);
    // The option and the file are separate words, so a path with spaces stays one argument.
    if (!info.DesignTimeOnly) words.insert(words.end(), {"--package", info.FileName});
  }
  return words;
}

} // namespace Designer
