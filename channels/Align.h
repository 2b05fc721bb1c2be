#pragma once
// Placement of an object of known size (mask, glyph, picture) inside a rectangle.

#include "platform/classes/Types.h"

#include <cstdint>
#include <optional>

namespace Channels {

// The ordinals and identifiers are stored by name in form files; keep both as they are.
enum TAligns : uint8_t {
  aFrame,
  aFrameLeft,
  aFrameTop,
  aFrameRight,
  aFrameBottom,
  aCenter,
  aLeft,
  aUp,
  aRight,
  aDown,
  aLeftUp,
  aLeftDown,
  aRightUp,
  aRightDown,
  aTile,
  aScale,
  aStretch,
};

// Subranges used as published property types. A value outside its subrange is not
// refused by the type; the property writers that use these are where ranges hold.
using TChannelAlign = TAligns; // aFrame .. aTile
using TImageAlign = TAligns;   // aCenter .. aStretch
using TTextAlign = TAligns;    // aCenter .. aRightDown

inline constexpr TAligns TChannelAlignLow = aFrame, TChannelAlignHigh = aTile;
inline constexpr TAligns TImageAlignLow = aCenter, TImageAlignHigh = aStretch;
inline constexpr TAligns TTextAlignLow = aCenter, TTextAlignHigh = aRightDown;

[[nodiscard]] constexpr bool IsFrameAlign(TAligns A) {
  return A <= aFrameBottom;
}
[[nodiscard]] constexpr bool IsPositionalAlign(TAligns A) {
  return A >= aCenter && A <= aRightDown;
}

// The rectangle an object of Size (X width, Y height) occupies when placed in Rect by
// Align, in Rect's coordinates.
//
// Guarantees:
// - The result is neither clipped to Rect nor normalised: an object larger than Rect
//   reaches past it, and negative coordinates come through.
// - Positional modes give exactly the object's size; frame strips take the object's
//   extent across their edge and Rect's along it; aFrame, aTile and aStretch give Rect.
// - Centring halves (L + R - width) once, truncating toward zero, so the odd pixel of
//   an odd remainder goes right (or down) for a positive sum and left (or up) for a
//   negative one.
// - aScale keeps the aspect ratio and rounds half to even; with a zero width or height
//   it gives an empty rectangle at the centre of Rect.
// - An ordinal above aStretch gives Rect.
// - Sums are formed in 64 bits and wrap to 32 on the way out, so extreme coordinates
//   give a defined result rather than overflow.
[[nodiscard]] Platform::TRect AlignRect(const Platform::TRect& Rect, const Platform::TPoint& Size,
                                        TAligns Align);

// The pixel of a channel of Size (column, row from the top) that shows at point P when the
// channel is laid over Rect by Align the way the aligned blending lays it: frame modes
// stretch it over their rectangle in nine parts (the centre column and row, at half the
// extent, repeat), positional modes place it once, aTile and later repeat it from the
// top-left corner of their rectangle. Nothing outside that rectangle, for an empty
// channel, or anywhere in a frame smaller than the channel (the blending leaves it out).
[[nodiscard]] std::optional<Platform::TPoint> AlignedPixel(const Platform::TRect& Rect,
                                                           const Platform::TPoint& Size,
                                                           TAligns Align, Platform::TPoint P);

} // namespace Channels
