/*
 * Keeps a list of equally sized 32-bit pictures, cuts strips into them, draws them plain, greyed
 * or enlarged, and stores them as one PNG. Bitmaps, PNGs and streamed data all end in AddImage,
 * which makes each piece exactly FWidth x FHeight; WriteBitmap relies on that size when it joins
 * them again. Changes to the pictures or their size go through Changed, which tells the registered
 * clients first and OnChange last. Setting a new width or height empties the list, so the size has
 * to be set before pictures are added.
 */
#include "platform/controls/ImgList.h"

#include "platform/classes/Filer.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/PngImage.h"

#include <algorithm>
#include <cstring>

namespace Platform {

PLATFORM_PUBLISHED_CLASS_IMPL(TImageList, TComponent, &NewComponentOf<TImageList>) {
  // These defaults match the initial values of FWidth and FHeight in the class; keep them in step.
  P.Integer("Width", &TImageList::Width, &TImageList::SetWidth).Default(16);
  P.Integer("Height", &TImageList::Height, &TImageList::SetHeight).Default(16);
  P.Event("OnChange", &TImageList::OnChange);
}

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

static void CheckSize(int32_t Value) {
  if (Value < 1 || Value > TImageList::MaxImageSize)
    throw EImageListError("An image list's pictures are 1 to " +
                          std::to_string(TImageList::MaxImageSize) + " pixels wide and high, not " +
                          std::to_string(Value));
}

void TImageList::SetWidth(int32_t Value) {
  // Returning here matters: setting the same width again must not throw the pictures away.
  if (Value == FWidth) return;
  CheckSize(Value);
  FWidth = Value;
  FImages.clear();
  Changed();
}

void TImageList::SetHeight(int32_t Value) {
  if (Value == FHeight) return;
  CheckSize(Value);
  FHeight = Value;
  FImages.clear();
  Changed();
}

void TImageList::Changed() {
  // Loops over a copy, so a handler may register or unregister clients without disturbing the
  // iteration.
  for (auto links = FLinks; auto& [client, h] : links) h(this);
  if (TNotifyEvent h = OnChange) h(this);
}

void TImageList::RegisterChanges(const TObject* Client, TNotifyEvent Handler) {
  // Keeps one entry for a client: registering again replaces its handler and moves it to the end.
  UnRegisterChanges(Client);
  FLinks.push_back({Client, std::move(Handler)});
}

void TImageList::UnRegisterChanges(const TObject* Client) {
  std::erase_if(FLinks, [&](auto& l) { return l.first == Client; });
}

void TImageList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) throw EImageListError("Invalid image list index");
}

int TImageList::AddImage(const Codecs::TImage& Strip) {
  if (Strip.Width <= 0 || Strip.Height <= 0) return -1;
  const int first = Count();
  // With FWidth 16, a strip 40 wide gives 2 pieces and its last 8 columns are dropped; one 10 wide
  // gives 0, raised to 1, and is padded.
  const int32_t pieces = std::max(1, Strip.Width / FWidth);
  // Collected apart from FImages, so a failure while cutting leaves the list as it was.
  std::vector<Codecs::TImage> added;
  for (int32_t p = 0; p < pieces; ++p) {
    Codecs::TImage img;
    img.Width = FWidth;
    img.Height = FHeight;
    img.HasAlpha = true;
    // Zero bytes are fully transparent pixels, so whatever the copy below does not reach becomes
    // the padding.
    img.Pixels.assign(static_cast<size_t>(FWidth) * FHeight * 4, 0);
    const int32_t w = std::min(FWidth, Strip.Width - p * FWidth);
    const int32_t h = std::min(FHeight, Strip.Height);
    for (int32_t y = 0; y < h; ++y)
      std::copy_n(&Strip.Pixels[(static_cast<size_t>(y) * Strip.Width + p * FWidth) * 4],
                  static_cast<size_t>(w) * 4, &img.Pixels[static_cast<size_t>(y) * FWidth * 4]);
    added.push_back(std::move(img));
  }
  for (auto& img : added) FImages.push_back(std::move(img));
  Changed();
  return first;
}

int TImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image || Image->Empty()) return -1;
  Codecs::TImage img = Image->ToImage();
  img.HasAlpha = true;
  if (MaskColor == clDefault) {
    // The first pixel of the last row, which is the bottom-left one. Bytes lie in the order blue,
    // green, red, alpha, while TColor has red lowest: bytes 255, 0, 255 give 0xFF00FF.
    const uint8_t* p = &img.Pixels[static_cast<size_t>(img.Height - 1) * img.Width * 4];
    MaskColor = static_cast<TColor>(p[2] | (p[1] << 8) | (p[0] << 16));
  }
  if (MaskColor != clNone) {
    const TColor rgb = ColorToRGB(MaskColor);
    const uint8_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    // The match is exact in all three channels; a pixel one step off the mask colour becomes
    // opaque.
    for (size_t i = 0; i < img.Pixels.size(); i += 4) {
      uint8_t* p = &img.Pixels[i];
      if (p[0] == b && p[1] == g && p[2] == r)
        p[0] = p[1] = p[2] = p[3] = 0;
      else
        p[3] = 255;
    }
  }
  return AddImage(img);
}

