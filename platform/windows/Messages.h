#pragma once
// Message records and the numbers of the window system's messages, hit codes and flags.
// The numeric values are those the controls were written against; code compares them
// and stores them in form files, so they never change.

#include "platform/classes/Types.h"

#include <cstdint>

struct HWND__;
// A window handle. It only names a window: the value is a number that is never reused,
// so a handle kept after its window went away matches nothing.
using HWND = HWND__*;

namespace Platform {

using UINT = uint32_t;
using DWORD = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// What a window procedure receives and answers.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// A message as the queue hands it out.
struct TMsg {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  TPoint pt; // screen position of the mouse when the message was made
};

// Two signed 16-bit coordinates in one parameter, x in the low word.
[[nodiscard]] constexpr LPARAM MakeLParam(int32_t Lo, int32_t Hi) {
  return static_cast<LPARAM>(static_cast<int32_t>((static_cast<uint32_t>(Hi) << 16) |
                                                  (static_cast<uint32_t>(Lo) & 0xFFFFu)));
}
[[nodiscard]] constexpr LPARAM PointToLParam(TPoint P) {
  return MakeLParam(P.X, P.Y);
}
[[nodiscard]] constexpr int32_t LParamX(LPARAM L) {
  return static_cast<int16_t>(static_cast<uint16_t>(L & 0xFFFF));
}
[[nodiscard]] constexpr int32_t LParamY(LPARAM L) {
  return static_cast<int16_t>(static_cast<uint16_t>((static_cast<uint64_t>(L) >> 16) & 0xFFFF));
}
[[nodiscard]] constexpr TPoint LParamToPoint(LPARAM L) {
  return {LParamX(L), LParamY(L)};
}

enum : UINT {
  WM_NULL = 0x0000,
  WM_CREATE = 0x0001,
  WM_DESTROY = 0x0002,
  WM_MOVE = 0x0003,
  WM_SIZE = 0x0005,
  WM_ACTIVATE = 0x0006,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_ENABLE = 0x000A,
  WM_SETTEXT = 0x000C,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_ERASEBKGND = 0x0014,
  WM_SHOWWINDOW = 0x0018,
  WM_CANCELMODE = 0x001F,
  WM_SETCURSOR = 0x0020,
  WM_GETMINMAXINFO = 0x0024,
  WM_WINDOWPOSCHANGING = 0x0046,
  WM_WINDOWPOSCHANGED = 0x0047,
  WM_NCDESTROY = 0x0082,
  WM_NCHITTEST = 0x0084,
  WM_GETDLGCODE = 0x0087,
  WM_NCMOUSEMOVE = 0x00A0,
  WM_NCLBUTTONDOWN = 0x00A1,
  WM_NCLBUTTONUP = 0x00A2,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_TIMER = 0x0113,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_RBUTTONDBLCLK = 0x0206,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MBUTTONDBLCLK = 0x0209,
  WM_MOUSEWHEEL = 0x020A,
  WM_CAPTURECHANGED = 0x0215,
  WM_USER = 0x0400,
};

// Messages of the control library, sent between controls.
enum : UINT {
  CM_BASE = 0xB000,
  CM_ACTIVATE = CM_BASE + 0,
  CM_DEACTIVATE = CM_BASE + 1,
  CM_CANCELMODE = CM_BASE + 4,
  CM_DIALOGKEY = CM_BASE + 5,
  CM_DIALOGCHAR = CM_BASE + 6,
  CM_PARENTFONTCHANGED = CM_BASE + 8,
  CM_PARENTCOLORCHANGED = CM_BASE + 9,
  CM_HITTEST = CM_BASE + 10,
  CM_VISIBLECHANGED = CM_BASE + 11,
  CM_ENABLEDCHANGED = CM_BASE + 12,
  CM_COLORCHANGED = CM_BASE + 13,
  CM_FONTCHANGED = CM_BASE + 14,
  CM_CURSORCHANGED = CM_BASE + 15,
  CM_TEXTCHANGED = CM_BASE + 18,
  CM_MOUSEENTER = CM_BASE + 19,
  CM_MOUSELEAVE = CM_BASE + 20,
  CM_SHOWINGCHANGED = CM_BASE + 25,
  CM_RELEASE = CM_BASE + 33,
  CM_SHOWHINTCHANGED = CM_BASE + 34,
  CM_PARENTSHOWHINTCHANGED = CM_BASE + 35,
  CM_CONTROLLISTCHANGE = CM_BASE + 44,
  CM_RECREATEWND = CM_BASE + 51,
  CM_INVALIDATE = CM_BASE + 52,
  CM_CONTROLCHANGE = CM_BASE + 54,
};

// Answers to WM_GETDLGCODE: the keys a control handles itself rather than leaving them to
// its form (Tab and Shift+Tab move the focus, Return and Escape press the default and
// cancel buttons, Alt+letter an accelerator).
enum : LRESULT {
  DLGC_WANTARROWS = 0x0001,
  DLGC_WANTTAB = 0x0002,
  DLGC_WANTALLKEYS = 0x0004,
  DLGC_WANTCHARS = 0x0080,
};

// Answers to WM_NCHITTEST.
enum : int32_t {
  HTERROR = -2,
  HTTRANSPARENT = -1,
  HTNOWHERE = 0,
  HTCLIENT = 1,
  HTCAPTION = 2,
  HTBORDER = 18,
};

// SetWindowPos flags; a WM_WINDOWPOSCHANGING handler may change them.
enum : UINT {
  SWP_NOSIZE = 0x0001,
  SWP_NOMOVE = 0x0002,
  SWP_NOZORDER = 0x0004,
  SWP_NOREDRAW = 0x0008,
  SWP_NOACTIVATE = 0x0010,
  SWP_FRAMECHANGED = 0x0020,
  SWP_SHOWWINDOW = 0x0040,
  SWP_HIDEWINDOW = 0x0080,
  SWP_NOCOPYBITS = 0x0100,
  SWP_NOOWNERZORDER = 0x0200,
  SWP_NOSENDCHANGING = 0x0400,
};

// The record behind WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED (LParam points to it).
// X, Y are in the parent's client coordinates (screen coordinates for a top-level window).
struct TWindowPos {
  HWND hwnd = nullptr;
  HWND hwndInsertAfter = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  int32_t cx = 0;
  int32_t cy = 0;
  UINT flags = 0;
};

// The record behind WM_GETMINMAXINFO (LParam points to it): the smallest and largest size
// the desktop may give a top-level window; 0 leaves a side without a limit. The window
// system asks whenever it tells the desktop about the window (SWP_FRAMECHANGED asks anew).
struct TMinMaxInfo {
  TPoint ptMinTrackSize;
  TPoint ptMaxTrackSize;
};

// hwndInsertAfter values besides a sibling's handle.
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(uintptr_t{1});

enum : int32_t {
  SW_HIDE = 0,
  SW_SHOWNORMAL = 1,
  SW_SHOWNOACTIVATE = 4,
  SW_SHOW = 5,
  SW_SHOWNA = 8,
};

// Key and button state in the WParam of mouse messages.
enum : WPARAM {
  MK_LBUTTON = 0x0001,
  MK_RBUTTON = 0x0002,
  MK_SHIFT = 0x0004,
  MK_CONTROL = 0x0008,
  MK_MBUTTON = 0x0010,
};

enum : UINT {
  RDW_INVALIDATE = 0x0001,
  RDW_ERASE = 0x0004,
  RDW_VALIDATE = 0x0008,
  RDW_NOERASE = 0x0020,
  RDW_NOCHILDREN = 0x0040,
  RDW_ALLCHILDREN = 0x0080,
  RDW_UPDATENOW = 0x0100,
  RDW_ERASENOW = 0x0200,
};

// Window styles the window system looks at.
enum : DWORD {
  WS_CHILD = 0x40000000,
  WS_VISIBLE = 0x10000000,
  WS_DISABLED = 0x08000000,
  WS_CLIPSIBLINGS = 0x04000000,
  WS_CLIPCHILDREN = 0x02000000,
  WS_POPUP = 0x80000000,
  // The frame the desktop draws around a top-level window: a caption bar, and a border
  // that resizes.
  WS_CAPTION = 0x00C00000,
  WS_THICKFRAME = 0x00040000,
};

// Extended styles of top-level windows: a tool window (a palette, a hint) has the desktop's
// small frame and no place in its task bar; a topmost one stays above the others.
enum : DWORD { WS_EX_TOPMOST = 0x00000008, WS_EX_TOOLWINDOW = 0x00000080 };

// Class styles: CS_DBLCLKS turns a second press in time into a double-click message.
enum : UINT { CS_DBLCLKS = 0x0008 };

enum : UINT {
  MB_OK = 0x00,
  MB_OKCANCEL = 0x01,
  MB_ABORTRETRYIGNORE = 0x02,
  MB_YESNOCANCEL = 0x03,
  MB_YESNO = 0x04,
  MB_RETRYCANCEL = 0x05,
  MB_ICONHAND = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONASTERISK = 0x40,
  MB_ICONERROR = MB_ICONHAND,
  MB_ICONWARNING = MB_ICONEXCLAMATION,
  MB_ICONINFORMATION = MB_ICONASTERISK,
};

enum : int32_t {
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7
};

enum : UINT { PM_NOREMOVE = 0, PM_REMOVE = 1 };

// Virtual key codes of the keys the controls name.
enum : uint16_t {
  VK_LBUTTON = 0x01,
  VK_RBUTTON = 0x02,
  VK_MBUTTON = 0x04,
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_F1 = 0x70, // F2 to F12 follow in order
  VK_F9 = 0x78,
  VK_F12 = 0x7B,
};

} // namespace Platform
