#pragma once
// The blending operations on raw pixel blocks: placement, clipping and the row walks,
// with the per-row work done by the active kernel table (BlendKernels.h). The methods of
// TRGBChannel check their requirements (activity, modes, sizes) and then come here.

#include "channels/Align.h"
#include "platform/classes/Types.h"

#include <cstdint>
#include <optional>

namespace Channels::Blend {

// A 24-bit block: bottom-up rows of RowBytes bytes, blue, green, red per pixel.
struct TSurfaceBits {
  uint8_t* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  int64_t RowBytes = 0;

  // Pixel X of image row Y, rows counted from the top.
  [[nodiscard]] uint8_t* At(int32_t X, int32_t Y) const {
    return Bits + (int64_t{Height} - 1 - Y) * RowBytes + int64_t{X} * 3;
  }
  [[nodiscard]] Platform::TRect Extents() const { return {0, 0, Width, Height}; }
};

// An 8-bit channel block: bottom-up rows of RowBytes bytes.
struct TChannelBits {
  const uint8_t* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  int64_t RowBytes = 0;

  [[nodiscard]] const uint8_t* At(int32_t X, int32_t Y) const {
    return Bits + (int64_t{Height} - 1 - Y) * RowBytes + X;
  }
  [[nodiscard]] Platform::TPoint Size() const { return {Width, Height}; }
};

struct TBGR {
  uint8_t B = 0, G = 0, R = 0;
  friend bool operator==(const TBGR&, const TBGR&) = default;
};

// The surface pixels that a channel of ChannelSize placed with its top-left pixel at
// Point may change: surface ∩ Rect ∩ the placed channel; empty (0,0,0,0) when they do
// not overlap. Computed in 64 bits, so a Point far out gives an empty area, not a wrap.
[[nodiscard]] Platform::TRect BlendArea(const Platform::TRect& Extents, const Platform::TRect& Rect,
                                        Platform::TPoint Point, Platform::TPoint ChannelSize);

void ColorAlpha(const TSurfaceBits& S, const Platform::TRect& Rect, Platform::TPoint Point,
                TBGR Color, const TChannelBits& Channel, uint8_t Power);
void WhiteAlpha(const TSurfaceBits& S, const Platform::TRect& Rect, Platform::TPoint Point,
                const TChannelBits& Channel);
// Palette: 256 entries of blue, green, red, unused.
void Color(const TSurfaceBits& S, const Platform::TRect& Rect, Platform::TPoint Point,
           const TChannelBits& Channel, const uint8_t* Palette, uint8_t Power);
// Image and Alpha must have the same size.
void AlphaColor(const TSurfaceBits& S, const Platform::TRect& Rect, Platform::TPoint Point,
                const TChannelBits& Image, const uint8_t* Palette, const TChannelBits& Alpha,
                uint8_t Power);

// The channel stretched over FrameRect as a luminosity map: corners and edges keep their
// size, the centre column and row repeat. Only pixels inside ClipRect, FrameRect and the
// surface change; a frame smaller than the channel, or a channel without pixels, changes
// nothing. For an even extent stretched larger, the repeated column (row) is the one at
// half the extent, the first of the right (lower) half, so the general slicing rule
// holds unchanged.
void Frame(const TSurfaceBits& S, const Platform::TRect& ClipRect, const Platform::TRect& FrameRect,
           const TChannelBits& Channel);

// The channel placed in Rect by Align and blended inside ClipRect: frames as luminosity
// maps, positional modes and tiles as Color through the channel at full power, or as
// luminosity maps when Color is empty.
void AlignBlend(const TSurfaceBits& S, const Platform::TRect& ClipRect, const Platform::TRect& Rect,
                std::optional<TBGR> Color, const TChannelBits& Channel, TAligns Align);

// Every byte of the block (padding included) through Shade at Delta + 128, in one pass.
void ShadeAll(const TSurfaceBits& S, int8_t Delta);
// The pixels of S inside Rect through Shade at Delta + 128.
void ShadeRect(const TSurfaceBits& S, const Platform::TRect& Rect, int8_t Delta);

} // namespace Channels::Blend
