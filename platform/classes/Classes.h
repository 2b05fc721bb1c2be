#pragma once
// Umbrella header of the object, stream and component layer.
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Component.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormFiles.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Object.h"
#include "platform/classes/Resources.h"
#include "platform/classes/Streams.h"
#include "platform/classes/SysUtils.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/Types.h"
