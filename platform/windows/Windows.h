#pragma once
// The window system: a tree of windows that own their pixels, the message queue, paint
// and timer generation, hit testing, capture, hover tracking, cursors and message boxes.
//
// Geometry. Windows have no frame: the client area is the whole window (a top-level
// window's decorations, where there are any, belong to the backend). A window's
// rectangle is in its parent's client coordinates, a top-level window's in screen
// coordinates. Children are listed bottom to top: a higher index lies above.
//
// Visible region. A window paints only into its rectangle cut by every ancestor's client
// area, minus the visible siblings above it (at every level) and minus its own visible
// children. Top-level windows each have a framebuffer of their own, so they never clip
// each other.
//
// Paint. Invalidation only adds to a window's update region (client coordinates, cut to
// the client area). When the queue holds nothing else, WM_PAINT goes to each visible
// window with a non-empty update region, parents before children. BeginPaint takes the
// update region away from the window (the window is valid from then on), sends
// WM_ERASEBKGND first when erasing was asked for, and returns a context clipped to that
// region cut by the visible region. An invalidation made while painting is therefore
// never lost: it lands in the now empty update region and is painted in the next pass.
// Every area handed to a paint is presented to the backend when the queue runs dry.
//
// Timers. WM_TIMER is made only when the queue is empty, for the timer due first. A
// timer that missed several periods gets one message, and keeps its phase: it is next
// due at the first multiple of its period after the present time.

#include "platform/classes/Types.h"
#include "platform/graphics/Handles.h"
#include "platform/graphics/Region.h"
#include "platform/windows/Backend.h"
#include "platform/windows/Messages.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Platform {

using TWindowProc = std::function<void(HWND Window, TMessage& Message)>;
using UINT_PTR = uintptr_t;
using TIMERPROC = std::function<void(HWND Window, UINT Msg, UINT_PTR Id, DWORD Time)>;

struct TCreateParams {
  HWND Parent = nullptr; // nullptr makes a top-level window
  DWORD Style = 0;       // WS_VISIBLE, WS_DISABLED
  DWORD ExStyle = 0;     // WS_EX_TOOLWINDOW, WS_EX_TOPMOST
  UINT ClassStyle = 0;   // CS_DBLCLKS
  TRect Bounds;
  std::string Caption;
  TWindowProc Proc; // nullptr: DefWindowProc only
  // Colour (0x00BBGGRR) that DefWindowProc's WM_ERASEBKGND fills with; none when unset.
  bool HasBackground = false;
  COLORREF Background = 0;
};

// Makes a window and sends it WM_CREATE. The window is placed at the top of its
// siblings. Raises EInvalidOperation for a parent that is not a window.
HWND CreateWindowEx(const TCreateParams& Params);
// A window that is never shown and only receives messages (timers, posted messages).
HWND AllocateHWnd(TWindowProc Proc);
void DeallocateHWnd(HWND Window);
// Hides the window, sends WM_DESTROY to it and then to its children, and frees the tree.
// Posted messages and timers for the windows go with them; capture and focus held by
// one of them are released.
bool DestroyWindow(HWND Window);

[[nodiscard]] bool IsWindow(HWND Window);
// The window and all its ancestors have WS_VISIBLE.
[[nodiscard]] bool IsWindowVisible(HWND Window);
[[nodiscard]] bool IsWindowEnabled(HWND Window);
bool EnableWindow(HWND Window, bool Enable);
[[nodiscard]] HWND GetParent(HWND Window);
// Moves the window under a new parent (nullptr: top-level), at the top of its new
// siblings, keeping its rectangle's numbers.
HWND SetParent(HWND Window, HWND NewParent);
// The children, bottom to top.
[[nodiscard]] std::vector<HWND> GetChildWindows(HWND Window);
// Top-level windows, bottom to top.
[[nodiscard]] std::vector<HWND> GetTopLevelWindows();
[[nodiscard]] HWND GetTopLevel(HWND Window);

bool SetWindowText(HWND Window, const std::string& Text);
[[nodiscard]] std::string GetWindowText(HWND Window);

