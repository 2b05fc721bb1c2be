#pragma once
// TImageList: a row of small pictures of one size (16 x 16 unless told otherwise), each
// with an alpha level a pixel, drawn at a point as they are or greyed for a disabled
// control. Tool bars take their icons from one.
//
// Form files keep the pictures as the binary property "Bitmap": one PNG (with alpha) of
// Count pictures side by side, Width x Count wide and Height high. Changing Width or
// Height empties the list, as the pictures no longer fit; the reader sets both before
// it reads the pictures.

#include "platform/classes/Component.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/codecs/Codecs.h"

#include <string>
#include <vector>

namespace Platform {

class TBitmap;
class TPngImage;

PLATFORM_EXCEPTION(EImageListError, Exception);

/// A strip of equally sized images, read from one bitmap, that tool bars draw their buttons'
/// images from.
class TImageList : public TComponent {
  PLATFORM_PUBLISHED_CLASS(TImageList)
public:
  explicit TImageList(TComponent* AOwner);

  // 1 .. MaxImageSize; another size raises EImageListError and changes nothing.
  [[nodiscard]] int32_t Width() const { return FWidth; }
  void SetWidth(int32_t Value);
  [[nodiscard]] int32_t Height() const { return FHeight; }
  void SetHeight(int32_t Value);
  static constexpr int32_t MaxImageSize = 1024;

  [[nodiscard]] int Count() const { return static_cast<int>(FImages.size()); }

  // Adds a strip of pictures: Image cut into pieces Width wide from the left (one piece
  // when it is narrower; a part narrower than Width at the right end is dropped unless it
  // is all there is), each cut or padded to Height with transparent pixels. Pixels of
  // MaskColor become transparent; clNone keeps every pixel opaque, and clDefault takes
  // the colour of the bottom-left pixel. Returns the index of the first picture added;
  // an empty bitmap adds nothing and returns -1.
  int AddMasked(TBitmap* Image, TColor MaskColor);
  // The same for a picture with alpha levels of its own (a PNG).
  int AddPng(TPngImage* Image);
  int AddImage(const Codecs::TImage& Strip);
  // Raises EImageListError "Invalid image list index" outside 0 .. Count - 1.
  void Delete(int Index);
  void Clear();
  // The picture as 32-bit straight-alpha pixels, Width x Height.
  [[nodiscard]] const Codecs::TImage& Image(int Index) const;

  // Blends the picture over the canvas with its top-left corner at (X, Y); a disabled
  // picture is drawn as a grey relief. An index outside the list draws nothing.
  void Draw(TCanvas* Canvas, int32_t X, int32_t Y, int Index, bool Enabled = true) const;
  void Draw(HDC DC, int32_t X, int32_t Y, int Index, bool Enabled = true) const;
  // The picture Factor times its size, each pixel repeated (a factor below 2 draws it as is).
  void DrawScaled(TCanvas* Canvas, int32_t X, int32_t Y, int Index, bool Enabled,
                  int32_t Factor) const;

  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;

  // After every change of the pictures or their size.
  TNotifyEvent OnChange;
  // Controls that show the pictures (tool bars) follow changes here, each on its own
  // line: OnChange is the application's.
  void RegisterChanges(const TObject* Client, TNotifyEvent Handler);
  void UnRegisterChanges(const TObject* Client);

private:
  void Changed();
  void CheckIndex(int Index) const;
  void ReadBitmap(TStream& Stream);
  void WriteBitmap(TStream& Stream);

  int32_t FWidth = 16;
  int32_t FHeight = 16;
  std::vector<Codecs::TImage> FImages;
  std::vector<std::pair<const TObject*, TNotifyEvent>> FLinks;
};

// The picture of a disabled control: each pixel's brightness decides between the light
// and the shadow colour of a relief, its alpha kept. Exposed for the tool bar's tests.
[[nodiscard]] Codecs::TImage GreyedImage(const Codecs::TImage& Image);

} // namespace Platform
