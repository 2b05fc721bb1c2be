#pragma once
// TLayer: a windowed control that looks transparent. It paints, into its own window, what
// lies behind it (its parent's image and the windowed siblings below it), then a
// descendant's picture (PrePaint), a colour fill of the inner rectangle, the caption and
// finally its 8-bit mask (PostPaint). With a mask it paints through an off-screen cache
// that is repainted only after a counted change. Every change is passed on to the
// transparent layer controls that show it, and the mouse falls through the parts that a
// colourless control's mask does not mark.
//
// Coordinates. Painting works in the painted control's client coordinates: before a
// control draws into a canvas, the canvas's window origin is moved so that the control's
// client (0, 0) lands on its top-left corner in the target. Rectangles handed to the
// hooks are in client coordinates and already cut to the client rectangle.
//
// What the hooks may rely on (TImageLayer, TButtonLayer and applications' own classes):
// 1. Every complete painting of a control's image runs PaintClient, which calls the hooks
//    once each in this order: PreClip, PrePaint, PostClip, PostPaint. The background is
//    painted after PreClip, the colour fill after PostClip, the caption before PostPaint.
// 2. PrePaint and PostPaint get the canvas being painted (FCache's while NeedCache is
//    true), its origin set for this control, its clip the caller's. Draw through it, never
//    through the control's own Canvas.
// 3. While NeedCache is true the hooks run only while FCache is repainted: FCache is
//    active, of the client size, and the painted rectangle is the whole client rectangle,
//    so a descendant may blend straight into FCache.
// 4. The painted rectangle lies inside the client rectangle. Without the cache it is only
//    the part that needs painting: the damaged part of the control's own window when it
//    paints itself (the clip of its paint context, cut to the client rectangle), or the
//    part another control needs when it paints this one as its background. It is a clip,
//    not a frame: place what you draw by the client or inner rectangle, never by the
//    painted rectangle's corner or size. What lands beyond it is cut away.
// 5. The inner rectangle goes to PrePaint by reference: what PrePaint leaves there is
//    used by the colour fill, the caption, PostClip and PostPaint. PostPaint's changes are
//    dropped.
// 6. PreClip and PostClip each get a fresh copy of the inner rectangle of that moment. If
//    one answers true, its copy (as changed) is excluded from the clip while the next stage
//    paints (background after PreClip, colour fill after PostClip); the clip comes back
//    afterwards.
// 7. NeedCache may be asked at any time while painting.
//
// Changes and overlays. Every writer that changes the look calls NotifyOverlays, which
// counts a change (the cache is stale), invalidates the control, its transparent child
// layer controls, and, at every level of the parent chain, the transparent layer controls
// stacked above it where they overlap it. A control that is hidden, destroyed, moved,
// resized or restacked also tells the overlays about the area it leaves and the area it
// comes to, so no overlay keeps a stale picture of it.

#include "channels/Align.h"
#include "channels/Channel.h"
#include "channels/RGBChannel.h"
#include "platform/controls/Controls.h"
#include "quorel/LayerScale.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace Quorel {

using Channels::TAligns;
using Channels::TChannelAlign;
using Channels::TTextAlign;
using enum Channels::TAligns;

enum class TTextFX : uint8_t { tfxNone, tfxShadow, tfxEmboss };
using enum TTextFX;
PLATFORM_ENUM_NAMES(TTextFX, "tfxNone", "tfxShadow", "tfxEmboss");

// The identifiers form files use for TAligns, by ordinal.
[[nodiscard]] std::span<const char* const> AlignIdents();

/// The base layer control: a windowed control that paints what lies behind it into its own
/// window, so it looks transparent, then a colour fill inside its four offsets (`clNone` for
/// none), its caption with an optional shadow or emboss, and last its `Mask`, an 8-bit channel
/// placed by `MaskAlign`: as a frame stretched along the edges, placed once, or tiled. A frame
/// mask is a luminosity map: levels below 128 darken what lies beneath, levels above it lighten
/// it. A change of any layer control is passed on to the transparent layer controls above it.
class TLayer : public Platform::TCustomControl {
  PLATFORM_PUBLISHED_CLASS(TLayer)
public:
  explicit TLayer(Platform::TComponent* AOwner);
  ~TLayer() override;

