/*
 * Holds the state behind a file dialog: which folder is listed, which files pass the filter, and
 * what typed text leads to. SetFolder tests a folder and stores it in FFolder, then Refresh
 * rebuilds FEntries from it, with Takes deciding about the files. Up, Enter and Accept move
 * through SetFolder, so FFolder changes nowhere else. Resolve puts FFolder in front of relative
 * names, so a folder has to be set before Accept can place them. A failed listing or a refused
 * name leaves its text in FError.
 */
#include "platform/dialogs/FileModel.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Platform {

namespace {

// Keeps empty pieces: "a||b" gives "a", "" and "b", and an empty string gives one empty piece.
// ParseFilter needs this, because it pairs descriptions with patterns by position.
std::vector<std::string> Split(const std::string& S, char Sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = S.find(Sep, start);
    out.push_back(S.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

std::string Trim(const std::string& S) {
  const size_t a = S.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return S.substr(a, S.find_last_not_of(" \t") - a + 1);
}

bool HasWildcard(const std::string& S) {
  return S.find_first_of("*?") != std::string::npos;
}

bool LessNoCase(const std::string& A, const std::string& B) {
  // The casts matter: tolower is undefined for a negative char, which bytes above 127 can be.
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) <
           std::tolower(static_cast<unsigned char>(b));
  });
}

std::string Reason(const std::error_code& E) {
  std::string s = E.message();
  return s.empty() ? "unknown error" : s;
}

} // namespace

std::vector<TFileFilter> ParseFilter(const std::string& Filter) {
  std::vector<TFileFilter> out;
  if (Filter.empty()) return out;
  const std::vector<std::string> parts = Split(Filter, '|');
  for (size_t i = 0; i < parts.size(); i += 2) {
    TFileFilter f;
    f.Description = parts[i];
    if (i + 1 < parts.size())
      for (const std::string& p : Split(parts[i + 1], ';'))
        if (!Trim(p).empty()) f.Patterns.push_back(Trim(p));
    // With no usable pattern the filter takes every file, so Patterns is never empty in the
    // result.
    if (f.Patterns.empty()) f.Patterns.push_back("*");
    if (f.Description.empty() && i + 1 >= parts.size()) continue; // a trailing '|'
    out.push_back(std::move(f));
  }
  return out;
}

bool MatchesPattern(const std::string& Name, const std::string& Pattern) {
  // fnmatch would demand a dot for "*.*" and so turn away a name like README; both forms are
  // answered here instead.
  if (Pattern == "*" || Pattern == "*.*") return true;
  return fnmatch(Pattern.c_str(), Name.c_str(), FNM_CASEFOLD) == 0;
}

TFileModel::TFileModel(TOptions Options, const std::string& Filter, int FilterIndex)
    : FOptions(std::move(Options)), FFilters(ParseFilter(Filter)) {
  // FFolder is still empty at this point, so this only clamps the index and lists nothing.
  SetFilterIndex(FilterIndex);
}

// Falls through on any candidate that is not an existing folder. A bare file name has no parent
// path and leads to the current folder, or to "/" when even that cannot be found.
std::string TFileModel::StartFolder(const std::string& InitialDir, const std::string& FileName) {
  std::error_code ec;
  if (!InitialDir.empty() && fs::is_directory(InitialDir, ec))
    return fs::absolute(InitialDir, ec).lexically_normal().string();
  if (!FileName.empty()) {
    const fs::path p = fs::path(FileName).parent_path();
    if (!p.empty() && fs::is_directory(p, ec))
      return fs::absolute(p, ec).lexically_normal().string();
  }
  fs::path cwd = fs::current_path(ec);
  return ec ? std::string("/") : cwd.string();
}

void TFileModel::SetFilterIndex(int Index) {
  // With three filters, 7 becomes 2 and -1 becomes 0. The empty case is apart because clamp must
  // not get an upper bound of -1.
  FFilterIndex = FFilters.empty() ? 0 : std::clamp(Index, 0, static_cast<int>(FFilters.size()) - 1);
  // Choosing a filter ends a typed wildcard, which Takes would otherwise go on preferring.
  FOwnPatterns.clear();
  if (!FFolder.empty()) Refresh();
}

bool TFileModel::Takes(const std::string& Name) const {
  const std::vector<std::string>* pats = nullptr;
  if (!FOwnPatterns.empty())
    pats = &FOwnPatterns;
  else if (!FFilters.empty())
    pats = &FFilters[static_cast<size_t>(FFilterIndex)].Patterns;
  if (!pats) return true;
  for (const std::string& p : *pats)
    if (MatchesPattern(Name, p)) return true;
  return false;
}

bool TFileModel::SetFolder(const std::string& Folder) {
  std::error_code ec;
  fs::path p = fs::absolute(Folder, ec).lexically_normal();
  // "/a/b/" becomes "/a/b". With the slash kept, parent_path in Up would yield the same folder
  // again, and the comparison with FFolder in Accept would fail.
  if (p.has_filename() == false && p != p.root_path()) p = p.parent_path();
  if (!fs::is_directory(p, ec)) {
    FError = "The folder " + p.string() + " does not exist.";
    return false;
  }
  // Opened only as a test, before FFolder is touched, so an unreadable folder leaves the old
  // folder and listing in place.
  fs::directory_iterator it(p, ec);
  if (ec) {
    FError = "Cannot read the folder " + p.string() + ": " + Reason(ec) + ".";
    return false;
  }
  FFolder = p.string();
  Refresh();
  return FError.empty();
}

