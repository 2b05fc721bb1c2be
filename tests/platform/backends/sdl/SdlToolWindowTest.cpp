// Tool windows and hints as the desktop gets them: utility windows with the small frame
// (resizable when asked), tooltips for frameless ones, none of them in the task bar.

#include "SdlTestSupport.h"

namespace Platform::Sdl::Testing {
namespace {

using SdlToolWindows = SdlTest;

TEST_F(SdlToolWindows, ToolWindowsAreUtilityWindowsAndFramelessOnesTooltips) {
  struct {
    DWORD Style, ExStyle;
    Uint32 Want, Not;
  } cases[] = {
      {WS_POPUP | WS_CAPTION | WS_THICKFRAME, WS_EX_TOOLWINDOW,
       SDL_WINDOW_UTILITY | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_RESIZABLE, SDL_WINDOW_TOOLTIP},
      {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, SDL_WINDOW_UTILITY | SDL_WINDOW_SKIP_TASKBAR,
       SDL_WINDOW_RESIZABLE | SDL_WINDOW_TOOLTIP},
      {WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
       SDL_WINDOW_TOOLTIP | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP |
           SDL_WINDOW_BORDERLESS,
       SDL_WINDOW_UTILITY},
      {WS_POPUP | WS_CAPTION, 0, 0,
       SDL_WINDOW_UTILITY | SDL_WINDOW_TOOLTIP | SDL_WINDOW_SKIP_TASKBAR},
  };
  for (auto& c : cases) {
    TCreateParams p;
    p.Bounds = Bounds(224, 138, 245, 292);
    p.Style = c.Style | WS_VISIBLE;
    p.ExStyle = c.ExStyle;
    p.Caption = "Channel Editor";
    HWND w = CreateWindowEx(p);
    SDL_Window* s = B->WindowOf(w);
    ASSERT_NE(s, nullptr);
    const Uint32 f = SDL_GetWindowFlags(s);
    EXPECT_EQ(f & c.Want, c.Want) << std::hex << c.Style << " " << c.ExStyle;
    EXPECT_EQ(f & c.Not, 0u) << std::hex << c.Style << " " << c.ExStyle;
    int x = 0, y = 0;
    SDL_GetWindowPosition(s, &x, &y);
    EXPECT_EQ(TPoint(x, y), TPoint(224, 138)); // where it was designed
    DestroyWindow(w);
  }
}

} // namespace
} // namespace Platform::Sdl::Testing
