#pragma once
// The handle table behind every handle of the drawing system. Internal to the library:
// other code holds handles, never these objects.
//
// The table is used from the user-interface thread only, like the rest of the drawing
// system, so it takes no lock.

#include "platform/graphics/Handles.h"

#include <cstdint>
#include <memory>

namespace Platform::Gdi {

enum class TObjectKind : uint8_t { Bitmap, Brush, Font, Region, DC };

class TGdiObject {
public:
  explicit TGdiObject(TObjectKind Kind) : FKind(Kind) {}
  TGdiObject(const TGdiObject&) = delete;
  TGdiObject& operator=(const TGdiObject&) = delete;
  virtual ~TGdiObject() = default;

  [[nodiscard]] TObjectKind Kind() const { return FKind; }
  // Device contexts that have this object selected now; DeleteObject refuses while > 0.
  int32_t SelectCount = 0;
  // Stock objects live for the process; deleting them is a harmless no-op.
  bool Stock = false;
  // The id the table gave it; 0 until it is entered (and for objects never entered).
  uint32_t Handle = 0;

private:
  TObjectKind FKind;
};

// Enters Object under a fresh id and returns the id.
uint32_t AddObject(std::shared_ptr<TGdiObject> Object);
// The object under Id if it has Kind; nullptr otherwise.
[[nodiscard]] std::shared_ptr<TGdiObject> FindShared(uint32_t Id, TObjectKind Kind);
[[nodiscard]] TGdiObject* Find(uint32_t Id, TObjectKind Kind);
// The kind of the object under Id; false when there is none.
bool KindOf(uint32_t Id, TObjectKind& Kind);
// Drops the table's reference; false when Id names nothing.
bool RemoveObject(uint32_t Id);

template <class T> [[nodiscard]] T* FindAs(uint32_t Id) {
  return static_cast<T*>(Find(Id, T::ObjectKind));
}
template <class T> [[nodiscard]] std::shared_ptr<T> FindSharedAs(uint32_t Id) {
  return std::static_pointer_cast<T>(FindShared(Id, T::ObjectKind));
}

} // namespace Platform::Gdi
