// The SDL backend's windows, pixels, clock, screen and cursors.

#include "platform/backends/sdl/Sdl.h"
#include "platform/backends/sdl/SdlCursors.h"
#include "platform/backends/sdl/SdlX11Errors.h"

#include "platform/windows/Windows.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <poll.h>
#include <sstream>
// Last: their macros (None, Status, Bool) would trip the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

// SDL talks to the session bus (input methods) and leaves dbus_shutdown to the program,
// as other code in the process may use the bus too; what libdbus keeps until then is not
// ours, and the leak checker of sanitizer builds is told so. This file is linked wherever
// the backend is, so the hook is too.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace Platform::Sdl {

namespace {

// Xft.dpi from the X server's resources, as desktops set it for their scale; 0 without.
int32_t XftDpi() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 0;
  int32_t dpi = 0;
  if (const char* res = XResourceManagerString(d)) {
    std::istringstream lines(res);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("Xft.dpi:", 0) != 0) continue;
      const double v = std::strtod(line.c_str() + 8, nullptr);
      if (v >= 24 && v <= 2400) dpi = static_cast<int32_t>(std::lround(v));
    }
  }
  XCloseDisplay(d);
  return dpi;
}

// QUOREL_SCALE when it says a scale, else what the desktop says, else 96.
int32_t DesktopPixelsPerInch() {
  if (const char* s = std::getenv("QUOREL_SCALE"); s && *s) {
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    if (end != s && *end == 0 && v >= 0.5 && v <= 8)
      return static_cast<int32_t>(std::lround(96 * v));
    std::fprintf(stderr,
                 "QUOREL_SCALE='%s' is not a scale (a number from 0.5 to 8, such as 1.5 or 2); "
                 "the desktop's scale is used\n",
                 s);
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0)
    if (const int32_t dpi = XftDpi()) return dpi;
  return 96;
}

std::string SdlError(const std::string& What) {
  return What + ": " + SDL_GetError();
}

// SDL's drivers that open no window anyone can see.
bool IsInvisibleDriver(const std::string& Name) {
  return SDL_strcasecmp(Name.c_str(), "offscreen") == 0 ||
         SDL_strcasecmp(Name.c_str(), "dummy") == 0;
}

// Whether SDL_VIDEODRIVER (one name, or several separated by commas) names Driver.
bool DriverAskedFor(const std::string& Driver) {
  const char* env = std::getenv("SDL_VIDEODRIVER");
  if (!env) return false;
  const std::string list = env;
  size_t from = 0;
  while (from <= list.size()) {
    const size_t comma = std::min(list.find(',', from), list.size());
    if (SDL_strcasecmp(list.substr(from, comma - from).c_str(), Driver.c_str()) == 0) return true;
    from = comma + 1;
  }
  return false;
}

// The display variables as the environment gives them, for messages.
std::string DisplayNames() {
  std::string named;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) named += (named.empty() ? "" : ", ") + std::string(name) + "=" + v;
  }
  return named.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set" : named;
}

// Our pixels are 0x00RRGGBB words, which SDL calls RGB888.
constexpr Uint32 FramebufferFormat = SDL_PIXELFORMAT_RGB888;

// Copies R (framebuffer coordinates, already inside both) into the surface.
void CopyRect(const TFramebuffer& FB, SDL_Surface* S, const TRect& R) {
  const auto* src = reinterpret_cast<const uint8_t*>(FB.Pixels) +
                    static_cast<size_t>(R.Top) * static_cast<size_t>(FB.Stride) +
                    static_cast<size_t>(R.Left) * 4;
  const int bpp = S->format->BytesPerPixel;
  auto* dst = static_cast<uint8_t*>(S->pixels) +
              static_cast<size_t>(R.Top) * static_cast<size_t>(S->pitch) +
              static_cast<size_t>(R.Left) * static_cast<size_t>(bpp);
  if (S->format->format == FramebufferFormat) {
    for (int32_t y = 0; y < R.Height(); ++y)
      std::memcpy(dst + static_cast<size_t>(y) * static_cast<size_t>(S->pitch),
                  src + static_cast<size_t>(y) * static_cast<size_t>(FB.Stride),
                  static_cast<size_t>(R.Width()) * 4);
    return;
  }
  // Any other surface format (16-bit displays, surfaces with alpha, which SDL fills in
  // opaque) goes through SDL's converter.
  if (SDL_ConvertPixels(R.Width(), R.Height(), FramebufferFormat, src, FB.Stride, S->format->format,
                        dst, S->pitch) != 0)
    throw ESdlError(SdlError("Cannot convert pixels for the display"));
}

