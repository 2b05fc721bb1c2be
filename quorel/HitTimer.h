#pragma once
// The hover timer: one timer for the whole process that fades every button layer control
// the mouse has left back to its GlyphInactive power, in eight steps of 50 ms.
//
// Per button: not listed, or listed with K steps left (8 down to 1). Each tick takes one
// step off every listed button and sets its power to
//   GlyphInactive + (GlyphActive - GlyphInactive) * K / 8   (signed, truncated toward 0)
// reading both levels anew, so a level changed mid-fade bends the rest of the fade. The
// eighth step ends the fade at GlyphInactive and drops the button from the list.
//
// Lifetime. HitTimer exists from the start-up of the unit to its shutdown, and is nil
// outside that span. A button never keeps a pointer to the timer: it asks HitTimer each
// time, and without one it simply drops to GlyphInactive, so a button that outlives the
// unit's shutdown (or is used before its start-up) never reaches a freed timer. The
// timer's destructor clears HitTimer when it is the one there; buttons still listed then
// keep the power they have.

#include "platform/controls/ExtCtrls.h"

#include <cstdint>
#include <vector>

namespace Quorel {

class TButtonLayer;

class THitTimer : public Platform::TTimer {
  PLATFORM_CLASS(THitTimer)
public:
  static constexpr uint32_t FadeInterval = 50;
  static constexpr int32_t FadeSteps = 8;

  // The timer keeps the platform's initial enabled state, so until the first StopFade it
  // may tick with nothing listed, which does nothing. From then on it runs exactly while
  // a button is listed.
  explicit THitTimer(Platform::TComponent* AOwner);
  ~THitTimer() override;

  // Lists Button with eight steps to go, or starts its fade again from the top when it is
  // listed already. Its power does not change until the next tick; a button that starts
  // while another fades shares the running period.
  void StartFade(TButtonLayer* Button);
  // Unlists Button (when listed) and sets its power to GlyphInactive, listed or not.
  void StopFade(TButtonLayer* Button);
  // One step for every listed button, the last listed first, so that a button whose fade
  // ends and leaves the list never shifts one not yet stepped.
  void TimerTick(Platform::TObject* Sender);

  [[nodiscard]] int Count() const { return static_cast<int>(FButtons.size()); }
  // Steps left for Button; 0 when it is not listed.
  [[nodiscard]] int32_t StepsOf(const TButtonLayer* Button) const;

private:
  [[nodiscard]] int IndexOf(const TButtonLayer* Button) const;

  // The fading buttons (not owned) and their steps left, index for index.
  std::vector<TButtonLayer*> FButtons;
  std::vector<int32_t> FSteps;
};

// The one hover timer of the process; nil before the unit's start-up and after its
// shutdown.
extern THitTimer* HitTimer;

} // namespace Quorel