int TImageList::AddPng(TPngImage* Image) {
  if (!Image || Image->Empty()) return -1;
  return AddImage(Image->Image());
}

void TImageList::Delete(int Index) {
  CheckIndex(Index);
  FImages.erase(FImages.begin() + Index);
  Changed();
}

void TImageList::Clear() {
  // An already empty list notifies nobody.
  if (FImages.empty()) return;
  FImages.clear();
  Changed();
}

// The reference points into FImages, so it must not be kept across a change to the list.
const Codecs::TImage& TImageList::Image(int Index) const {
  CheckIndex(Index);
  return FImages[static_cast<size_t>(Index)];
}

// The surface borrows the pixels without copying them, so Img has to outlive the drawing call.
static TPixelSurface SurfaceOf(const Codecs::TImage& Img) {
  // A source only: drawing never writes through it.
  return {TSurfaceFormat::sfARGB32,
          Img.Width,
          Img.Height,
          Img.Width * 4,
          false,
          const_cast<uint8_t*>(Img.Pixels.data())};
}

Codecs::TImage GreyedImage(const Codecs::TImage& Image) {
  // The dark parts of the picture, pressed into the face: a light copy one pixel down and
  // right, the shadow colour over it. Light parts vanish into the face, as on a disabled
  // push button's caption.
  Codecs::TImage out;
  // One more column and row make room for the shifted light copy: 16 x 16 becomes 17 x 17.
  out.Width = Image.Width + 1;
  out.Height = Image.Height + 1;
  out.HasAlpha = true;
  out.Pixels.assign(static_cast<size_t>(out.Width) * out.Height * 4, 0);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
  auto put = [&](int32_t x, int32_t y, COLORREF c, uint8_t a) {
    uint8_t* p = &out.Pixels[(static_cast<size_t>(y) * out.Width + x) * 4];
    p[0] = static_cast<uint8_t>(c >> 16);
    p[1] = static_cast<uint8_t>(c >> 8);
    p[2] = static_cast<uint8_t>(c);
    p[3] = std::max(p[3], a);
  };
  auto darkAt = [&](int32_t x, int32_t y) -> uint8_t {
    const uint8_t* p = &Image.Pixels[(static_cast<size_t>(y) * Image.Width + x) * 4];
    // The weights add up to 256, so the result stays within 0 to 255. Mid grey 128 stays 128 and
    // counts as dark; pure yellow gives 226 and is left out. A dark pixel returns its own alpha,
    // so a transparent one is skipped too.
    const int lum = (p[2] * 77 + p[1] * 150 + p[0] * 29) >> 8;
    return lum < 160 ? p[3] : 0;
  };
  for (int32_t y = 0; y < Image.Height; ++y)
    for (int32_t x = 0; x < Image.Width; ++x)
      if (uint8_t a = darkAt(x, y)) put(x + 1, y + 1, light, a);
  for (int32_t y = 0; y < Image.Height; ++y)
    for (int32_t x = 0; x < Image.Width; ++x)
      if (uint8_t a = darkAt(x, y)) {
        // put keeps the larger alpha, so without the reset a shadow of alpha 100 over a light copy
        // of 255 would come out at 255.
        uint8_t* p = &out.Pixels[(static_cast<size_t>(y) * out.Width + x) * 4];
        p[3] = 0; // the shadow covers the light copy where both fall
        put(x, y, dark, a);
      }
  return out;
}

void TImageList::Draw(HDC DC, int32_t X, int32_t Y, int Index, bool Enabled) const {
  if (Index < 0 || Index >= Count()) return;
  const Codecs::TImage& img = FImages[static_cast<size_t>(Index)];
  if (Enabled) {
    DrawSurface(DC, Bounds(X, Y, img.Width, img.Height), SurfaceOf(img),
                {0, 0, img.Width, img.Height});
    return;
  }
  // The relief is one pixel larger each way, so the target takes its size from grey, not from img;
  // otherwise it would be squeezed.
  const Codecs::TImage grey = GreyedImage(img);
  DrawSurface(DC, Bounds(X, Y, grey.Width, grey.Height), SurfaceOf(grey),
              {0, 0, grey.Width, grey.Height});
}

void TImageList::Draw(TCanvas* Canvas, int32_t X, int32_t Y, int Index, bool Enabled) const {
  if (Canvas) Draw(Canvas->Handle(), X, Y, Index, Enabled);
}