bool ShowWindow(HWND Window, int32_t Cmd);
// hwndInsertAfter: HWND_TOP, HWND_BOTTOM or the sibling that will lie just above the
// window. Sends WM_WINDOWPOSCHANGING (unless SWP_NOSENDCHANGING), whose handler may
// change the record, flags included; then applies the change, copies the old pixels to
// the new place unless SWP_NOCOPYBITS, invalidates what the change uncovers in every
// window now visible there (unless SWP_NOREDRAW), and sends WM_WINDOWPOSCHANGED.
bool SetWindowPos(HWND Window, HWND InsertAfter, int32_t X, int32_t Y, int32_t CX, int32_t CY,
                  UINT Flags);
bool MoveWindow(HWND Window, int32_t X, int32_t Y, int32_t Width, int32_t Height, bool Repaint);

bool GetWindowRect(HWND Window, TRect& R); // screen coordinates
bool GetClientRect(HWND Window, TRect& R); // (0, 0, width, height)
bool ClientToScreen(HWND Window, TPoint& P);
bool ScreenToClient(HWND Window, TPoint& P);

// Paint --------------------------------------------------------------------------------

struct PAINTSTRUCT {
  HDC hdc;
  bool fErase = false; // true when WM_ERASEBKGND was sent and answered 0 (not erased)
  TRect rcPaint;       // bounds of the painted area, client coordinates
};

// Nullptr rectangles stand for the whole client area. Erase asks for WM_ERASEBKGND
// before the next paint of the window.
bool InvalidateRect(HWND Window, const TRect* R, bool Erase);
bool InvalidateRgn(HWND Window, HRGN Rgn, bool Erase);
bool ValidateRect(HWND Window, const TRect* R);
bool ValidateRgn(HWND Window, HRGN Rgn);
// Paints the window now if its update region is not empty (its children are not).
bool UpdateWindow(HWND Window);
// RDW_INVALIDATE / RDW_VALIDATE with RDW_ERASE, RDW_ALLCHILDREN and RDW_UPDATENOW.
bool RedrawWindow(HWND Window, const TRect* R, HRGN Rgn, UINT Flags);
// Bounds of the update region; false when it is empty.
bool GetUpdateRect(HWND Window, TRect& R);
[[nodiscard]] TRegion GetUpdateRegion(HWND Window);

HDC BeginPaint(HWND Window, PAINTSTRUCT& PS);
bool EndPaint(HWND Window, const PAINTSTRUCT& PS);
// A context for the window's visible region, origin at the client origin. GetDC(nullptr)
// is the screen's context: it has no pixels but answers GetDeviceCaps.
HDC GetDC(HWND Window);
int32_t ReleaseDC(HWND Window, HDC DC);

// The visible region in client coordinates.
[[nodiscard]] TRegion GetVisibleRegion(HWND Window);

// Every area a window was painted in, in screen coordinates, since the last call; for
// tests that check what repainted.
struct TPaintRecord {
  HWND Window;
  TRegion Area; // client coordinates
};
[[nodiscard]] std::vector<TPaintRecord> TakePaintLog();
void SetPaintLogging(bool On);

// The framebuffer pixels of a window's rectangle, rows top-down (0x00RRGGBB).
struct TWindowImage {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint32_t> Pixels;
  [[nodiscard]] uint32_t At(int32_t X, int32_t Y) const {
    return Pixels[static_cast<size_t>(Y) * static_cast<size_t>(Width) + static_cast<size_t>(X)];
  }
  friend bool operator==(const TWindowImage&, const TWindowImage&) = default;
};
[[nodiscard]] TWindowImage CaptureWindow(HWND Window);
// Paints the whole tree of a top-level window from scratch into a fresh framebuffer (every
// window erased and painted in full, parents first) and returns the image; the real
// framebuffer, the update regions and the presented pixels are left as they were. After
// any sequence of changes with all messages processed, CaptureWindow(top) must equal it.
[[nodiscard]] TWindowImage RenderFromScratch(HWND TopLevel, uint32_t FreshPixel = 0);

// Messages and the queue ----------------------------------------------------------------

