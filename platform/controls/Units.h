#pragma once
// Unit start-up and shutdown. A unit registers what it does when the program starts and
// ends, and the units it uses; InitializeUnits starts every registered unit once, the
// units it uses first (registration order among the rest), and FinalizeUnits ends the
// started ones in the reverse order of their start.

#include <functional>
#include <string>
#include <vector>

namespace Platform {

struct TUnitInfo {
  std::string Name;
  std::vector<std::string> Uses;
  std::function<void()> Initialization;
  std::function<void()> Finalization;
};

// Raises EInvalidOperation for a name registered before.
void RegisterUnit(TUnitInfo Unit);
// Starts the units not started yet. A unit that uses an unknown unit, or a circle of
// units using each other, raises EInvalidOperation before anything starts. A start-up
// that raises leaves the units started before it started (FinalizeUnits ends them) and
// passes the exception on; a later call tries the failed unit again.
void InitializeUnits();
// Ends the started units, the last started first; each ends once. A shutdown that raises
// does not keep the others from ending; the first exception is passed on at the end.
void FinalizeUnits();
[[nodiscard]] bool UnitInitialized(const std::string& Name);
// Forgets a unit that is not started (tests register their own).
void UnregisterUnit(const std::string& Name);

// Registers a unit from a static object in the unit's source file.
struct TUnitRegistration {
  explicit TUnitRegistration(TUnitInfo Unit) { RegisterUnit(std::move(Unit)); }
};

} // namespace Platform
