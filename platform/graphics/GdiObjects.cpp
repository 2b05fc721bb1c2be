#include "platform/graphics/GdiObjects.h"

#include "platform/classes/SysUtils.h"

#include <unordered_map>

namespace Platform::Gdi {
namespace {

struct TTable {
  std::unordered_map<uint32_t, std::shared_ptr<TGdiObject>> Objects;
  uint32_t LastId = 0;
};

TTable& Table() {
  static TTable* Instance = new TTable; // outlives static destructors that still free handles
  return *Instance;
}

} // namespace

uint32_t AddObject(std::shared_ptr<TGdiObject> Object) {
  TTable& T = Table();
  // Four thousand million handles would take years of allocations at any realistic
  // rate; running out is a programming error, not something to wrap around from.
  if (T.LastId == UINT32_MAX) throw EOutOfResources("Out of system resources");
  uint32_t Id = ++T.LastId;
  Object->Handle = Id;
  T.Objects.emplace(Id, std::move(Object));
  return Id;
}

std::shared_ptr<TGdiObject> FindShared(uint32_t Id, TObjectKind Kind) {
  if (Id == 0) return nullptr;
  auto& Objects = Table().Objects;
  auto It = Objects.find(Id);
  if (It == Objects.end() || It->second->Kind() != Kind) return nullptr;
  return It->second;
}

TGdiObject* Find(uint32_t Id, TObjectKind Kind) {
  if (Id == 0) return nullptr;
  auto& Objects = Table().Objects;
  auto It = Objects.find(Id);
  if (It == Objects.end() || It->second->Kind() != Kind) return nullptr;
  return It->second.get();
}

bool KindOf(uint32_t Id, TObjectKind& Kind) {
  auto& Objects = Table().Objects;
  auto It = Objects.find(Id);
  if (It == Objects.end()) return false;
  Kind = It->second->Kind();
  return true;
}

bool RemoveObject(uint32_t Id) {
  return Table().Objects.erase(Id) != 0;
}

} // namespace Platform::Gdi

namespace Platform {

bool DeleteObject(HGDIOBJ Object) {
  Gdi::TObjectKind Kind;
  if (!Gdi::KindOf(Object.Id, Kind) || Kind == Gdi::TObjectKind::DC) return false;
  Gdi::TGdiObject* Found = Gdi::Find(Object.Id, Kind);
  if (Found->Stock) return true;
  // A selected bitmap is the DC's pixels and stays. A selected brush or font dies with
  // its handle; the DC keeps using the object until something else is selected.
  if (Kind == Gdi::TObjectKind::Bitmap && Found->SelectCount > 0) return false;
  return Gdi::RemoveObject(Object.Id);
}

} // namespace Platform
