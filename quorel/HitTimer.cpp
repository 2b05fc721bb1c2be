/*
 * Steps down the glyph power of fading button layers. StartFade and StopFade keep two parallel
 * lists in step, and TimerTick walks them, handing each finished fade to StopFade, which also
 * turns the timer off once the lists are empty.
 */
#include "quorel/HitTimer.h"

#include "quorel/ButtonLayer.h"

#include <algorithm>

namespace Quorel {

using namespace Platform;

PLATFORM_CLASS_IMPL(THitTimer, TTimer, nullptr)

THitTimer::THitTimer(TComponent* AOwner) : TTimer(AOwner) {
  SetInterval(FadeInterval);
  SetOnTimer([this](TObject* Sender) { TimerTick(Sender); });
}

THitTimer::~THitTimer() {
  SetEnabled(false);
  if (HitTimer == this) HitTimer = nullptr;
}

int THitTimer::IndexOf(const TButtonLayer* Button) const {
  const auto it = std::find(FButtons.begin(), FButtons.end(), Button);
  return it == FButtons.end() ? -1 : static_cast<int>(it - FButtons.begin());
}

int32_t THitTimer::StepsOf(const TButtonLayer* Button) const {
  const int i = IndexOf(Button);
  return i < 0 ? 0 : FSteps[static_cast<size_t>(i)];
}

void THitTimer::StartFade(TButtonLayer* Button) {
  const int i = IndexOf(Button);
  if (i < 0) {
    FButtons.push_back(Button);
    FSteps.push_back(FadeSteps);
  } else {
    FSteps[static_cast<size_t>(i)] = FadeSteps;
  }
  SetEnabled(true);
}

void THitTimer::StopFade(TButtonLayer* Button) {
  const int i = IndexOf(Button);
  if (i >= 0) {
    FButtons.erase(FButtons.begin() + i);
    FSteps.erase(FSteps.begin() + i);
  }
  // Button is written to even when it was not listed, so it must still be alive here.
  Button->SetPower(Button->GlyphInactive());
  SetEnabled(!FButtons.empty());
}

void THitTimer::TimerTick(TObject*) {
  for (size_t i = FButtons.size(); i-- > 0;) {
    const int32_t k = --FSteps[i];
    TButtonLayer* b = FButtons[i];
    if (k == 0) {
      // Erases entry i from both lists, so neither may be read at i afterwards in this pass.
      StopFade(b);
      continue;
    }
    const int32_t low = b->GlyphInactive();
    const int32_t high = b->GlyphActive();
    // With levels 255 and 64, k = 7 gives 64 + 191 * 7 / 8 = 231 and k = 1 gives 87. The result
    // stays between the two levels, so the cast loses nothing.
    b->SetPower(static_cast<uint8_t>(low + (high - low) * k / FadeSteps));
  }
}

} // namespace Quorel
