#pragma once
// Regions: sets of pixels made of non-overlapping rectangles, kept in y-x banded order
// (rows of rectangles top to bottom, each row left to right). TRegion is the value type
// C++ code uses directly; HRGN and the calls below are the same thing behind handles.

#include "platform/classes/Types.h"
#include "platform/graphics/Handles.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Platform {

// A region value on pixman. Copies are deep; every operation that the library cannot
// complete (it fails only when memory runs out) raises EOutOfMemory and leaves the
// region as it was.
class TRegion {
public:
  TRegion();
  // An empty rectangle gives the empty region.
  explicit TRegion(const TRect& R);
  explicit TRegion(std::span<const TRect> Rects);
  TRegion(const TRegion& Other);
  TRegion(TRegion&& Other) noexcept;
  TRegion& operator=(const TRegion& Other);
  TRegion& operator=(TRegion&& Other) noexcept;
  ~TRegion();

  [[nodiscard]] bool IsEmpty() const;
  // The smallest rectangle holding the region; (0,0,0,0) when it is empty.
  [[nodiscard]] TRect Bounds() const;
  [[nodiscard]] int32_t RectCount() const;
  // The rectangles in banded order.
  [[nodiscard]] std::vector<TRect> Rects() const;
  [[nodiscard]] bool Contains(TPoint P) const;
  // True when every pixel of R is in the region (an empty R is contained).
  [[nodiscard]] bool Contains(const TRect& R) const;
  [[nodiscard]] bool Intersects(const TRect& R) const;

  void Clear();
  void Reset(const TRect& R);
  TRegion& Union(const TRegion& Other);
  TRegion& Union(const TRect& R);
  TRegion& Intersect(const TRegion& Other);
  TRegion& Intersect(const TRect& R);
  TRegion& Subtract(const TRegion& Other);
  TRegion& Subtract(const TRect& R);
  // The pixels in exactly one of the two.
  TRegion& Xor(const TRegion& Other);
  TRegion& Translate(int32_t DX, int32_t DY);

  [[nodiscard]] TRegion United(const TRegion& Other) const { return TRegion(*this).Union(Other); }
  [[nodiscard]] TRegion Intersected(const TRegion& Other) const {
    return TRegion(*this).Intersect(Other);
  }
  [[nodiscard]] TRegion Intersected(const TRect& R) const { return TRegion(*this).Intersect(R); }
  [[nodiscard]] TRegion Subtracted(const TRegion& Other) const {
    return TRegion(*this).Subtract(Other);
  }
  [[nodiscard]] TRegion Translated(int32_t DX, int32_t DY) const {
    return TRegion(*this).Translate(DX, DY);
  }

  // Same set of pixels.
  friend bool operator==(const TRegion& A, const TRegion& B);

  // Checks the library's invariants (banding, no overlap, extents); for tests.
  [[nodiscard]] bool SelfCheck() const;

  // The pixman_region32_t behind the value, for the drawing code of this library.
  [[nodiscard]] void* Native() { return FStorage; }
  [[nodiscard]] const void* Native() const { return FStorage; }

private:
  // Room for a pixman_region32_t (extents and a data pointer); the .cpp checks the size,
  // so users of this header need not see pixman.
  alignas(void*) unsigned char FStorage[16 + sizeof(void*)];
};

void PrintTo(const TRegion& R, std::ostream* os);

// Region handles -----------------------------------------------------------------------

// Kinds a region call reports.
enum : int32_t {
  RGN_ERROR = 0, // the call failed (bad handle, bad mode)
  NULLREGION = 1,
  SIMPLEREGION = 2,
  COMPLEXREGION = 3,
};
inline constexpr int32_t ERROR = RGN_ERROR;

// CombineRgn modes.
enum : int32_t {
  RGN_AND = 1,
  RGN_OR = 2,
  RGN_XOR = 3,
  RGN_DIFF = 4,
  RGN_COPY = 5,
};

// The region data block: this 32-byte header, then nCount rectangles of 16 bytes in
// banded order starting at offset 32.
struct RGNDATAHEADER {
  uint32_t dwSize = 32;
  uint32_t iType = 1; // RDH_RECTANGLES
  uint32_t nCount = 0;
  uint32_t nRgnSize = 0; // bytes of the rectangles
  TRect rcBound;
};
static_assert(sizeof(RGNDATAHEADER) == 32);
inline constexpr uint32_t RDH_RECTANGLES = 1;

struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1]; // the first byte of the rectangles
};

// A rectangle region; the corners are put in order first, so (r, b, l, t) names the same
// rectangle, and a rectangle with no area gives an empty region.
[[nodiscard]] HRGN CreateRectRgn(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
[[nodiscard]] HRGN CreateRectRgnIndirect(const TRect& R);
// A handle holding a copy of R, for C++ code that built a region by value.
[[nodiscard]] HRGN CreateRegionHandle(const TRegion& R);
// The region a handle names, or nullptr; valid until the handle is deleted.
[[nodiscard]] TRegion* RegionOf(HRGN Rgn);

// Dest := Src1 op Src2 (Src2 is ignored for RGN_COPY). Dest may be one of the sources.
// Returns the kind of the result, or RGN_ERROR with Dest unchanged.
int32_t CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, int32_t Mode);
int32_t SetRectRgn(HRGN Rgn, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
int32_t OffsetRgn(HRGN Rgn, int32_t DX, int32_t DY);
int32_t GetRgnBox(HRGN Rgn, TRect& Box);
[[nodiscard]] bool PtInRegion(HRGN Rgn, int32_t X, int32_t Y);
[[nodiscard]] bool EqualRgn(HRGN A, HRGN B);

// With Data == nullptr: the bytes the data block needs. Otherwise fills Data when Count
// is enough and returns Count; returns 0 (Data untouched) when Count is too small or the
// handle is not a region.
uint32_t GetRegionData(HRGN Rgn, uint32_t Count, RGNDATA* Data);

} // namespace Platform
