// Package for programs and designers alike, without JPEG support: its image layer has no
// Scale.
#include "platform/design/Packages.h"
#include "quorelreg/Register.h"

namespace {
const Platform::TPackageUnit Units[] = {
    {"Channels", nullptr}, {"Quorel", nullptr}, {"QuorelReg", &QuorelReg::Register}};
const char* const Requires[] = {"quorel_platform"};
} // namespace

PLATFORM_PACKAGE("Quorel3B", "DESCRIPTION", false, Units, Requires);