  [[nodiscard]] TTextFX CaptionFX() const { return FCaptionFX; }
  void SetCaptionFX(TTextFX Value);
  [[nodiscard]] TTextAlign CaptionAlign() const { return FCaptionAlign; }
  // aCenter .. aRightDown; anything else raises Platform::EConvertError.
  void SetCaptionAlign(TAligns Value);

  // Index 0 left, 1 top, 2 right, 3 bottom: distances of the inner rectangle's edges from
  // the client rectangle's, positive inwards. Another index raises Platform::EConvertError.
  [[nodiscard]] int32_t Offset(int Index) const;
  void SetOffset(int Index, int32_t Value);
  [[nodiscard]] int32_t OffsetLeft() const { return FOffsets[0]; }
  [[nodiscard]] int32_t OffsetTop() const { return FOffsets[1]; }
  [[nodiscard]] int32_t OffsetRight() const { return FOffsets[2]; }
  [[nodiscard]] int32_t OffsetBottom() const { return FOffsets[3]; }
  void SetOffsetLeft(int32_t Value) { SetOffset(0, Value); }
  void SetOffsetTop(int32_t Value) { SetOffset(1, Value); }
  void SetOffsetRight(int32_t Value) { SetOffset(2, Value); }
  void SetOffsetBottom(int32_t Value) { SetOffset(3, Value); }

  // Narrows (or, negative, widens) only the area in which child controls are aligned.
  [[nodiscard]] int32_t Outer() const { return FOuter; }
  void SetOuter(int32_t Value);

  // The control's own channel, never replaced. SetMask copies Source into it (nil, an
  // inactive channel or another class empty it) and always notifies what changed.
  [[nodiscard]] Channels::TChannel* Mask() const { return FMask.get(); }
  void SetMask(Platform::TPersistent* Source);
  [[nodiscard]] TChannelAlign MaskAlign() const { return FMaskAlign; }
  // aFrame .. aTile; anything else raises Platform::EConvertError.
  void SetMaskAlign(TAligns Value);

  // Bitmaps keep their pixels when the control is scaled, unless its form scales them
  // (TCustomForm::ScaleBitmaps). A bitmap's pixels count as pixels at 96 per inch, so on
  // such a form the mask, a button's glyph and an image layer's picture are shown at the
  // form's PixelsPerInch / 96, through resampled copies, while Mask, Glyph and Image stay
  // as they were read, and are written so: a form file written at any resolution reads
  // back right at any other. 1 / 1 elsewhere.
  [[nodiscard]] TBitmapScale BitmapScale() const;
  void ChangeScale(int32_t M, int32_t D) override;

  // R shrunk by the offsets, and the inverse. Neither normalises its result.
  [[nodiscard]] Platform::TRect AdjustRectIn(const Platform::TRect& R) const;
  [[nodiscard]] Platform::TRect AdjustRectOut(const Platform::TRect& R) const;
  void AlignControls(Platform::TControl* AControl, Platform::TRect& Rect) override;
  // Leaving a parent is leaving a place: the overlays there forget the control, and
  // those at the new place learn of it.
  void SetParent(Platform::TWinControl* AParent) override;

  // Whether anything behind the control can show: no colour, a positive offset or a mask.
  [[nodiscard]] bool NeedParent() const;
  // Whether the control paints through FCache: exactly when the mask is active here.
  [[nodiscard]] virtual bool NeedCache() const;

  // Paints this control into Canvas. Rect is in the caller's coordinates, Origin is where
  // this control's client (0, 0) lies there. Nothing lands outside Rect and the client
  // area; the canvas's window origin and clip are put back on every exit, and a Rect that
  // misses the control leaves the canvas untouched.
  void PaintToRect(Platform::TCanvas* Canvas, const Platform::TRect& Rect, Platform::TPoint Origin,
                   bool WithChildren);
  // Repaints a stale cache now, copying nothing; UpdateCaches does so for every layer
  // control inside this one too, hidden ones included.
  void UpdateCache();
  void UpdateCaches();

