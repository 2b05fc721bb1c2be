/*
 * Answers display capability queries from one replaceable provider callback, held in a
 * function-local static that the setter overwrites and DisplayCaps calls afresh; without one, a
 * default-constructed TDisplayCaps supplies the values.
 */
#include "platform/graphics/DeviceContext.h"

namespace Platform {

namespace {
TDisplayCapsProvider& Provider() {
  static TDisplayCapsProvider P;
  return P;
}
} // namespace

void SetDisplayCapsProvider(TDisplayCapsProvider P) {
  Provider() = std::move(P);
}

TDisplayCaps DisplayCaps() {
  return Provider() ? Provider()() : TDisplayCaps();
}

int32_t GetDeviceCaps(HDC DC, int32_t Index) {
  if (!Gdi::FindDC(DC)) return 0;
  const TDisplayCaps Caps = DisplayCaps();
  switch (Index) {
  case HORZRES:
    return Caps.Width;
  case VERTRES:
    return Caps.Height;
  case BITSPIXEL:
    return Caps.BitsPerPixel;
  case PLANES:
    return 1;
  // More than 256 colours have no count.
  case NUMCOLORS:
    // Testing the depth first also keeps 32 bits from shifting an int by its full width.
    return Caps.BitsPerPixel > 8 ? -1 : 1 << Caps.BitsPerPixel;
  case LOGPIXELSX:
  case LOGPIXELSY:
    return Caps.PixelsPerInch;
  case SIZEPALETTE:
    return Caps.PaletteSize;
  default:
    return 0;
  }
}

} // namespace Platform
