#pragma once
// Packages: shared libraries of units that a program or a designer loads at run time.
//
// A package declares itself with PLATFORM_PACKAGE (below): its name, the resource that
// holds its description, whether it is for design time only, the units it holds in the
// order they start (each with the Register routine a designer calls, or none), and the
// packages it requires. The units themselves register as every unit does
// (platform/controls/Units.h) when the library is opened; LoadPackage then checks the
// package against what is loaded, starts its units and, in a designer, registers them.
//
// A program that loads packages links the shared platform (libquorel_platform.so), so
// that the program and every package share one class registry, window system and unit
// table; LoadPackage refuses a package that would bring a second copy.

#include "platform/classes/SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

PLATFORM_EXCEPTION(EPackageError, Exception);

struct TPackageUnit {
  const char* Name;
  void (*Register)(); // what a designer calls once the unit has started; may be null
};

// The layout of the declaration every package exports; Version changes with it.
struct TPackageDeclaration {
  uint32_t Version;
  const char* Name;
  const char* DescriptionResource; // an RT_RCDATA resource of the package, UTF-8 text
  bool DesignTimeOnly;
  const TPackageUnit* Units;
  size_t UnitCount;
  const char* const* Requires; // package names, loaded before this package's units start
  size_t RequireCount;
};
inline constexpr uint32_t PackageDeclarationVersion = 1;

struct TPackage; // one loaded package
using HPackage = TPackage*;

// What a loaded package declared, and where it was read from.
struct TPackageInfo {
  std::string Name;
  std::string Description;
  std::string FileName;
  bool DesignTimeOnly = false;
  std::vector<std::string> Units;
  std::vector<std::string> Requires;
};

// A designer loads design-time packages and calls their Register routines; any other
// program refuses design-time packages and registers nothing.
void SetDesigner(bool Value);
[[nodiscard]] bool IsDesigner();

// Loads a package from a path (anything with a '/') or by name: a package already
// loaded, else NAME.so in the folders of QUOREL_PACKAGE_PATH (separated by ':'), then
// in the packages folder beside the shared platform (lib/quorel/packages), then
// libNAME.so.VERSION or libNAME.so beside the shared platform (the platform packages). Required packages are
// loaded first. Loading a package loaded already counts one more use of it and returns
// the same handle. Raises EPackageError saying why a package cannot be loaded; then
// nothing of it, or of what it required for it, stays loaded or registered.
[[nodiscard]] HPackage LoadPackage(const std::string& PathOrName);
// Takes one use away; at the last, removes what the package registered (palette entries
// and property editors, classes, resources), ends its units in reverse order, closes the
// library and unloads what it required. The last use is not taken away while an object of
// a class of the package (or of a package that would go with it) is alive, a component or
// not (a picture's JPEG image, a channel), except those its units made at start-up and
// free when they end: EPackageError names them, the components first, and the package
// stays loaded as it was.
void UnloadPackage(HPackage Package);

[[nodiscard]] TPackageInfo GetPackageInfo(HPackage Package);
// The loaded packages, in the order they were loaded (required ones before their users).
[[nodiscard]] std::vector<HPackage> LoadedPackages();
// The loaded package of that name (without regard to case), or nullptr.
[[nodiscard]] HPackage FindLoadedPackage(const std::string& Name);

// Where packages are looked for by name, in order.
[[nodiscard]] std::vector<std::string> PackageSearchFolders();

} // namespace Platform

// Declares the package held by the library this is compiled into. Units and Requires are
// arrays defined beside it. Every package exports the same name, so the declaration is
// reached through a function: sanitizers take one global name in two libraries for a
// violation of the one-definition rule.
#define PLATFORM_PACKAGE(Name, Description, DesignTimeOnly, Units, Requires)                       \
  extern "C" __attribute__((visibility("default"))) const ::Platform::TPackageDeclaration*       \
  QuorelPackageDeclaration() {                                                                     \
    static const ::Platform::TPackageDeclaration Declaration = {                                  \
        ::Platform::PackageDeclarationVersion, Name, Description, DesignTimeOnly, Units,           \
        sizeof(Units) / sizeof(Units[0]), Requires, sizeof(Requires) / sizeof(Requires[0])};       \
    return &Declaration;                                                                           \
  }