// Holds a window surface locked while pixels are copied in, and unlocks it on every
// path: a copy that raises must not leave the surface locked for good.
class TSurfaceLock {
public:
  explicit TSurfaceLock(SDL_Surface* S) : FSurface(SDL_MUSTLOCK(S) ? S : nullptr) {
    if (FSurface && SDL_LockSurface(FSurface) != 0)
      throw ESdlError(SdlError("Cannot lock a window's pixels"));
  }
  ~TSurfaceLock() {
    if (FSurface) SDL_UnlockSurface(FSurface);
  }
  TSurfaceLock(const TSurfaceLock&) = delete;
  TSurfaceLock& operator=(const TSurfaceLock&) = delete;

private:
  SDL_Surface* FSurface;
};

SDL_SystemCursor SdlShape(TSystemCursor Shape) {
  switch (Shape) {
  case scIBeam:
    return SDL_SYSTEM_CURSOR_IBEAM;
  case scWait:
    return SDL_SYSTEM_CURSOR_WAIT;
  case scCross:
    return SDL_SYSTEM_CURSOR_CROSSHAIR;
  case scSizeNWSE:
    return SDL_SYSTEM_CURSOR_SIZENWSE;
  case scSizeNESW:
    return SDL_SYSTEM_CURSOR_SIZENESW;
  case scSizeWE:
    return SDL_SYSTEM_CURSOR_SIZEWE;
  case scSizeNS:
    return SDL_SYSTEM_CURSOR_SIZENS;
  case scSizeAll:
    return SDL_SYSTEM_CURSOR_SIZEALL;
  case scNo:
    return SDL_SYSTEM_CURSOR_NO;
  case scHand:
    return SDL_SYSTEM_CURSOR_HAND;
  case scAppStarting:
    return SDL_SYSTEM_CURSOR_WAITARROW;
  // The up arrow, help and drag pointers are drawn (SdlCursors.cpp); the arrow stands in
  // where SDL cannot make them.
  case scArrow:
  case scNone:
  default:
    return SDL_SYSTEM_CURSOR_ARROW;
  }
}

bool Framed(DWORD Style) {
  return !(Style & WS_POPUP) || (Style & (WS_CAPTION | WS_THICKFRAME));
}

bool Sizeable(DWORD Style) {
  return (Style & WS_THICKFRAME) != 0;
}

void ResizeKeeping(std::vector<uint32_t>& Px, int32_t OldW, int32_t OldH, int32_t W, int32_t H) {
  std::vector<uint32_t> n(static_cast<size_t>(W) * static_cast<size_t>(H), 0);
  const int32_t w = std::min(OldW, W);
  for (int32_t y = 0; y < std::min(OldH, H); ++y)
    std::copy_n(Px.begin() + static_cast<ptrdiff_t>(y) * OldW, w,
                n.begin() + static_cast<ptrdiff_t>(y) * W);
  Px = std::move(n);
}

} // namespace

// Life -----------------------------------------------------------------------------------

TSdlBackend::TSdlBackend() {
  // Ctrl+C ends the program as it ends any other, not through a quit event nobody reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A program with windows is no reason to keep the screen saver off.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The display's own window surface: exact pixels, and no GPU needed (Xvfb has none).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The click that gives a window the focus is a click in it. SDL would drop a press
  // handled within moments of the focus arriving, which swallows the first click into a
  // window whenever both come in one batch of events.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Where the environment names only one kind of display, SDL is sent to it alone: trying
  // the others would only print their complaints. SDL_VIDEODRIVER, when set, decides.
  const bool x11 = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
  const bool wayland = std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY");
  if (x11 != wayland)
    SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 ? "x11" : "wayland");
  else
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw ESdlError(SdlError("SDL cannot start its video (" + DisplayNames() + ")"));
  // Where the display named in the environment cannot be reached, SDL falls back on a
  // driver that shows nothing; a window there would wait for a user who cannot see it.
  // Only a caller who asks for such a driver by name gets it.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && IsInvisibleDriver(driver) && !DriverAskedFor(driver)) {
    const std::string name = driver;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    throw ESdlError("SDL reached no display (" + DisplayNames() + "), only its invisible \"" +
                    name + "\" video driver; SDL_VIDEODRIVER=" + name + " asks for it by name");
  }
  TolerateLostWakeups();
  SDL_StartTextInput();
  FPixelsPerInch = DesktopPixelsPerInch();
}

