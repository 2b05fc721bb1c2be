/*
 * Backs the 24-bit surface with a DIB section and a canvas drawing into it. Activate makes the
 * section, then the canvas, and stores bitmap handle and pixel address last, so a failure leaves
 * neither set. TRGBCanvas owns its memory context, while the surface owns the bitmap.
 */
#include "channels/RGBChannel.h"

#include "platform/graphics/Gdi.h"

#include <memory>

namespace Channels {

using namespace Platform;

PLATFORM_CLASS_IMPL(TRGBCanvas, TCanvas, nullptr)

TRGBCanvas::TRGBCanvas(HBITMAP Bitmap) {
  FDC = CreateCompatibleDC(HDC());
  // A canvas without a context would fail on its first drawing call, far from the
  // cause; refusing here keeps the surface inactive instead.
  if (!FDC) throw EOutOfResources("Out of system resources");
  OldBitmap = SelectObject(FDC, Bitmap);
  SetHandle(FDC);
}

TRGBCanvas::~TRGBCanvas() {
  SelectObject(FDC, OldBitmap);
  // Withdrawn before DeleteDC, so the base canvas does not keep a deleted context.
  SetHandle(HDC());
  DeleteDC(FDC);
}

PLATFORM_CLASS_IMPL(TRGBChannel, TProChannel, &NewObjectOf<TRGBChannel>)

TRGBChannel::TRGBChannel() : TProChannel(3) {}

TRGBChannel::~TRGBChannel() {
  SetActive(false);
}

void TRGBChannel::Activate() {
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  Info.bmiHeader.biWidth = Width();
  Info.bmiHeader.biHeight = Height(); // positive: rows bottom-up
  Info.bmiHeader.biPlanes = 1;
  // Matches the 3 bytes per pixel given to TProChannel; at width 5 a row is 15 bytes, padded to
  // 16.
  Info.bmiHeader.biBitCount = 24;
  Info.bmiHeader.biCompression = BI_RGB;
  void* Pixels = nullptr;
  HBITMAP Section = CreateDIBSection(HDC(), &Info, DIB_RGB_COLORS, &Pixels, nullptr, 0);
  if (!Section) throw EChannelError(SDIBSectionFailed);
  try {
    FCanvas = new TRGBCanvas(Section);
  } catch (...) {
    DeleteObject(Section);
    throw;
  }
  FBitmap = Section;
  FBits = static_cast<uint8_t*>(Pixels);
}

void TRGBChannel::Deactivate() {
  delete FCanvas;
  FCanvas = nullptr;
  DeleteObject(FBitmap);
  FBitmap = {};
  FBits = nullptr;
}

} // namespace Channels
