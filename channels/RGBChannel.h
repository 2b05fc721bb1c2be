#pragma once
// The 24-bit surface: a pixel store whose block is a DIB section, so that the same
// pixels are drawn with canvas operations and changed byte by byte by the blending
// operations. Blue, green, red per pixel; bottom-up rows of Align4(3 x Width) bytes;
// Bits addresses the bottom row.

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
