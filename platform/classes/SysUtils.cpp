#include "platform/classes/SysUtils.h"

#include <cstdlib>

namespace Platform {

EFOpenError::EFOpenError(const std::string& FileName, const std::string& Reason)
    : EFileStreamError("Cannot open file \"" + FileName + "\". " + Reason), FFileName(FileName) {}

EFCreateError::EFCreateError(const std::string& FileName, const std::string& Reason)
    : EFileStreamError("Cannot create file \"" + FileName + "\". " + Reason), FFileName(FileName) {}

void AbstractError() {
  throw EAbstractError("Abstract Error");
}

bool VectorFormsDisabled() {
  static const bool Disabled = [] {
    const char* V = std::getenv("QUOREL_NO_SIMD");
    return V && *V && std::string(V) != "0";
  }();
  return Disabled;
}

} // namespace Platform
