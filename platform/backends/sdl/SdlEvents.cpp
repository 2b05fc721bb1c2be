// SDL events become the window system's input, and what the desktop did to a window
// (moved it, resized it, raised it, asked to close it) becomes the window system's too.

#include "platform/backends/sdl/Sdl.h"
#include "platform/backends/sdl/SdlKeys.h"

#include "platform/windows/Windows.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Platform::Sdl {

namespace {

bool ButtonOf(uint8_t SdlButton, TInputButton& B) {
  switch (SdlButton) {
  case SDL_BUTTON_LEFT:
    B = ibLeft;
    return true;
  case SDL_BUTTON_RIGHT:
    B = ibRight;
    return true;
  case SDL_BUTTON_MIDDLE:
    B = ibMiddle;
    return true;
  default:
    return false; // the side buttons have no messages here
  }
}

} // namespace

TPoint TSdlBackend::ToScreen(const TTopLevel& T, int32_t X, int32_t Y) const {
  return {T.State.Bounds.Left + X, T.State.Bounds.Top + Y};
}

void TSdlBackend::HandleEvent(const SDL_Event& E) {
  switch (E.type) {
  case SDL_MOUSEMOTION:
    if (TTopLevel* t = FindById(E.motion.windowID)) {
      FMouse = ToScreen(*t, E.motion.x, E.motion.y);
      const TPoint p = FMouse;
      MatchStacking(t->Handle, p);
      QueueInput({ikMouseMove, p});
    }
    break;
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP: {
    TTopLevel* t = FindById(E.button.windowID);
    TInputButton b = ibLeft;
    if (!t || !ButtonOf(E.button.button, b)) break;
    FMouse = ToScreen(*t, E.button.x, E.button.y);
    TInputEvent ev{E.type == SDL_MOUSEBUTTONDOWN ? ikButtonDown : ikButtonUp, FMouse};
    ev.Button = b;
    MatchStacking(t->Handle, ev.Pos);
    QueueInput(ev);
    break;
  }
  case SDL_MOUSEWHEEL: {
    TTopLevel* t = FindById(E.wheel.windowID);
    if (!t) break;
    float y = E.wheel.preciseY;
    if (E.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
    // 120 a notch; a smooth wheel's fractions of a notch come as smaller steps.
    TInputEvent ev{ikWheel, FMouse};
    ev.Delta = static_cast<int32_t>(std::lround(y * 120.0f));
#if SDL_VERSION_ATLEAST(2, 26, 0)
    ev.Pos = FMouse = ToScreen(*t, E.wheel.mouseX, E.wheel.mouseY);
#endif
    if (ev.Delta != 0) QueueInput(ev);
    break;
  }
  case SDL_KEYDOWN:
  case SDL_KEYUP:
    HandleKey(E);
    break;
  case SDL_TEXTINPUT:
    HandleText(E);
    break;
  case SDL_WINDOWEVENT:
    if (TTopLevel* t = FindById(E.window.windowID)) HandleWindowEvent(*t, E);
    break;
  default:
    // SDL_QUIT among them: every window's close request has come as its own event.
    break;
  }
}

void TSdlBackend::HandleKey(const SDL_Event& E) {
  const uint16_t vk = VirtualKey(E.key.keysym);
  const bool down = E.type == SDL_KEYDOWN;
  if (vk) {
    TInputEvent ev{down ? ikKeyDown : ikKeyUp, FMouse};
    ev.Key = vk;
    QueueInput(ev);
  }
  if (!down) return;
  if (uint32_t c = ControlChar(E.key.keysym)) {
    TInputEvent ev{ikChar, FMouse};
    ev.Char = c;
    QueueInput(ev);
  }
}

void TSdlBackend::HandleText(const SDL_Event& E) {
  for (uint32_t c : DecodeUtf8(E.text.text)) {
    TInputEvent ev{ikChar, FMouse};
    ev.Char = c;
    QueueInput(ev);
  }
}

void TSdlBackend::HandleWindowEvent(TTopLevel& T, const SDL_Event& E) {
  switch (E.window.event) {
  case SDL_WINDOWEVENT_CLOSE:
    // The form decides (OnCloseQuery, OnClose); the default handling destroys the window.
    PostMessage(T.Handle, WM_CLOSE);
    break;
  case SDL_WINDOWEVENT_EXPOSED:
    if (T.Shown) {
      if (T.SurfaceStale) {
        PresentAll(T);
      } else if (SDL_UpdateWindowSurface(T.Window) != 0) {
        // The surface went away under us (a resize on its way): send everything again.
        PresentAll(T);
      }
    }
    break;
  case SDL_WINDOWEVENT_SIZE_CHANGED:
  case SDL_WINDOWEVENT_RESIZED:
    T.SurfaceStale = true;
    SyncGeometry(T.Handle);
    break;
  case SDL_WINDOWEVENT_MOVED:
    SyncGeometry(T.Handle);
    break;
  case SDL_WINDOWEVENT_LEAVE: {
    // Moving straight into another of our windows is no leaving: its motion follows.
    SDL_Window* focus = SDL_GetMouseFocus();
    if (!focus || !FindById(SDL_GetWindowID(focus))) QueueInput({ikMouseLeave, FMouse});
    break;
  }
  default:
    break;
  }
}

// The desktop put the pointer in this window at that point, so on the desktop nothing of
// ours lies above it there. When the window system stacks another top-level window above
// it there, the desktop raised this one (a click, a window manager): the window system
// follows, or hit testing would send the mouse to a window the user cannot see.
void TSdlBackend::MatchStacking(HWND Window, TPoint P) {
  TTopLevel* self = Find(Window);
  if (!self || !self->Shown || !self->State.Bounds.Contains(P)) return;
  for (auto& [h, t] : FWindows)
    if (t.get() != self && t->Shown && t->State.ZIndex > self->State.ZIndex &&
        t->State.Bounds.Contains(P)) {
      {
        TSyncGuard sync(*this);
        SetWindowPos(Window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      FStack.erase(std::remove(FStack.begin(), FStack.end(), Window), FStack.end());
      FStack.push_back(Window);
      return;
    }
}

// The desktop moved or resized the window: the window system takes the new place, and
// where its handlers keep the window from it (WM_WINDOWPOSCHANGING), the SDL window goes
// back to what the window system settled on.
void TSdlBackend::SyncGeometry(HWND Window) {
  TTopLevel* t = Find(Window);
  if (!t || !t->Shown) return;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(t->Window, &x, &y);
  SDL_GetWindowSize(t->Window, &w, &h);
  const TRect real = Bounds(x, y, w, h);
  const TRect& had = t->State.Bounds;
  if (real == had) return;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (real.Left == had.Left && real.Top == had.Top) flags |= SWP_NOMOVE;
  if (real.Width() == had.Width() && real.Height() == had.Height()) flags |= SWP_NOSIZE;
  {
    TSyncGuard sync(*this);
    SetWindowPos(Window, nullptr, x, y, w, h, flags);
  }
  // The handlers may have done anything, the window's end included.
  if ((t = Find(Window)) && t->State.Bounds != real) Apply(*t);
}

} // namespace Platform::Sdl
