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
  // Where the registration lives (set by TUnitRegistration): tells which package's
  // library holds the unit.
  const void* Origin = nullptr;
};

// Raises EInvalidOperation for a name registered before, except while a package is being
// opened (platform/classes/ClassRegistry.h): its loader refuses the package then.
void RegisterUnit(TUnitInfo Unit);
// The registered units, the first registered first.
[[nodiscard]] std::vector<TUnitInfo> RegisteredUnits();
// Starts one unit (a package's, in the order the package gives), unless it is started;
// the units it uses must be started already (EInvalidOperation). What its start-up
// raises is passed on and leaves it not started.
void InitializeUnit(const std::string& Name, const void* Origin);
// Ends one started unit and takes it out of the start order.
void FinalizeUnit(const std::string& Name, const void* Origin);
// Takes out every unit, started or not, whose origin Which names (a package's that goes)
// and hands them over: their start-up and shutdown are code of the package, which must
// not be destroyed once the package's library is closed.
[[nodiscard]] std::vector<TUnitInfo> TakeUnitsIf(const std::function<bool(const void* Origin)>& Which);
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
  explicit TUnitRegistration(TUnitInfo Unit) {
    Unit.Origin = this;
    RegisterUnit(std::move(Unit));
  }
};

} // namespace Platform