TSdlBackend::~TSdlBackend() {
  for (auto& [h, t] : FWindows)
    if (t->Window) SDL_DestroyWindow(t->Window);
  FWindows.clear();
  for (auto& [shape, c] : FCursors) SDL_FreeCursor(c);
  SyncX();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // With nothing else of SDL in use, SDL_Quit also lets go of what SDL holds beyond its
  // subsystems (its connection to the session bus among them).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

TSdlBackend::TTopLevel* TSdlBackend::Find(HWND Window) const {
  auto it = FWindows.find(Window);
  return it == FWindows.end() ? nullptr : it->second.get();
}

TSdlBackend::TTopLevel* TSdlBackend::FindById(uint32_t WindowId) const {
  if (WindowId == 0) return nullptr;
  for (auto& [h, t] : FWindows)
    if (t->WindowId == WindowId) return t.get();
  return nullptr;
}

SDL_Window* TSdlBackend::WindowOf(HWND Window) const {
  TTopLevel* t = Find(Window);
  return t ? t->Window : nullptr;
}

// The clock and the wait ----------------------------------------------------------------

uint64_t TSdlBackend::Now() {
  return SDL_GetTicks64();
}

void TSdlBackend::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  ApplyStacking();
  RefreshStale();
}

void TSdlBackend::WaitForEvent(uint64_t Deadline) {
  ApplyStacking();
  RefreshStale();
  if (FXDisplay) {
    WaitOnX(Deadline);
    PollEvents();
    return;
  }
  SDL_Event e;
  int got = 0;
  const uint64_t now = Now();
  if (Deadline == std::numeric_limits<uint64_t>::max()) {
    got = SDL_WaitEvent(&e);
    if (!got) throw ESdlError(SdlError("Waiting for input failed"));
  } else if (Deadline > now) {
    got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<uint64_t>(Deadline - now, INT_MAX)));
  }
  if (got) HandleEvent(e);
  PollEvents();
}

// SDL's own wait wakes itself by sending a message to the newest of its windows over a
// second connection to the X server. When that window goes before the server reads the
// message (the Channel Editor closing on the key that woke the wait), the server answers
// BadWindow on that second connection, where nothing reads the answer until SDL closes it
// as its video ends, after it has put back Xlib's handler, which ends the program. All of
// our input comes in on SDL's first connection, on this thread, so the wait is done on
// that connection instead, and SDL has no reason to wake itself.
void TSdlBackend::WaitOnX(uint64_t Deadline) {
  SDL_PumpEvents();
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
  // Sends what SDL asked of the server and takes in what has come without waiting; what
  // Xlib holds already would never make the connection readable.
  if (XEventsQueued(FXDisplay, QueuedAfterFlush) > 0) return;
  int timeout = -1;
  if (Deadline != std::numeric_limits<uint64_t>::max()) {
    const uint64_t now = Now();
    if (Deadline <= now) return;
    timeout = static_cast<int>(std::min<uint64_t>(Deadline - now, INT_MAX));
  }
  pollfd connection{ConnectionNumber(FXDisplay), POLLIN, 0};
  if (::poll(&connection, 1, timeout) < 0 && errno != EINTR)
    throw ESdlError(std::string("Waiting for input failed: ") + std::strerror(errno));
}

// Has the server answer everything asked of it so far, while our error handler is still
// the one Xlib calls.
void TSdlBackend::SyncX() {
  if (FXDisplay) XSync(FXDisplay, False);
}

// The screen -----------------------------------------------------------------------------

