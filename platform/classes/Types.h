#pragma once
// Geometry records shared by every layer: plain values, right and bottom edges exclusive.

#include <cstdint>
#include <ostream>

namespace Platform {

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;

  constexpr TPoint() = default;
  constexpr TPoint(int32_t x, int32_t y) : X(x), Y(y) {}
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

// Left/Top are inside the rectangle, Right/Bottom are the first coordinates outside it.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  constexpr TRect() = default;
  constexpr TRect(int32_t l, int32_t t, int32_t r, int32_t b) : Left(l), Top(t), Right(r), Bottom(b) {}
  friend constexpr bool operator==(const TRect&, const TRect&) = default;

  [[nodiscard]] constexpr int32_t Width() const { return Right - Left; }
  [[nodiscard]] constexpr int32_t Height() const { return Bottom - Top; }
  [[nodiscard]] constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  [[nodiscard]] constexpr bool Contains(TPoint p) const {
    return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
  }
  [[nodiscard]] constexpr TRect Translated(int32_t dx, int32_t dy) const {
    return {Left + dx, Top + dy, Right + dx, Bottom + dy};
  }
  // The common part, or the empty rectangle (0,0,0,0) when there is none.
  [[nodiscard]] constexpr TRect Intersected(const TRect& o) const {
    TRect r{Left > o.Left ? Left : o.Left, Top > o.Top ? Top : o.Top,
            Right < o.Right ? Right : o.Right, Bottom < o.Bottom ? Bottom : o.Bottom};
    return r.IsEmpty() ? TRect{} : r;
  }
  // The smallest rectangle holding both; an empty operand does not count.
  [[nodiscard]] constexpr TRect United(const TRect& o) const {
    if (o.IsEmpty()) return IsEmpty() ? TRect{} : *this;
    if (IsEmpty()) return o;
    return {Left < o.Left ? Left : o.Left, Top < o.Top ? Top : o.Top,
            Right > o.Right ? Right : o.Right, Bottom > o.Bottom ? Bottom : o.Bottom};
  }
};

[[nodiscard]] constexpr TRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return {l, t, r, b}; }
[[nodiscard]] constexpr TRect Bounds(int32_t l, int32_t t, int32_t w, int32_t h) {
  return {l, t, l + w, t + h};
}
[[nodiscard]] constexpr TPoint Point(int32_t x, int32_t y) { return {x, y}; }

// The system's classic rectangle calls. Each returns whether the result is non-empty
// (or, for PtInRect, whether the point lies inside) and writes its result through Dst.
bool IntersectRect(TRect& Dst, const TRect& A, const TRect& B);
bool UnionRect(TRect& Dst, const TRect& A, const TRect& B);
bool OffsetRect(TRect& R, int32_t DX, int32_t DY);
bool InflateRect(TRect& R, int32_t DX, int32_t DY);
[[nodiscard]] bool PtInRect(const TRect& R, TPoint P);
[[nodiscard]] bool IsRectEmpty(const TRect& R);

// GoogleTest picks these up, so failures read "[x,y w×h]".
void PrintTo(const TRect& R, std::ostream* os);
void PrintTo(const TPoint& P, std::ostream* os);
std::ostream& operator<<(std::ostream& os, const TRect& R);
std::ostream& operator<<(std::ostream& os, const TPoint& P);

} // namespace Platform
