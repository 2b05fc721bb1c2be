#include "platform/classes/SysUtils.h"

namespace Platform {

EFOpenError::EFOpenError(const std::string& FileName, const std::string& Reason)
    : EFileStreamError("Cannot open file \"" + FileName + "\". " + Reason), FFileName(FileName) {}

EFCreateError::EFCreateError(const std::string& FileName, const std::string& Reason)
    : EFileStreamError("Cannot create file \"" + FileName + "\". " + Reason), FFileName(FileName) {}

void AbstractError() { throw EAbstractError("Abstract Error"); }

} // namespace Platform
