// The shared platform declares itself as a package, so that packages can name it among
// what they require.
#include "platform/design/Packages.h"

namespace {
const Platform::TPackageUnit Units[] = {{nullptr, nullptr}};
const char* const Requires[] = {nullptr};
} // namespace

PLATFORM_PACKAGE("quorel_platform", nullptr, false, Units, Requires);
