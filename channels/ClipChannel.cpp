/*
 * Gathers out-of-date rectangles into one GDI region between repaints, then confines a repaint to
 * them. Invalidate, InvalidateAll and a Resize that grows the surface build the region; DrawBegin
 * clips the canvas to it and copies its rectangles out, and the forwarders run their TRGBChannel
 * operation once per rectangle. DrawEnd drops region and rectangles together. It must follow a
 * successful DrawBegin, because invalidations are ignored until it runs.
 */
#include "channels/ClipChannel.h"

#include "platform/graphics/Gdi.h"

#include <algorithm>

namespace Channels {

using namespace Platform;

PLATFORM_CLASS_IMPL(TClipChannel, TRGBChannel, &Platform::NewObjectOf<TClipChannel>)

TClipChannel::~TClipChannel() {
  // Releases a region that is still gathered or in use; the base destructor then frees the
  // surface.
  DrawEnd();
}

bool TClipChannel::Resize(const TPoint& NewSize) {
  // Each side grows on its own: a 100 x 50 surface asked for 80 x 70 becomes 100 x 70.
  const TPoint Target{std::max(NewSize.X, Width()), std::max(NewSize.Y, Height())};
  if (Target == Size()) return false;
  SetSize(Target);
  InvalidateAll();
  return true;
}

void TClipChannel::Invalidate(const TRect& R) {
  if (FDrawing) return;
  // CombineRgn needs an existing region as its destination, so the first rectangle is joined to an
  // empty one.
  if (!FDirtyRegion) FDirtyRegion = CreateRectRgn(0, 0, 0, 0);
  const HRGN Part = CreateRectRgnIndirect(R);
  CombineRgn(FDirtyRegion, FDirtyRegion, Part, RGN_OR);
  DeleteObject(Part);
}

void TClipChannel::InvalidateAll() {
  if (FDrawing) return;
  if (FDirtyRegion) DeleteObject(FDirtyRegion);
  // At least the fixed area callers have always had, and the whole surface beyond it:
  // a surface larger than that fixed area must not keep stale pixels at its far side.
  FDirtyRegion = CreateRectRgn(0, 0, std::max(MinInvalidateAll, Width()),
                               std::max(MinInvalidateAll, Height()));
}

bool TClipChannel::DrawBegin() {
  if (FDrawing) return true;
  // No canvas to clip and no pixels to draw on.
  if (!Active() || !Canvas()) return false;
  SelectClipRgn(Canvas()->Handle(), FDirtyRegion);
  if (!FDirtyRegion) return false;
  // Without a buffer GetRegionData returns the byte count needed, header included; its failure
  // value 0 is caught by the header-size test below.
  const uint32_t Needed = GetRegionData(FDirtyRegion, 0, nullptr);
  if (Needed < sizeof(RGNDATAHEADER) || Needed > static_cast<uint32_t>(INT32_MAX)) return false;
  auto Block = std::make_unique<uint8_t[]>(Needed); // zero-filled
  auto* Data = reinterpret_cast<RGNDATA*>(Block.get());
  Data->rdh.dwSize = sizeof(RGNDATAHEADER);
  Data->rdh.iType = RDH_RECTANGLES;
  if (GetRegionData(FDirtyRegion, Needed, Data) == 0) return false;
  FRegionDataSize = static_cast<int32_t>(Needed);
  FRects = reinterpret_cast<const TRect*>(Block.get() + sizeof(RGNDATAHEADER));
  // Moving the pointer leaves the heap block where it is, so FRects stays valid.
  FRegionData = std::move(Block);
  FDrawing = true;
  return true;
}

void TClipChannel::DrawEnd() {
  FRegionData.reset();
  FRegionDataSize = 0;
  FRects = nullptr;
  if (FDirtyRegion) DeleteObject(FDirtyRegion);
  FDirtyRegion = HRGN{};
  FDrawing = false;
}

uint32_t TClipChannel::RectCount() const {
  return FRegionData ? RegionData()->rdh.nCount : 0;
}

// The rectangles of a GDI region do not overlap, so a pixel invalidated twice is still blended
// only once per operation.
template <class TOp> void TClipChannel::ForEachRect(TOp Op) {
  if (!FDrawing) return;
  const uint32_t N = RectCount();
  for (uint32_t i = 0; i < N; ++i) Op(FRects[i]);
}

void TClipChannel::Luminosity(int8_t Delta) {
  ForEachRect([&](const TRect& R) { LuminosityRect(R, Delta); });
}

void TClipChannel::WhiteAlphaChannel(const TPoint& Point, TChannel* Channel) {
  ForEachRect([&](const TRect& R) { TRGBChannel::WhiteAlphaChannel(R, Point, Channel); });
}

void TClipChannel::ColorAlphaChannel(const TPoint& Point, TColor Color, TChannel* Channel,
                                     uint8_t Power) {
  ForEachRect(
      [&](const TRect& R) { TRGBChannel::ColorAlphaChannel(R, Point, Color, Channel, Power); });
}

void TClipChannel::ColorChannel(const TPoint& Point, TChannel* Channel, uint8_t Power) {
  ForEachRect([&](const TRect& R) { TRGBChannel::ColorChannel(R, Point, Channel, Power); });
}

void TClipChannel::AlphaColorChannel(const TPoint& Point, TChannel* Image, TChannel* Alpha,
                                     uint8_t Power) {
  ForEachRect(
      [&](const TRect& R) { TRGBChannel::AlphaColorChannel(R, Point, Image, Alpha, Power); });
}

void TClipChannel::AlphaChannelAlign(const TRect& Rect, TColor Color, TChannel* Channel,
                                     TAligns Align) {
  ForEachRect(
      [&](const TRect& R) { TRGBChannel::AlphaChannelAlign(R, Rect, Color, Channel, Align); });
}

} // namespace Channels
