#include "platform/controls/Units.h"

#include "platform/classes/SysUtils.h"

#include <algorithm>
#include <exception>

namespace Platform {

namespace {

struct TUnitState {
  TUnitInfo Info;
  bool Started = false;
};

std::vector<TUnitState>& Units() {
  static std::vector<TUnitState> u;
  return u;
}

std::vector<std::string>& StartOrder() {
  static std::vector<std::string> s;
  return s;
}

TUnitState* FindUnit(const std::string& Name) {
  for (auto& u : Units())
    if (u.Info.Name == Name) return &u;
  return nullptr;
}

// Depth first, users after what they use; Marks: 0 unseen, 1 on the path, 2 placed.
void Order(TUnitState& U, std::vector<int>& Marks, std::vector<TUnitState*>& Out) {
  const size_t i = static_cast<size_t>(&U - Units().data());
  if (Marks[i] == 2) return;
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
  if (FindUnit(Unit.Name))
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
  for (auto& u : Units()) Order(u, marks, order);
  // Names, not pointers: a start-up may register further units.
  std::vector<std::string> names;
  for (TUnitState* u : order) names.push_back(u->Info.Name);
  for (const std::string& n : names) {
    TUnitState* u = FindUnit(n);
    if (!u || u->Started) continue;
    if (u->Info.Initialization) u->Info.Initialization();
    u = FindUnit(n);
    u->Started = true;
    StartOrder().push_back(n);
  }
}

void FinalizeUnits() {
  std::exception_ptr first;
  while (!StartOrder().empty()) {
    std::string n = StartOrder().back();
    StartOrder().pop_back();
    TUnitState* u = FindUnit(n);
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
