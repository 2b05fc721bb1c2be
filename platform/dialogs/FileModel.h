#pragma once
// What a file dialog knows, apart from how it looks: the folder shown, what is in it, the
// filters, and what a typed name means. The dialog's form draws it; tests drive it
// directly.
//
// A typed name is read like this:
//   - empty: nothing happens;
//   - "~" or "~/..." starts at the home folder; a relative name starts at the folder shown;
//   - an existing folder: the dialog goes there;
//   - a name with * or ?: a filter of its own for the folder (the folder part, if any, is
//     gone to first);
//   - otherwise a file. Without an extension it gets DefaultExt (when there is one); its
//     folder must exist; when the file must exist, it must; and an open dialog must be able
//     to read it. A save dialog needs a file the user may write, or a folder where the user
//     may make one, and when told to prompt, asks before an existing file is replaced.

#include <string>
#include <vector>

namespace Platform {

struct TFileFilter {
  std::string Description;
  std::vector<std::string> Patterns; // "*.bmp"; "*.*" and "*" take every file
};

// "Bitmaps (*.bmp)|*.bmp|All (*.*)|*.*": description and patterns in turn, several
// patterns apart by ';'. A description without patterns takes every file.
[[nodiscard]] std::vector<TFileFilter> ParseFilter(const std::string& Filter);
// Without regard to case, as users of other desktops expect of *.BMP.
[[nodiscard]] bool MatchesPattern(const std::string& Name, const std::string& Pattern);

struct TFileEntry {
  std::string Name;
  bool IsFolder = false;
};

class TFileModel {
public:
  enum class TKind { fmOpen, fmSave };
  struct TOptions {
    TKind Kind = TKind::fmOpen;
    std::string DefaultExt; // without the dot
    bool FileMustExist = false;
    bool PathMustExist = true;
    bool OverwritePrompt = false;
  };

  TFileModel(TOptions Options, const std::string& Filter, int FilterIndex);

  // Goes to a folder (made absolute). False, with Error() saying why and nothing else
  // changed, when it is not a folder that can be listed.
  bool SetFolder(const std::string& Folder);
  [[nodiscard]] const std::string& Folder() const { return FFolder; }
  bool Up();
  bool Enter(const std::string& SubFolder);

  [[nodiscard]] const std::vector<TFileFilter>& Filters() const { return FFilters; }
  // 0-based here; the dialogs' FilterIndex counts from 1.
  [[nodiscard]] int FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int Index);

  // Sub-folders first, then the files the filter takes, each group by name. Hidden
  // entries (a leading dot) are left out.
  [[nodiscard]] const std::vector<TFileEntry>& Entries() const { return FEntries; }
  // The last problem, as the dialog shows it; empty when there is none.
  [[nodiscard]] const std::string& Error() const { return FError; }
  void Refresh();

  enum class TAccept { faNothing, faNavigated, faRefused, faConfirm, faDone };
  // Reads a typed name (see above). faDone: FileName() is the absolute file to give back.
  // faConfirm: Question() is to be asked; ConfirmAnswer(true) then finishes.
  // faRefused: Error() says why.
  TAccept Accept(const std::string& Typed);
  [[nodiscard]] const std::string& FileName() const { return FFileName; }
  [[nodiscard]] const std::string& Question() const { return FQuestion; }

  // The folder a dialog starts in: InitialDir, else FileName's folder, else the current one.
  [[nodiscard]] static std::string StartFolder(const std::string& InitialDir,
                                               const std::string& FileName);

private:
  [[nodiscard]] std::string Resolve(const std::string& Typed) const;
  [[nodiscard]] bool Takes(const std::string& Name) const;

  TOptions FOptions;
  std::vector<TFileFilter> FFilters;
  int FFilterIndex = 0;
  std::vector<std::string> FOwnPatterns; // a typed wildcard, instead of the filter
  std::string FFolder;
  std::vector<TFileEntry> FEntries;
  std::string FError;
  std::string FFileName;
  std::string FQuestion;
};

} // namespace Platform
