#pragma once
// The backend: what the window system needs from the machine it runs on. Everything
// above this interface is the same for every backend; a backend knows nothing of the
// window tree beyond the top-level windows it is told about.

#include "platform/classes/SysUtils.h"
#include "platform/classes/Types.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/Messages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

// Pixels of a top-level window: 32 bits a pixel, 0x00RRGGBB, rows top-down, Stride bytes
// apart. The backend owns the memory; the window system draws into it and tells the
// backend which parts changed (Present).
struct TFramebuffer {
  uint32_t* Pixels = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Stride = 0;
};

// The pointer shapes a backend can show.
enum class TSystemCursor {
  scNone,
  scArrow,
  scIBeam,
  scWait,
  scCross,
  scUpArrow,
  scSizeNWSE,
  scSizeNESW,
  scSizeWE,
  scSizeNS,
  scSizeAll,
  scNo,
  scHand,
  scAppStarting,
  scHelp,
  scDrag,
  scMultiDrag,
};
using enum TSystemCursor;

enum class TInputKind {
  ikMouseMove,
  ikButtonDown,
  ikButtonUp,
  ikWheel,
  ikKeyDown,
  ikKeyUp,
  ikChar,
  // The pointer left the machine's windows (Pos is not used): nothing is under it until
  // the next mouse event.
  ikMouseLeave
};
using enum TInputKind;
enum class TInputButton { ibLeft, ibRight, ibMiddle };
using enum TInputButton;

// One raw input event, as the machine reports it. Mouse positions are screen points.
struct TInputEvent {
  TInputKind Kind = ikMouseMove;
  TPoint Pos;
  TInputButton Button = ibLeft;
  uint16_t Key = 0;  // virtual key code for key events
  uint32_t Char = 0; // character code for ikChar
  int32_t Delta = 0; // wheel movement, 120 a notch
};

// What the window system tells the backend about a top-level window.
struct TTopLevelState {
  TRect Bounds; // screen coordinates
  bool Visible = false;
  bool Enabled = true;
  std::string Caption;
  int32_t ZIndex = 0; // 0 is the bottom-most top-level window
  // The window's style. A WS_POPUP window has a frame only with WS_CAPTION or
  // WS_THICKFRAME, any other top-level window always; WS_THICKFRAME lets the user resize.
  DWORD Style = 0;
  // WS_EX_TOOLWINDOW: a utility window (a tool palette, a hint); WS_EX_TOPMOST.
  DWORD ExStyle = 0;
  // The sizes the user may resize it between (WM_GETMINMAXINFO); 0 sets no limit.
  TPoint MinSize;
  TPoint MaxSize;
};

// A message loop waits on a backend that has no display and nothing else that could
// ever bring it input or end it: the program can only stop. TApplication::Run says so
// and exits with status 1.
PLATFORM_EXCEPTION(ENoDisplay, EInvalidOperation);

class TBackend {
public:
  virtual ~TBackend() = default;

  // Milliseconds on the backend's clock; never goes back.
  [[nodiscard]] virtual uint64_t Now() = 0;
  // Hands any input that arrived to QueueInput without waiting.
  virtual void PollEvents() = 0;
  // Blocks until input arrives (handed to QueueInput) or the clock reaches Deadline
  // (UINT64_MAX: no deadline).
  virtual void WaitForEvent(uint64_t Deadline) = 0;

  // Answers GetDeviceCaps on every context (bits per pixel, palette, size).
  [[nodiscard]] virtual TDisplayCaps ScreenCaps() = 0;

  // The pixel store of a top-level window, made or resized to Width x Height. Pixels that
  // the old and new sizes share keep their values; new pixels are black. The pointer
  // stays valid until the next call for the same window or ReleaseSurface.
  virtual TFramebuffer* AttachSurface(HWND Window, int32_t Width, int32_t Height) = 0;
  virtual void ReleaseSurface(HWND Window) = 0;
  virtual void TopLevelChanged(HWND Window, const TTopLevelState& State) = 0;
  // Shows the given parts (framebuffer coordinates) of the window's pixels.
  virtual void Present(HWND Window, const std::vector<TRect>& Rects) = 0;

  virtual void SetCursor(TSystemCursor Shape) = 0;
  // Whether the platform's own drawn message box (a form of the standard controls) is to
  // be shown rather than the backend's; the backend's then serves where that cannot be made.
  [[nodiscard]] virtual bool DrawnMessageBoxes() const { return false; }
  // A modal message box; returns the button pressed (IDOK, IDCANCEL, ...).
  virtual int32_t MessageBox(HWND Owner, const std::string& Text, const std::string& Caption,
                             UINT Flags) = 0;

  // The clipboard's text (UTF-8). A backend without a desktop to share it with keeps it
  // for the process.
  [[nodiscard]] virtual std::string ClipboardText() { return FClipboard; }
  virtual void SetClipboardText(const std::string& Text) { FClipboard = Text; }

private:
  std::string FClipboard;
};

// The backend of the process. SetBackend replaces it (tests make a fresh one each); the
// window system must have no windows then. Backend() makes one through the factory
// chosen by QUOREL_BACKEND when none was set, and raises EInvalidOperation when no
// backend of that name is registered.
void SetBackend(std::unique_ptr<TBackend> NewBackend);
[[nodiscard]] TBackend& Backend();
[[nodiscard]] bool HasBackend();

using TBackendFactory = std::function<std::unique_ptr<TBackend>()>;
// Backends register under a name ("headless", "sdl"). The default choice, when
// QUOREL_BACKEND is unset or empty, is the registered backend with the highest Priority
// whose factory succeeds.
void RegisterBackendFactory(const std::string& Name, TBackendFactory Factory, int Priority = 0);

// The backend's way in: raw input goes to the window system's input queue and becomes
// messages when the queue hands it out.
void QueueInput(const TInputEvent& Event);

} // namespace Platform
