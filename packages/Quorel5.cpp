// Design-time package: the channel, layer and design units, on the shared platform and
// its JPEG package.
#include "platform/design/Packages.h"
#include "quorelreg/Register.h"

namespace {
const Platform::TPackageUnit Units[] = {
    {"Channels", nullptr}, {"Quorel", nullptr}, {"QuorelReg", &QuorelReg::Register}};
const char* const Requires[] = {"quorel_platform", "quorel_jpeg"};
} // namespace

PLATFORM_PACKAGE("Quorel5", "DESCRIPTION", true, Units, Requires);
