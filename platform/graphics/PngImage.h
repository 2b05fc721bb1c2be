#pragma once
// TPngImage: a PNG picture, drawn with its alpha blended over what lies beneath.

#include "platform/graphics/Graphic.h"

namespace Platform {

class TPngImage : public TGraphic {
  PLATFORM_CLASS(TPngImage)
public:
  TPngImage() = default;

  // From another TPngImage: its pixels. From a TBitmap: the bitmap, opaque. From nil:
  // empty.
  void Assign(TPersistent* Source) override;

  [[nodiscard]] bool Empty() const override { return FImage.Width == 0 || FImage.Height == 0; }
  [[nodiscard]] int32_t Width() const override { return FImage.Width; }
  [[nodiscard]] int32_t Height() const override { return FImage.Height; }
  [[nodiscard]] bool HasAlpha() const { return FImage.HasAlpha; }
  [[nodiscard]] const Codecs::TImage& Image() const { return FImage; }

  // Reads to the end of the stream.
  void LoadFromStream(TStream& Stream) override;
  // An empty image raises EInvalidGraphicOperation.
  void SaveToStream(TStream& Stream) override;

protected:
  void Draw(TCanvas* Canvas, const TRect& Rect) override;

private:
  Codecs::TImage FImage;
};

} // namespace Platform
