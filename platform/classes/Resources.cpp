/*
 * Keeps one process-wide list of embedded resources and searches it by type and name. Registration
 * appends entries that point at the caller's bytes without copying them, so those bytes must
 * outlive their entries. Lookups and enumeration hand out spans over the same bytes.
 */
#include "platform/classes/Resources.h"

#include <cctype>
#include <vector>

namespace Platform {

struct TModule {
  struct Entry {
    TResourceKey Type;
    TResourceKey Name;
    const unsigned char* Data;
    size_t Size;
  };
  std::vector<Entry> Entries;
};

namespace {
// Built on first use so that registrations from any translation unit's static
// initialisers find it ready.
TModule& ProcessModule() {
  static TModule M;
  return M;
}
} // namespace

const HINSTANCE HInstance = &ProcessModule();

std::string TResourceKey::ToString() const { return IsId ? std::to_string(Id) : Name; }

// An identifier never equals a name, so id 10 and the name "10" are different keys.
bool TResourceKey::operator==(const TResourceKey& O) const {
  if (IsId != O.IsId) return false;
  if (IsId) return Id == O.Id;
  if (Name.size() != O.Name.size()) return false;
  for (size_t i = 0; i < Name.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(Name[i])) !=
        std::toupper(static_cast<unsigned char>(O.Name[i])))
      return false;
  return true;
}

void RegisterResource(const TResourceKey& Type, const TResourceKey& Name, const unsigned char* Data,
                      size_t Size) {
  ProcessModule().Entries.push_back({Type, Name, Data, Size});
}

void UnregisterResourcesIf(const std::function<bool(const unsigned char* Data)>& Which) {
  std::erase_if(ProcessModule().Entries, [&](const TModule::Entry& e) { return Which(e.Data); });
}

void EnumResources(const std::function<void(const TResourceKey& Type, const TResourceKey& Name,
                                            std::span<const uint8_t> Data)>& Proc) {
  // Works on a copy of the list, so Proc may register or unregister resources without invalidating
  // this loop.
  const std::vector<TModule::Entry> entries = ProcessModule().Entries;
  for (const auto& e : entries) Proc(e.Type, e.Name, std::span<const uint8_t>(e.Data, e.Size));
}

std::optional<std::span<const uint8_t>> FindResource(HINSTANCE Instance, const TResourceKey& Name,
                                                     const TResourceKey& Type) {
  if (!Instance) return std::nullopt;
  // The scan runs in registration order, so of two entries with equal keys the earlier one is
  // found.
  for (const auto& e : Instance->Entries)
    if (e.Type == Type && e.Name == Name) return std::span<const uint8_t>(e.Data, e.Size);
  return std::nullopt;
}

} // namespace Platform