TDisplayCaps TSdlBackend::ScreenCaps() {
  TDisplayCaps caps;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    // No display mode: every capability reads 0, as for a screen context that is not valid.
    caps.BitsPerPixel = caps.Width = caps.Height = 0;
    return caps;
  }
  caps.BitsPerPixel = static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format));
  caps.PaletteSize = SDL_ISPIXELFORMAT_INDEXED(mode.format) ? 1 << caps.BitsPerPixel : 0;
  caps.Width = mode.w;
  caps.Height = mode.h;
  caps.PixelsPerInch = FPixelsPerInch;
  return caps;
}

// Windows and their pixels ---------------------------------------------------------------

TFramebuffer* TSdlBackend::AttachSurface(HWND Window, int32_t Width, int32_t Height) {
  auto& slot = FWindows[Window];
  if (!slot) {
    slot = std::make_unique<TTopLevel>();
    slot->Handle = Window;
  }
  TTopLevel& t = *slot;
  Width = std::max(0, Width);
  Height = std::max(0, Height);
  ResizeKeeping(t.Pixels, t.FB.Width, t.FB.Height, Width, Height);
  t.FB = {t.Pixels.empty() ? nullptr : t.Pixels.data(), Width, Height, Width * 4};
  return &t.FB;
}

void TSdlBackend::ReleaseSurface(HWND Window) {
  auto it = FWindows.find(Window);
  if (it == FWindows.end()) return;
  if (it->second->Window) {
    PassKeyboardOn(*it->second);
    SDL_DestroyWindow(it->second->Window);
  }
  FWindows.erase(it);
  FStack.erase(std::remove(FStack.begin(), FStack.end(), Window), FStack.end());
}

// A window that goes away with the keyboard (a message box, a modal form) hands it to the
// top-most window still shown; without a window manager the keys would go nowhere.
void TSdlBackend::PassKeyboardOn(const TTopLevel& Going) {
  if (!Going.Window || !HasKeyboard(Going)) return;
  const TTopLevel* next = nullptr;
  for (auto& [h, t] : FWindows)
    if (t.get() != &Going && t->Shown && t->State.Enabled &&
        (!next || t->State.ZIndex > next->State.ZIndex))
      next = t.get();
  if (next) SDL_SetWindowInputFocus(next->Window);
}

// SDL learns where the keyboard went only from the events it has read; a window shown a
// moment ago has it already. The server knows.
bool TSdlBackend::HasKeyboard(const TTopLevel& T) const {
  if (!FXDisplay || !T.XWindow) return SDL_GetKeyboardFocus() == T.Window;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(FXDisplay, &focus, &revert);
  return focus == T.XWindow;
}

void TSdlBackend::TopLevelChanged(HWND Window, const TTopLevelState& State) {
  auto& slot = FWindows[Window];
  if (!slot) {
    slot = std::make_unique<TTopLevel>();
    slot->Handle = Window;
  }
  slot->State = State;
  if (FSyncDepth == 0) Apply(*slot);
}

void TSdlBackend::MakeWindow(TTopLevel& T) {
  const TRect& b = T.State.Bounds;
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (!Framed(T.State.Style)) flags |= SDL_WINDOW_BORDERLESS;
  if (Sizeable(T.State.Style)) flags |= SDL_WINDOW_RESIZABLE;
  // A tool window without a frame is a hint: the desktop shows it as a tooltip, which takes
  // no focus; one with a frame is a utility window (a tool palette, a small dialog). Either
  // stays out of the task bar. SDL takes these only when it makes the window.
  if (T.State.ExStyle & WS_EX_TOOLWINDOW)
    flags |=
        SDL_WINDOW_SKIP_TASKBAR | (Framed(T.State.Style) ? SDL_WINDOW_UTILITY : SDL_WINDOW_TOOLTIP);
  if (T.State.ExStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  T.Window = SDL_CreateWindow(T.State.Caption.c_str(), b.Left, b.Top, b.Width(), b.Height(), flags);
  if (!T.Window) throw ESdlError(SdlError("Cannot create a window"));
  T.WindowId = SDL_GetWindowID(T.Window);
  T.SurfaceStale = true;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(T.Window, &info) && info.subsystem == SDL_SYSWM_X11) {
    FXDisplay = info.info.x11.display;
    T.XWindow = info.info.x11.window;
  }
}

