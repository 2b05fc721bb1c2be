#pragma once
// TImageLayer: a layer control that shows a picture (bitmap, JPEG, PNG ...) over its
// background, before its colour fill, caption and mask. The picture is placed inside the
// inner rectangle by ImageAlign: once at a position (shifted by the scroll offset),
// stretched, scaled with its aspect kept, or tiled. The colour fill goes around the
// picture, never over it.
//
// Built on the picture:
// - ImageClient aligns the child controls to the picture's rectangle (placed in the full
//   client rectangle) shrunk by Outer, instead of to the inner rectangle.
// - AutoSize, when written True (or when Scale is written), gives the control the
//   picture's size plus the offsets. Nothing else resizes it: a picture assigned later
//   leaves the size alone.
// - Scale decodes a JPEG picture at a half, a quarter or an eighth of its size; for any
//   other graphic it is only stored.
// - AutoScroll makes the whole control take the mouse and, with ImageAlign aLeftUp, lets
//   the left button drag a picture larger than the inner rectangle. The offset stays
//   inside 0 .. picture size - inner size after every drag step; a later change of size,
//   offsets or picture is clamped only by the next step.
//
// A new picture is not auto-sized, realigns nothing, keeps the scroll offset and does not
// receive the stored Scale: it only repaints.

// QUOREL_WITHOUT_JPEG builds the class of the package that has no JPEG support
// (packages/Quorel3B): there it has no Scale, and form files that store one are refused.
#ifndef QUOREL_WITHOUT_JPEG
#include "platform/graphics/JPEGImage.h"
#endif
#include "platform/graphics/Picture.h"
#include "quorel/Layer.h"

#include <memory>

namespace Quorel {

using Channels::TImageAlign;
#ifndef QUOREL_WITHOUT_JPEG
using Platform::TJPEGScale;
#endif

/// A layer control that shows a BMP, PNG or JPEG picture, its `Image`, over its background:
/// aligned by `ImageAlign`, stretched, scaled, tiled, or dragged with the mouse. JPEG pictures
/// may be decoded at a reduced `Scale`; `AutoSize` fits the control to the picture and its
/// offsets. The caption and the mask are painted over the picture as on every layer control.
class TImageLayer : public TLayer {
  PLATFORM_PUBLISHED_CLASS(TImageLayer)
public:
  explicit TImageLayer(Platform::TComponent* AOwner);
  ~TImageLayer() override;

  // The control's own picture, never replaced. SetImage copies Source's graphic into it
  // (nil, or a picture without a graphic, empties it) and repaints.
  [[nodiscard]] Platform::TPicture* Image() const { return FImage.get(); }
  void SetImage(Platform::TPicture* Source);

  [[nodiscard]] TImageAlign ImageAlign() const { return FImageAlign; }
  // aCenter .. aStretch; anything else raises Platform::EConvertError. Without a graphic
  // the value is only stored.
  void SetImageAlign(Channels::TAligns Value);
  [[nodiscard]] bool ImageClient() const { return FImageClient; }
  // Writing True realigns the children, also when it was True already; False moves none.
  void SetImageClient(bool Value);
  [[nodiscard]] bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  // Takes effect at the next hit test and the next mouse move.
  [[nodiscard]] bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value) { FAutoScroll = Value; }
#ifndef QUOREL_WITHOUT_JPEG
  [[nodiscard]] TJPEGScale Scale() const {
    return FScale;
  }
  // For a JPEG picture: decodes it now at the new scale (the busy cursor shows meanwhile
  // and is taken back on every path), returns the scroll offset to (0, 0) and, with
  // AutoSize, takes the new size. Decoding errors pass on; the stored value and the
  // JPEG's scale have then changed, and the next paint decodes again.
  void SetScale(TJPEGScale Value);
#endif

  // Whether the picture is wider or taller than the inner rectangle. It does not depend
  // on AutoScroll or ImageAlign.
  [[nodiscard]] bool GetCanScroll() const;

  void AlignControls(Platform::TControl* AControl, Platform::TRect& Rect) override;

protected:
  void ImageChanged(Platform::TObject* Sender);

  bool PostClip(Platform::TRect& Rect) override;
  void PrePaint(Platform::TCanvas* Canvas, const Platform::TRect& Rect,
                Platform::TRect& Client) override;

  void MouseDown(Platform::TMouseButton Button, Platform::TShiftState Shift, int32_t X,
                 int32_t Y) override;
  void MouseMove(Platform::TShiftState Shift, int32_t X, int32_t Y) override;
  void WMNCHitTest(Platform::TMessage& Message) override;

  // How far left (X) and up (Y) of its aligned place the picture is drawn; only the
  // positional alignments use it.
  Platform::TPoint FScrollPos;
  // The client position of the mouse at the last drag step.
  Platform::TPoint FDragPos;

private:
  // The graphic with a drawable size as it is shown (its copy at BitmapScale when that
  // can be made), or nil.
  [[nodiscard]] Platform::TGraphic* SizedGraphic() const;
  // The inner rectangle's width (X) and height (Y).
  [[nodiscard]] Platform::TPoint InnerSize() const;
  void DrawTiles(Platform::TCanvas* Canvas, Platform::TGraphic* Graphic,
                 const Platform::TRect& Rect, const Platform::TRect& Inner);

  std::unique_ptr<Platform::TPicture> FImage;
  // The picture at FShownScale, made when first shown at it; nil when it could not be.
  mutable std::unique_ptr<Platform::TBitmap> FShownImage;
  mutable TBitmapScale FShownScale;
  mutable bool FShownMade = false;
  TImageAlign FImageAlign = Channels::aCenter;
  bool FImageClient = false;
#ifndef QUOREL_WITHOUT_JPEG
  TJPEGScale FScale = Platform::jsFullSize;
#endif
  bool FAutoSize = false;
  bool FAutoScroll = false;
};

} // namespace Quorel
