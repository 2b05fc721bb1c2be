/*
 * Keeps the registered classes in one list, in order of registration, and finds them by name with
 * a linear search. RegisterClass goes through GetClass to spot a taken name, and the loading depth
 * decides whether a clash raises or is let in.
 */
#include "platform/classes/ClassRegistry.h"

#include "platform/classes/TypInfo.h"

#include <algorithm>
#include <vector>

namespace Platform {

namespace {
// Built on first use, so static initialisers elsewhere can register before this file's own have
// run.
std::vector<TClass>& Registry() {
  static std::vector<TClass> R;
  return R;
}
int LoadingDepth = 0;
} // namespace

void SetPackageLoading(bool Loading) {
  LoadingDepth += Loading ? 1 : -1;
}

bool PackageLoading() {
  return LoadingDepth > 0;
}

std::vector<TClass> RegisteredClasses() {
  return Registry();
}

void UnRegisterClassesIf(const std::function<bool(TClass)>& Which) {
  std::erase_if(Registry(), Which);
}

void RegisterClass(TClass C) {
  if (!C) throw EFilerError("Cannot register a nil class");
  if (TClass known = GetClass(C->Name)) {
    if (known == C) return;
    if (PackageLoading()) {
      // GetClass finds the first holder of the name, so C may already stand behind it.
      if (std::find(Registry().begin(), Registry().end(), C) == Registry().end())
        Registry().push_back(C);
      return;
    }
    throw EFilerError(std::string("A class named ") + C->Name + " already exists");
  }
  Registry().push_back(C);
}

void RegisterClasses(std::initializer_list<TClass> Classes) {
  for (TClass c : Classes) RegisterClass(c);
}

void UnRegisterClass(TClass C) {
  std::erase(Registry(), C);
}

TClass GetClass(const std::string& Name) {
  auto& r = Registry();
  auto it = std::find_if(r.begin(), r.end(), [&](TClass c) { return SameIdent(c->Name, Name); });
  return it == r.end() ? nullptr : *it;
}

TClass FindClass(const std::string& Name) {
  if (TClass c = GetClass(Name)) return c;
  throw EClassNotFound("Class " + Name + " not found");
}

} // namespace Platform
