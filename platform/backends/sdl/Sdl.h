#pragma once
// The SDL2 backend: real windows on a real display. Each top-level window of the window
// system gets one SDL window, made when it is first shown; the window system draws into
// a framebuffer of ours, and Present copies just the damaged rectangles into the SDL
// window's surface and shows them. Time is SDL's millisecond clock, and a waiting loop
// sleeps in SDL until input comes or the next timer is due.
//
// Geometry. The window system's screen coordinates are the display's: a top-level
// window's bounds are its SDL window's client area. When the desktop moves, resizes or
// raises a window, the window system is told (SetWindowPos), so hit testing always sees
// the windows where the user sees them.
//
// Everything runs on the thread that made the backend, the user-interface thread.

#include "platform/classes/SysUtils.h"
#include "platform/windows/Backend.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;
struct _XDisplay;

namespace Platform::Sdl {

PLATFORM_EXCEPTION(ESdlError, Exception);

class TSdlBackend : public TBackend {
public:
  // Starts SDL's video on whatever display SDL finds; raises ESdlError when it cannot.
  TSdlBackend();
  ~TSdlBackend() override;
  TSdlBackend(const TSdlBackend&) = delete;
  TSdlBackend& operator=(const TSdlBackend&) = delete;

  uint64_t Now() override;
  void PollEvents() override;
  void WaitForEvent(uint64_t Deadline) override;
  TDisplayCaps ScreenCaps() override;
  TFramebuffer* AttachSurface(HWND Window, int32_t Width, int32_t Height) override;
  void ReleaseSurface(HWND Window) override;
  void TopLevelChanged(HWND Window, const TTopLevelState& State) override;
  void Present(HWND Window, const std::vector<TRect>& Rects) override;
  void SetCursor(TSystemCursor Shape) override;
  // Boxes in the look of the application, centred on their owner, rather than SDL's.
  [[nodiscard]] bool DrawnMessageBoxes() const override { return true; }
  int32_t MessageBox(HWND Owner, const std::string& Text, const std::string& Caption,
                     UINT Flags) override;
  // The desktop's clipboard.
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& Text) override;

  // The SDL window showing a top-level window; nullptr until the window is first shown.
  [[nodiscard]] SDL_Window* WindowOf(HWND Window) const;
  [[nodiscard]] TSystemCursor Cursor() const { return FCursor; }

private:
  struct TTopLevel {
    HWND Handle = nullptr;
    std::vector<uint32_t> Pixels;
    TFramebuffer FB;
    TTopLevelState State;
    SDL_Window* Window = nullptr;
    uint32_t WindowId = 0;
    unsigned long XWindow = 0; // under X11
    bool Shown = false;
    // The SDL surface is new or was lost: it needs every pixel, not just the damage.
    bool SurfaceStale = true;
  };
  // While the backend itself tells the window system what the desktop did, the state
  // that comes back is already true of the SDL windows.
  class TSyncGuard {
  public:
    explicit TSyncGuard(TSdlBackend& B) : FB(B) { ++FB.FSyncDepth; }
    ~TSyncGuard() { --FB.FSyncDepth; }
    TSyncGuard(const TSyncGuard&) = delete;
    TSyncGuard& operator=(const TSyncGuard&) = delete;

  private:
    TSdlBackend& FB;
  };

  [[nodiscard]] TTopLevel* Find(HWND Window) const;
  [[nodiscard]] TTopLevel* FindById(uint32_t WindowId) const;
  void Apply(TTopLevel& T);
  void MakeWindow(TTopLevel& T);
  // The sizes the desktop may resize the window between.
  static void ApplySizeLimits(TTopLevel& T);
  void ApplyStacking();
  void RefreshStale();
  void PresentAll(TTopLevel& T);
  void PassKeyboardOn(const TTopLevel& Going);
  [[nodiscard]] bool HasKeyboard(const TTopLevel& T) const;

  void WaitOnX(uint64_t Deadline);
  void SyncX();

  void HandleEvent(const SDL_Event& E);
  void HandleWindowEvent(TTopLevel& T, const SDL_Event& E);
  void HandleKey(const SDL_Event& E);
  void HandleText(const SDL_Event& E);
  [[nodiscard]] TPoint ToScreen(const TTopLevel& T, int32_t X, int32_t Y) const;
  void MatchStacking(HWND Window, TPoint ScreenPoint);
  void SyncGeometry(HWND Window);

  std::map<HWND, std::unique_ptr<TTopLevel>> FWindows;
  // Shown SDL windows as the desktop stacks them, bottom to top, as far as we made it so.
  std::vector<HWND> FStack;
  int FSyncDepth = 0;
  TPoint FMouse{-1, -1};
  TSystemCursor FCursor = scArrow;
  std::map<TSystemCursor, SDL_Cursor*> FCursors;
  // The desktop's resolution: QUOREL_SCALE, Xft.dpi, or 96.
  int32_t FPixelsPerInch = 96;
  // SDL's own connection to the X server, once a window told us; the waiting is done on
  // it here (WaitOnX).
  _XDisplay* FXDisplay = nullptr;
};

// True when the environment names a display server (DISPLAY or WAYLAND_DISPLAY).
[[nodiscard]] bool DisplayAvailable();

// Registers "sdl" above "headless", so it is the default choice where a display is there
// and SDL starts on it. With QUOREL_BACKEND=sdl it is tried without looking at the
// environment, so SDL_VIDEODRIVER can pick any driver SDL has.
void Register();

} // namespace Platform::Sdl
