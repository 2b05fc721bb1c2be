#pragma once
// The packages a designer runs with: those installed (a list the designer keeps for the
// next start), or those named on the command line for one run, and the palette pages,
// classes and editors they bring.
//
// The list is a text file, $XDG_CONFIG_HOME/quorel/packages (~/.config/quorel/packages
// without XDG_CONFIG_HOME): one package a line, a name (found as LoadPackage finds names)
// or a path; blank lines and lines starting with '#' say nothing. Where the file does not
// exist, Quorel5 is installed. A file that cannot be read, or holds what cannot be a
// package, is reported, left as it is, and the designer starts with Quorel5 and keeps
// what is installed or removed in this run to itself.

#include "platform/design/Packages.h"

#include <string>
#include <vector>

namespace Designer {

inline constexpr const char* DefaultPackage = "Quorel5";

// Where the list of installed packages is kept.
[[nodiscard]] std::string PackageListFile();

struct TPackageList {
  std::vector<std::string> Packages;
  bool Exists = false;
  std::string Problem; // why the file cannot be taken, for a message; empty when it can
};
[[nodiscard]] TPackageList ReadPackageList(const std::string& FileName);
// Replaces the file whole (making its folder), or raises EFCreateError and leaves it as
// it was.
void WritePackageList(const std::string& FileName, const std::vector<std::string>& Packages);

class TDesignerPackages {
public:
  explicit TDesignerPackages(std::string ListFile = PackageListFile());
  TDesignerPackages(const TDesignerPackages&) = delete;
  TDesignerPackages& operator=(const TDesignerPackages&) = delete;
  // The packages stay loaded: components of their classes may outlive this object, until
  // the program ends.
  ~TDesignerPackages() = default;

  // Loads Asked, or the installed packages when Asked is empty, in order. Returns what went
  // wrong, a line for each package that did not load and for a list that could not be
  // read; the rest are loaded.
  std::vector<std::string> Start(const std::vector<std::string>& Asked);

  // Loads a package and adds it to the installed ones; raises the loader's EPackageError,
  // and then installs nothing. Installing a package loaded already only remembers it. A
  // list that cannot be written raises EFileStreamError; the package is loaded all the same.
  Platform::HPackage Install(const std::string& PathOrName);
  // Unloads a package of Loaded() (the loader's EPackageError when it is still in use,
  // and nothing changes) and takes it off the installed ones.
  void Remove(Platform::HPackage Package);
  // Takes an installed package that is not loaded off the list. Both raise EFileStreamError
  // when the list cannot be written, and the entry stays on it.
  void Forget(const std::string& Entry);

  // The packages loaded on request, in the order they were (not those they required).
  [[nodiscard]] const std::vector<Platform::HPackage>& Loaded() const { return FLoaded; }
  // The installed packages, as the list names them.
  [[nodiscard]] const std::vector<std::string>& Installed() const { return FInstalled; }
  // The entry of the installed list that stands for Package, or "".
  [[nodiscard]] std::string EntryOf(Platform::HPackage Package) const;
  [[nodiscard]] const std::string& ListFile() const { return FListFile; }
  // Why installing and removing are not written to the list ("" when they are).
  [[nodiscard]] const std::string& ListProblem() const { return FListProblem; }

  // The words that make `quorel show` run with the same packages: --package FILE for each
  // run-time package loaded. The design-time ones hold the units the tool has built in.
  [[nodiscard]] std::vector<std::string> RunArguments() const;

private:
  void Save();
  // Adds Entry to the installed list and writes it; a list that cannot be written raises
  // and keeps Entry off.
  void Remember(const std::string& Entry);

  std::string FListFile;
  std::string FListProblem;
  std::vector<std::string> FInstalled;
  std::vector<Platform::HPackage> FLoaded;
  std::vector<std::string> FLoadedAs; // what each of FLoaded was asked for by
};

} // namespace Designer
