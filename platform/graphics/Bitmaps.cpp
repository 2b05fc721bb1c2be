/*
 * Creates the 24-bit sections that bitmaps draw on and finds the pixels behind a handle. The
 * creation functions all end in NewSection, which checks the request, applies the shared byte
 * limit, allocates, and registers the object under a new handle. A refusal is a null handle, not
 * an exception.
 */
#include "platform/graphics/DeviceContext.h"

#include "platform/classes/SysUtils.h"

#include <algorithm>
#include <new>

namespace Platform {

using namespace Gdi;

namespace {
int64_t MaxSectionBytes = TPixelBuffer::MaxBytes;
}

void SetMaxDIBSectionBytes(int64_t Bytes) {
  // Applies to later requests only. At 0, a section with any pixels is refused.
  MaxSectionBytes = std::clamp(Bytes, int64_t{0}, TPixelBuffer::MaxBytes);
}

int64_t MaxDIBSectionBytes() {
  return MaxSectionBytes;
}

namespace {

HBITMAP NewSection(HDC DC, const BITMAPINFO* Info, uint32_t Usage, void** Bits, void* Section,
                   uint32_t Offset, TPixelBuffer::TFill Fill) {
  // Cleared first, so that a caller sees null after each refusal.
  if (Bits) *Bits = nullptr;
  // No DC is fine, but a handle that FindDC does not know is refused.
  if (!Info || Section || Offset != 0 || (DC && !FindDC(DC))) return {};
  if (Usage != DIB_RGB_COLORS && Usage != DIB_PAL_COLORS) return {};
  const BITMAPINFOHEADER& H = Info->bmiHeader;
  // Info, V4 and V5 headers all begin with these fields.
  if (H.biSize < sizeof(BITMAPINFOHEADER) || H.biPlanes != 1 || H.biBitCount != 24 ||
      H.biCompression != BI_RGB || H.biWidth < 0 || H.biHeight == INT32_MIN)
    return {};
  const bool BottomUp = H.biHeight >= 0;
  // Negating INT32_MIN would overflow, which is why it was turned away above.
  const int32_t Height = BottomUp ? H.biHeight : -H.biHeight;
  if (RowBytes24(H.biWidth) * Height > MaxSectionBytes) return {};
  std::shared_ptr<TBitmapObject> Bitmap;
  try {
    Bitmap = std::make_shared<TBitmapObject>(H.biWidth, Height, BottomUp, Fill);
  } catch (const Exception&) { // no memory, or a row too long to address
    return {};
  } catch (const std::bad_alloc&) {
    return {};
  }
  // Fetched before the move below, which leaves Bitmap null.
  uint8_t* Memory = Bitmap->Buffer.Surface().Bits;
  HBITMAP Handle(AddObject(std::move(Bitmap)));
  if (Bits) *Bits = Memory;
  return Handle;
}

} // namespace

HBITMAP CreateDIBSection(HDC DC, const BITMAPINFO* Info, uint32_t Usage, void** Bits, void* Section,
                         uint32_t Offset) {
  return NewSection(DC, Info, Usage, Bits, Section, Offset, TPixelBuffer::TFill::Zero);
}

HBITMAP CreateUnclearedDIBSection(HDC DC, const BITMAPINFO* Info, void** Bits) {
  return NewSection(DC, Info, DIB_RGB_COLORS, Bits, nullptr, 0, TPixelBuffer::TFill::Unset);
}

HBITMAP CreateCompatibleBitmap(HDC DC, int32_t Width, int32_t Height) {
  BITMAPINFO Info{};
  Info.bmiHeader.biWidth = Width;
  Info.bmiHeader.biHeight = Height;
  Info.bmiHeader.biBitCount = 24;
  // The DC is only checked, not consulted for its format: the result is 24-bit and zeroed.
  return CreateDIBSection(DC, &Info, DIB_RGB_COLORS, nullptr, nullptr, 0);
}

const TPixelSurface* SurfaceOf(HBITMAP Bitmap) {
  // The pointer leads into the bitmap object itself, so it must not be kept beyond the bitmap's
  // deletion.
  auto* B = FindAs<TBitmapObject>(Bitmap.Id);
  return B ? &B->Buffer.Surface() : nullptr;
}

} // namespace Platform
