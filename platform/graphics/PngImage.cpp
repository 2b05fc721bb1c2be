/*
 * Keeps a decoded picture in FImage and moves it between streams, other graphics and a canvas.
 * Loading and assigning replace FImage and then call Changed; drawing wraps its pixels in a
 * temporary surface view.
 */
#include "platform/graphics/PngImage.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

namespace Platform {

PLATFORM_CLASS_IMPL(TPngImage, TGraphic, &NewObjectOf<TPngImage>)

void TPngImage::Assign(TPersistent* Source) {
  if (!Source) {
    // Clearing an image that is already empty sends no change notice.
    if (Empty()) return;
    FImage = {};
    Changed(this);
    return;
  }
  if (Source == this) return;
  if (auto* P = As<TPngImage>(Source)) {
    FImage = P->FImage;
    Changed(this);
    return;
  }
  if (auto* B = As<TBitmap>(Source)) {
    FImage = B->ToImage();
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

void TPngImage::LoadFromStream(TStream& Stream) {
  // Decoding ends before the assignment, so if it throws, the old picture stays and Changed is not
  // called.
  FImage = Codecs::DecodePng(ReadRest(Stream));
  Changed(this);
}

void TPngImage::SaveToStream(TStream& Stream) {
  if (Empty()) throw EInvalidGraphicOperation("Cannot save an empty PNG image");
  const std::vector<uint8_t> File = Codecs::EncodePng(FImage);
  Stream.WriteBuffer(File.data(), static_cast<int64_t>(File.size()));
}

void TPngImage::Draw(TCanvas* Canvas, const TRect& Rect) {
  if (Empty()) return;
  // Opaque pictures are copied; only those with transparency pay for blending.
  TPixelSurface Source{FImage.HasAlpha ? TSurfaceFormat::sfARGB32 : TSurfaceFormat::sfXRGB32,
                       FImage.Width,
                       FImage.Height,
                       FImage.Width * 4,
                       false,
                       const_cast<uint8_t*>(FImage.Pixels.data())};
  // Source owns nothing: it points into FImage.Pixels and is only read from here, which is why the
  // const_cast is acceptable.
  DrawSurface(Canvas->Handle(), Rect, Source, Source.Extent());
}

} // namespace Platform
