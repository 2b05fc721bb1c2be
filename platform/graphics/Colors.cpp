/*
 * Translates colours between numbers, names and text, and resolves system colours through a table
 * that can be changed at run time. ColorToString and StringToColor try the name table first and
 * fall back on numbers, so text written by one is read back by the other as the same value. System
 * colours stay symbolic until ColorToRGB looks them up, so each call sees the latest SetSysColors
 * values.
 */
#include "platform/graphics/Colors.h"

#include "platform/classes/SysUtils.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace Platform {
namespace {

struct TColorName {
  TColor Value;
  const char* Name;
};

// Lookups take the first match, and GetColorValues reports in this order. clLtGray and clDkGray
// have no entry: their values come out as clSilver and clGray, and their own names are not
// recognised.
constexpr TColorName Names[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

// A colour's position is its index, so the rows must stay in the order of the COLOR_ constants, 0
// to 24.
COLORREF SysColors[] = {
    RGB(192, 192, 192), // scroll bar
    RGB(0, 128, 128),   // desktop
    RGB(0, 0, 128),     // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(192, 192, 192), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(192, 192, 192), // active border
    RGB(192, 192, 192), // inactive border
    RGB(128, 128, 128), // application work space
    RGB(0, 0, 128),     // highlight
    RGB(255, 255, 255), // highlight text
    RGB(192, 192, 192), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // grey text
    RGB(0, 0, 0),       // button text
    RGB(192, 192, 192), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(0, 0, 0),       // 3-D dark shadow
    RGB(223, 223, 223), // 3-D light
    RGB(0, 0, 0),       // tooltip text
    RGB(255, 255, 225), // tooltip background
};

bool SameText(const std::string& A, const char* B) {
  size_t i = 0;
  for (; i < A.size() && B[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(A[i])) !=
        std::tolower(static_cast<unsigned char>(B[i])))
      return false;
  // Both texts must end together; otherwise "clRe" would match "clRed".
  return i == A.size() && !B[i];
}

} // namespace

COLORREF GetSysColor(int32_t Index) {
  if (Index < 0 || Index >= static_cast<int32_t>(std::size(SysColors))) return 0;
  return SysColors[Index];
}

void SetSysColors(int32_t Count, const int32_t* Indexes, const COLORREF* Values) {
  for (int32_t i = 0; i < Count; ++i)
    if (Indexes[i] >= 0 && Indexes[i] < static_cast<int32_t>(std::size(SysColors)))
      SysColors[Indexes[i]] = Values[i];
}

TColor ColorToRGB(TColor Color) {
  // Only the low byte picks the index: clBtnFace, 0xFF00000F, gives entry 15, which starts as
  // RGB(192, 192, 192).
  if (IsSystemColor(Color)) return static_cast<TColor>(GetSysColor(Color & 0xFF));
  return Color;
}

void GetColorValues(const std::function<void(const std::string& Name)>& Proc) {
  for (const TColorName& N : Names) Proc(N.Name);
}

// Ident is left as it was when no name fits.
bool ColorToIdent(TColor Color, std::string& Ident) {
  for (const TColorName& N : Names)
    if (N.Value == Color) {
      Ident = N.Name;
      return true;
    }
  return false;
}

bool IdentToColor(const std::string& Ident, TColor& Color) {
  for (const TColorName& N : Names)
    if (SameText(Ident, N.Name)) {
      Color = N.Value;
      return true;
    }
  return false;
}

std::string ColorToString(TColor Color) {
  std::string S;
  if (ColorToIdent(Color, S)) return S;
  // Room for "$", eight digits and the terminating zero, ten bytes in all.
  char Buf[12];
  std::snprintf(Buf, sizeof Buf, "$%.8X", static_cast<unsigned>(Color));
  return Buf;
}

TColor StringToColor(const std::string& S) {
  TColor C;
  if (IdentToColor(S, C)) return C;
  const char* Begin = S.data();
  const char* End = S.data() + S.size();
  int Base = 10;
  if (!S.empty() && S[0] == '$') {
    ++Begin;
    Base = 16;
  }
  // from_chars takes no minus sign for an unsigned type, so it is read here, for decimal only.
  // "-16777201" gives V = 0xFFFFF1, and 0 - V is 0xFF00000F, clBtnFace.
  bool Negative = Base == 10 && Begin != End && *Begin == '-';
  if (Negative) ++Begin;
  uint32_t V = 0;
  auto [P, Err] = std::from_chars(Begin, End, V, Base);
  // Rejects missing digits, overflow, trailing characters and values below -2147483648. Positive
  // numbers may use all 32 bits, so 4278190095 also gives clBtnFace.
  if (Begin == End || Err != std::errc() || P != End || (Negative && V > 0x80000000u))
    throw EConvertError("'" + S + "' is not a valid color value");
  return static_cast<TColor>(Negative ? 0u - V : V);
}

} // namespace Platform