void TSdlBackend::ApplySizeLimits(TTopLevel& T) {
  // SDL takes no 0 for "no limit": it has 1 as the least minimum, and the largest window the
  // X protocol knows as a maximum that holds nothing back. A window never given a limit
  // reports 0.
  static constexpr int NoMax = 32767;
  auto want = [](int32_t V, int Otherwise) {
    return V > 0 ? std::min<int32_t>(V, NoMax) : Otherwise;
  };
  const int minW = want(T.State.MinSize.X, 1), minH = want(T.State.MinSize.Y, 1);
  const int maxW = want(T.State.MaxSize.X, NoMax), maxH = want(T.State.MaxSize.Y, NoMax);
  int w = 0, h = 0;
  SDL_GetWindowMinimumSize(T.Window, &w, &h);
  if (std::max(w, 1) != minW || std::max(h, 1) != minH)
    SDL_SetWindowMinimumSize(T.Window, minW, minH);
  SDL_GetWindowMaximumSize(T.Window, &w, &h);
  if ((w > 0 ? w : NoMax) != maxW || (h > 0 ? h : NoMax) != maxH)
    SDL_SetWindowMaximumSize(T.Window, maxW, maxH);
}

void TSdlBackend::Apply(TTopLevel& T) {
  const TRect& b = T.State.Bounds;
  // SDL has no empty windows; one with no pixels is simply not shown.
  const bool want = T.State.Visible && !b.IsEmpty();
  if (!want) {
    if (T.Shown) {
      PassKeyboardOn(T);
      SDL_HideWindow(T.Window);
      T.Shown = false;
      FStack.erase(std::remove(FStack.begin(), FStack.end(), T.Handle), FStack.end());
    }
    return;
  }
  if (!T.Window) {
    MakeWindow(T);
    ApplySizeLimits(T);
  } else {
    if (T.State.Caption != SDL_GetWindowTitle(T.Window))
      SDL_SetWindowTitle(T.Window, T.State.Caption.c_str());
    const Uint32 has = SDL_GetWindowFlags(T.Window);
    const bool framed = Framed(T.State.Style), sizeable = Sizeable(T.State.Style);
    if (framed != !(has & SDL_WINDOW_BORDERLESS))
      SDL_SetWindowBordered(T.Window, framed ? SDL_TRUE : SDL_FALSE);
    if (sizeable != ((has & SDL_WINDOW_RESIZABLE) != 0))
      SDL_SetWindowResizable(T.Window, sizeable ? SDL_TRUE : SDL_FALSE);
    // Before the size: SDL holds the window to its limits, and the size is within the new ones.
    ApplySizeLimits(T);
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(T.Window, &w, &h);
    if (w != b.Width() || h != b.Height()) {
      SDL_SetWindowSize(T.Window, b.Width(), b.Height());
      T.SurfaceStale = true;
    }
    SDL_GetWindowPosition(T.Window, &x, &y);
    if (x != b.Left || y != b.Top) SDL_SetWindowPosition(T.Window, b.Left, b.Top);
  }
  if (!T.Shown) {
    // A hint appears under the pointer without taking the keyboard from the form.
    const bool hint = (T.State.ExStyle & WS_EX_TOOLWINDOW) && !Framed(T.State.Style);
    if (hint) SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "1");
    Window had = 0;
    int revert = 0;
    if (hint && FXDisplay) XGetInputFocus(FXDisplay, &had, &revert);
    SDL_ShowWindow(T.Window);
    if (hint) SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "0");
    // Without a window manager SDL gives every window it shows the keyboard, the hint
    // too; the window that had it gets it back.
    if (hint && FXDisplay && had != 0 && had != PointerRoot && HasKeyboard(T)) {
      XSetInputFocus(FXDisplay, had, revert, CurrentTime);
      XFlush(FXDisplay);
    }
    T.Shown = true;
    T.SurfaceStale = true;
    // Mapping a window puts it on top of the others.
    FStack.push_back(T.Handle);
  }
}

