#pragma once
// The design-time unit: registration and the channel property editor. Only design-time
// programs link it; applications never do.

#include "quorelreg/ChannelProperty.h"
#include "quorelreg/Register.h"
