#pragma once
// TCanvas: drawing through a device context with a font and a brush of its own. The
// canvas selects its font (and text colour) and its brush into the context anew whenever
// one of them changed since it last did, and before it hands the context out.

#include "platform/classes/Object.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Gdi.h"

#include <string>

namespace Platform {

class TGraphic;

class TCanvas : public TPersistent {
  PLATFORM_CLASS(TCanvas)
public:
  TCanvas();
  ~TCanvas() override;

  // The context with the canvas's font, text colour and brush selected. A canvas without
  // one asks CreateHandle; if that makes none, raises EInvalidOperation "Canvas does not
  // allow drawing".
  [[nodiscard]] HDC Handle();
  // Takes a context (0 lets go of the current one: the canvas's font and brush are
  // deselected from it first). The canvas neither creates nor deletes it.
  void SetHandle(HDC Value);
  [[nodiscard]] bool HandleAllocated() const { return static_cast<bool>(FHandle); }

  [[nodiscard]] TFont* Font() { return &FFont; }
  void SetFont(TFont* Value) { FFont.Assign(Value); }
  [[nodiscard]] TBrush* Brush() { return &FBrush; }
  void SetBrush(TBrush* Value) { FBrush.Assign(Value); }

  void FillRect(const TRect& R);
  // The graphic at its own size with its top-left corner at (X, Y), with its own
  // transparency; nothing for nil or an empty graphic.
  void Draw(int32_t X, int32_t Y, TGraphic* Graphic);
  // The graphic scaled to fill R.
  void StretchDraw(const TRect& R, TGraphic* Graphic);
  // Source's SourceRect scaled onto Dest.
  void CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect);
  // A single line with the top of its cell at (X, Y), in the font's colour, on the
  // brush's colour unless the brush is clear.
  void TextOut(int32_t X, int32_t Y, const std::string& Text);
  [[nodiscard]] TSize TextExtent(const std::string& Text);
  [[nodiscard]] int32_t TextWidth(const std::string& Text) { return TextExtent(Text).cx; }
  [[nodiscard]] int32_t TextHeight(const std::string& Text) { return TextExtent(Text).cy; }
  // What drawing can reach, logical coordinates.
  [[nodiscard]] TRect ClipRect();
  [[nodiscard]] TColor Pixels(int32_t X, int32_t Y);
  void SetPixels(int32_t X, int32_t Y, TColor Color);

  // Around every drawing call: OnChanging before, OnChange after.
  TNotifyEvent OnChanging;
  TNotifyEvent OnChange;

protected:
  // Makes a context for a canvas that has none; the default makes none.
  virtual void CreateHandle() {}
  virtual void Changing();
  virtual void Changed();

private:
  enum TNeed : unsigned { NeedFont = 1, NeedBrush = 2 };
  // Ensures a context, and selects the font and brush named in Need if they changed.
  HDC Required(unsigned Need);
  void DeselectHandles();

  HDC FHandle;
  TFont FFont;
  TBrush FBrush;
  bool FFontSelected = false;
  bool FBrushSelected = false;
};

} // namespace Platform