void TImageList::DrawScaled(TCanvas* Canvas, int32_t X, int32_t Y, int Index, bool Enabled,
                            int32_t Factor) const {
  if (Factor < 2) {
    Draw(Canvas, X, Y, Index, Enabled);
    return;
  }
  if (!Canvas || Index < 0 || Index >= Count()) return;
  const Codecs::TImage& source = FImages[static_cast<size_t>(Index)];
  // Greyed before enlarging, so the relief's offset grows as well: a 16 x 16 picture at factor 3
  // is drawn 51 x 51 when disabled.
  const Codecs::TImage img = Enabled ? source : GreyedImage(source);
  Codecs::TImage big;
  big.Width = img.Width * Factor;
  big.Height = img.Height * Factor;
  big.HasAlpha = img.HasAlpha;
  big.Pixels.resize(static_cast<size_t>(big.Width) * static_cast<size_t>(big.Height) * 4);
  // Integer division picks the source pixel: at factor 3, rows 0 to 2 repeat source row 0 and rows
  // 3 to 5 row 1.
  for (int32_t y = 0; y < big.Height; ++y)
    for (int32_t x = 0; x < big.Width; ++x)
      std::memcpy(&big.Pixels[(static_cast<size_t>(y) * static_cast<size_t>(big.Width) +
                               static_cast<size_t>(x)) *
                              4],
                  &img.Pixels[(static_cast<size_t>(y / Factor) * static_cast<size_t>(img.Width) +
                               static_cast<size_t>(x / Factor)) *
                              4],
                  4);
  DrawSurface(Canvas->Handle(), Bounds(X, Y, big.Width, big.Height), SurfaceOf(big),
              {0, 0, big.Width, big.Height});
}

void TImageList::Assign(TPersistent* Source) {
  if (auto* s = As<TImageList>(Source)) {
    if (s == this) return;
    // The fields are set directly because SetWidth and SetHeight would empty the list and notify
    // at each step. OnChange and the registered clients stay this list's own.
    FWidth = s->FWidth;
    FHeight = s->FHeight;
    FImages = s->FImages;
    Changed();
    return;
  }
  TComponent::Assign(Source);
}

void TImageList::ReadBitmap(TStream& Stream) {
  const std::vector<uint8_t> bytes = ReadRest(Stream);
  if (bytes.empty()) {
    Clear();
    return;
  }
  Codecs::TImage strip = Codecs::DecodePng(bytes);
  // Checked before FImages is touched. For 16 x 16 pictures, a strip of 48 x 16 holds three, while
  // 40 x 16 leaves a remainder of 8 and is refused.
  if (strip.Height != FHeight || strip.Width % FWidth != 0)
    throw EImageListError("The pictures of image list '" + Name() + "' are a strip of " +
                          std::to_string(strip.Width) + " x " + std::to_string(strip.Height) +
                          " pixels, which is no row of " + std::to_string(FWidth) + " x " +
                          std::to_string(FHeight) + " pictures");
  strip.HasAlpha = true;
  // AddImage appends, so the old pictures are set aside to let the new ones replace them, and are
  // put back if it throws.
  std::vector<Codecs::TImage> was = std::move(FImages);
  FImages.clear();
  try {
    AddImage(strip);
  } catch (...) {
    FImages = std::move(was);
    throw;
  }
}

void TImageList::WriteBitmap(TStream& Stream) {
  if (FImages.empty()) return; // read back as no pictures
  Codecs::TImage strip;
  strip.Width = FWidth * Count();
  strip.Height = FHeight;
  strip.HasAlpha = true;
  strip.Pixels.resize(static_cast<size_t>(strip.Width) * strip.Height * 4);
  // Picture i starts at column i * FWidth, so with width 16 the third one starts at 32. This is
  // the layout AddImage cuts apart again on reading.
  for (int i = 0; i < Count(); ++i)
    for (int32_t y = 0; y < FHeight; ++y)
      std::copy_n(&FImages[static_cast<size_t>(i)].Pixels[static_cast<size_t>(y) * FWidth * 4],
                  static_cast<size_t>(FWidth) * 4,
                  &strip.Pixels[(static_cast<size_t>(y) * strip.Width + i * FWidth) * 4]);
  const std::vector<uint8_t> png = Codecs::EncodePng(strip);
  Stream.WriteBuffer(png.data(), static_cast<int64_t>(png.size()));
}

void TImageList::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  bool has = Count() > 0;
  if (auto* a = As<TImageList>(Filer->Ancestor())) {
    // A descendant form stores the pictures only where they differ from its ancestor's.
    has = a->FWidth != FWidth || a->FHeight != FHeight || a->FImages.size() != FImages.size();
    // Entered only while sizes and counts agree, so index i is valid in both lists; it stops at
    // the first difference.
    for (size_t i = 0; !has && i < FImages.size(); ++i)
      has = a->FImages[i].Pixels != FImages[i].Pixels;
  }
  Filer->DefineBinaryProperty(
      "Bitmap", [this](TStream& S) { ReadBitmap(S); }, [this](TStream& S) { WriteBitmap(S); }, has);
}

} // namespace Platform
