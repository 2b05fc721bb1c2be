#pragma once
// TColorDialog: the colour shown first and the one chosen (Color), a grid of basic colours
// and, opened at once with cdFullOpen or through its button, an editor of any colour: a
// field of hue (across) and saturation (up), a lightness bar, red, green and blue fields
// of 0 to 255 and a hexadecimal field (RRGGBB). Execute is true only when OK confirms.
//
// Hue runs 0 to 239, saturation and lightness 0 to 240, the scale users of the classic
// colour dialog know. Every colour is shown as itself: the screens this runs on have no
// palette, so cdAnyColor and cdSolidColor change nothing.

#include "platform/classes/TypInfo.h"
#include "platform/dialogs/Dialogs.h"

namespace Platform {

enum class TColorDialogOption {
  cdFullOpen,
  cdPreventFullOpen,
  cdShowHelp,
  cdSolidColor,
  cdAnyColor
};
using enum TColorDialogOption;
PLATFORM_ENUM_NAMES(TColorDialogOption, "cdFullOpen", "cdPreventFullOpen", "cdShowHelp",
                    "cdSolidColor", "cdAnyColor");
using TColorDialogOptions = TSet<TColorDialogOption>;

/// A dialog that picks a colour from a grid of basic colours or in an editor of any colour (hue,
/// saturation, lightness, red, green, blue or a hex value), starting at `Color`.
class TColorDialog : public TCommonDialog {
  PLATFORM_PUBLISHED_CLASS(TColorDialog)
public:
  explicit TColorDialog(TComponent* AOwner);

  [[nodiscard]] TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  [[nodiscard]] TColorDialogOptions Options() const { return FOptions; }
  void SetOptions(TColorDialogOptions Value) { FOptions = Value; }

protected:
  bool Run() override;
  bool Answer(const TDialogAnswer& Answer, std::string& Refusal) override;
  [[nodiscard]] std::string DisplayTitle() const override { return "Color"; }

private:
  TColor FColor = clBlack;
  TColorDialogOptions FOptions;
};

// Hue 0..239, saturation and lightness 0..240.
struct THSL {
  int32_t H = 0;
  int32_t S = 0;
  int32_t L = 0;
  friend bool operator==(const THSL&, const THSL&) = default;
};
[[nodiscard]] THSL RGBToHSL(TColor RGB);
[[nodiscard]] TColor HSLToRGB(THSL HSL);

// The 48 colours of the grid, row by row.
[[nodiscard]] const TColor* BasicColors();
inline constexpr int BasicColorCount = 48;

} // namespace Platform
