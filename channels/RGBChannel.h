#pragma once
// The 24-bit surface: a pixel store whose block is a DIB section, so that the same
// pixels are drawn with canvas operations and changed byte by byte by the blending
// operations. Blue, green, red per pixel; bottom-up rows of Align4(3 x Width) bytes;
// Bits addresses the bottom row.

#include "channels/Align.h"
#include "channels/Channel.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Handles.h"

namespace Channels {

// The canvas of an active surface: a memory context with the surface's bitmap selected,
// made by the constructor and kept until destruction.
class TRGBCanvas : public Platform::TCanvas {
  PLATFORM_CLASS(TRGBCanvas)
public:
  // Raises Platform::EOutOfResources when no memory context can be made.
  explicit TRGBCanvas(Platform::HBITMAP Bitmap);
  // Puts OldBitmap back, lets go of the context and deletes it.
  ~TRGBCanvas() override;

  // What the context held before Bitmap was selected.
  Platform::HBITMAP OldBitmap;

private:
  Platform::HDC FDC;
};

/// A 24-bit surface with a canvas of its own, the surface layer controls compose their picture
/// on before it reaches the window; the blending routines read channels into it.
class TRGBChannel : public TProChannel {
  PLATFORM_CLASS(TRGBChannel)
public:
  // The virtual constructor: an inactive surface of size (0, 0). A class reference
  // (Platform::TClassOf<TRGBChannel>) to this class or a descendant builds that class.
  TRGBChannel();
  ~TRGBChannel() override;

  // The DIB section holding the pixels; 0 while inactive. Every activation makes a new
  // section under a handle never used before, so a changed handle means a new surface.
  [[nodiscard]] Platform::HBITMAP Bitmap() const { return FBitmap; }
  // The canvas drawing into Bitmap; nil while inactive. Owned by the surface.
  [[nodiscard]] TRGBCanvas* Canvas() const { return FCanvas; }

  // ---- Blending operations ------------------------------------------------------------
  // Declared in this block and defined in channels/RGBChannelBlend.cpp.
  //
  // They paint through 8-bit channels in place, with exact integer arithmetic (the
  // formulas are in BlendFormulas.h). Rect, or ClipRect, bounds the pixels that may
  // change; Point is where the channel's top-left pixel lies, anywhere, negative too.
  // An unmet requirement (an inactive surface or channel, nil, a channel of the other
  // mode, Image and Alpha of different sizes) is not an error: nothing changes.

  // A colour-mode channel through its palette, weight Power / 256 everywhere.
  void ColorChannel(const Platform::TRect& Rect, const Platform::TPoint& Point,
                    TChannel* Channel, uint8_t Power);
  // A colour-mode Image through an alpha-mode Alpha of its size, weight level * Power /
  // 65536; level and Power both 255 copy the colour.
  void AlphaColorChannel(const Platform::TRect& Rect, const Platform::TPoint& Point,
                         TChannel* Image, TChannel* Alpha, uint8_t Power);
  // Color (through ColorToRGB) through an alpha-mode channel, as AlphaColorChannel.
  void ColorAlphaChannel(const Platform::TRect& Rect, const Platform::TPoint& Point,
                         Platform::TColor Color, TChannel* Channel, uint8_t Power);
  // An alpha-mode channel as a luminosity map: below 127 darkens, above 128 lightens.
  void WhiteAlphaChannel(const Platform::TRect& Rect, const Platform::TPoint& Point,
                         TChannel* Channel);
  // An alpha-mode channel placed in Rect by Align and blended inside ClipRect: frame
  // modes stretch it as a luminosity map; positional modes and tiles (aTile and later)
  // paint Color through it at full power, or use it as a luminosity map for clNone.
  void AlphaChannelAlign(const Platform::TRect& ClipRect, const Platform::TRect& Rect,
                         Platform::TColor Color, TChannel* Channel, TAligns Align);
  // The nine-part stretch of an alpha-mode channel over FrameRect, inside ClipRect (and
  // the surface); nothing when FrameRect is smaller than the channel. The repeated
  // column is column Width div 2 and the repeated row row Height div 2, for even extents
  // too (there it is the first of the right half, or of the lower half).
  void AlphaChannelFrame(const Platform::TRect& ClipRect, const Platform::TRect& FrameRect,
                         TChannel* Channel);
  // Every byte of the surface through Shade at Delta + 128; 0 changes nothing.
  void Luminosity(int8_t Delta);
  void LuminosityRect(const Platform::TRect& Rect, int8_t Delta);

  // ---- end of the blending operations -------------------------------------------------

protected:
  // Makes the section and its canvas; raises EChannelError "Unable to Create DIB
  // Section!" when the platform refuses the section, leaving the surface inactive.
  void Activate() override;
  // Frees the canvas (which deselects the bitmap) before deleting the bitmap.
  void Deactivate() override;

  Platform::HBITMAP FBitmap;
  TRGBCanvas* FCanvas = nullptr;
};

using TRGBChannelClass = Platform::TClassOf<TRGBChannel>;

} // namespace Channels
