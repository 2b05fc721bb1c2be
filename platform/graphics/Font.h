#pragma once
// TFont: the description of a face (name, pixel height, style, colour) that canvases
// select. Its handle is made on demand and remade after every change.

#include "platform/classes/Object.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Handles.h"

#include <string>

namespace Platform {

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using enum TFontStyle;
using TFontStyles = TSet<TFontStyle>;

/// A font for text: face `Name`, `Height` in pixels (negative for the character height),
/// `Color` and `Style`; a control stores it only when it differs from its parent's.
class TFont : public TPersistent {
  PLATFORM_PUBLISHED_CLASS(TFont)
public:
  TFont();
  ~TFont() override;

  // Copies every attribute of another TFont and reports one change.
  void Assign(TPersistent* Source) override;

  [[nodiscard]] const std::string& Name() const { return FName; }
  void SetName(const std::string& Value);
  // Pixels: negative for the character height, positive for the cell height.
  [[nodiscard]] int32_t Height() const { return FHeight; }
  void SetHeight(int32_t Value);
  // Points at PixelsPerInch: Size = -Height * 72 / PixelsPerInch, rounded.
  [[nodiscard]] int32_t Size() const;
  void SetSize(int32_t Value);
  [[nodiscard]] TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  [[nodiscard]] TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  // The resolution Size is counted at; the screen's when the font is made.
  [[nodiscard]] int32_t PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int32_t Value);

  // A font handle for the current attributes, owned by this object.
  [[nodiscard]] HFONT Handle();

  TNotifyEvent OnChange;

protected:
  virtual void Changed();

private:
  void FreeHandle();
  std::string FName = "MS Sans Serif";
  int32_t FHeight = -11;
  TColor FColor = clWindowText;
  TFontStyles FStyle;
  int32_t FPixelsPerInch = 96;
  HFONT FHandle;
};

// Rounds A * B / C to the nearest integer, halves away from zero; -1 when C is 0.
[[nodiscard]] int32_t MulDiv(int32_t A, int32_t B, int32_t C);

} // namespace Platform
