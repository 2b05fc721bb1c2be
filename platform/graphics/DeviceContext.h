#pragma once
// The objects behind DC, bitmap, brush and font handles. Internal to the drawing library.

#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiObjects.h"

#include <pixman.h>

#include <pixman.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Platform::Text {
class TFontFace;
}

namespace Platform::Gdi {

class TBitmapObject : public TGdiObject {
public:
  static constexpr TObjectKind ObjectKind = TObjectKind::Bitmap;
  TBitmapObject(int32_t Width, int32_t Height, bool BottomUp,
                TPixelBuffer::TFill Fill = TPixelBuffer::TFill::Zero)
      : TGdiObject(ObjectKind), Buffer(TSurfaceFormat::sfBGR24, Width, Height, BottomUp, Fill) {}
  TPixelBuffer Buffer;
  // The memory DC it is selected into; a bitmap sits in one DC at a time.
  uint32_t SelectedInto = 0;
};

class TBrushObject : public TGdiObject {
public:
  static constexpr TObjectKind ObjectKind = TObjectKind::Brush;
  explicit TBrushObject(const LOGBRUSH& B) : TGdiObject(ObjectKind), Brush(B) {}
  LOGBRUSH Brush;
  [[nodiscard]] bool IsNull() const { return Brush.lbStyle == BS_NULL; }
};

class TFontObject : public TGdiObject {
public:
  static constexpr TObjectKind ObjectKind = TObjectKind::Font;
  explicit TFontObject(const LOGFONTA& F) : TGdiObject(ObjectKind), LogFont(F) {}
  LOGFONTA LogFont;
  // Resolved on first use by the text drawing code.
  std::shared_ptr<const Text::TFontFace> Face;
};

struct TDCState {
  TPoint WindowOrg;
  std::optional<TRegion> Clip; // application clip, device coordinates
  std::shared_ptr<TBrushObject> Brush;
  std::shared_ptr<TFontObject> Font;
  COLORREF TextColor = 0;
  COLORREF BkColor = 0xFFFFFF;
  int32_t BkMode = OPAQUE;
};

enum class TDCKind : uint8_t { Memory, Surface, Screen };

class TDeviceContext : public TGdiObject {
public:
  static constexpr TObjectKind ObjectKind = TObjectKind::DC;
  explicit TDeviceContext(TDCKind K);
  ~TDeviceContext() override;

  TDCKind DCKind;
  TDCState State;
  std::vector<TDCState> Saved;
  std::shared_ptr<TBitmapObject> Bitmap; // memory DCs
  TPixelSurface Surface;                 // surface DCs; memory DCs read their bitmap's
  TPoint DeviceOrigin;
  TRegion SystemClip; // device coordinates; surface DCs only

  // What drawing can reach, device coordinates: the surface's extent ∩ system clip ∩
  // application clip. Kept current by every change of those.
  TRegion Visible;

  [[nodiscard]] const TPixelSurface& Target() const;
  // The surface extent ∩ system clip, device coordinates: where "no clip" ends.
  [[nodiscard]] TRegion DeviceArea() const;
  void UpdateVisible();

  void SelectBrush(std::shared_ptr<TBrushObject> B);
  void SelectFont(std::shared_ptr<TFontObject> F);

  [[nodiscard]] TPoint ToDevice(TPoint Logical) const;
  [[nodiscard]] TRect ToDevice(const TRect& Logical) const;
  [[nodiscard]] TRect ToLogical(const TRect& Device) const;

  // The opening of every primitive: DeviceRect (device coordinates) is cut by the visible
  // region and Kernel runs once per non-empty piece, given in surface coordinates. Kernels
  // may assume their box lies inside the surface. A template, because text calls it for
  // every run of coverage.
  template <class TKernel> void ForEachClipBox(const TRect& DeviceRect, TKernel&& Kernel) const {
    if (DeviceRect.IsEmpty() || Visible.IsEmpty()) return;
    int Count = 0;
    const pixman_box32_t* Boxes =
        pixman_region32_rectangles(static_cast<const pixman_region32_t*>(Visible.Native()), &Count);
    for (int i = 0; i < Count; ++i) {
      const pixman_box32_t& B = Boxes[i];
      // Boxes come in bands top to bottom: nothing after a band below the rectangle hits.
      if (B.y1 >= DeviceRect.Bottom) break;
      const TRect Piece = TRect(B.x1, B.y1, B.x2, B.y2).Intersected(DeviceRect);
      if (!Piece.IsEmpty()) Kernel(Piece.Translated(DeviceOrigin.X, DeviceOrigin.Y));
    }
  }
};

[[nodiscard]] TDeviceContext* FindDC(HDC DC);
[[nodiscard]] std::shared_ptr<TBrushObject> StockBrush(int32_t Index);
[[nodiscard]] std::shared_ptr<TFontObject> StockFont(int32_t Index);

} // namespace Platform::Gdi
