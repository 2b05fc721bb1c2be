#pragma once
// TClipChannel: an RGB surface that gathers the areas reported out of date between two
// repaints and, while drawing, limits the canvas and the blending forwarders to them.
//
// States (every call not listed leaves the state as it is):
//
//   state      entered by                           Invalidate*     forwarders
//   Clean      construction, DrawEnd                gather          nothing
//   Gathering  Invalidate, InvalidateAll, a Resize  gather          nothing
//              that changes the size
//   Drawing    a DrawBegin that succeeds            dropped         once per dirty rectangle
//
// DrawBegin fails (returns False, the state stays) in Clean, where it leaves the canvas
// unclipped, when the region's rectangles cannot be had, and on an inactive surface,
// where it changes nothing at all. Invalidations made while drawing are dropped, not
// kept for the next round: the owner is repainting exactly that area already.

#include "channels/Align.h"
#include "channels/Channel.h"
#include "channels/RGBChannel.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Region.h"

#include <cstdint>
#include <memory>

namespace Channels {

/// An RGB surface that gathers the areas reported out of date between two repaints and, while
/// drawing, limits its canvas and the blending to them, so a layer control repaints only what
/// changed.
class TClipChannel : public TRGBChannel {
  PLATFORM_CLASS(TClipChannel)
public:
  // The smallest area InvalidateAll covers, whatever the surface's size.
  static constexpr int32_t MinInvalidateAll = 5000;

  TClipChannel() = default;
  ~TClipChannel() override;

  // Grows the surface to at least NewSize in each direction (it never shrinks) and, when
  // the size changed, invalidates everything; the old pixels are lost then.
  bool Resize(const Platform::TPoint& NewSize);
  // Adds R (unclipped) to the dirty region, unless drawing.
  void Invalidate(const Platform::TRect& R);
  // Makes the dirty region (0, 0)-(max(5000, Width), max(5000, Height)), unless drawing.
  void InvalidateAll();
  // Clips the canvas to the dirty region and takes its rectangles; returns Drawing().
  bool DrawBegin();
  // Forgets the rectangles and the dirty region. The canvas keeps the clip DrawBegin set
  // until the next DrawBegin replaces it.
  void DrawEnd();

  [[nodiscard]] bool Drawing() const { return FDrawing; }
  [[nodiscard]] Platform::HRGN DirtyRegion() const { return FDirtyRegion; }
  // The block taken by DrawBegin (nullptr outside drawing) and its rectangles.
  [[nodiscard]] const Platform::RGNDATA* RegionData() const {
    return reinterpret_cast<const Platform::RGNDATA*>(FRegionData.get());
  }
  [[nodiscard]] int32_t RegionDataSize() const { return FRegionDataSize; }
  [[nodiscard]] const Platform::TRect* Rects() const { return FRects; }
  [[nodiscard]] uint32_t RectCount() const;

  // The forwarders: while drawing, the TRGBChannel operation once per dirty rectangle,
  // with that rectangle as its clip; otherwise nothing. Luminosity takes the place of
  // the whole-surface form: on a clip channel it changes only the dirty rectangles.
  void Luminosity(int8_t Delta);
  void WhiteAlphaChannel(const Platform::TPoint& Point, TChannel* Channel);
  void ColorAlphaChannel(const Platform::TPoint& Point, Platform::TColor Color, TChannel* Channel,
                         uint8_t Power);
  void ColorChannel(const Platform::TPoint& Point, TChannel* Channel, uint8_t Power);
  void AlphaColorChannel(const Platform::TPoint& Point, TChannel* Image, TChannel* Alpha,
                         uint8_t Power);
  void AlphaChannelAlign(const Platform::TRect& Rect, Platform::TColor Color, TChannel* Channel,
                         TAligns Align);

  // The surface's own forms stay reachable with their clip rectangle first.
  using TRGBChannel::AlphaChannelAlign;
  using TRGBChannel::AlphaColorChannel;
  using TRGBChannel::ColorAlphaChannel;
  using TRGBChannel::ColorChannel;
  using TRGBChannel::WhiteAlphaChannel;

private:
  template <class TOp> void ForEachRect(TOp Op);

  std::unique_ptr<uint8_t[]> FRegionData;
  int32_t FRegionDataSize = 0;
  const Platform::TRect* FRects = nullptr;
  Platform::HRGN FDirtyRegion{};
  bool FDrawing = false;
};

} // namespace Channels
