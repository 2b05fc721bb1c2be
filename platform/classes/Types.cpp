/*
 * Gives TRect's own rectangle arithmetic as free functions that write through a reference, and
 * prints rectangles and points as text.
 */
#include "platform/classes/Types.h"

namespace Platform {

bool IntersectRect(TRect& Dst, const TRect& A, const TRect& B) {
  Dst = A.Intersected(B);
  return !Dst.IsEmpty();
}

bool UnionRect(TRect& Dst, const TRect& A, const TRect& B) {
  Dst = A.United(B);
  return !Dst.IsEmpty();
}

bool OffsetRect(TRect& R, int32_t DX, int32_t DY) {
  R = R.Translated(DX, DY);
  return true;
}

// Both edges move, so a DX of 2 widens by 4. Negative amounts shrink: (10,10,14,14) by -3 becomes
// (13,13,11,11), which IsEmpty reports as empty.
bool InflateRect(TRect& R, int32_t DX, int32_t DY) {
  R = {R.Left - DX, R.Top - DY, R.Right + DX, R.Bottom + DY};
  return true;
}

bool PtInRect(const TRect& R, TPoint P) { return R.Contains(P); }

bool IsRectEmpty(const TRect& R) { return R.IsEmpty(); }

std::ostream& operator<<(std::ostream& os, const TRect& R) {
  return os << '[' << R.Left << ',' << R.Top << ' ' << R.Width() << "x" << R.Height() << ']';
}

std::ostream& operator<<(std::ostream& os, const TPoint& P) {
  return os << '(' << P.X << ',' << P.Y << ')';
}

void PrintTo(const TRect& R, std::ostream* os) { *os << R; }
void PrintTo(const TPoint& P, std::ostream* os) { *os << P; }

} // namespace Platform
