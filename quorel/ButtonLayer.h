#pragma once
// TButtonLayer: a layer control that shows a colour glyph, blended over its background
// with an overall opacity, the power. The power is GlyphActive while the mouse is over the
// control and fades back to GlyphInactive in eight steps after it leaves (THitTimer).
// With an active mask, the mask is the glyph's per-pixel opacity and decides where the
// control takes the mouse; elsewhere the mouse falls through to what lies behind it.
//
// Hover states:
//   resting  power GlyphInactive, not fading   --enter--> hovered
//   hovered  power GlyphActive                  --leave--> fading
//   fading   on the hover timer, stepping down  --enter--> hovered, --8th tick--> resting
// Destruction leaves any state through StopFade.
//
// Geometry. The glyph is placed in the inner rectangle (client rectangle less the offsets)
// by MaskAlign, once, at the top-left corner of what AlignRect gives, also for the frame
// alignments and aTile. The hit test places the mask (or glyph) in the client rectangle
// instead, so with offsets the two lie apart by the offsets. A new glyph resizes the
// control to the glyph plus the offsets; emptying the glyph keeps the size.
//
// Hits:
//   mask and glyph a point on a mask pixel above 128 hits; a point inside the rectangle
//                  AlignRect gives but outside the mask's own extent (frame alignments,
//                  aTile) misses: the glyph and its mask lie there once, not repeated;
//   mask only      the mask is painted as a layer control's (stretched as a frame,
//                  placed, or tiled), and a point hits where the pixel painted there is
//                  above 128; a frame smaller than the mask is not painted and takes none;
//   glyph only     anywhere in the glyph's rectangle hits, whatever its pixels;
//   neither        every point falls through.
// In the form designer every point hits, as for any layer control.

#include "quorel/Layer.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Quorel {

/// A layer control with a colour `Glyph`, an 8-bit palette channel painted over its background,
/// that lights up while the mouse is over it and fades back in eight steps when the mouse
/// leaves, stepped by one hover timer shared by every button layer.
class TButtonLayer : public TLayer {
  PLATFORM_PUBLISHED_CLASS(TButtonLayer)
public:
  explicit TButtonLayer(Platform::TComponent* AOwner);
  ~TButtonLayer() override;

  // The control's own colour-mode channel, never replaced. SetGlyph copies Source into it
  // (nil, an inactive channel or another class empty it); the glyph keeps its mode.
  [[nodiscard]] Channels::TChannel* Glyph() const { return FGlyph.get(); }
  void SetGlyph(Platform::TPersistent* Source);

  // The opacity the glyph is drawn with now. Repaints only for a real change with a glyph.
  [[nodiscard]] uint8_t Power() const { return FPower; }
  void SetPower(uint8_t Value);

  // Index 0 GlyphActive, 1 GlyphInactive; another index raises Platform::EConvertError.
  // A control showing the level being changed follows it at once.
  [[nodiscard]] uint8_t GlyphPower(int Index) const;
  void SetGlyphPower(int Index, uint8_t Value);
  [[nodiscard]] uint8_t GlyphActive() const { return FGlyphPowers[0]; }
  [[nodiscard]] uint8_t GlyphInactive() const { return FGlyphPowers[1]; }
  void SetGlyphActive(uint8_t Value) { SetGlyphPower(0, Value); }
  void SetGlyphInactive(uint8_t Value) { SetGlyphPower(1, Value); }

  // Also while the glyph is active, so the hooks always blend into FCache.
  [[nodiscard]] bool NeedCache() const override;

protected:
  // Blends the glyph straight into FCache (through the mask when it is active); the
  // canvas and painted rectangle are not used, and Client is left as it is.
  void PrePaint(Platform::TCanvas* Canvas, const Platform::TRect& Rect,
                Platform::TRect& Client) override;
  // The mask was already the glyph's opacity; it is blended as a layer's mask only when
  // there is no glyph.
  void PostPaint(Platform::TCanvas* Canvas, const Platform::TRect& Rect,
                 Platform::TRect& Client) override;

  void GlyphChanged(Platform::TObject* Sender);
  // The glyph as it is shown: Glyph itself, or its copy at BitmapScale.
  [[nodiscard]] Channels::TChannel* ShownGlyph() const;

  void WMNCHitTest(Platform::TMessage& Message) override;
  void CMMouseEnter(Platform::TMessage& Message) override;
  void CMMouseLeave(Platform::TMessage& Message) override;

private:
  // The hover timer's StopFade and StartFade, or, while there is no hover timer, the
  // power it would end with.
  void StopFading();
  void StartFading();

  std::unique_ptr<Channels::TChannel> FGlyph;
  mutable TShownChannel FShownGlyph;
  uint8_t FPower = 64;
  std::array<uint8_t, 2> FGlyphPowers{255, 64};
};

} // namespace Quorel
