#include "platform/windows/Backend.h"

#include "platform/classes/SysUtils.h"
#include "platform/windows/WindowSystem.h"

#include <algorithm>
#include <cstdlib>

namespace Platform {

namespace {

struct TRegistered {
  std::string Name;
  TBackendFactory Factory;
  int Priority;
};

std::vector<TRegistered>& Registry() {
  static std::vector<TRegistered> r;
  return r;
}

std::unique_ptr<TBackend>& Current() {
  static std::unique_ptr<TBackend> b;
  return b;
}

std::unique_ptr<TBackend> Choose() {
  auto& reg = Registry();
  const char* env = std::getenv("QUOREL_BACKEND");
  std::string wanted = env ? env : "";
  if (!wanted.empty()) {
    for (auto& r : reg)
      if (r.Name == wanted) return r.Factory();
    throw EInvalidOperation("No backend named \"" + wanted + "\" is available");
  }
  std::vector<TRegistered*> order;
  for (auto& r : reg) order.push_back(&r);
  std::stable_sort(order.begin(), order.end(),
                   [](auto* a, auto* b) { return a->Priority > b->Priority; });
  for (auto* r : order) {
    // A backend that cannot start here (no display, say) gives way to the next one.
    try {
      if (auto b = r->Factory()) return b;
    } catch (const Exception&) {
    }
  }
  throw EInvalidOperation("No backend is available");
}

// The screen context's capabilities come from whatever backend runs now. Once backends
// are known, asking for the screen chooses one: a form placed on the screen before it
// made its window must see the real screen, not the defaults.
void InstallCapsProvider() {
  if (Current() || !Registry().empty())
    SetDisplayCapsProvider([] { return Backend().ScreenCaps(); });
  else
    SetDisplayCapsProvider(nullptr);
}

} // namespace

void SetBackend(std::unique_ptr<TBackend> NewBackend) {
  for (auto& [id, w] : Win::Sys().Windows)
    if (!w->Destroyed) throw EInvalidOperation("The backend cannot change while windows exist");
  // Timers and queued messages belong to the old clock and input; none outlives it.
  Win::Sys() = Win::TWindowSystem{};
  Current() = std::move(NewBackend);
  InstallCapsProvider();
}

TBackend& Backend() {
  auto& b = Current();
  if (!b) {
    b = Choose();
    InstallCapsProvider();
  }
  return *b;
}

bool HasBackend() {
  return Current() != nullptr;
}

void RegisterBackendFactory(const std::string& Name, TBackendFactory Factory, int Priority) {
  auto& reg = Registry();
  auto it = std::find_if(reg.begin(), reg.end(), [&](auto& r) { return r.Name == Name; });
  if (it != reg.end())
    *it = {Name, std::move(Factory), Priority};
  else
    reg.push_back({Name, std::move(Factory), Priority});
  InstallCapsProvider();
}

} // namespace Platform
