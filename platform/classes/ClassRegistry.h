#pragma once
// The class registry: the classes a form file may name, found by name so that the reader
// can build components through their class references.

#include "platform/classes/Object.h"
#include "platform/classes/SysUtils.h"

#include <initializer_list>
#include <string>

namespace Platform {

PLATFORM_EXCEPTION(EFilerError, EStreamError);
PLATFORM_EXCEPTION(EClassNotFound, EFilerError);

// Registering a class twice is harmless; another class under a name already taken raises
// EFilerError "A class named NAME already exists". Names compare without regard to case.
void RegisterClass(TClass C);
void RegisterClasses(std::initializer_list<TClass> Classes);
void UnRegisterClass(TClass C);

// nullptr when no class of that name is registered.
[[nodiscard]] TClass GetClass(const std::string& Name);
// Raises EClassNotFound "Class NAME not found".
[[nodiscard]] TClass FindClass(const std::string& Name);

} // namespace Platform
