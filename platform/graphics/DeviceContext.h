#pragma once
// The objects behind DC, bitmap, brush and font handles. Internal to the drawing library.

#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiObjects.h"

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
  TBitmapObject(int32_t Width, int32_t Height, bool BottomUp)
      : TGdiObject(ObjectKind), Buffer(TSurfaceFormat::sfBGR24, Width, Height, BottomUp) {}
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
  // may assume their box lies inside the surface.
  void ForEachClipBox(const TRect& DeviceRect,
                      const std::function<void(const TRect&)>& Kernel) const;
};

[[nodiscard]] TDeviceContext* FindDC(HDC DC);
[[nodiscard]] std::shared_ptr<TBrushObject> StockBrush(int32_t Index);
[[nodiscard]] std::shared_ptr<TFontObject> StockFont(int32_t Index);

} // namespace Platform::Gdi
