#pragma once
// The platform's exception hierarchy. Every error in the system is one of these,
// carrying a fixed English message.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

class Exception : public std::exception {
public:
  explicit Exception(std::string Message) : FMessage(std::move(Message)) {}
  const char* what() const noexcept override { return FMessage.c_str(); }
  const std::string& Message() const { return FMessage; }

private:
  std::string FMessage;
};

// Derives a named exception class that adds nothing but its type.
// Base may be qualified (Platform::Exception): the alias keeps the inherited
// constructors nameable.
#define PLATFORM_EXCEPTION(Name, Base)                                                             \
  class Name : public Base {                                                                       \
    using BaseType = Base;                                                                         \
                                                                                                   \
  public:                                                                                          \
    using BaseType::BaseType;                                                                      \
  }

PLATFORM_EXCEPTION(EAbstractError, Exception);
PLATFORM_EXCEPTION(EConvertError, Exception);
PLATFORM_EXCEPTION(EInvalidOperation, Exception);
PLATFORM_EXCEPTION(EInvalidPointer, Exception);
PLATFORM_EXCEPTION(EStreamError, Exception);
PLATFORM_EXCEPTION(EFileStreamError, EStreamError);
PLATFORM_EXCEPTION(EReadError, EStreamError);
PLATFORM_EXCEPTION(EWriteError, EStreamError);
PLATFORM_EXCEPTION(EResNotFound, Exception);
PLATFORM_EXCEPTION(EOutOfResources, Exception);

// A file that could not be opened: the message names the file and the reason.
class EFOpenError : public EFileStreamError {
public:
  EFOpenError(const std::string& FileName, const std::string& Reason);
  const std::string& FileName() const { return FFileName; }

private:
  std::string FFileName;
};

// A file that could not be created.
class EFCreateError : public EFileStreamError {
public:
  EFCreateError(const std::string& FileName, const std::string& Reason);
  const std::string& FileName() const { return FFileName; }

private:
  std::string FFileName;
};

class EOutOfMemory : public Exception {
public:
  EOutOfMemory() : Exception("Out of memory") {}
  // "Out of memory: " and why: a size refused before any memory was asked for.
  explicit EOutOfMemory(const std::string& Why) : Exception("Out of memory: " + Why) {}
};

// Raised by a virtual method that a class declares but does not give.
[[noreturn]] void AbstractError();

// The instruction sets the pixel loops come in, narrowest first. Each loop runs the widest
// form it has that the processor runs and that WidestVectorForm allows.
enum class TVectorForm : uint8_t { vfScalar, vfSse2, vfSsse3, vfAvx2, vfAvx512 };
using enum TVectorForm;

// "scalar", "sse2", "ssse3", "avx2" or "avx512"; std::nullopt for any other text.
[[nodiscard]] std::optional<TVectorForm> VectorFormFromName(std::string_view Name);
[[nodiscard]] const char* VectorFormName(TVectorForm Form);

// The widest form the pixel loops may use: vfScalar when QUOREL_NO_SIMD is set to anything
// but "" or "0"; else the form QUOREL_SIMD names, so that each path can be measured and
// tested on its own (a form the processor lacks leaves the widest one below it); else
// vfAvx512, no limit. A QUOREL_SIMD that names no form is reported on the standard error
// once and sets no limit. Read once, so that a run never mixes forms because the
// environment changed; the blending and the converting blits share this one switch.
[[nodiscard]] TVectorForm WidestVectorForm();
// WidestVectorForm() is vfScalar.
[[nodiscard]] bool VectorFormsDisabled();

} // namespace Platform