void TFileModel::Refresh() {
  FError.clear();
  FEntries.clear();
  std::error_code ec;
  fs::directory_iterator it(FFolder, ec), end;
  if (ec) {
    FError = "Cannot read the folder " + FFolder + ": " + Reason(ec) + ".";
    return;
  }
  std::vector<TFileEntry> folders, files;
  for (; it != end; it.increment(ec)) {
    if (ec) {
      FError = "The folder " + FFolder + " could not be read to the end: " + Reason(ec) + ".";
      break;
    }
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    // A separate code keeps a failed look at one entry, which then counts as a file, from
    // disturbing the loop's own ec.
    std::error_code e2;
    if (it->is_directory(e2))
      folders.push_back({name, true});
    else if (Takes(name))
      files.push_back({name, false});
  }
  auto byName = [](const TFileEntry& a, const TFileEntry& b) { return LessNoCase(a.Name, b.Name); };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  FEntries = std::move(folders);
  FEntries.insert(FEntries.end(), files.begin(), files.end());
}

bool TFileModel::Up() {
  const fs::path p(FFolder);
  // Also true while no folder is set, since both paths are then empty. FError is left alone.
  if (p == p.root_path()) return false;
  return SetFolder(p.parent_path().string());
}

bool TFileModel::Enter(const std::string& SubFolder) {
  return SetFolder((fs::path(FFolder) / SubFolder).string());
}

std::string TFileModel::Resolve(const std::string& Typed) const {
  std::string t = Typed;
  // Only a lone "~" or a leading "~/" is expanded; "~name" stays a relative name. With HOME at
  // /home/me, "~/pics" gives /home/me/pics; without HOME the "~" is kept literally.
  if (t == "~" || t.rfind("~/", 0) == 0) {
    const char* home = std::getenv("HOME");
    if (home && *home) t = std::string(home) + t.substr(1);
  }
  fs::path p(t);
  if (p.is_relative()) p = fs::path(FFolder) / p;
  return p.lexically_normal().string();
}

// The order of the tests decides the meaning: wildcard, existing folder, then file. Each refusal
// returns before FFileName is set, so an earlier choice stays there.
TFileModel::TAccept TFileModel::Accept(const std::string& Typed) {
  FQuestion.clear();
  const std::string typed = Trim(Typed);
  if (typed.empty()) return TAccept::faNothing;
  const std::string full = Resolve(typed);
  std::error_code ec;
  if (HasWildcard(typed)) {
    const fs::path p(full);
    if (HasWildcard(p.parent_path().string())) {
      FError = "Wildcards may stand in the file name only, not in its folder.";
      return TAccept::faRefused;
    }
    if (p.parent_path().string() != FFolder && !SetFolder(p.parent_path().string()))
      return TAccept::faRefused;
    FOwnPatterns = {p.filename().string()};
    Refresh();
    return TAccept::faNavigated;
  }
  if (fs::is_directory(full, ec))
    return SetFolder(full) ? TAccept::faNavigated : TAccept::faRefused;
  fs::path file(full);
  // Existing folders were dealt with above, so a name in folder form is missing here. Normalising
  // turns "x/." into "x/", which has_filename notices though the typed text does not end in a
  // slash.
  if (!file.has_filename() || typed.back() == '/') {
    FError = "The folder " + full + " does not exist.";
    return TAccept::faRefused;
  }
  // "report" with DefaultExt "txt" becomes "report.txt", while "a.b" stays. The checks below test
  // the extended name.
  if (!file.has_extension() && !FOptions.DefaultExt.empty()) file += "." + FOptions.DefaultExt;
  const fs::path folder = file.parent_path();
  if (FOptions.PathMustExist && !fs::is_directory(folder, ec)) {
    FError = "The folder " + folder.string() + " does not exist.";
    return TAccept::faRefused;
  }
  const bool exists = fs::exists(file, ec);
  // The added extension may have produced the name of a folder, which the earlier test could not
  // see.
  if (exists && fs::is_directory(file, ec))
    return SetFolder(file.string()) ? TAccept::faNavigated : TAccept::faRefused;
  if (!exists && FOptions.FileMustExist) {
    FError = file.filename().string() + " does not exist in " + folder.string() +
             ". Check the name and try again.";
    return TAccept::faRefused;
  }
  if (exists && FOptions.Kind == TKind::fmOpen) {
    // Opening it is the only true test: permissions, and what the system says beyond them.
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      FError = "Cannot read " + file.string() + ": " + std::strerror(errno) + ".";
      return TAccept::faRefused;
    }
    close(fd);
  }
  // Making a file needs both write and search permission on its folder. AT_EACCESS asks for the
  // effective user, the one a later write is judged by.
  if (FOptions.Kind == TKind::fmSave) {
    // Said now, while the user can pick another place, not when the program has made what
    // it is about to write and cannot put it anywhere.
    const bool can = exists ? faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0
                            : faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    if (!can) {
      FError = (exists ? "Cannot write " + file.string()
                       : "Cannot make files in the folder " + folder.string()) +
               ": " + std::strerror(errno) + ".";
      return TAccept::faRefused;
    }
  }
  // Set before the question, so that after a yes the caller can read FileName() without another
  // Accept.
  FFileName = file.string();
  if (exists && FOptions.Kind == TKind::fmSave && FOptions.OverwritePrompt) {
    FQuestion = file.string() + " already exists.\nDo you want to replace it?";
    return TAccept::faConfirm;
  }
  return TAccept::faDone;
}

} // namespace Platform
