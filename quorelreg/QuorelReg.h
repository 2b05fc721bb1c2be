#pragma once
// The design-time unit: registration, the channel property editor and the Channel
// Editor dialog. Only design-time programs link it; applications never do.

#include "quorelreg/ChannelEdit.h"
#include "quorelreg/ChannelProperty.h"
#include "quorelreg/Register.h"
