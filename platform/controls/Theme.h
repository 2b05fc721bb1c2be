#pragma once
// The look of the standard controls, in one place: the palette the system colours resolve
// to, the state colours derived from it, the named metrics, and the drawing helpers every
// standard control (buttons, panels, labels, fields, lists, tool bars, dialogs, the message
// box) paints with. Layer controls do not use it: they draw what their properties say.
//
// Palette. Linking the controls installs the theme's values for the system colours
// (clBtnFace, clWindow, clHighlight, ...) with SetSysColors, so a control whose Color is a
// system colour and one drawn by the helpers below agree.
//
// States. A control says what it is in (hover, pressed, focused, disabled, default button,
// checked) and the helpers choose colours from that; a disabled control shows no hover,
// press or focus.
//
// Metrics are named once at 96 pixels per inch and scaled for a form's PixelsPerInch
// (ThemeMetrics): at 96 every value is exactly the one named here.
//
// Shapes are exact: rounded corners are covered 4 x 4 times a pixel and mixed in integer
// arithmetic with the colour the caller says lies behind (Back), so the same call always
// gives the same pixels. Every helper leaves the canvas's brush as it found it apart from
// its colour and style, which the caller sets before its own drawing.

#include "platform/classes/Object.h"
#include "platform/classes/Types.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"

#include <cstdint>
#include <string>

namespace Platform {

enum class TThemeStateItem { tsHover, tsPressed, tsFocused, tsDisabled, tsDefault, tsChecked };
using enum TThemeStateItem;
using TThemeState = TSet<TThemeStateItem>;

// Colours as plain RGB TColor values (never system colours).
struct TThemeColors {
  // The system colours, as SetSysColors installs them.
  TColor Window;        // clWindow: fields, lists, the inside of a frame
  TColor WindowText;    // clWindowText, clBtnText, clMenuText
  TColor BtnFace;       // clBtnFace: forms, panels, dialogs
  TColor BtnShadow;     // clBtnShadow: the dark side of a bevel
  TColor BtnHighlight;  // clBtnHighlight: the light side of a bevel
  TColor DkShadow;      // cl3DDkShadow
  TColor Light;         // cl3DLight
  TColor GrayText;      // clGrayText: disabled text
  TColor Highlight;     // clHighlight: the accent, selections
  TColor HighlightText; // clHighlightText
  TColor InfoBk;        // clInfoBk: hints
  TColor InfoText;      // clInfoText

  // Push buttons and tool buttons, by state.
  TColor Face;
  TColor FaceHover;
  TColor FacePressed;
  TColor FaceDisabled;
  TColor Border;
  TColor BorderHover;
  TColor BorderPressed;
  TColor BorderDisabled;
  // The default button is filled with the accent.
  TColor Accent;
  TColor AccentHover;
  TColor AccentPressed;
  TColor AccentText;
  TColor FocusRing;
  // Fields (edits, list boxes): the frame around the white inside.
  TColor FieldBorder;
  TColor FieldBorderHover;
  // Panels, separators, group frames.
  TColor Separator;
  TColor BevelLight;
  TColor BevelDark;
  // Message box icons.
  TColor IconInformation;
  TColor IconWarning;
  TColor IconError;
  TColor IconQuestion;
  TColor IconGlyph;
};

// Pixel sizes at one resolution.
struct TThemeMetrics {
  int32_t PixelsPerInch = 96;
  int32_t Radius;         // corners of faces and fields
  int32_t BorderWidth;    // the line around a face or a field
  int32_t FocusRingWidth; // the focused control's ring, drawn over its border
  int32_t PaddingX;       // a caption from the sides of its face
  int32_t PaddingY;
  int32_t Spacing;     // between controls in a row or a column
  int32_t Margin;      // a dialog's content from its edges
  int32_t ButtonWidth; // a dialog button at least
  int32_t ButtonHeight;
  int32_t FieldHeight;    // a one-line edit
  int32_t ItemHeight;     // a list box line
  int32_t ToolButtonSize; // a square tool button around a 16 x 16 image
  int32_t ScrollBarWidth;
  int32_t IconSize;    // a message box icon
  int32_t PressOffset; // how far a pressed caption moves right and down
};

// The theme's colours.
[[nodiscard]] const TThemeColors& ThemeColors();
// The metrics at a resolution (96 when 0 or less is given).
[[nodiscard]] TThemeMetrics ThemeMetrics(int32_t PixelsPerInch = 96);
// Value, named at 96 pixels per inch, at PixelsPerInch; lines never thinner than 1.
[[nodiscard]] int32_t ThemeScale(int32_t Value, int32_t PixelsPerInch);

// State colours. Disabled wins over everything; the default button takes the accent.
[[nodiscard]] TColor ThemeFaceColor(TThemeState State);
[[nodiscard]] TColor ThemeBorderColor(TThemeState State);
// The caption colour on a face: FontColor, or what the state asks for instead.
[[nodiscard]] TColor ThemeTextColor(TThemeState State, TColor FontColor = clBtnText);

// A push button's face: rounded, filled and bordered by state, with the focus ring when
// focused. Back is the colour behind the rounded corners (the parent's).
void ThemeDrawFace(TCanvas* Canvas, const TRect& R, TThemeState State, TColor Back,
                   const TThemeMetrics& M);
// The frame of a field (an edit, a list box): Window inside, a border that takes the accent
// while focused. Returns the rectangle inside the frame.
TRect ThemeDrawField(TCanvas* Canvas, const TRect& R, TThemeState State, TColor Back,
                     const TThemeMetrics& M);
// A rounded ring of the focus colour along R's edges, over Back.
void ThemeDrawFocusRing(TCanvas* Canvas, const TRect& R, TColor Back, const TThemeMetrics& M);
// A flat rounded rectangle of one colour with a border of another (either may be clNone for
// none), over Back.
void ThemeFillRounded(TCanvas* Canvas, const TRect& R, int32_t Radius, TColor Fill, TColor Border,
                      int32_t BorderWidth, TColor Back);
// A panel's bevel of Width pixels inside R, which shrinks by it: soft light and dark lines,
// raised or lowered.
void ThemeDrawBevel(TCanvas* Canvas, TRect& R, bool Raised, int32_t Width);
// A caption in R with DrawText's Format (prefixes underline their letter unless
// DT_NOPREFIX), in the canvas font's face and ThemeTextColor(State, the font's colour),
// on a clear background. The canvas's font colour is left as it was.
void ThemeDrawText(TCanvas* Canvas, const TRect& R, const std::string& Text, uint32_t Format,
                   TThemeState State);

enum class TThemeIcon { tiNone, tiInformation, tiWarning, tiError, tiQuestion };
using enum TThemeIcon;
// A message box icon filling the square R: a disc (a triangle for a warning) with its sign,
// over Back.
void ThemeDrawIcon(TCanvas* Canvas, const TRect& R, TThemeIcon Icon, TColor Back);

} // namespace Platform
