#pragma once
// Umbrella header of the channel-imaging unit.
#include "channels/Channel.h"
#include "channels/RGBChannel.h"
#include "channels/Align.h"
#include "channels/ClipChannel.h"
