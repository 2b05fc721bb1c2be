#pragma once
// Device contexts and the drawing calls.
//
// A device context (DC) draws into one pixel surface: the bitmap selected into a memory
// DC, a window framebuffer for a surface DC, nothing for the screen DC. Coordinates:
//
//   logical point (x, y)  --minus window origin-->  device point
//   device point          --plus device origin-->   surface pixel
//
// The window origin is the DC's own state (SetWindowOrgEx); the device origin is where a
// surface DC's device space starts inside its framebuffer (a window's client origin) and
// is 0 for memory DCs. Every drawing call is clipped by
//
//   the surface's extent  ∩  the system clip (surface DCs)  ∩  the application clip
//
// The application clip is what SelectClipRgn, ExcludeClipRect and IntersectClipRect
// change; it is kept in device coordinates, as regions handed to SelectClipRgn are. The
// system clip belongs to whoever made the DC (the window system) and no application call
// widens it: "no clip" only means the system clip.
//
// The calls keep the classic contract: they return a success value or a kind, never
// throw for a bad handle, and change nothing when they fail. All of it runs on the
// user-interface thread.

#include "platform/classes/Types.h"
#include "platform/graphics/Handles.h"
#include "platform/graphics/PixelSurface.h"
#include "platform/graphics/Region.h"
#include "platform/graphics/text/TextEngine.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace Platform {

// Memory and surface DCs ---------------------------------------------------------------

// A memory DC holding the stock 1 x 1 bitmap until a bitmap is selected. Like (an
// unused) the DC it is made compatible with; 0 gives a context compatible with the
// screen. Returns 0 for a DC handle that is not valid.
[[nodiscard]] HDC CreateCompatibleDC(HDC DC);
// Ends any DC: memory, surface or screen. Its selected objects are deselected, not
// deleted.
bool DeleteDC(HDC DC);

// A DC over a window framebuffer (or any surface). The DC copies the surface view, so
// only the memory must outlive it. DeviceOrigin is where device (0, 0) lies in the
// surface; SystemClip, in device coordinates, is the most the DC may ever touch (a
// window's visible region ∩ its update region); it is cut to the surface besides. The
// DC starts with the default state: window origin (0, 0), no application clip, the stock
// white brush and default font, black text, white background, OPAQUE.
[[nodiscard]] HDC CreateSurfaceDC(const TPixelSurface& Surface, TPoint DeviceOrigin,
                                  const TRegion& SystemClip);
// Moves a surface DC to a new surface, device origin or system clip (the framebuffer was
// resized, the window moved, the visible region changed), keeping its state: window
// origin, application clip, objects, colours and the save stack. False for other DCs.
bool UpdateSurfaceDC(HDC DC, const TPixelSurface& Surface, TPoint DeviceOrigin,
                     const TRegion& SystemClip);
// The screen's context: no pixels (drawing clips away), but it answers GetDeviceCaps.
// The window system's GetDC(nullptr) hands this out; end it with DeleteDC.
[[nodiscard]] HDC CreateScreenDC();
// The surface a DC draws into (the bitmap's for a memory DC); nullptr for a bad handle.
[[nodiscard]] const TPixelSurface* SurfaceOf(HDC DC);
// The device origin of a DC ((0, 0) but for surface DCs).
[[nodiscard]] TPoint DeviceOriginOf(HDC DC);

// Objects ------------------------------------------------------------------------------

// Selects a bitmap (memory DCs only, and a bitmap may be selected into one DC at a time),
// brush or font; returns the object of the same kind that it replaces, or 0 on failure.
// Regions are selected with SelectClipRgn.
HGDIOBJ SelectObject(HDC DC, HGDIOBJ Object);
HBITMAP SelectObject(HDC DC, HBITMAP Bitmap);
HBRUSH SelectObject(HDC DC, HBRUSH Brush);
HFONT SelectObject(HDC DC, HFONT Font);

enum : int32_t {
  WHITE_BRUSH = 0,
  LTGRAY_BRUSH = 1,
  GRAY_BRUSH = 2,
  DKGRAY_BRUSH = 3,
  BLACK_BRUSH = 4,
  NULL_BRUSH = 5,
  HOLLOW_BRUSH = NULL_BRUSH,
  SYSTEM_FONT = 13,
  DEFAULT_GUI_FONT = 17,
};
// Stock objects are made once for the process; deleting them does nothing.
[[nodiscard]] HGDIOBJ GetStockObject(int32_t Index);

