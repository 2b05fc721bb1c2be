#pragma once
// TBitmap: a 24-bit picture held in a DIB section, with a canvas of its own. Reads every
// bitmap file the decoder knows; writes 24-bit, 8-bit or 4-bit files.

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/PixelSurface.h"

#include <functional>
#include <memory>

namespace Platform {

// How a bitmap is written. In memory every bitmap is 24-bit.
enum class TPixelFormat { pf4bit, pf8bit, pf24bit };
using enum TPixelFormat;

class TBitmap : public TGraphic {
  PLATFORM_CLASS(TBitmap)
public:
  TBitmap();
  ~TBitmap() override;

  // From another TBitmap: its pixels and pixel format. From nil: empty. From any other
  // graphic: that graphic drawn at its own size on black.
  void Assign(TPersistent* Source) override;

  [[nodiscard]] bool Empty() const override { return FWidth == 0 || FHeight == 0; }
  [[nodiscard]] int32_t Width() const override { return FWidth; }
  [[nodiscard]] int32_t Height() const override { return FHeight; }
  // Keeps the pixels of the part both sizes share; new pixels are black. Raises
  // EInvalidGraphicOperation for a negative size and EOutOfResources when no section of
  // that size can be made (the bitmap stays as it was).
  void SetSize(int32_t NewWidth, int32_t NewHeight) override;

  // Drawing on the canvas changes the bitmap (and reports it through OnChange).
  [[nodiscard]] TCanvas* Canvas();
  // The DIB section; it is replaced, under a new handle, whenever the size changes.
  [[nodiscard]] HBITMAP Handle();
  [[nodiscard]] const TPixelSurface& Surface();
  // Image row Row, counted from the top; raises EInvalidGraphicOperation "Scan line index
  // out of range" outside 0 .. Height - 1.
  [[nodiscard]] uint8_t* ScanLine(int32_t Row);

  [[nodiscard]] TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat Value);

  // A bitmap file: from the stream's position, as long as its file header says (or to
  // the end of the stream when the header's size is not usable). The pixel format follows
  // the file's depth: pf4bit up to 4 bits, pf8bit up to 8, pf24bit above.
  void LoadFromStream(TStream& Stream) override;
  // A bottom-up file with an info header: 24-bit; 8-bit with a palette of the bitmap's
  // own colours when it has at most 256 of them and of 3-3-2 bits of red, green and blue
  // otherwise; or 4-bit with its own colours when it has at most 16 and each pixel's
  // nearest of the 16 standard colours otherwise.
  void SaveToStream(TStream& Stream) override;

  // Replaces the pixels by Image's (alpha is dropped).
  void LoadFromImage(const Codecs::TImage& Image);
  // Replaces the pixels by a Width x Height picture that Write puts, every pixel of it,
  // into the surface it is given: the new memory is not cleared first (the bytes past
  // each row's pixels are zero). When Write raises, the bitmap stays as it was; a size no
  // section can be made for raises EOutOfResources before Write is called.
  void LoadPixels(int32_t Width, int32_t Height,
                  const std::function<void(const TPixelSurface&)>& Write);
  [[nodiscard]] Codecs::TImage ToImage();

protected:
  void Draw(TCanvas* Canvas, const TRect& Rect) override;

private:
  class TBitmapCanvas;
  // A section of the size, its pixels zero or, when Uncleared, as the memory held them.
  [[nodiscard]] static HBITMAP MakeSection(int32_t NewWidth, int32_t NewHeight, bool Uncleared);
  // A section of the size with the shared part of the old pixels copied when Keep.
  void NewSection(int32_t NewWidth, int32_t NewHeight, bool Keep);
  // New, of that size, becomes the bitmap's section.
  void UseSection(HBITMAP New, int32_t NewWidth, int32_t NewHeight);
  void SetPixels(const Codecs::TImage& Image);
  HDC MemoryDC();

  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TPixelFormat FPixelFormat = pf24bit;
  HBITMAP FHandle;
  HDC FDC;
  HBITMAP FOldBitmap;
  std::unique_ptr<TBitmapCanvas> FCanvas;
};

} // namespace Platform
