#include "platform/graphics/JPEGImage.h"

#include "platform/graphics/Picture.h"
#include "platform/graphics/codecs/Codecs.h"

// Named by the static library's link option, so that a program linking it statically
// always gets the registration below.
extern "C" {
extern const int PlatformJpegImageUnit;
const int PlatformJpegImageUnit = 1;
}

namespace Platform {

PLATFORM_CLASS_IMPL(TJPEGImage, TGraphic, &NewObjectOf<TJPEGImage>)

namespace {

// Pictures read JPEG files while this library is in the process, and no longer once it
// is unloaded.
struct TJpegFileFormat {
  TJpegFileFormat() {
    TPicture::RegisterFileFormat(
        {"jpg", "JPEG Image File", TJPEGImage::StaticClass(), [](std::span<const uint8_t> Head) {
           return Codecs::DetectFormat(Head) == Codecs::TImageFormat::Jpeg;
         }});
  }
  ~TJpegFileFormat() { TPicture::UnregisterFileFormat(TJPEGImage::StaticClass()); }
};
const TJpegFileFormat JpegFileFormat;

// The picture at 1/Denom, decoded straight into the rows of a new bitmap: the sizes are
// checked before its memory is had, and no copy of the pixels is made on the way.
std::unique_ptr<TBitmap> Decode(std::span<const uint8_t> Data, int32_t Denom,
                                Codecs::TJpegInfo* FullSize = nullptr) {
  Codecs::TJpegDecoder Decoder(Data, Denom, 3);
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->LoadPixels(Decoder.Width(), Decoder.Height(), [&](const TPixelSurface& S) {
    if (S.HasPixels()) Decoder.ReadRows(S.Row(0), S.BottomUp ? -ptrdiff_t{S.Stride} : S.Stride);
  });
  if (FullSize) *FullSize = Decoder.FullSize();
  return Bitmap;
}

} // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

int32_t TJPEGImage::Width() const {
  return FBitmap ? FBitmap->Width() : (FFullWidth + Denominator() - 1) / Denominator();
}

int32_t TJPEGImage::Height() const {
  return FBitmap ? FBitmap->Height() : (FFullHeight + Denominator() - 1) / Denominator();
}

void TJPEGImage::Assign(TPersistent* Source) {
  if (!Source) {
    if (FData.empty()) return;
    FData.clear();
    FFullWidth = FFullHeight = 0;
    FBitmap.reset();
    Changed(this);
    return;
  }
  if (Source == this) return;
  if (auto* J = As<TJPEGImage>(Source)) {
    FData = J->FData;
    FFullWidth = J->FFullWidth;
    FFullHeight = J->FFullHeight;
    FScale = J->FScale;
    FQuality = J->FQuality;
    FBitmap.reset();
    Changed(this);
    return;
  }
  if (auto* B = As<TBitmap>(Source)) {
    std::vector<uint8_t> Data = Codecs::EncodeJpeg(B->ToImage(), FQuality);
    FData = std::move(Data);
    FFullWidth = B->Width();
    FFullHeight = B->Height();
    FBitmap.reset();
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

void TJPEGImage::SetScale(TJPEGScale Value) {
  if (Value == FScale) return;
  FScale = Value;
  FBitmap.reset();
  Changed(this);
}

void TJPEGImage::SetCompressionQuality(int32_t Value) {
  FQuality = Value < 1 ? 1 : (Value > 100 ? 100 : Value);
}

void TJPEGImage::DIBNeeded() {
  if (FBitmap || FData.empty()) return;
  FBitmap = Decode(FData, Denominator());
}

void TJPEGImage::LoadFromStream(TStream& Stream) {
  std::vector<uint8_t> Data = ReadRest(Stream);
  Codecs::TJpegInfo Info;
  std::unique_ptr<TBitmap> Bitmap = Decode(Data, Denominator(), &Info);
  FData = std::move(Data);
  FFullWidth = Info.Width;
  FFullHeight = Info.Height;
  FBitmap = std::move(Bitmap);
  Changed(this);
}

void TJPEGImage::SaveToStream(TStream& Stream) {
  if (FData.empty()) throw EInvalidGraphicOperation("Cannot save an empty JPEG image");
  Stream.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

void TJPEGImage::Draw(TCanvas* Canvas, const TRect& Rect) {
  DIBNeeded();
  if (FBitmap) Canvas->StretchDraw(Rect, FBitmap.get());
}

} // namespace Platform
