#pragma once
// The class registry: the classes a form file may name, found by name so that the reader
// can build components through their class references.

#include "platform/classes/Object.h"
#include "platform/classes/SysUtils.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace Platform {

PLATFORM_EXCEPTION(EFilerError, EStreamError);
PLATFORM_EXCEPTION(EClassNotFound, EFilerError);

// Registering a class twice is harmless; another class under a name already taken raises
// EFilerError "A class named NAME already exists". Names compare without regard to case.
void RegisterClass(TClass C);
void RegisterClasses(std::initializer_list<TClass> Classes);
void UnRegisterClass(TClass C);

// The registered classes, in the order they came.
[[nodiscard]] std::vector<TClass> RegisteredClasses();
// Takes out every registered class for which Which answers true (those of a package
// being unloaded).
void UnRegisterClassesIf(const std::function<bool(TClass)>& Which);

// While a package's library is being opened its static initialisers register what it
// holds, and a registration that raised there would end the process. So in that time a
// name already taken is registered all the same; the package loader then refuses the
// package, naming the class, and takes its registrations out again.
void SetPackageLoading(bool Loading);
[[nodiscard]] bool PackageLoading();

// nullptr when no class of that name is registered.
[[nodiscard]] TClass GetClass(const std::string& Name);
// Raises EClassNotFound "Class NAME not found".
[[nodiscard]] TClass FindClass(const std::string& Name);

} // namespace Platform
