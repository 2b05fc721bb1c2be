#pragma once
// Umbrella header of the layer-control unit.
#include "quorel/Layer.h"
#include "quorel/ImageLayer.h"
#include "quorel/ButtonLayer.h"
#include "quorel/CheckMode.h"
#include "quorel/QuorelUnit.h"