// Brushes.
enum : uint32_t { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = BS_NULL };
struct LOGBRUSH {
  uint32_t lbStyle = BS_SOLID;
  COLORREF lbColor = 0;
  uintptr_t lbHatch = 0;
};
[[nodiscard]] HBRUSH CreateSolidBrush(COLORREF Color);
// Solid and null brushes; 0 for any other style.
[[nodiscard]] HBRUSH CreateBrushIndirect(const LOGBRUSH& Brush);

// Bitmaps ------------------------------------------------------------------------------

enum : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };
enum : uint32_t { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1 };

struct BITMAPINFOHEADER {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 0;
  uint32_t biCompression = BI_RGB;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  uint8_t rgbBlue = 0;
  uint8_t rgbGreen = 0;
  uint8_t rgbRed = 0;
  uint8_t rgbReserved = 0;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

// A 24-bit BI_RGB section: rows bottom-up for a positive height, top-down for a
// negative one, each Align4(3 x width) bytes, the block 64-byte aligned and zero-filled.
// *Bits receives the block (nullptr when the section has no area: 0 x 0 is a valid
// section without pixels). Returns 0, with *Bits nullptr, for anything else: another bit
// depth or compression, one plane missing, a negative width, a size past
// MaxDIBSectionBytes, a file mapping, or memory that cannot be had.
[[nodiscard]] HBITMAP CreateDIBSection(HDC DC, const BITMAPINFO* Info, uint32_t Usage, void** Bits,
                                       void* Section, uint32_t Offset);
// CreateDIBSection for a caller that writes every pixel before any is read: the pixel
// bytes are left as the memory held them (the padding at row ends is zero all the same),
// which spares a pass over a picture that a decoder fills at once.
[[nodiscard]] HBITMAP CreateUnclearedDIBSection(HDC DC, const BITMAPINFO* Info, void** Bits);
// The largest pixel block CreateDIBSection grants; larger requests return 0. Starts at
// TPixelBuffer::MaxBytes; a process that must bound its memory, or a test that needs a
// refusal, lowers it. Values outside 0 .. TPixelBuffer::MaxBytes are pinned to that range.
void SetMaxDIBSectionBytes(int64_t Bytes);
[[nodiscard]] int64_t MaxDIBSectionBytes();
// A 24-bit bottom-up bitmap of the given size, as CreateDIBSection makes it.
[[nodiscard]] HBITMAP CreateCompatibleBitmap(HDC DC, int32_t Width, int32_t Height);
// The pixels of a bitmap; nullptr for a bad handle.
[[nodiscard]] const TPixelSurface* SurfaceOf(HBITMAP Bitmap);

// State --------------------------------------------------------------------------------

bool GetWindowOrgEx(HDC DC, TPoint* Origin);
// Old, when given, receives the previous origin.
bool SetWindowOrgEx(HDC DC, int32_t X, int32_t Y, TPoint* Old);
bool OffsetWindowOrgEx(HDC DC, int32_t DX, int32_t DY, TPoint* Old);

// Pushes the window origin, application clip, brush, font, colours and background mode;
// returns the new depth of the stack (1 for the first save), 0 on failure.
int32_t SaveDC(HDC DC);
// Level > 0 goes back to the state saved by the SaveDC that returned Level; Level < 0 goes
// back -Level saves (-1: the last). The states above are dropped with it. False, with
// nothing changed, for a level that was never saved.
bool RestoreDC(HDC DC, int32_t Level);

// The saved level restored on every exit path. Restoring goes to the level, so a scope
// that forgot its own RestoreDC inside cannot leave the DC off.
class TDCSaver {
public:
  [[nodiscard]] explicit TDCSaver(HDC DC) : FDC(DC), FLevel(SaveDC(DC)) {}
  TDCSaver(const TDCSaver&) = delete;
  TDCSaver& operator=(const TDCSaver&) = delete;
  ~TDCSaver() {
    if (FLevel > 0) RestoreDC(FDC, FLevel);
  }
  [[nodiscard]] int32_t Level() const { return FLevel; }

private:
  HDC FDC;
  int32_t FLevel;
};

// Clipping. The calls that change the clip return the kind of the new clip region
// (NULLREGION, SIMPLEREGION, COMPLEXREGION) or RGN_ERROR with nothing changed.
// The DC takes a copy of Rgn (device coordinates); 0 removes the application clip.
int32_t SelectClipRgn(HDC DC, HRGN Rgn);
// Logical coordinates. With no application clip yet, they start from the whole surface.
int32_t ExcludeClipRect(HDC DC, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
int32_t IntersectClipRect(HDC DC, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
// The bounds of what drawing can reach now (every clip together), in logical coordinates.
int32_t GetClipBox(HDC DC, TRect& Box);
// 1 and a copy of the application clip in Rgn; 0 when there is none; -1 on failure.
int32_t GetClipRgn(HDC DC, HRGN Rgn);
// Whether any pixel of R (logical) can be drawn.
[[nodiscard]] bool RectVisible(HDC DC, const TRect& R);

// Colours and background mode.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
enum : int32_t { TRANSPARENT = 1, OPAQUE = 2 };
// Each returns the previous value (CLR_INVALID / 0 on failure).
COLORREF SetTextColor(HDC DC, COLORREF Color);
COLORREF GetTextColor(HDC DC);
COLORREF SetBkColor(HDC DC, COLORREF Color);
COLORREF GetBkColor(HDC DC);
int32_t SetBkMode(HDC DC, int32_t Mode);
int32_t GetBkMode(HDC DC);

// Screen capabilities ------------------------------------------------------------------

enum : int32_t {
  HORZRES = 8,
  VERTRES = 10,
  BITSPIXEL = 12,
  PLANES = 14,
  NUMCOLORS = 24,
  LOGPIXELSX = 88,
  LOGPIXELSY = 90,
  SIZEPALETTE = 104,
};

// What the display offers. Backends install a provider; without one these defaults hold.
struct TDisplayCaps {
  int32_t BitsPerPixel = 32;
  int32_t PaletteSize = 0; // 0: the display has no palette
  int32_t Width = 1280;
  int32_t Height = 1024;
  int32_t PixelsPerInch = 96;
};
using TDisplayCapsProvider = std::function<TDisplayCaps()>;
// Asked anew on every GetDeviceCaps, so a display that changes mode is seen at once.
// An empty provider restores the defaults.
void SetDisplayCapsProvider(TDisplayCapsProvider Provider);
[[nodiscard]] TDisplayCaps DisplayCaps();
// Every DC answers for the display it is compatible with; 0 for an invalid DC or an
// unknown index.
[[nodiscard]] int32_t GetDeviceCaps(HDC DC, int32_t Index);

// Drawing ------------------------------------------------------------------------------

// Fills R (logical, right and bottom exclusive) with the brush; a null brush draws nothing.
int32_t FillRect(HDC DC, const TRect& R, HBRUSH Brush);

enum : uint32_t {
  SRCCOPY = 0x00CC0020,
  PATCOPY = 0x00F00021,
  BLACKNESS = 0x00000042,
  WHITENESS = 0x00FF0062,
};
// Copies W x H pixels from Src's logical (XSrc, YSrc) to Dest's logical (X, Y) with
// SRCCOPY, converting between surface formats. The destination is clipped by its DC;
// the source is read only inside its surface (whatever lies outside leaves the
// destination as it was) and its clip does not apply. Source and destination may be the
// same surface and overlap. PATCOPY fills with Dest's brush, BLACKNESS and WHITENESS
// with black and white (no source then); other operations are refused.
bool BitBlt(HDC Dest, int32_t X, int32_t Y, int32_t W, int32_t H, HDC Src, int32_t XSrc,
            int32_t YSrc, uint32_t Rop);
// Scales Src's rectangle (XSrc, YSrc, WSrc, HSrc) onto Dest's (X, Y, W, H) by nearest
// pixel: destination pixel i (0-based) takes source pixel floor((2i + 1) * WSrc / 2W).
// A negative extent on one side mirrors the picture. SRCCOPY only.
bool StretchBlt(HDC Dest, int32_t X, int32_t Y, int32_t W, int32_t H, HDC Src, int32_t XSrc,
                int32_t YSrc, int32_t WSrc, int32_t HSrc, uint32_t Rop);
// Draws SrcRect of any surface (sfARGB32 blended by its alpha) onto Dest (logical),
// scaled as StretchBlt scales. For pictures that are not held in a bitmap.
bool DrawSurface(HDC Dest, const TRect& DestRect, const TPixelSurface& Src, const TRect& SrcRect);

// The pixel at logical (X, Y) as 0x00BBGGRR; CLR_INVALID outside the clip.
[[nodiscard]] COLORREF GetPixel(HDC DC, int32_t X, int32_t Y);
// Returns the colour set, or CLR_INVALID when the point is clipped away.
COLORREF SetPixel(HDC DC, int32_t X, int32_t Y, COLORREF Color);

// Text ---------------------------------------------------------------------------------
// Fonts are found by face name through the text engine (a missing face falls back to a
// clean face of its kind at the same size). Glyph coverage c (0..255) is composited over
// each destination byte d with the text colour's byte t exactly as
//
//   out = round((t * c + d * (255 - c)) / 255),  computed as  (x + 128 + ((x + 128) >> 8)) >> 8
//   with x = t * c + d * (255 - c),
//
// which is the correctly rounded quotient for every input; c = 255 gives t, c = 0 leaves d.

enum : int32_t { FW_DONTCARE = 0, FW_NORMAL = 400, FW_BOLD = 700 };
enum : uint8_t { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1 };
inline constexpr int32_t LF_FACESIZE = 32;

struct LOGFONTA {
  int32_t lfHeight = 0; // < 0: character height, > 0: cell height, 0: default; pixels
  int32_t lfWidth = 0;
  int32_t lfEscapement = 0;
  int32_t lfOrientation = 0;
  int32_t lfWeight = FW_NORMAL; // FW_BOLD and above draw bold
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = DEFAULT_CHARSET;
  uint8_t lfOutPrecision = 0;
  uint8_t lfClipPrecision = 0;
  uint8_t lfQuality = 0;
  uint8_t lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {}; // NUL-terminated
};
using LOGFONT = LOGFONTA;

[[nodiscard]] HFONT CreateFontIndirectA(const LOGFONTA& Font);
[[nodiscard]] inline HFONT CreateFontIndirect(const LOGFONTA& Font) {
  return CreateFontIndirectA(Font);
}
// The description a font was made from; false for a bad handle.
bool GetLogFont(HFONT Font, LOGFONTA& Out);

struct TSize {
  int32_t cx = 0;
  int32_t cy = 0;
  friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

struct TEXTMETRICA {
  int32_t tmHeight = 0; // the cell: ascent + descent
  int32_t tmAscent = 0;
  int32_t tmDescent = 0;
  int32_t tmInternalLeading = 0;
  int32_t tmExternalLeading = 0;
  int32_t tmAveCharWidth = 0;
  int32_t tmWeight = 0;
  uint8_t tmItalic = 0;
  uint8_t tmUnderlined = 0;
  uint8_t tmStruckOut = 0;
};

// Count -1 means Text is NUL-terminated; otherwise Count bytes are used (NULs included).
// The DC's font; TextOut draws a single line with the top of its cell at logical (X, Y),
// filling the cell with the background colour first in OPAQUE mode.
bool TextOutA(HDC DC, int32_t X, int32_t Y, const char* Text, int32_t Count);
inline bool TextOut(HDC DC, int32_t X, int32_t Y, const char* Text, int32_t Count) {
  return TextOutA(DC, X, Y, Text, Count);
}
bool GetTextExtentPoint32A(HDC DC, const char* Text, int32_t Count, TSize& Size);
bool GetTextMetricsA(HDC DC, TEXTMETRICA& Metrics);
// Lays Text out in Rect (logical) by the DT_ flags of the text engine and draws it, clipped
// to Rect unless DT_NOCLIP. With DT_CALCRECT it draws nothing and sets Rect to the text's
// box (left and top kept) and returns its height. Otherwise returns the height of the
// text, or, for a single line with DT_VCENTER or DT_BOTTOM, the distance from Rect.Top
// to the bottom of the text; 0 on failure.
int32_t DrawTextA(HDC DC, const char* Text, int32_t Count, TRect& Rect, uint32_t Format);
inline int32_t DrawText(HDC DC, const char* Text, int32_t Count, TRect& Rect, uint32_t Format) {
  return DrawTextA(DC, Text, Count, Rect, Format);
}

} // namespace Platform
