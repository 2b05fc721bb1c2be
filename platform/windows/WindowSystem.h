#pragma once
// Internal state of the window system, shared by its source files. Nothing outside
// platform/windows includes this.

#include "platform/graphics/Region.h"
#include "platform/windows/Windows.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Platform::Win {

struct TWindow {
  uintptr_t Id = 0;
  TWindow* Parent = nullptr;
  std::vector<TWindow*> Children; // bottom to top
  TRect Rect;                     // parent's client coordinates; screen for a top-level window
  DWORD Style = 0;
  DWORD ExStyle = 0;
  UINT ClassStyle = 0;
  bool MessageOnly = false;
  bool Destroyed = false;
  std::string Text;
  TWindowProc Proc;
  bool HasBackground = false;
  COLORREF Background = 0;

  TRegion Update; // client coordinates
  bool ErasePending = false;
  uint64_t BeginPaints = 0;
  // Framebuffer coordinates of the top-level window; valid while the tree's clips are.
  TRegion BorderClip; // the window with its children
  TRegion Clip;       // the window without its children

  // Top-level windows only.
  TFramebuffer* Surface = nullptr;
  TRegion Damage;
  bool ClipsDirty = true;

  [[nodiscard]] HWND Handle() const { return reinterpret_cast<HWND>(Id); }
  [[nodiscard]] bool IsTopLevel() const { return !Parent && !MessageOnly; }
  [[nodiscard]] TRect ClientRect() const { return {0, 0, Rect.Width(), Rect.Height()}; }
};

struct TTimerEntry {
  HWND Window = nullptr;
  UINT_PTR Id = 0;
  UINT Period = 0;
  uint64_t Due = 0;
  uint64_t Order = 0; // ties between timers due at the same time go to the older one
  TIMERPROC Proc;
};

// A posted message or raw input, in the order they arrived.
struct TQueued {
  bool IsInput = false;
  TMsg Msg;
  TInputEvent Input;
};

struct TWindowSystem {
  std::map<uintptr_t, std::shared_ptr<TWindow>> Windows;
  std::vector<TWindow*> TopLevels; // bottom to top
  uintptr_t NextId = 0x100;
  std::deque<TQueued> Queue;
  bool QuitPosted = false;
  int32_t QuitCode = 0;
  std::vector<TTimerEntry> Timers;
  uint64_t TimerOrder = 0;
  UINT_PTR NextTimerId = 1;
  DWORD LastMessageTime = 0;
  TPoint LastMessagePos;

  // Input state.
  TPoint MousePos{-1, -1};
  bool MouseKnown = false;
  bool Buttons[3] = {false, false, false};
  bool Keys[256] = {};
  HWND Capture = nullptr;
  HWND Focus = nullptr;
  HWND Hover = nullptr;
  bool HoverCheckPending = false;
  // Double-click detection.
  HWND LastClickWindow = nullptr;
  TInputButton LastClickButton = ibLeft;
  uint64_t LastClickTime = 0;
  TPoint LastClickPos;
  bool LastClickWasDouble = false;
  HCURSOR Cursor = nullptr;

  bool PaintLogging = false;
  std::vector<TPaintRecord> PaintLog;
};

TWindowSystem& Sys();
[[nodiscard]] TWindow* Find(HWND Window);
[[nodiscard]] std::shared_ptr<TWindow> FindShared(HWND Window);
[[nodiscard]] TWindow* TopOf(TWindow* W);
// Where the window's client origin lies in its top-level window's framebuffer.
[[nodiscard]] TPoint FrameOrigin(const TWindow* W);
[[nodiscard]] TPoint ScreenOrigin(const TWindow* W);
// WS_VISIBLE on the window and every ancestor.
[[nodiscard]] bool Showing(const TWindow* W);
[[nodiscard]] bool EnabledChain(const TWindow* W);

// Recomputes the clips of a top-level tree when they are out of date.
void EnsureClips(TWindow* Top);
void MarkClipsDirty(TWindow* W);
// Runs Change on the tree of W's top-level window and then invalidates, in every window of
// that tree, what became visible; Moved (if any) is the window whose subtree moved with its
// pixels, by Delta framebuffer pixels, unless NoCopy discards them.
struct TTreeChange {
  TWindow* Moved = nullptr;
  TPoint Delta;
  bool NoCopy = false;
  bool NoRedraw = false;
};
template <class F> void ChangeTree(TWindow* W, const TTreeChange& How, F&& Change);
void ChangeTreeImpl(TWindow* W, const TTreeChange& How, const std::function<void()>& Change);
template <class F> void ChangeTree(TWindow* W, const TTreeChange& How, F&& Change) {
  ChangeTreeImpl(W, How, std::function<void()>(std::forward<F>(Change)));
}

// Adds Area (client coordinates) to the window's update region.
void AddUpdate(TWindow* W, const TRegion& Area, bool Erase);
// The first window of the trees that needs a paint, parents first.
[[nodiscard]] TWindow* NextWindowToPaint();
void PresentDamage();
void ForgetWindowInput(TWindow* W);
// Turns raw input into a message; false when the input goes nowhere.
bool InputToMessage(const TInputEvent& Event, TMsg& Msg);
void CheckHover();
void NotifyBackendTopLevel(TWindow* W);

// Paint contexts over a window's pixels.
[[nodiscard]] HDC MakeWindowDC(TWindow* W, const TRegion& ClipClient);
void FreeWindowDC(HDC DC);

} // namespace Platform::Win