  // Counts a change and invalidates the control (when InvalidateSelf), its transparent
  // child layer controls and its overlays. Nothing without a window. A hidden control
  // outside the form designer invalidates nothing, but counts the change in itself and
  // its transparent child layer controls, so their caches are not kept stale.
  void NotifyOverlays(bool InvalidateSelf);
  // Area is a screen rectangle, or nil for the whole control. Counts a change and
  // invalidates that part of the control and of its transparent child layer controls;
  // nothing when Area misses the control.
  void InvalidateArea(const Platform::TRect* Area);
  // InvalidateArea(Area) on each visible transparent layer control among Container's
  // children above After (all of them for nil), top-most first.
  static void InvalidateAfter(Platform::TWinControl* Container, Platform::TControl* After,
                              const Platform::TRect* Area);

  // Changes counted since the last complete PaintClient; above 0 the cache is stale.
  [[nodiscard]] int32_t ChangeCount() const { return FChangeCount; }
  [[nodiscard]] Channels::TRGBChannel* Cache() const { return FCache.get(); }

  // Called through copies, with the control as Sender; a handler may clear or replace its
  // own event, or free the control. So a descendant calls TLayer's CMMouseEnter and
  // CMMouseLeave last, and touches nothing of itself afterwards.
  Platform::TNotifyEvent OnMouseEnter;
  Platform::TNotifyEvent OnMouseLeave;

protected:
  // The hooks; their contract is at the top of this file.
  virtual bool PreClip(Platform::TRect& Rect);
  virtual bool PostClip(Platform::TRect& Rect);
  virtual void PrePaint(Platform::TCanvas* Canvas, const Platform::TRect& Rect,
                        Platform::TRect& Client);
  virtual void PostPaint(Platform::TCanvas* Canvas, const Platform::TRect& Rect,
                         Platform::TRect& Client);

  void Paint() override;
  // Brings a stale cache up to date and, when Canvas is not nil, copies Rect of it there.
  void PaintCache(Platform::TCanvas* Canvas, const Platform::TRect& Rect);
  // This control's complete image (background and content) over Rect.
  void PaintClient(Platform::TCanvas* Canvas, const Platform::TRect& Rect);
  // What lies behind this control, over Rect.
  void PaintGround(Platform::TCanvas* Canvas, const Platform::TRect& Rect);

  void MaskChanged(Platform::TObject* Sender);
  // The mask as it is shown: Mask itself, or its copy at BitmapScale.
  [[nodiscard]] Channels::TChannel* ShownMask() const;
  // The bitmap scale changed: copies made at the old one go, and the control repaints.
  virtual void BitmapScaleChanged();

  void WMEraseBkgnd(Platform::TMessage& Message) override;
  void WMWindowPosChanging(Platform::TMessage& Message) override;
  void WMWindowPosChanged(Platform::TMessage& Message) override;
  void CMColorChanged(Platform::TMessage& Message) override;
  void CMTextChanged(Platform::TMessage& Message) override;
  void CMFontChanged(Platform::TMessage& Message) override;
  void CMVisibleChanged(Platform::TMessage& Message) override;
  void WMNCHitTest(Platform::TMessage& Message) override;
  void CMMouseEnter(Platform::TMessage& Message) override;
  void CMMouseLeave(Platform::TMessage& Message) override;

  std::unique_ptr<Channels::TRGBChannel> FCache;
  int32_t FChangeCount = 0;

private:
  // Whether NotifyOverlays would invalidate anything now.
  [[nodiscard]] bool Notifies() const;
  // A change of a hidden control: counted here and in the transparent layer controls
  // inside, whose images contain this one's.
  void CountHiddenChange();
  // The window rectangle in screen coordinates.
  [[nodiscard]] Platform::TRect ScreenRect();
  // At every level of the parent chain, the transparent layer controls above this
  // control's branch, where they overlap R (screen coordinates).
  void InvalidateOverlaysAt(const Platform::TRect& R);
  void PaintCaption(Platform::TCanvas* Canvas, const Platform::TRect& Inner);
  // Whether PaintToRect (with children) would only copy pixels from a valid cache.
  [[nodiscard]] bool PaintsOnlyPixels() const;
  // Whether it and every windowed control inside it paint through their caches.
  [[nodiscard]] bool PaintsThroughCaches() const;

  TTextFX FCaptionFX = tfxNone;
  TTextAlign FCaptionAlign = aCenter;
  int32_t FOuter = 0;
  std::array<int32_t, 4> FOffsets{};
  std::unique_ptr<Channels::TChannel> FMask;
  TChannelAlign FMaskAlign = aFrame;
  mutable TShownChannel FShownMask;
};

} // namespace Quorel
