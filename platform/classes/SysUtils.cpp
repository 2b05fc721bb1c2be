/*
 * Builds the file error messages and settles which vector form the pixel loops may use. One name
 * table, indexed by the enum value, serves both directions of the name lookup. The environment is
 * consulted once, and the result is kept for the whole run.
 */
#include "platform/classes/SysUtils.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace Platform {

EFOpenError::EFOpenError(const std::string& FileName, const std::string& Reason)
    : EFileStreamError("Cannot open file \"" + FileName + "\". " + Reason), FFileName(FileName) {}

EFCreateError::EFCreateError(const std::string& FileName, const std::string& Reason)
    : EFileStreamError("Cannot create file \"" + FileName + "\". " + Reason), FFileName(FileName) {}

void AbstractError() {
  throw EAbstractError("Abstract Error");
}

namespace {

// The order must match TVectorForm, since an index is cast to the enum and back.
constexpr const char* FormNames[] = {"scalar", "sse2", "ssse3", "avx2", "avx512"};

} // namespace

std::optional<TVectorForm> VectorFormFromName(std::string_view Name) {
  for (size_t i = 0; i < std::size(FormNames); ++i)
    if (Name == FormNames[i]) return static_cast<TVectorForm>(i);
  return std::nullopt;
}

const char* VectorFormName(TVectorForm Form) {
  return FormNames[static_cast<size_t>(Form)];
}

TVectorForm WidestVectorForm() {
  static const TVectorForm Widest = [] {
    const char* Off = std::getenv("QUOREL_NO_SIMD");
    // This switch wins over QUOREL_SIMD: with QUOREL_NO_SIMD=1 and QUOREL_SIMD=avx2 the result is
    // vfScalar.
    if (Off && *Off && std::string_view(Off) != "0") return vfScalar;
    const char* Named = std::getenv("QUOREL_SIMD");
    if (!Named || !*Named) return vfAvx512;
    if (const auto Form = VectorFormFromName(Named)) return *Form;
    std::fprintf(stderr,
                 "QUOREL_SIMD=\"%s\" names no vector form (scalar, sse2, ssse3, avx2 or avx512); "
                 "the widest the processor runs is used\n",
                 Named);
    return vfAvx512;
  }();
  return Widest;
}

bool VectorFormsDisabled() {
  return WidestVectorForm() == vfScalar;
}

} // namespace Platform
