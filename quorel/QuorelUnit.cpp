// Start-up and shutdown of the layer-control unit: the display check, then the hover
// timer; at the end the timer goes. The platform's unit start-up runs them once each
// (TApplication::Initialize, TApplication::Finalize), after the application's forms,
// and so every form's button layer controls, are gone.
#include "platform/controls/Units.h"
#include "quorel/CheckMode.h"
#include "quorel/HitTimer.h"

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

} // namespace

} // namespace Quorel
