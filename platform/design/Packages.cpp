#include "platform/design/Packages.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Component.h"
#include "platform/classes/Resources.h"
#include "platform/controls/Units.h"
#include "platform/design/DesignIntf.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

// One object per platform: a package that finds another address for it under its own
// name was linked against a copy of the platform other than the program's.
extern "C" {
extern __attribute__((visibility("default"))) const char QuorelPlatformIdentity;
const char QuorelPlatformIdentity = 0;
}

namespace Platform {

struct TPackage {
  std::string Name;
  std::string FileName;
  void* Handle = nullptr;
  const link_map* Module = nullptr;
  const TPackageDeclaration* Declaration = nullptr;
  int Uses = 1;
  int Group = 0;
  std::vector<HPackage> Required;
  std::vector<std::pair<std::string, const void*>> Started;
  // The creation numbers of the objects made while the package was opened and its units
  // started (the hover timer, its list): its units free them when they end.
  uint64_t OwnObjectsFrom = 0, OwnObjectsTo = 0;
};

namespace {

bool Designer = false;

std::vector<std::unique_ptr<TPackage>>& Loaded() {
  static std::vector<std::unique_ptr<TPackage>> L;
  return L;
}

// The library an address lies in; nullptr for none.
const link_map* ModuleOf(const void* Address) {
  if (!Address) return nullptr;
  Dl_info info;
  link_map* map = nullptr;
  if (!dladdr1(Address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP)) return nullptr;
  return map;
}

// Who holds what lies at Address, in words for a message.
std::string OwnerOf(const void* Address) {
  const link_map* m = ModuleOf(Address);
  for (const auto& p : Loaded())
    if (p->Module == m) return "package " + p->Name;
  return std::string("the program ") + program_invocation_short_name;
}

std::string PlatformFolder() {
  Dl_info info;
  if (dladdr(reinterpret_cast<const void*>(&QuorelPlatformIdentity), &info) && info.dli_fname)
    return std::filesystem::path(info.dli_fname).parent_path().string();
  return ".";
}

bool IsFile(const std::filesystem::path& P) {
  std::error_code ec;
  return std::filesystem::is_regular_file(P, ec);
}

// The address ranges a library is mapped at, known before it is closed.
struct TRanges {
  std::vector<std::pair<uintptr_t, uintptr_t>> Segments;
  [[nodiscard]] bool Hold(const void* P) const {
    const auto a = reinterpret_cast<uintptr_t>(P);
    return P && std::any_of(Segments.begin(), Segments.end(),
                            [&](const auto& s) { return a >= s.first && a < s.second; });
  }
};

TRanges RangesOf(const link_map* Module) {
  struct TSearch {
    const link_map* Module;
    TRanges Out;
  } search{Module, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* Info, size_t, void* Data) {
        auto& s = *static_cast<TSearch*>(Data);
        if (Info->dlpi_addr != s.Module->l_addr || !Info->dlpi_name ||
            std::string(Info->dlpi_name) != s.Module->l_name)
          return 0;
        for (int i = 0; i < Info->dlpi_phnum; ++i)
          if (Info->dlpi_phdr[i].p_type == PT_LOAD) {
            const uintptr_t start = Info->dlpi_addr + Info->dlpi_phdr[i].p_vaddr;
            s.Out.Segments.push_back({start, start + Info->dlpi_phdr[i].p_memsz});
          }
        return 1;
      },
      &search);
  return search.Out;
}

// Whether O's code lies in the library mapped at Ranges: its virtual table, or the class
// reference of its class or of one it derives from. An object that lies in the library
// itself (one of its statics) goes with it, and holds nothing.
bool RunsCodeIn(TObject* O, const TRanges& Ranges) {
  if (Ranges.Hold(O)) return false;
  const void* vtable = nullptr;
  std::memcpy(&vtable, static_cast<const void*>(O), sizeof vtable);
  bool held = Ranges.Hold(vtable);
  for (TClass c = O->ClassType(); c && !held; c = c->Parent) held = Ranges.Hold(c);
  return held;
}

// Closes the library and, when it has really gone (the program, or another library, may
// still hold it: the shared platform always stays), takes out whatever it registered, so
// that nothing points into it.
void Close(void* Handle, const link_map* Module, const std::string& FileName) {
  const TRanges ranges = RangesOf(Module);
  std::vector<TUnitInfo> units = TakeUnitsIf([&](const void* o) { return ranges.Hold(o); });
  // An object that the units left behind when they ended still runs the library's code:
  // then the library stays, as a library the program still holds does.
  bool left = false;
  if (Module != ModuleOf(&QuorelPlatformIdentity))
    EnumLiveObjects([&](TObject* O) { left = left || RunsCodeIn(O, ranges); });
  if (!left) dlclose(Handle);
  void* still = left ? Handle : dlopen(FileName.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (still) {
    if (!left) dlclose(still);
    SetPackageLoading(true);
    for (TUnitInfo& u : units) RegisterUnit(std::move(u));
    SetPackageLoading(false);
    return;
  }
  UnRegisterClassesIf([&](TClass c) { return ranges.Hold(c); });
  UnregisterResourcesIf([&](const unsigned char* d) { return ranges.Hold(d); });
  // Destroying a unit's start-up and shutdown would run the closed library's code; they
  // hold nothing but the code, so they are kept, reachable, and never destroyed.
  static auto* Gone = new std::vector<TUnitInfo>;
  for (TUnitInfo& u : units) {
    Gone->push_back({});
    Gone->back().Initialization.swap(u.Initialization);
    Gone->back().Finalization.swap(u.Finalization);
  }
}

void EndUnits(TPackage& P) {
  std::exception_ptr first;
  for (auto it = P.Started.rbegin(); it != P.Started.rend(); ++it) try {
      FinalizeUnit(it->first, it->second);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  P.Started.clear();
  if (first) std::rethrow_exception(first);
}

// Everything a package did when it was loaded, undone in reverse.
void TearDown(TPackage& P) {
  std::exception_ptr first;
  if (P.Group) UnregisterGroup(P.Group);
  P.Group = 0;
  try {
    EndUnits(P);
  } catch (...) {
    first = std::current_exception();
  }
  Close(P.Handle, P.Module, P.FileName);
  for (auto it = P.Required.rbegin(); it != P.Required.rend(); ++it) try {
      UnloadPackage(*it);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  P.Required.clear();
  if (first) std::rethrow_exception(first);
}

std::string Resolve(const std::string& PathOrName) {
  if (PathOrName.find('/') != std::string::npos) return PathOrName;
  std::vector<std::string> looked;
  for (const std::string& dir : PackageSearchFolders()) {
    const std::filesystem::path p = std::filesystem::path(dir) / (PathOrName + ".so");
    if (IsFile(p)) return p.string();
    looked.push_back(p.string());
  }
  // An installed run-time tree has the platform packages under their versioned names
  // only: the plain name is a link that comes with the development files.
  for (const char* suffix : {".so." QUOREL_SOVERSION, ".so"}) {
    const std::filesystem::path lib =
        std::filesystem::path(PlatformFolder()) / ("lib" + PathOrName + suffix);
    if (IsFile(lib)) return lib.string();
    looked.push_back(lib.string());
  }
  std::string where;
  for (const std::string& l : looked) where += (where.empty() ? "" : ", ") + l;
  throw EPackageError("Package " + PathOrName + " not found (looked for " + where + ")");
}

// Checks, starts and registers a package whose library has just been opened.
void Admit(TPackage& P, const std::string& Asked) {
  const std::string who = "Package " + Asked;
  void* decl = dlsym(P.Handle, "QuorelPackageDeclaration");
  // dlsym also searches what the library needs, the platform's own declaration among it.
  if (!decl || ModuleOf(decl) != P.Module)
    throw EPackageError(who + " cannot be loaded: " + P.FileName +
                        " has no package declaration");
  using TDeclare = const TPackageDeclaration* (*)();
  P.Declaration = reinterpret_cast<TDeclare>(decl)();
  if (!P.Declaration)
    throw EPackageError(who + " cannot be loaded: " + P.FileName + " declares no package");
  const TPackageDeclaration& d = *P.Declaration;
  if (d.Version != PackageDeclarationVersion || !d.Name || !*d.Name)
    throw EPackageError(who + " cannot be loaded: its declaration is of another version");
  P.Name = d.Name;
  const std::string pkg = "Package " + P.Name;
  if (void* id = dlsym(P.Handle, "QuorelPlatformIdentity"); id && id != &QuorelPlatformIdentity)
    throw EPackageError(pkg + " cannot be loaded: it uses another copy of the platform than " +
                        "the program, which must link the shared platform to load packages");
  if (HPackage other = FindLoadedPackage(P.Name))
    throw EPackageError(pkg + " cannot be loaded from " + P.FileName +
                        ": a package of that name is loaded already from " + other->FileName);
  if (d.DesignTimeOnly && !Designer)
    throw EPackageError(pkg + " is a design-time package; only a designer can load it");

  for (size_t i = 0; i < d.RequireCount; ++i) {
    if (!d.Requires[i]) continue;
    try {
      P.Required.push_back(LoadPackage(d.Requires[i]));
    } catch (const EPackageError& e) {
      throw EPackageError(pkg + " requires package " + d.Requires[i] +
                          ", which cannot be loaded: " + e.what());
    }
  }

  // A unit without start-up need not register; the declaration stands for it.
  auto inModule = [&](const void* p) { return p && ModuleOf(p) == P.Module; };
  std::vector<std::pair<std::string, const void*>> units;
  for (size_t i = 0; i < d.UnitCount; ++i) {
    const char* name = d.Units[i].Name;
    if (!name) continue;
    const void* origin = nullptr;
    for (const TUnitInfo& u : RegisteredUnits()) {
      if (u.Name != name) continue;
      if (inModule(u.Origin))
        origin = u.Origin;
      else
        throw EPackageError(pkg + " cannot be loaded: it contains the unit " + name +
                            ", which " + OwnerOf(u.Origin) + " contains already");
    }
    if (!origin) {
      origin = &d.Units[i];
      SetPackageLoading(true);
      RegisterUnit({name, {}, {}, {}, origin});
      SetPackageLoading(false);
    }
    units.push_back({name, origin});
  }
  const std::vector<TClass> classes = RegisteredClasses();
  for (TClass c : classes) {
    if (!inModule(c)) continue;
    for (TClass o : classes)
      if (o != c && !inModule(o) && SameIdent(o->Name, c->Name))
        throw EPackageError(pkg + " cannot be loaded: it holds a class named " + c->Name +
                            ", which " + OwnerOf(o) + " holds already");
  }

  for (const auto& [name, origin] : units) {
    try {
      InitializeUnit(name, origin);
    } catch (const std::exception& e) {
      throw EPackageError(pkg + " cannot be loaded: the start-up of its unit " + name +
                          " failed: " + e.what());
    }
    P.Started.push_back({name, origin});
  }

  if (!Designer) return;
  P.Group = BeginRegistrationGroup();
  try {
    for (size_t i = 0; i < d.UnitCount; ++i)
      if (d.Units[i].Name && d.Units[i].Register) try {
          d.Units[i].Register();
        } catch (const std::exception& e) {
          throw EPackageError(pkg + " cannot be loaded: registering its unit " +
                              d.Units[i].Name + " failed: " + e.what());
        }
  } catch (...) {
    EndRegistrationGroup();
    throw;
  }
  EndRegistrationGroup();
}

// What P's last unload would take away with it: P, and each package it requires whose
// last uses are those of the packages going.
std::vector<const TPackage*> GoingWith(const TPackage& P) {
  std::vector<const TPackage*> going{&P};
  std::vector<std::pair<const TPackage*, int>> dropped;
  for (size_t i = 0; i < going.size(); ++i)
    for (HPackage r : going[i]->Required) {
      auto at = std::find_if(dropped.begin(), dropped.end(), [&](auto& d) { return d.first == r; });
      if (at == dropped.end()) at = dropped.insert(dropped.end(), {r, 0});
      if (++at->second == r->Uses) going.push_back(r);
    }
  return going;
}

std::string Describe(TComponent* C) {
  std::string name = C->Name().empty() ? "a " + C->ClassName() : C->Name() + ": " + C->ClassName();
  if (TComponent* o = C->Owner(); o && !o->Name().empty() && !C->Name().empty())
    name = o->Name() + "." + name;
  return name;
}

std::string Describe(TObject* O) {
  return "a " + O->ClassName();
}

// An object whose code or class lives in a package must go before the package does: its
// destructor and every call or message it gets would run code that is no longer there.
// Those the package's own units made at start-up are theirs to free when they end. The
// components are named first: freeing them frees what they own.
void RefuseWhileInUse(const TPackage& P) {
  struct TGoing {
    const TPackage* Package;
    TRanges Ranges;
  };
  std::vector<TGoing> going;
  // The platform stays whatever declares it unused: the loader is part of it.
  const link_map* platform = ModuleOf(&QuorelPlatformIdentity);
  for (const TPackage* g : GoingWith(P))
    if (g->Module != platform) going.push_back({g, RangesOf(g->Module)});
  struct TFound {
    std::vector<std::string> Named;
    size_t Count = 0;
    void Add(std::string What) {
      if (++Count <= 3) Named.push_back(std::move(What));
    }
    [[nodiscard]] std::string List() const {
      std::string list;
      for (const std::string& a : Named) list += (list.empty() ? "" : ", ") + a;
      if (Count > Named.size()) list += " and " + std::to_string(Count - Named.size()) + " more";
      return list;
    }
  } components, objects;
  EnumLiveObjects([&](TObject* O) {
    for (const TGoing& g : going) {
      if (O->ObjectNumber() >= g.Package->OwnObjectsFrom &&
          O->ObjectNumber() < g.Package->OwnObjectsTo)
        continue;
      if (!RunsCodeIn(O, g.Ranges)) continue;
      if (auto* c = As<TComponent>(O))
        components.Add(Describe(c));
      else
        objects.Add(Describe(O) + (g.Package == &P ? "" : " of package " + g.Package->Name));
      return;
    }
  });
  if (components.Count)
    throw EPackageError("Package " + P.Name + " cannot be unloaded while components of its " +
                        "classes are alive (" + components.List() + "); free them first");
  if (objects.Count)
    throw EPackageError("Package " + P.Name + " cannot be unloaded while objects of its " +
                        "classes are alive (" + objects.List() + "); free them first");
}

} // namespace

void SetDesigner(bool Value) {
  Designer = Value;
}

bool IsDesigner() {
  return Designer;
}

std::vector<std::string> PackageSearchFolders() {
  std::vector<std::string> out;
  if (const char* env = std::getenv("QUOREL_PACKAGE_PATH")) {
    std::string s = env;
    size_t start = 0;
    while (start <= s.size()) {
      const size_t end = std::min(s.find(':', start), s.size());
      if (end > start) out.push_back(s.substr(start, end - start));
      start = end + 1;
    }
  }
  out.push_back((std::filesystem::path(PlatformFolder()) / "packages").string());
  return out;
}

HPackage LoadPackage(const std::string& PathOrName) {
  if (PathOrName.empty()) throw EPackageError("No package was named");
  if (PathOrName.find('/') == std::string::npos)
    if (HPackage p = FindLoadedPackage(PathOrName)) {
      ++p->Uses;
      return p;
    }
  const std::string file = Resolve(PathOrName);
  if (std::error_code ec; std::filesystem::is_directory(file, ec))
    throw EPackageError("Package " + PathOrName + " cannot be loaded: " + file +
                        " is a directory");

  const uint64_t created = ObjectsCreated();
  SetPackageLoading(true);
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  SetPackageLoading(false);
  if (!handle) {
    const char* why = dlerror();
    throw EPackageError("Package " + PathOrName + " cannot be loaded: " +
                        (why ? why : "the library cannot be opened"));
  }
  const link_map* module = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &module) != 0 || !module) {
    dlclose(handle);
    throw EPackageError("Package " + PathOrName + " cannot be loaded: its library is not known");
  }
  for (const auto& p : Loaded())
    if (p->Module == module) {
      dlclose(handle);
      ++p->Uses;
      return p.get();
    }

  auto package = std::make_unique<TPackage>();
  package->OwnObjectsFrom = created;
  package->FileName = file;
  package->Handle = handle;
  package->Module = module;
  try {
    Admit(*package, PathOrName);
  } catch (...) {
    try {
      TearDown(*package);
    } catch (...) {
      // The refusal says more than what went wrong while it was taken back.
    }
    throw;
  }
  package->OwnObjectsTo = ObjectsCreated();
  Loaded().push_back(std::move(package));
  return Loaded().back().get();
}

void UnloadPackage(HPackage Package) {
  auto& l = Loaded();
  auto it = std::find_if(l.begin(), l.end(), [&](const auto& p) { return p.get() == Package; });
  if (it == l.end()) throw EPackageError("The package to unload is not loaded");
  if (Package->Uses == 1) RefuseWhileInUse(*Package);
  if (--Package->Uses > 0) return;
  std::unique_ptr<TPackage> gone = std::move(*it);
  l.erase(it);
  TearDown(*gone);
}

TPackageInfo GetPackageInfo(HPackage Package) {
  auto& l = Loaded();
  if (std::none_of(l.begin(), l.end(), [&](const auto& p) { return p.get() == Package; }))
    throw EPackageError("The package asked about is not loaded");
  const TPackageDeclaration& d = *Package->Declaration;
  TPackageInfo info;
  info.Name = Package->Name;
  info.FileName = Package->FileName;
  info.DesignTimeOnly = d.DesignTimeOnly;
  for (size_t i = 0; i < d.UnitCount; ++i)
    if (d.Units[i].Name) info.Units.push_back(d.Units[i].Name);
  for (size_t i = 0; i < d.RequireCount; ++i)
    if (d.Requires[i]) info.Requires.push_back(d.Requires[i]);
  if (d.DescriptionResource) {
    const TResourceKey key = TResourceKey::FromName(d.DescriptionResource);
    EnumResources([&](const TResourceKey& Type, const TResourceKey& Name,
                      std::span<const uint8_t> Data) {
      if (info.Description.empty() && Type == RT_RCDATA && Name == key &&
          ModuleOf(Data.data()) == Package->Module)
        info.Description.assign(reinterpret_cast<const char*>(Data.data()), Data.size());
    });
  }
  return info;
}

std::vector<HPackage> LoadedPackages() {
  std::vector<HPackage> out;
  for (const auto& p : Loaded()) out.push_back(p.get());
  return out;
}

HPackage FindLoadedPackage(const std::string& Name) {
  for (const auto& p : Loaded())
    if (SameIdent(p->Name, Name)) return p.get();
  return nullptr;
}

} // namespace Platform
