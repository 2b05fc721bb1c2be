#pragma once
// A world for SDL backend tests: SDL's offscreen video driver (real SDL windows,
// surfaces and event queue, nothing on any screen), windows that fill themselves with a
// colour and log their messages, and SDL events pushed as a desktop would send them.

#include "platform/backends/sdl/Sdl.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/Windows.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace Platform::Sdl::Testing {

inline void UseOffscreenVideo() {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // Nothing here may reach a real desktop: a message box there would wait for a person.
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("QUOREL_BACKEND");
}

struct TLogged {
  HWND Window;
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
};

class SdlTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseOffscreenVideo();
    auto b = std::make_unique<TSdlBackend>();
    B = b.get();
    SetBackend(std::move(b));
  }
  void TearDown() override {
    for (HWND h : GetTopLevelWindows()) DestroyWindow(h);
    SetBackend(nullptr);
  }

  // A window filled with Colours[window] (0x00RRGGBB) that logs what it receives and
  // answers WM_NCHITTEST from HitCodes when it is listed there.
  HWND Make(HWND Parent, TRect Bounds, uint32_t Colour, bool Visible = true, DWORD Style = 0) {
    TCreateParams p;
    p.Parent = Parent;
    p.Bounds = Bounds;
    p.Style = Style | (Visible ? DWORD{WS_VISIBLE} : DWORD{0});
    p.Caption = "window";
    p.Proc = [this](HWND h, TMessage& m) {
      Log.push_back({h, m.Msg, m.WParam, m.LParam});
      if (auto it = HitCodes.find(h); it != HitCodes.end() && m.Msg == WM_NCHITTEST) {
        m.Result = it->second;
        return;
      }
      if (auto it = MaxWidth.find(h); it != MaxWidth.end() && m.Msg == WM_WINDOWPOSCHANGING) {
        auto* wp = reinterpret_cast<TWindowPos*>(m.LParam);
        if (wp->cx > it->second) wp->cx = it->second;
        return;
      }
      if (m.Msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, ps);
        TRect r;
        GetClientRect(h, r);
        const uint32_t c = Colours[h];
        HBRUSH br = CreateSolidBrush(RGB(c >> 16, c >> 8, c));
        FillRect(dc, r, br);
        DeleteObject(br);
        EndPaint(h, ps);
        return;
      }
      DefWindowProc(h, m);
    };
    HWND h = CreateWindowEx(p);
    Colours[h] = Colour; // in time: the first paint comes with the next Pump
    return h;
  }

  void Pump() {
    TMsg m;
    while (PeekMessage(m, PM_REMOVE)) DispatchMessage(m);
  }

  [[nodiscard]] uint32_t IdOf(HWND Top) const { return SDL_GetWindowID(B->WindowOf(Top)); }

  void Push(SDL_Event E) { ASSERT_EQ(SDL_PushEvent(&E), 1) << SDL_GetError(); }
  void PushMotion(HWND Top, int32_t X, int32_t Y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = IdOf(Top);
    e.motion.x = X;
    e.motion.y = Y;
    Push(e);
  }
  void PushButton(HWND Top, bool Down, uint8_t Button, int32_t X, int32_t Y) {
    SDL_Event e{};
    e.type = Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = IdOf(Top);
    e.button.button = Button;
    e.button.state = Down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = X;
    e.button.y = Y;
    Push(e);
  }
  void PushWindowEvent(HWND Top, uint8_t Event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = IdOf(Top);
    e.window.event = Event;
    Push(e);
  }

  // The pixel the SDL window's surface holds at (X, Y), as 0x00RRGGBB.
  [[nodiscard]] uint32_t Shown(HWND Top, int32_t X, int32_t Y) const {
    SDL_Surface* s = SDL_GetWindowSurface(B->WindowOf(Top));
    uint32_t v = 0;
    std::memcpy(&v, static_cast<const uint8_t*>(s->pixels) + Y * s->pitch + X * 4, 4);
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
  }

  [[nodiscard]] std::vector<TLogged> Only(std::initializer_list<UINT> Msgs) const {
    std::vector<TLogged> r;
    for (auto& e : Log)
      if (std::find(Msgs.begin(), Msgs.end(), e.Msg) != Msgs.end()) r.push_back(e);
    return r;
  }

  TSdlBackend* B = nullptr;
  std::vector<TLogged> Log;
  std::map<HWND, uint32_t> Colours;
  std::map<HWND, LRESULT> HitCodes;
  std::map<HWND, int32_t> MaxWidth;
};

} // namespace Platform::Sdl::Testing
