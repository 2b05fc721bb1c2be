// The platform package of the JPEG picture class.
#include "platform/design/Packages.h"

namespace {
const Platform::TPackageUnit Units[] = {{"JPEG", nullptr}};
const char* const Requires[] = {"quorel_platform"};
} // namespace

PLATFORM_PACKAGE("quorel_jpeg", nullptr, false, Units, Requires);
