#pragma once
// TGraphic: a picture that can draw itself on a canvas, at its own size or stretched, and
// travel through streams in its own file format.

#include "platform/classes/Object.h"
#include "platform/classes/Streams.h"
#include "platform/classes/SysUtils.h"
#include "platform/classes/Types.h"
#include "platform/graphics/codecs/Codecs.h"

#include <string>

namespace Platform {

class TCanvas;

// An operation a graphic cannot do (resizing a JPEG image, ...).
PLATFORM_EXCEPTION(EInvalidGraphicOperation, Exception);

class TGraphic : public TPersistent {
  PLATFORM_CLASS(TGraphic)
public:
  [[nodiscard]] virtual bool Empty() const = 0;
  // The size at which Draw paints the graphic.
  [[nodiscard]] virtual int32_t Width() const = 0;
  [[nodiscard]] virtual int32_t Height() const = 0;
  // Graphics that cannot be resized raise EInvalidGraphicOperation.
  virtual void SetSize(int32_t NewWidth, int32_t NewHeight);
  void SetWidth(int32_t Value) { SetSize(Value, Height()); }
  void SetHeight(int32_t Value) { SetSize(Width(), Value); }

  // Reads the graphic's file format from the stream's position on. A stream that does
  // not hold a valid picture raises EInvalidGraphic with the reason and leaves the graphic
  // as it was.
  virtual void LoadFromStream(TStream& Stream) = 0;
  virtual void SaveToStream(TStream& Stream) = 0;
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName);

  [[nodiscard]] bool Modified() const { return FModified; }
  void SetModified(bool Value);

  TNotifyEvent OnChange;

protected:
  friend class TCanvas;
  // Paints the graphic scaled to fill Rect (logical coordinates of Canvas).
  virtual void Draw(TCanvas* Canvas, const TRect& Rect) = 0;
  // Marks the graphic modified and reports the change.
  virtual void Changed(TObject* Sender);

private:
  bool FModified = false;
};

using TGraphicClass = TClassOf<TGraphic>;

// The bytes from the stream's position to its end; for formats that carry no length.
[[nodiscard]] std::vector<uint8_t> ReadRest(TStream& Stream);

} // namespace Platform
