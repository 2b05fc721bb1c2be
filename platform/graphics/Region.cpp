/*
 * Implements TRegion on a pixman region held in the object's own storage, and region handles whose
 * objects each hold one TRegion. Set operations first return early for cases that need no work,
 * then build their result through Apply, so operands may be the target itself and running out of
 * memory changes nothing. The handle functions find the TRegion with RegionOf and return a failure
 * value when there is none; those that change a region report the kind it has become.
 */
#include "platform/graphics/Region.h"

#include "platform/classes/SysUtils.h"
#include "platform/graphics/GdiObjects.h"

#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <ostream>

namespace Platform {
namespace {

// The pixman struct is built in the bytes that Native() returns, so a pixman whose struct outgrows
// TRegion must stop the build.
static_assert(sizeof(pixman_region32_t) <= sizeof(TRegion) &&
              alignof(pixman_region32_t) <= alignof(void*));
static_assert(sizeof(pixman_box32_t) == sizeof(TRect));

pixman_region32_t* P(TRegion& R) {
  return static_cast<pixman_region32_t*>(R.Native());
}
const pixman_region32_t* P(const TRegion& R) {
  return static_cast<const pixman_region32_t*>(R.Native());
}

pixman_box32_t Box(const TRect& R) {
  return {R.Left, R.Top, R.Right, R.Bottom};
}

// Runs a pixman operation into a scratch region and swaps it in only on success, so a
// failed operation leaves the value untouched.
template <class F> void Apply(TRegion& Self, F&& Op) {
  pixman_region32_t Result;
  pixman_region32_init(&Result);
  if (!Op(&Result)) {
    pixman_region32_fini(&Result);
    throw EOutOfMemory();
  }
  // Op may have read Self, so the old data is released only now. The struct copy then hands
  // Result's data to Self, and Result must not be finalized as well.
  pixman_region32_fini(P(Self));
  *P(Self) = Result;
}

} // namespace

TRegion::TRegion() {
  pixman_region32_init(P(*this));
}

TRegion::TRegion(const TRect& R) {
  if (R.IsEmpty()) {
    pixman_region32_init(P(*this));
  } else {
    pixman_box32_t B = Box(R);
    pixman_region32_init_with_extents(P(*this), &B);
  }
}

// Rectangles may overlap or be empty: {0,0,10,10} and {5,0,15,10} end as the single rectangle
// {0,0,15,10}.
TRegion::TRegion(std::span<const TRect> Rects) {
  pixman_region32_init(P(*this));
  for (const TRect& R : Rects) Union(R);
}

TRegion::TRegion(const TRegion& Other) {
  pixman_region32_init(P(*this));
  if (!pixman_region32_copy(P(*this), P(Other))) {
    // A constructor that throws never gets its destructor run, so the region is finalized by hand.
    pixman_region32_fini(P(*this));
    throw EOutOfMemory();
  }
}

TRegion::TRegion(TRegion&& Other) noexcept {
  // pixman keeps no pointer into the struct itself, so the bits can move; the source is
  // left as a fresh empty region.
  *P(*this) = *P(Other);
  // Without this, both destructors would free the same rectangle data.
  pixman_region32_init(P(Other));
}

TRegion& TRegion::operator=(const TRegion& Other) {
  if (this != &Other)
    Apply(*this, [&](pixman_region32_t* R) { return pixman_region32_copy(R, P(Other)); });
  return *this;
}

TRegion& TRegion::operator=(TRegion&& Other) noexcept {
  // Moving a region onto itself would otherwise finalize the data it is about to take over.
  if (this != &Other) {
    pixman_region32_fini(P(*this));
    *P(*this) = *P(Other);
    pixman_region32_init(P(Other));
  }
  return *this;
}

TRegion::~TRegion() {
  pixman_region32_fini(P(*this));
}

bool TRegion::IsEmpty() const {
  return !pixman_region32_not_empty(P(*this));
}

TRect TRegion::Bounds() const {
  if (IsEmpty()) return {};
  const pixman_box32_t* E = pixman_region32_extents(P(*this));
  return {E->x1, E->y1, E->x2, E->y2};
}

int32_t TRegion::RectCount() const {
  return pixman_region32_n_rects(P(*this));
}

std::vector<TRect> TRegion::Rects() const {
  int Count = 0;
  // Boxes points into the region's own data, so the rectangles are copied out and the result
  // outlives later changes. They come in pixman's order: bands from top to bottom, left to right
  // within a band.
  const pixman_box32_t* Boxes = pixman_region32_rectangles(P(*this), &Count);
  std::vector<TRect> Result;
  Result.reserve(static_cast<size_t>(Count));
  for (int i = 0; i < Count; ++i)
    Result.emplace_back(Boxes[i].x1, Boxes[i].y1, Boxes[i].x2, Boxes[i].y2);
  return Result;
}

bool TRegion::Contains(TPoint Pt) const {
  return pixman_region32_contains_point(P(*this), Pt.X, Pt.Y, nullptr);
}

bool TRegion::Contains(const TRect& R) const {
  // An empty rectangle counts as contained in every region, even an empty one, yet Intersects
  // answers false for it.
  if (R.IsEmpty()) return true;
  pixman_box32_t B = Box(R);
  return pixman_region32_contains_rectangle(P(*this), &B) == PIXMAN_REGION_IN;
}

bool TRegion::Intersects(const TRect& R) const {
  if (R.IsEmpty() || IsEmpty()) return false;
  pixman_box32_t B = Box(R);
  // pixman answers IN, PART or OUT. Any overlap is enough here, while Contains accepts only IN.
  return pixman_region32_contains_rectangle(P(*this), &B) != PIXMAN_REGION_OUT;
}

void TRegion::Clear() {
  pixman_region32_fini(P(*this));
  pixman_region32_init(P(*this));
}

void TRegion::Reset(const TRect& R) {
  if (R.IsEmpty()) return Clear();
  pixman_box32_t B = Box(R);
  pixman_region32_fini(P(*this));
  // pixman keeps a single rectangle in the struct's extents without allocating, so this cannot run
  // out of memory.
  pixman_region32_init_with_extents(P(*this), &B);
}

TRegion& TRegion::Union(const TRegion& Other) {
  if (Other.IsEmpty() || this == &Other) return *this;
  if (IsEmpty()) return *this = Other;
  Apply(*this, [&](pixman_region32_t* R) { return pixman_region32_union(R, P(*this), P(Other)); });
  return *this;
}

TRegion& TRegion::Union(const TRect& Rc) {
  if (Rc.IsEmpty()) return *this;
  if (IsEmpty()) {
    Reset(Rc);
    return *this;
  }
  // A rectangle already covered adds nothing, which saves building a new region.
  if (Contains(Rc)) return *this;
  return Union(TRegion(Rc));
}

TRegion& TRegion::Intersect(const TRegion& Other) {
  if (this == &Other) return *this;
  if (IsEmpty()) return *this;
  if (Other.IsEmpty()) {
    Clear();
    return *this;
  }
  Apply(*this,
        [&](pixman_region32_t* R) { return pixman_region32_intersect(R, P(*this), P(Other)); });
  return *this;
}

TRegion& TRegion::Intersect(const TRect& Rc) {
  if (IsEmpty()) return *this;
  if (Rc.IsEmpty()) {
    Clear();
    return *this;
  }
  const TRect B = Bounds();
  // When Rc covers the bounds, nothing is cut off: bounds {10,10,50,50} and Rc {0,0,100,100}
  // intersect to the bounds again, and the region stays as it is.
  if (B.Intersected(Rc) == B) return *this;
  return Intersect(TRegion(Rc));
}

TRegion& TRegion::Subtract(const TRegion& Other) {
  if (this == &Other) {
    Clear();
    return *this;
  }
  if (IsEmpty() || Other.IsEmpty()) return *this;
  Apply(*this,
        [&](pixman_region32_t* R) { return pixman_region32_subtract(R, P(*this), P(Other)); });
  return *this;
}

TRegion& TRegion::Subtract(const TRect& Rc) {
  // Intersects is also false for an empty Rc, so that case ends here too.
  if (IsEmpty() || !Intersects(Rc)) return *this;
  return Subtract(TRegion(Rc));
}

TRegion& TRegion::Xor(const TRegion& Other) {
  // The result is the union less the intersection. For {0,0,10,10} and {5,0,15,10}, Either is
  // {0,0,15,10} and Both is {5,0,10,10}, which leaves {0,0,5,10} and {10,0,15,10}.
  TRegion Both = Intersected(Other);
  TRegion Either = United(Other);
  *this = std::move(Either.Subtract(Both));
  return *this;
}

TRegion& TRegion::Translate(int32_t DX, int32_t DY) {
  if (DX != 0 || DY != 0) pixman_region32_translate(P(*this), DX, DY);
  return *this;
}

bool operator==(const TRegion& A, const TRegion& B) {
  return pixman_region32_equal(P(A), P(B));
}

bool TRegion::SelfCheck() const {
  return pixman_region32_selfcheck(const_cast<pixman_region32_t*>(P(*this)));
}

void PrintTo(const TRegion& R, std::ostream* os) {
  *os << "{";
  bool First = true;
  for (const TRect& Rc : R.Rects()) {
    if (!First) *os << " ";
    First = false;
    *os << Rc;
  }
  *os << "}";
}

// Region handles -----------------------------------------------------------------------

namespace {

struct TRegionObject : Gdi::TGdiObject {
  static constexpr Gdi::TObjectKind ObjectKind = Gdi::TObjectKind::Region;
  explicit TRegionObject(TRegion R) : TGdiObject(ObjectKind), Region(std::move(R)) {}
  TRegion Region;
};

// Accepts corners in any order: (10, 10, 0, 0) gives {0,0,10,10}. Equal edges still give an empty
// rectangle, and so an empty region.
TRect Ordered(int32_t L, int32_t T, int32_t R, int32_t B) {
  return {std::min(L, R), std::min(T, B), std::max(L, R), std::max(T, B)};
}

int32_t KindOf(const TRegion& R) {
  if (R.IsEmpty()) return NULLREGION;
  return R.RectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

HRGN CreateRegionHandle(const TRegion& R) {
  // The object gets its own copy of R; later changes to either do not reach the other.
  return HRGN(Gdi::AddObject(std::make_shared<TRegionObject>(R)));
}

HRGN CreateRectRgn(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  return CreateRegionHandle(TRegion(Ordered(Left, Top, Right, Bottom)));
}

HRGN CreateRectRgnIndirect(const TRect& R) {
  return CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
}

// The pointer leads into the handle's object, so writing through it changes the region for every
// user of the handle, and it lasts only as long as that object.
TRegion* RegionOf(HRGN Rgn) {
  auto* Obj = Gdi::FindAs<TRegionObject>(Rgn.Id);
  return Obj ? &Obj->Region : nullptr;
}

int32_t CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, int32_t Mode) {
  TRegion* D = RegionOf(Dest);
  TRegion* A = RegionOf(Src1);
  if (!D || !A) return RGN_ERROR;
  // A copy ignores Src2, so this comes before Src2 is looked up and any value may be passed for
  // it.
  if (Mode == RGN_COPY) {
    *D = *A;
    return KindOf(*D);
  }
  TRegion* B = RegionOf(Src2);
  if (!B) return RGN_ERROR;
  // Dest may be the same handle as Src1 or Src2, so the work is done on a copy. It also leaves
  // Dest untouched when Mode is unknown.
  TRegion Result = *A;
  switch (Mode) {
  case RGN_AND:
    Result.Intersect(*B);
    break;
  case RGN_OR:
    Result.Union(*B);
    break;
  case RGN_XOR:
    Result.Xor(*B);
    break;
  case RGN_DIFF:
    Result.Subtract(*B);
    break;
  default:
    return RGN_ERROR;
  }
  *D = std::move(Result);
  return KindOf(*D);
}

int32_t SetRectRgn(HRGN Rgn, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  TRegion* R = RegionOf(Rgn);
  if (!R) return RGN_ERROR;
  R->Reset(Ordered(Left, Top, Right, Bottom));
  return KindOf(*R);
}

int32_t OffsetRgn(HRGN Rgn, int32_t DX, int32_t DY) {
  TRegion* R = RegionOf(Rgn);
  if (!R) return RGN_ERROR;
  R->Translate(DX, DY);
  return KindOf(*R);
}

int32_t GetRgnBox(HRGN Rgn, TRect& Box) {
  TRegion* R = RegionOf(Rgn);
  // On failure Box keeps what the caller had in it.
  if (!R) return RGN_ERROR;
  Box = R->Bounds();
  return KindOf(*R);
}

bool PtInRegion(HRGN Rgn, int32_t X, int32_t Y) {
  TRegion* R = RegionOf(Rgn);
  return R && R->Contains(TPoint(X, Y));
}

bool EqualRgn(HRGN A, HRGN B) {
  TRegion* RA = RegionOf(A);
  TRegion* RB = RegionOf(B);
  // A handle without a region equals nothing, not even itself.
  return RA && RB && *RA == *RB;
}

// Meant to be called twice: with a null Data it returns the bytes needed, then with a buffer of at
// least that size it fills it. Two rectangles need the header plus 32 bytes. Success returns the
// caller's Count, even if that is more than Needed; 0 means a bad handle or too small a buffer.
uint32_t GetRegionData(HRGN Rgn, uint32_t Count, RGNDATA* Data) {
  TRegion* R = RegionOf(Rgn);
  if (!R) return 0;
  std::vector<TRect> Rects = R->Rects();
  const uint32_t RectBytes = static_cast<uint32_t>(Rects.size() * sizeof(TRect));
  const uint32_t Needed = sizeof(RGNDATAHEADER) + RectBytes;
  if (!Data) return Needed;
  if (Count < Needed) return 0;
  Data->rdh.dwSize = sizeof(RGNDATAHEADER);
  Data->rdh.iType = RDH_RECTANGLES;
  Data->rdh.nCount = static_cast<uint32_t>(Rects.size());
  Data->rdh.nRgnSize = RectBytes;
  Data->rdh.rcBound = R->Bounds();
  auto* Out = reinterpret_cast<unsigned char*>(Data) + sizeof(RGNDATAHEADER);
  // An empty vector's data() may be null, which memcpy does not allow even for zero bytes.
  if (RectBytes) std::memcpy(Out, Rects.data(), RectBytes);
  return Count;
}

} // namespace Platform
