#pragma once
// TPicture: a container for one graphic of any registered class. Files are read by
// content: the class is chosen from the first bytes, whatever the file is called.

#include "platform/classes/Object.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Graphic.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Platform {

class TBitmap;

// A picture file format the container can read.
struct TFileFormat {
  std::string Extension;   // "bmp", without the dot
  std::string Description; // "Bitmaps"
  TGraphicClass GraphicClass;
  // Whether a file that starts with these bytes is of this format.
  std::function<bool(std::span<const uint8_t> Head)> Matches;
};

class TPicture : public TPersistent {
  PLATFORM_CLASS(TPicture)
public:
  TPicture();
  ~TPicture() override;

  // The graphic held, or nil.
  [[nodiscard]] TGraphic* Graphic() const { return FGraphic.get(); }
  // Keeps a copy of Value (an object of the same class), or none for nil.
  void SetGraphic(TGraphic* Value);
  // The graphic as a bitmap; any other graphic is first replaced by an empty TBitmap.
  [[nodiscard]] TBitmap* Bitmap();

  // The graphic's size; 0 without one.
  [[nodiscard]] int32_t Width() const { return FGraphic ? FGraphic->Width() : 0; }
  [[nodiscard]] int32_t Height() const { return FGraphic ? FGraphic->Height() : 0; }

  // From a TPicture or a TGraphic (copied), or nil (emptied).
  void Assign(TPersistent* Source) override;

  // Reads a picture of any registered format. A file of an unknown format, or one that
  // its format refuses, raises EInvalidGraphic with the reason and leaves the picture as
  // it was.
  void LoadFromFile(const std::string& FileName);
  void LoadFromStream(TStream& Stream);
  // Writes the graphic in its own format; raises EInvalidGraphicOperation "Picture is
  // empty" when there is no graphic, creating no file.
  void SaveToFile(const std::string& FileName);
  void SaveToStream(TStream& Stream);

  // Form files keep the graphic as the binary property "Data": its class name, then the
  // graphic in its own format (PictureFiler.cpp).
  void DefineProperties(TFiler* Filer) override;

  // After every change: a new graphic, none, or a change made to the graphic itself.
  TNotifyEvent OnChange;

  // The formats known to every picture, in the order of their extensions: bitmaps and
  // PNG are built in, JPEG comes with the library of TJPEGImage. A later registration for
  // an extension already known replaces it.
  static void RegisterFileFormat(TFileFormat Format);
  // Forgets the formats read by GraphicClass, before the library that holds it goes.
  static void UnregisterFileFormat(TClass GraphicClass);
  [[nodiscard]] static const std::vector<TFileFormat>& FileFormats();
  // The class of the first format whose Matches accepts Head; nullptr when none does.
  [[nodiscard]] static TClass GraphicClassFor(std::span<const uint8_t> Head);

protected:
  void AssignTo(TPersistent* Dest) override;
  virtual void Changed(TObject* Sender);

private:
  void Take(std::unique_ptr<TGraphic> New);
  void LoadFromBytes(const std::vector<uint8_t>& Bytes);
  std::unique_ptr<TGraphic> FGraphic;
};

} // namespace Platform
