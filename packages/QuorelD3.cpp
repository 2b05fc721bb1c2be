// Design-time package on the platform alone: it carries the JPEG picture unit itself.
#include "platform/design/Packages.h"
#include "quorelreg/Register.h"

namespace {
const Platform::TPackageUnit Units[] = {{"JPEG", nullptr},
                                        {"Channels", nullptr},
                                        {"Quorel", nullptr},
                                        {"QuorelReg", &QuorelReg::Register}};
const char* const Requires[] = {"quorel_platform"};
} // namespace

PLATFORM_PACKAGE("QuorelD3", "DESCRIPTION", true, Units, Requires);
