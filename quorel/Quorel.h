#pragma once
// Umbrella header of the layer-control unit.
#include "quorel/Layer.h"
#include "quorel/ImageLayer.h"
