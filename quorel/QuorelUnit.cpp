// Start-up and shutdown of the layer-control unit: the display check, then the hover
// timer; at the end the timer goes. The platform's unit start-up runs them once each
// (TApplication::Initialize, TApplication::Finalize), after the application's forms,
// and so every form's button layer controls, are gone.
#include "quorel/QuorelUnit.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/controls/Units.h"
#include "quorel/ButtonLayer.h"
#include "quorel/CheckMode.h"
#include "quorel/HitTimer.h"
#include "quorel/ImageLayer.h"
#include "quorel/Layer.h"

namespace Quorel {

THitTimer* HitTimer = nullptr;

namespace {

void Initialization() {
  CheckMode();
  HitTimer = new THitTimer(nullptr);
}

void Finalization() {
  // The timer's destructor clears HitTimer, so buttons still alive fall back safely.
  delete HitTimer;
}

const Platform::TUnitRegistration Registration({"Quorel", {}, &Initialization, &Finalization});

// Form files may name the controls before any of them exists.
const bool ClassesKnown = (UseQuorelUnit(), true);

} // namespace

// Static programs are linked with -u of this name (quorel/CMakeLists.txt), which keeps
// this file, and so the unit's start-up and its classes, in a program that only reads
// form files and names nothing here.
extern "C" {
extern const int QuorelLayerUnit;
const int QuorelLayerUnit = 1;
}

void UseQuorelUnit() {
  static const bool done = [] {
    Platform::RegisterClasses(
        {TLayer::StaticClass(), TImageLayer::StaticClass(), TButtonLayer::StaticClass()});
    return true;
  }();
  (void)done;
}

} // namespace Quorel
