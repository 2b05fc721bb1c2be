#include "channels/Align.h"

#include <cmath>

namespace Channels {

using Platform::TPoint;
using Platform::TRect;

namespace {

// Wraps like the 32-bit arithmetic the placement is defined in, without its overflow.
constexpr int32_t Wrap(int64_t V) {
  return static_cast<int32_t>(static_cast<uint32_t>(V));
}

// Integer halving that truncates toward zero: -13 / 2 is -6. This is what puts the odd
// pixel of a negative centring sum on the left.
constexpr int64_t Half(int64_t V) {
  return V / 2;
}

// Round to nearest, exact halves to the even neighbour (50.5 -> 50, 51.5 -> 52), without
// depending on the floating-point environment. Far out-of-range values are clamped so
// the conversion stays defined; such placements are meaningless anyway.
int64_t RoundHalfEven(double X) {
  if (!(X > -4e9)) return -4000000000LL; // also catches NaN
  if (X > 4e9) return 4000000000LL;
  double F = std::floor(X);
  double Diff = X - F;
  auto R = static_cast<int64_t>(F);
  if (Diff > 0.5 || (Diff == 0.5 && (R & 1) != 0)) ++R;
  return R;
}

TRect Scaled(const TRect& Rect, const TPoint& Size) {
  const int64_t L = Rect.Left, T = Rect.Top, R = Rect.Right, B = Rect.Bottom;
  const int64_t W = R - L, H = B - T;
  if (Size.X == 0 || Size.Y == 0) {
    // An object without area has no aspect ratio to keep; it sits, empty, at the centre.
    const int32_t CX = Wrap(Half(L + R)), CY = Wrap(Half(T + B));
    return {CX, CY, CX, CY};
  }
  const double RX = static_cast<double>(W) / Size.X;
  const double RY = static_cast<double>(H) / Size.Y;
  if (RX > RY) {
    const int64_t Wd = RoundHalfEven(static_cast<double>(Size.X) * RY);
    const int64_t DX = Half(W - Wd);
    return {Wrap(L + DX), Wrap(T), Wrap(L + Wd + DX), Wrap(B)};
  }
  const int64_t Ht = RoundHalfEven(static_cast<double>(Size.Y) * RX);
  const int64_t DY = Half(H - Ht);
  return {Wrap(L), Wrap(T + DY), Wrap(R), Wrap(T + Ht + DY)};
}

} // namespace

TRect AlignRect(const TRect& Rect, const TPoint& Size, TAligns Align) {
  const int64_t L = Rect.Left, T = Rect.Top, R = Rect.Right, B = Rect.Bottom;
  const int64_t SX = Size.X, SY = Size.Y;
  const int64_t CX = Half(L + R - SX), CY = Half(T + B - SY);

  int64_t Left = L, Top = T, Right = R, Bottom = B;
  // The positional modes pick a corner; the object's own size then gives the far sides.
  auto Place = [&](int64_t X, int64_t Y) {
    Left = X;
    Top = Y;
    Right = X + SX;
    Bottom = Y + SY;
  };
  switch (Align) {
  case aFrame:
  case aTile:
  case aStretch:
    break;
  case aFrameLeft:
    Right = L + SX;
    break;
  case aFrameTop:
    Bottom = T + SY;
    break;
  case aFrameRight:
    Left = R - SX;
    break;
  case aFrameBottom:
    Top = B - SY;
    break;
  case aCenter:
    Place(CX, CY);
    break;
  case aLeft:
    Place(L, CY);
    break;
  case aUp:
    Place(CX, T);
    break;
  case aRight:
    Place(R - SX, CY);
    break;
  case aDown:
    Place(CX, B - SY);
    break;
  case aLeftUp:
    Place(L, T);
    break;
  case aLeftDown:
    Place(L, B - SY);
    break;
  case aRightUp:
    Place(R - SX, T);
    break;
  case aRightDown:
    Place(R - SX, B - SY);
    break;
  case aScale:
    return Scaled(Rect, Size);
  default:
    break;
  }
  return {Wrap(Left), Wrap(Top), Wrap(Right), Wrap(Bottom)};
}

std::optional<TPoint> AlignedPixel(const TRect& Rect, const TPoint& Size, TAligns Align, TPoint P) {
  const int64_t CW = Size.X, CH = Size.Y;
  if (CW <= 0 || CH <= 0) return std::nullopt;
  const TRect A = AlignRect(Rect, Size, Align);
  if (P.X < A.Left || P.X >= A.Right || P.Y < A.Top || P.Y >= A.Bottom) return std::nullopt;
  const int64_t U = int64_t{P.X} - A.Left, V = int64_t{P.Y} - A.Top;
  const int64_t AW = int64_t{A.Right} - A.Left, AH = int64_t{A.Bottom} - A.Top;
  if (IsFrameAlign(Align)) {
    if (AW < CW || AH < CH) return std::nullopt;
    // The slicing rule of the frame blending: the first half as it is, the centre
    // repeated, the last half against the far edge.
    auto Slice = [](int64_t T, int64_t Extent, int64_t Along) {
      const int64_t H = Extent / 2;
      return T < H ? T : (T < Along - H ? H : T - (Along - Extent));
    };
    return TPoint{Wrap(Slice(U, CW, AW)), Wrap(Slice(V, CH, AH))};
  }
  if (IsPositionalAlign(Align)) return TPoint{Wrap(U), Wrap(V)};
  return TPoint{Wrap(U % CW), Wrap(V % CH)};
}

} // namespace Channels
