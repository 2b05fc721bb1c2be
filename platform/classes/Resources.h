#pragma once
// The module resource table. Files are embedded at build time with the CMake function
// quorel_embed_resources; all of them belong to the one module of the process, which
// is what HInstance stands for. A package's library adds its resources when it is
// opened and its loader takes them out when it goes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace Platform {

struct TModule;
using HINSTANCE = const TModule*;
extern const HINSTANCE HInstance;

// A resource type or name: an integer identifier or a name. Names compare without
// regard to case, as resource names always have.
struct TResourceKey {
  bool IsId = false;
  uint32_t Id = 0;
  std::string Name;

  static TResourceKey FromId(uint32_t V) { return {true, V, {}}; }
  static TResourceKey FromName(std::string N) { return {false, 0, std::move(N)}; }
  [[nodiscard]] std::string ToString() const;
  [[nodiscard]] bool operator==(const TResourceKey& O) const;
};

inline const TResourceKey RT_BITMAP = TResourceKey::FromId(2);
inline const TResourceKey RT_RCDATA = TResourceKey::FromId(10);

// Called by the generated registration code before main.
void RegisterResource(const TResourceKey& Type, const TResourceKey& Name, const unsigned char* Data,
                      size_t Size);

// Takes out every resource whose bytes Which names (those of a package being unloaded).
void UnregisterResourcesIf(const std::function<bool(const unsigned char* Data)>& Which);
// Every registered resource, in the order they came.
void EnumResources(const std::function<void(const TResourceKey& Type, const TResourceKey& Name,
                                            std::span<const uint8_t> Data)>& Proc);

// The bytes of a resource, or nothing when the module has none of that type and name.
[[nodiscard]] std::optional<std::span<const uint8_t>>
FindResource(HINSTANCE Instance, const TResourceKey& Name, const TResourceKey& Type);

} // namespace Platform
