#pragma once
// Umbrella header of the channel-imaging unit.
#include "channels/Channel.h"
#include "channels/RGBChannel.h"
