// TImageLayer's picture: construction, the published properties, the writers, the
// alignment of child controls to the picture, and the painting of the picture.
#include "quorel/ImageLayer.h"

#include "platform/classes/SysUtils.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Gdi.h"

#include <algorithm>
#include <string>

namespace Quorel {

using namespace Platform;

PLATFORM_PUBLISHED_CLASS_IMPL(TImageLayer, TLayer, &NewComponentOf<TImageLayer>) {
  // Form files are read in this order, so the picture is there before ImageAlign,
  // AutoSize and Scale act on it.
  P.Object("Image", &TImageLayer::Image, &TImageLayer::SetImage);
  P.Enum("ImageAlign", &TImageLayer::ImageAlign, &TImageLayer::SetImageAlign, AlignIdents())
      .Range(Channels::TImageAlignLow, Channels::TImageAlignHigh)
      .Default(aCenter);
  P.Boolean("ImageClient", &TImageLayer::ImageClient, &TImageLayer::SetImageClient).Default(false);
  P.Boolean("AutoSize", &TImageLayer::AutoSize, &TImageLayer::SetAutoSize).Default(false);
  P.Boolean("AutoScroll", &TImageLayer::AutoScroll, &TImageLayer::SetAutoScroll).Default(false);
#ifndef QUOREL_WITHOUT_JPEG
  P.Enum("Scale", &TImageLayer::Scale, &TImageLayer::SetScale,
         {"jsFullSize", "jsHalf", "jsQuarter", "jsEighth"})
      .Default(jsFullSize);
#endif
}

namespace {

// Shows the busy cursor while it lives, then the control's own cursor, however the scope
// is left.
class TBusyCursor {
public:
  [[nodiscard]] explicit TBusyCursor(const TControl& Control) : FControl(Control) {
    SetCursor(Screen().Cursors(crAppStart));
  }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
  ~TBusyCursor() { SetCursor(Screen().Cursors(FControl.Cursor())); }

private:
  const TControl& FControl;
};

// The tiling walk's last index: copies of Size from Origin to one past End. The division
// truncates toward zero, so an End just before Origin still walks one copy, which the clip
// then cuts.
int64_t LastTile(int64_t Origin, int64_t End, int64_t Size) {
  return (End - Origin + Size - 1) / Size;
}

// The walk's first index that can touch Start: copies ending before it are skipped.
int64_t FirstTile(int64_t Origin, int64_t Start, int64_t Size) {
  const int64_t a = Start - Origin - Size; // first index i with i * Size >= a
  return std::max<int64_t>(0, a >= 0 ? (a + Size - 1) / Size : -(-a / Size));
}

} // namespace

TImageLayer::TImageLayer(TComponent* AOwner) : TLayer(AOwner) {
  FImage = std::make_unique<TPicture>();
  FImage->OnChange = [this](TObject* Sender) { ImageChanged(Sender); };
}

TImageLayer::~TImageLayer() {
  // No notification is left for a control on its way out.
  FImage->OnChange = nullptr;
  FImage.reset();
}

namespace {

#ifndef QUOREL_WITHOUT_JPEG
// A JPEG held at a reduced scale that the bitmap scale undoes, wholly or in part, is decoded
// at the finer scale instead: more of the photograph's own detail than any resampling
// gives. Nullptr when no finer scale gives exactly the size wanted.
std::unique_ptr<TBitmap> FinerJpeg(TGraphic& G, TBitmapScale Scale) {
  auto* jpeg = As<TJPEGImage>(&G);
  if (!jpeg || Scale.M <= Scale.D) return nullptr;
  const TPoint want = ScaledSize({G.Width(), G.Height()}, Scale);
  for (int s = static_cast<int>(jpeg->Scale()) - 1; s >= 0; --s) {
    TJPEGImage finer;
    finer.Assign(jpeg);
    finer.SetScale(static_cast<TJPEGScale>(s));
    if (finer.Width() != want.X || finer.Height() != want.Y) continue;
    auto out = std::make_unique<TBitmap>();
    out->Assign(&finer);
    return out;
  }
  return nullptr;
}
#endif

} // namespace

TGraphic* TImageLayer::SizedGraphic() const {
  TGraphic* g = FImage ? FImage->Graphic() : nullptr;
  if (!g || g->Width() <= 0 || g->Height() <= 0) return nullptr;
  const TBitmapScale scale = BitmapScale();
  if (scale.IsOne()) return g;
  if (!FShownMade || !(FShownScale == scale)) {
    FShownImage.reset();
    FShownScale = scale;
    FShownMade = true;
    try {
#ifndef QUOREL_WITHOUT_JPEG
      FShownImage = FinerJpeg(*g, scale);
      if (!FShownImage)
#endif
        FShownImage = ScaleGraphic(*g, scale);
    } catch (const EOutOfResources&) {
      // Too large a copy: the picture shows at its own size.
    }
  }
  return FShownImage ? FShownImage.get() : g;
}

TPoint TImageLayer::InnerSize() const {
  const TRect inner = AdjustRectIn(ClientRect());
  return {inner.Right - inner.Left, inner.Bottom - inner.Top};
}

void TImageLayer::SetImage(TPicture* Source) {
  FImage->Assign(Source);
}

void TImageLayer::ImageChanged(TObject*) {
  FShownImage.reset();
  FShownMade = false;
  NotifyOverlays(true);
}

void TImageLayer::SetImageAlign(TAligns Value) {
  if (Value == FImageAlign) return;
  if (Value < Channels::TImageAlignLow || Value > Channels::TImageAlignHigh)
    throw EConvertError("ImageAlign takes aCenter .. aStretch, not " +
                        (Value < AlignIdents().size() ? std::string(AlignIdents()[Value])
                                                      : std::to_string(int{Value})));
  FImageAlign = Value;
  if (!FImage->Graphic()) return;
  SetImageClient(FImageClient);
  NotifyOverlays(true);
}

void TImageLayer::SetImageClient(bool Value) {
  FImageClient = Value;
  if (Value) Realign();
}

void TImageLayer::SetAutoSize(bool Value) {
  FAutoSize = Value;
  TGraphic* g = SizedGraphic();
  if (!Value || !g) return;
  SetBounds(Left(), Top(), g->Width() + OffsetLeft() + OffsetRight(),
            g->Height() + OffsetTop() + OffsetBottom());
}

#ifndef QUOREL_WITHOUT_JPEG
void TImageLayer::SetScale(TJPEGScale Value) {
  FScale = Value;
  auto* jpeg = As<TJPEGImage>(FImage->Graphic());
  if (!jpeg) return;
  jpeg->SetScale(Value);
  FShownImage.reset();
  FShownMade = false;
  TBusyCursor busy(*this);
  jpeg->DIBNeeded();
  FScrollPos = {0, 0};
  if (FAutoSize) SetAutoSize(true);
  NotifyOverlays(true);
}
#endif

void TImageLayer::AlignControls(TControl* AControl, TRect& Rect) {
  // The picture's place in the whole client rectangle, widened by the offsets because the
  // base class always takes them off again.
  if (TGraphic* g = FImageClient ? SizedGraphic() : nullptr)
    Rect = AdjustRectOut(Channels::AlignRect(ClientRect(), {g->Width(), g->Height()}, FImageAlign));
  TLayer::AlignControls(AControl, Rect);
}

void TImageLayer::PrePaint(TCanvas* Canvas, const TRect& Rect, TRect& Client) {
  const TRect inner = Client;
  HDC dc = Canvas->Handle();
  TDCSaver saved(dc);
  // Not even the offset strips may show the picture.
  IntersectClipRect(dc, inner.Left, inner.Top, inner.Right, inner.Bottom);
  TGraphic* g = SizedGraphic();
  if (!g) return;
  const TRect placed = Channels::AlignRect(inner, {g->Width(), g->Height()}, FImageAlign);
  switch (FImageAlign) {
  case aTile:
    DrawTiles(Canvas, g, Rect, inner);
    break;
  case aScale:
  case aStretch:
    Canvas->StretchDraw(placed, g);
    break;
  default:
    Canvas->Draw(placed.Left - FScrollPos.X, placed.Top - FScrollPos.Y, g);
    break;
  }
}

void TImageLayer::DrawTiles(TCanvas* Canvas, TGraphic* Graphic, const TRect& Rect,
                            const TRect& Inner) {
  // The skipped copies are counted past rather than walked, so a far-off corner (large
  // negative offsets) costs nothing.
  const int64_t w = Graphic->Width(), h = Graphic->Height();
  const int64_t lastRow = LastTile(Inner.Top, Rect.Bottom, h);
  const int64_t lastCol = LastTile(Inner.Left, Rect.Right, w);
  if (lastRow < 0 || lastCol < 0) return;
  const int64_t firstCol = FirstTile(Inner.Left, Rect.Left, w);
  for (int64_t row = FirstTile(Inner.Top, Rect.Top, h); row <= lastRow; ++row) {
    const auto y = static_cast<int32_t>(Inner.Top + row * h);
    for (int64_t col = firstCol; col <= lastCol; ++col)
      Canvas->Draw(static_cast<int32_t>(Inner.Left + col * w), y, Graphic);
  }
}

bool TImageLayer::PostClip(TRect& Rect) {
  TGraphic* g = SizedGraphic();
  if (!g) return false;
  TRect placed = Channels::AlignRect(Rect, {g->Width(), g->Height()}, FImageAlign);
  // Only where the picture is drawn with the scroll offset does the kept-free rectangle
  // move with it; tiled, scaled and stretched pictures ignore the offset.
  if (Channels::IsPositionalAlign(FImageAlign))
    placed = placed.Translated(-FScrollPos.X, -FScrollPos.Y);
  Rect = Rect.Intersected(placed);
  return true;
}

} // namespace Quorel
