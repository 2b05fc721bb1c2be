/*
 * Keeps one process-wide list of registered units and drives their start-up and shutdown. Each
 * entry in Units() pairs a registration with its Started flag, while StartOrder() records name and
 * origin in the sequence in which start-ups completed. InitializeUnits sorts the list by
 * dependency and starts what is not running yet; InitializeUnit and FinalizeUnit do the same for
 * one unit picked by name and origin. FinalizeUnits works StartOrder() from its back, so the flag
 * and that list have to change together.
 */
#include "platform/controls/Units.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/SysUtils.h"

#include <algorithm>
#include <exception>

namespace Platform {

namespace {

struct TUnitState {
  TUnitInfo Info;
  bool Started = false;
};

// A function-local static, so the list exists as soon as the first TUnitRegistration object
// registers, whatever order the source files' static objects are constructed in. Adding or erasing
// entries can move the others, so pointers from FindUnit do not survive a registration.
std::vector<TUnitState>& Units() {
  static std::vector<TUnitState> u;
  return u;
}

// Names with the origin, since a package refused for a unit of a name taken holds a
// second unit of that name until it is unloaded.
std::vector<std::pair<std::string, const void*>>& StartOrder() {
  static std::vector<std::pair<std::string, const void*>> s;
  return s;
}

// With two units of one name this finds the one registered first; the overload with Origin tells
// them apart.
TUnitState* FindUnit(const std::string& Name) {
  for (auto& u : Units())
    if (u.Info.Name == Name) return &u;
  return nullptr;
}

TUnitState* FindUnit(const std::string& Name, const void* Origin) {
  for (auto& u : Units())
    if (u.Info.Name == Name && u.Info.Origin == Origin) return &u;
  return nullptr;
}

// Depth first, users after what they use; Marks: 0 unseen, 1 on the path, 2 placed.
void Order(TUnitState& U, std::vector<int>& Marks, std::vector<TUnitState*>& Out) {
  // The mark's index comes from the address, so U must be an element of Units() itself, not a
  // copy.
  const size_t i = static_cast<size_t>(&U - Units().data());
  if (Marks[i] == 2) return;
  // If A uses B and B uses A, A is marked 1, then B is marked 1, and the second visit to A finds
  // the 1 and raises.
  if (Marks[i] == 1)
    throw EInvalidOperation("Units use each other in a circle through \"" + U.Info.Name + "\"");
  Marks[i] = 1;
  for (const std::string& d : U.Info.Uses) {
    TUnitState* dep = FindUnit(d);
    if (!dep)
      throw EInvalidOperation("Unit \"" + U.Info.Name + "\" uses unknown unit \"" + d + "\"");
    Order(*dep, Marks, Out);
  }
  Marks[i] = 2;
  Out.push_back(&U);
}

} // namespace

void RegisterUnit(TUnitInfo Unit) {
  if (FindUnit(Unit.Name) && !PackageLoading())
    throw EInvalidOperation("Unit \"" + Unit.Name + "\" is registered twice");
  Units().push_back({std::move(Unit), false});
}

void UnregisterUnit(const std::string& Name) {
  auto& u = Units();
  u.erase(std::remove_if(u.begin(), u.end(),
                         [&](const TUnitState& s) { return s.Info.Name == Name && !s.Started; }),
          u.end());
}

void InitializeUnits() {
  std::vector<int> marks(Units().size(), 0);
  std::vector<TUnitState*> order;
  // The full order is worked out before the first start-up runs, so a bad dependency leaves
  // nothing half started.
  for (auto& u : Units()) Order(u, marks, order);
  // Names, not pointers: a start-up may register further units.
  std::vector<std::string> names;
  for (TUnitState* u : order) names.push_back(u->Info.Name);
  for (const std::string& n : names) {
    TUnitState* u = FindUnit(n);
    if (!u || u->Started) continue;
    const void* origin = u->Info.Origin;
    if (u->Info.Initialization) u->Info.Initialization();
    // Looked up again because the start-up may have registered units and moved the entries.
    u = FindUnit(n, origin);
    // Reached only when the start-up returned, so one that raises stays out of the start order.
    u->Started = true;
    StartOrder().push_back({n, origin});
  }
}

std::vector<TUnitInfo> RegisteredUnits() {
  std::vector<TUnitInfo> out;
  for (const TUnitState& u : Units()) out.push_back(u.Info);
  return out;
}

void InitializeUnit(const std::string& Name, const void* Origin) {
  TUnitState* u = FindUnit(Name, Origin);
  if (!u) throw EInvalidOperation("There is no unit \"" + Name + "\" to start");
  if (u->Started) return;
  for (const std::string& d : u->Info.Uses)
    if (!UnitInitialized(d))
      throw EInvalidOperation("Unit \"" + Name + "\" uses unit \"" + d + "\", which is not started");
  if (u->Info.Initialization) u->Info.Initialization();
  u = FindUnit(Name, Origin);
  u->Started = true;
  StartOrder().push_back({Name, Origin});
}

void FinalizeUnit(const std::string& Name, const void* Origin) {
  TUnitState* u = FindUnit(Name, Origin);
  if (!u || !u->Started) return;
  // Both records are cleared before the shutdown runs, so if it raises, FinalizeUnits does not end
  // the unit a second time.
  std::erase(StartOrder(), std::pair<std::string, const void*>(Name, Origin));
  u->Started = false;
  if (u->Info.Finalization) u->Info.Finalization();
}

std::vector<TUnitInfo> TakeUnitsIf(const std::function<bool(const void* Origin)>& Which) {
  std::vector<TUnitInfo> taken;
  for (TUnitState& u : Units())
    if (Which(u.Info.Origin)) taken.push_back(std::move(u.Info));
  // Moving Info out leaves its Origin pointer in place, so Which still recognises the emptied
  // entries here.
  std::erase_if(Units(), [&](const TUnitState& s) { return s.Info.Name.empty() || Which(s.Info.Origin); });
  std::erase_if(StartOrder(), [&](const auto& s) { return Which(s.second); });
  return taken;
}

void FinalizeUnits() {
  std::exception_ptr first;
  while (!StartOrder().empty()) {
    auto [n, origin] = StartOrder().back();
    // Taken off before the shutdown runs, so the loop advances even when that raises.
    StartOrder().pop_back();
    TUnitState* u = FindUnit(n, origin);
    if (!u) continue;
    u->Started = false;
    try {
      if (u->Info.Finalization) u->Info.Finalization();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

bool UnitInitialized(const std::string& Name) {
  TUnitState* u = FindUnit(Name);
  return u && u->Started;
}

} // namespace Platform
