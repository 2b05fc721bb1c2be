#pragma once
// Pictures for the image layer tests: bitmaps made from a formula, a graphic that logs
// where it is drawn, the 640 x 480 JPEG fixture, and an image layer with its scroll state
// in the open.

#include "LayerTestSupport.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/JPEGImage.h"
#include "platform/graphics/Picture.h"
#include "quorel/ImageLayer.h"

#include <functional>
#include <memory>
#include <vector>

namespace Quorel::Testing {

// A W x H bitmap whose pixel at (x, y) is Colour(x, y).
inline std::unique_ptr<TBitmap> MakeBitmap(int32_t W, int32_t H,
                                           const std::function<TColor(int, int)>& Colour) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(W, H);
  for (int y = 0; y < H; ++y) {
    uint8_t* row = b->ScanLine(y);
    for (int x = 0; x < W; ++x) {
      const TColor c = Colour(x, y);
      row[3 * x] = static_cast<uint8_t>(c >> 16);
      row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(c);
    }
  }
  return b;
}

inline std::unique_ptr<TBitmap> SolidBitmap(int32_t W, int32_t H, TColor Colour) {
  return MakeBitmap(W, H, [Colour](int, int) { return Colour; });
}

inline std::unique_ptr<TPicture> PictureOf(TGraphic* Graphic) {
  auto p = std::make_unique<TPicture>();
  p->Assign(Graphic);
  return p;
}

inline std::unique_ptr<TJPEGImage> LoadFixtureJpeg() {
  auto j = std::make_unique<TJPEGImage>();
  j->LoadFromFile(QUOREL_TEST_DATA "/fixtures/picture_640x480.jpg");
  return j;
}

// A graphic of any size that draws nothing and logs the top-left corner of every Draw,
// wherever its copies went (the picture keeps a copy of what it is given).
class TLoggingGraphic : public TGraphic {
  PLATFORM_CLASS(TLoggingGraphic)
public:
  TLoggingGraphic() = default;
  TLoggingGraphic(int32_t W, int32_t H) : FWidth(W), FHeight(H) {}
  static std::vector<TPoint>& Draws() {
    static std::vector<TPoint> Log;
    return Log;
  }
  void Assign(TPersistent* Source) override {
    auto* g = As<TLoggingGraphic>(Source);
    if (!g) return TGraphic::Assign(Source);
    FWidth = g->FWidth;
    FHeight = g->FHeight;
    Changed(this);
  }
  [[nodiscard]] bool Empty() const override { return FWidth == 0 || FHeight == 0; }
  [[nodiscard]] int32_t Width() const override { return FWidth; }
  [[nodiscard]] int32_t Height() const override { return FHeight; }
  void LoadFromStream(TStream&) override {
    throw EInvalidGraphicOperation("A logging graphic has no file format");
  }
  void SaveToStream(TStream&) override {
    throw EInvalidGraphicOperation("A logging graphic has no file format");
  }

protected:
  void Draw(TCanvas*, const TRect& Rect) override { Draws().push_back({Rect.Left, Rect.Top}); }

private:
  int32_t FWidth = 0;
  int32_t FHeight = 0;
};
PLATFORM_CLASS_IMPL(TLoggingGraphic, TGraphic, &NewObjectOf<TLoggingGraphic>)

// The scroll state and the hooks made reachable.
class TOpenImageLayer : public TImageLayer {
public:
  explicit TOpenImageLayer(TComponent* AOwner) : TImageLayer(AOwner) {}
  using TImageLayer::FDragPos;
  using TImageLayer::FScrollPos;
  using TImageLayer::PostClip;
};

class ImageTest : public LayerTest {
protected:
  // An image layer showing Graphic, on the form.
  TOpenImageLayer* AddImage(TRect Bounds, TGraphic* Graphic, TColor Color = clNone,
                            TImageAlign Align = aCenter) {
    auto* l = Add<TOpenImageLayer>(Form.get(), Bounds, Color);
    l->Image()->Assign(Graphic);
    l->SetImageAlign(Align);
    return l;
  }
  // A pixel of a control, by its client coordinates.
  [[nodiscard]] uint32_t PixelOf(TControl* C, int32_t X, int32_t Y) const {
    return PixelAt(C->Left() + X, C->Top() + Y);
  }
};

} // namespace Quorel::Testing
