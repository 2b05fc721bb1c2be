#pragma once
// TJPEGImage: a JPEG picture kept as its compressed bytes and decoded, at the scale asked
// for, by the decoder's own scaled decoding into a bitmap that draws it.

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphic.h"

#include <memory>
#include <vector>

namespace Platform {

enum class TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
using enum TJPEGScale;

class TJPEGImage : public TGraphic {
  PLATFORM_CLASS(TJPEGImage)
public:
  TJPEGImage();
  ~TJPEGImage() override;

  // From another TJPEGImage: its bytes and scale. From a TBitmap: the bitmap compressed
  // at CompressionQuality. From nil: empty.
  void Assign(TPersistent* Source) override;

  [[nodiscard]] bool Empty() const override { return FData.empty(); }
  // The size at the current scale: the full size divided by 1, 2, 4 or 8, rounded up.
  [[nodiscard]] int32_t Width() const override;
  [[nodiscard]] int32_t Height() const override;

  [[nodiscard]] TJPEGScale Scale() const { return FScale; }
  // A new scale drops the decoded picture; the next draw (or DIBNeeded) decodes anew.
  void SetScale(TJPEGScale Value);
  // Decodes now, at the current scale, unless that is done already.
  void DIBNeeded();

  [[nodiscard]] int32_t CompressionQuality() const { return FQuality; }
  void SetCompressionQuality(int32_t Value);

  // Reads to the end of the stream. The whole picture is decoded before anything
  // changes, so a file that is corrupt past its header is refused here and not later
  // while painting.
  void LoadFromStream(TStream& Stream) override;
  // Writes the compressed bytes as they were read or made; an empty image raises
  // EInvalidGraphicOperation.
  void SaveToStream(TStream& Stream) override;

protected:
  void Draw(TCanvas* Canvas, const TRect& Rect) override;

private:
  [[nodiscard]] int32_t Denominator() const { return 1 << static_cast<int>(FScale); }
  std::vector<uint8_t> FData;
  int32_t FFullWidth = 0;
  int32_t FFullHeight = 0;
  TJPEGScale FScale = jsFullSize;
  int32_t FQuality = 90;
  std::unique_ptr<TBitmap> FBitmap;
};

} // namespace Platform