LRESULT SendMessage(HWND Window, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
bool PostMessage(HWND Window, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
void PostQuitMessage(int32_t ExitCode);
// Waits for a message; false for WM_QUIT.
bool GetMessage(TMsg& Msg);
// PM_REMOVE or PM_NOREMOVE; false when there is nothing.
bool PeekMessage(TMsg& Msg, UINT RemoveFlags);
LRESULT DispatchMessage(const TMsg& Msg);
// The default handling of every message a window procedure does not handle itself.
void DefWindowProc(HWND Window, TMessage& Message);
// The time and mouse position of the message last handed out.
[[nodiscard]] DWORD GetMessageTime();
[[nodiscard]] DWORD GetTickCount();

// Returns the timer's id (Id itself for a window, a fresh one for Window = nullptr), or
// 0 for a handle that is not a window. SetTimer on an existing timer restarts its period.
// Periods below 10 ms count as 10 ms.
UINT_PTR SetTimer(HWND Window, UINT_PTR Id, UINT Elapse, TIMERPROC Proc = nullptr);
bool KillTimer(HWND Window, UINT_PTR Id);
// When the next timer is due on the backend's clock; UINT64_MAX without timers.
[[nodiscard]] uint64_t NextTimerDue();

// Input --------------------------------------------------------------------------------

// What the mouse at a screen point hits: the top-most window there whose WM_NCHITTEST
// does not answer HTTRANSPARENT. A transparent answer passes the point to the lower
// siblings and then to the parent; disabled windows and their children are passed over.
struct THitTestResult {
  HWND Window = nullptr;
  TPoint ClientPoint;
  int32_t HitCode = HTNOWHERE;
};
[[nodiscard]] THitTestResult HitTest(TPoint ScreenPoint);
[[nodiscard]] HWND WindowFromPoint(TPoint ScreenPoint);

// While a window has the capture, all mouse messages go to it in its client coordinates.
// Releasing or losing it sends WM_CAPTURECHANGED to the window that had it.
HWND SetCapture(HWND Window);
bool ReleaseCapture();
[[nodiscard]] HWND GetCapture();
// The window CM_MOUSEENTER was last sent to. Hover is checked whenever the queue runs dry
// after input or a change of the window tree, so it also follows windows that appear or
// vanish under a still mouse.
[[nodiscard]] HWND GetHoverWindow();

HWND SetFocus(HWND Window);
[[nodiscard]] HWND GetFocus();
bool GetCursorPos(TPoint& P);
// Bit 15 set while the key or button is down.
[[nodiscard]] int16_t GetKeyState(int32_t VirtKey);

// Cursors: a handle names a system shape.
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
enum : uintptr_t {
  IDC_ARROW = 32512,
  IDC_IBEAM = 32513,
  IDC_WAIT = 32514,
  IDC_CROSS = 32515,
  IDC_UPARROW = 32516,
  IDC_SIZENWSE = 32642,
  IDC_SIZENESW = 32643,
  IDC_SIZEWE = 32644,
  IDC_SIZENS = 32645,
  IDC_SIZEALL = 32646,
  IDC_NO = 32648,
  IDC_HAND = 32649,
  IDC_APPSTARTING = 32650,
  IDC_HELP = 32651,
  // The control library's own drag pointers, system shapes here.
  IDC_DRAG = 32760,
  IDC_MULTIDRAG = 32761,
};
// Only the system shapes exist: Instance must be nullptr. Unknown names give nullptr.
[[nodiscard]] HCURSOR LoadCursor(void* Instance, uintptr_t Name);
// Shows the shape now; nullptr hides the pointer. Returns the previous cursor.
HCURSOR SetCursor(HCURSOR Cursor);
[[nodiscard]] HCURSOR GetCursor();
[[nodiscard]] TSystemCursor CursorShape(HCURSOR Cursor);

int32_t MessageBox(HWND Owner, const std::string& Text, const std::string& Caption, UINT Flags);

// The buttons of a message box's MB_ flags, left to right; the first is the default
// (Return).
struct TMessageBoxChoice {
  int32_t Id;
  const char* Label;
};
[[nodiscard]] std::vector<TMessageBoxChoice> MessageBoxChoices(UINT Flags);
// What Escape and closing the box answer: Cancel where there is one and otherwise the
// last button (OK, No, Ignore), the answer that asks for the least.
[[nodiscard]] int32_t MessageBoxEscapeAnswer(const std::vector<TMessageBoxChoice>& Choices);

} // namespace Platform