// Shown windows follow the window system's stacking: from the first place where the
// desktop's order differs, each window is raised in turn, bottom to top. Done between
// messages, once the window system has told us every window's new place.
void TSdlBackend::ApplyStacking() {
  std::vector<TTopLevel*> want;
  for (auto& [h, t] : FWindows)
    if (t->Shown) want.push_back(t.get());
  std::sort(want.begin(), want.end(),
            [](auto* a, auto* b) { return a->State.ZIndex < b->State.ZIndex; });
  size_t same = 0;
  while (same < want.size() && same < FStack.size() && FStack[same] == want[same]->Handle) ++same;
  if (same == want.size() && same == FStack.size()) return;
  for (size_t i = same; i < want.size(); ++i) SDL_RaiseWindow(want[i]->Window);
  FStack.clear();
  for (auto* t : want) FStack.push_back(t->Handle);
}

void TSdlBackend::PresentAll(TTopLevel& T) {
  SDL_Surface* s = SDL_GetWindowSurface(T.Window);
  if (!s) throw ESdlError(SdlError("Cannot get the pixels of a window"));
  const TRect r = TRect{0, 0, T.FB.Width, T.FB.Height}.Intersected({0, 0, s->w, s->h});
  if (!r.IsEmpty()) {
    TSurfaceLock lock(s);
    CopyRect(T.FB, s, r);
  }
  if (SDL_UpdateWindowSurface(T.Window) != 0)
    throw ESdlError(SdlError("Cannot show a window's pixels"));
  T.SurfaceStale = false;
}

void TSdlBackend::RefreshStale() {
  for (auto& [h, t] : FWindows)
    if (t->Shown && t->SurfaceStale) PresentAll(*t);
}

void TSdlBackend::Present(HWND Window, const std::vector<TRect>& Rects) {
  ApplyStacking();
  TTopLevel* t = Find(Window);
  if (!t || !t->Shown) return;
  if (t->SurfaceStale) {
    PresentAll(*t);
    return;
  }
  SDL_Surface* s = SDL_GetWindowSurface(t->Window);
  if (!s) throw ESdlError(SdlError("Cannot get the pixels of a window"));
  const TRect all = TRect{0, 0, t->FB.Width, t->FB.Height}.Intersected({0, 0, s->w, s->h});
  std::vector<SDL_Rect> shown;
  {
    TSurfaceLock lock(s);
    for (const TRect& r0 : Rects) {
      const TRect r = r0.Intersected(all);
      if (r.IsEmpty()) continue;
      CopyRect(t->FB, s, r);
      shown.push_back({r.Left, r.Top, r.Width(), r.Height()});
    }
  }
  if (shown.empty()) return;
  if (SDL_UpdateWindowSurfaceRects(t->Window, shown.data(), static_cast<int>(shown.size())) != 0)
    throw ESdlError(SdlError("Cannot show a window's pixels"));
}

// Cursors --------------------------------------------------------------------------------

void TSdlBackend::SetCursor(TSystemCursor Shape) {
  // The window system sets the cursor on every mouse move; only a change reaches SDL.
  if (Shape == FCursor) return;
  FCursor = Shape;
  if (Shape == scNone) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_Cursor*& c = FCursors[Shape];
  if (!c) c = CreateDrawnCursor(Shape);
  if (!c) c = SDL_CreateSystemCursor(SdlShape(Shape));
  // A desktop without that shape shows its default pointer rather than none.
  SDL_SetCursor(c ? c : SDL_GetDefaultCursor());
  SDL_ShowCursor(SDL_ENABLE);
}

// Clipboard ------------------------------------------------------------------------------

std::string TSdlBackend::ClipboardText() {
  // SDL hands out a copy of its own that we must free, an empty one when there is none.
  char* t = SDL_GetClipboardText();
  if (!t) return {};
  std::string s(t);
  SDL_free(t);
  return s;
}

void TSdlBackend::SetClipboardText(const std::string& Text) {
  if (SDL_SetClipboardText(Text.c_str()) != 0)
    throw ESdlError(SdlError("Cannot put text on the clipboard"));
}

// Choice ---------------------------------------------------------------------------------

bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

void Register() {
  RegisterBackendFactory(
      "sdl",
      []() -> std::unique_ptr<TBackend> {
        const char* forced = std::getenv("QUOREL_BACKEND");
        if (!(forced && std::string(forced) == "sdl") && !DisplayAvailable())
          throw ESdlError("No display is named in the environment (DISPLAY, WAYLAND_DISPLAY)");
        return std::make_unique<TSdlBackend>();
      },
      10);
}

} // namespace Platform::Sdl
