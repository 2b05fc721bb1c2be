// The window tree: creation, destruction, parents, visibility, position and stacking.

#include "platform/classes/SysUtils.h"
#include "platform/graphics/SurfaceLimits.h"
#include "platform/windows/WindowSystem.h"

#include <algorithm>

namespace Platform::Win {

// Keeps the window system's state in one object, made on the first call, and changes the tree of
// windows held in it. The Windows map owns the objects, while Parent, Children and TopLevels are
// plain pointers to them. A handler may destroy a window, so a pointer taken before a message
// needs a new Find after it. Showing, hiding, moving and restacking meet in SetWindowPos, which
// works through ChangeTree so that clips and update regions follow. Destruction hides first, then
// sends WM_DESTROY, detaches, releases and finally erases the objects.
TWindowSystem& Sys() {
  static TWindowSystem s;
  return s;
}

// The shared pointer keeps the object alive for its holder even after DestroyWindow has erased it
// from the map. A window marked Destroyed is not found, though it may still be in the map.
std::shared_ptr<TWindow> FindShared(HWND Window) {
  auto& ws = Sys().Windows;
  auto it = ws.find(reinterpret_cast<uintptr_t>(Window));
  if (it == ws.end() || it->second->Destroyed) return nullptr;
  return it->second;
}

TWindow* Find(HWND Window) {
  auto& ws = Sys().Windows;
  auto it = ws.find(reinterpret_cast<uintptr_t>(Window));
  if (it == ws.end() || it->second->Destroyed) return nullptr;
  return it->second.get();
}

// Message-only windows belong to no tree and give nullptr, which ChangeTreeImpl and EnsureClips
// accept.
TWindow* TopOf(TWindow* W) {
  if (!W || W->MessageOnly) return nullptr;
  while (W->Parent) W = W->Parent;
  return W;
}

// The walk stops before the top-level window, whose Rect is in screen coordinates and has no part
// in framebuffer positions. For a top-level window at (100, 100), a child at (5, 5) and a
// grandchild at (10, 20), the grandchild gives (15, 25) here and (115, 125) from ScreenOrigin.
TPoint FrameOrigin(const TWindow* W) {
  TPoint p;
  for (; W && W->Parent; W = W->Parent) {
    p.X += W->Rect.Left;
    p.Y += W->Rect.Top;
  }
  return p;
}

TPoint ScreenOrigin(const TWindow* W) {
  TPoint p;
  for (; W; W = W->Parent) {
    p.X += W->Rect.Left;
    p.Y += W->Rect.Top;
  }
  return p;
}

bool Showing(const TWindow* W) {
  if (!W || W->MessageOnly) return false;
  for (; W; W = W->Parent)
    if (!(W->Style & WS_VISIBLE)) return false;
  return true;
}

bool EnabledChain(const TWindow* W) {
  for (; W; W = W->Parent)
    if (W->Style & WS_DISABLED) return false;
  return true;
}

static TTopLevelState StateOf(TWindow* W, size_t ZIndex) {
  TTopLevelState st;
  st.Bounds = W->Rect;
  st.Visible = (W->Style & WS_VISIBLE) != 0;
  st.Enabled = !(W->Style & WS_DISABLED);
  st.Caption = W->Text;
  st.ZIndex = static_cast<int32_t>(ZIndex);
  st.Style = W->Style;
  st.ExStyle = W->ExStyle;
  // The limits are asked of the window itself by a synchronous message, so its procedure runs in
  // the middle of building the state. Negative answers count as 0.
  if (!W->Destroyed) {
    TMinMaxInfo info;
    SendMessage(W->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    st.MinSize = {std::max(0, info.ptMinTrackSize.X), std::max(0, info.ptMinTrackSize.Y)};
    st.MaxSize = {std::max(0, info.ptMaxTrackSize.X), std::max(0, info.ptMaxTrackSize.Y)};
  }
  return st;
}

void NotifyBackendTopLevel(TWindow* W) {
  if (!W || !W->IsTopLevel()) return;
  auto& tops = Sys().TopLevels;
  auto it = std::find(tops.begin(), tops.end(), W);
  if (it != tops.end()) Backend().TopLevelChanged(W->Handle(), StateOf(W, it - tops.begin()));
}

// Walks by index because StateOf runs window procedures, and a change they make to the list would
// invalidate an iterator. The index is also the stacking position reported, 0 being the bottom.
static void NotifyAllTopLevels() {
  auto& tops = Sys().TopLevels;
  for (size_t i = 0; i < tops.size(); ++i)
    Backend().TopLevelChanged(tops[i]->Handle(), StateOf(tops[i], i));
}

// A window counts as inside itself; a null W is inside nothing.
static bool IsInside(const TWindow* W, const TWindow* Ancestor) {
  for (; W; W = W->Parent)
    if (W == Ancestor) return true;
  return false;
}

// Lists run bottom to top, so inserting before the found sibling puts W just below it. With [A, B,
// C], moving A after C first leaves [B, C], then gives [B, A, C]. W is erased first so that the
// position is sought in the list it will be inserted into.
static void Restack(std::vector<TWindow*>& List, TWindow* W, HWND InsertAfter) {
  auto it = std::find(List.begin(), List.end(), W);
  if (it == List.end()) return;
  List.erase(it);
  if (InsertAfter == HWND_TOP) {
    List.push_back(W);
  } else if (InsertAfter == HWND_BOTTOM) {
    List.insert(List.begin(), W);
  } else {
    TWindow* above = Find(InsertAfter);
    auto pos = std::find(List.begin(), List.end(), above);
    // A window that is not a sibling leaves the window on top, as HWND_TOP would.
    List.insert(pos, W);
  }
}

// Touches only the links: clips, surfaces and invalidation are left to the caller. Afterwards
// Parent is null, so IsTopLevel is true even for a former child; callers must read it beforehand.
static void DetachFromParent(TWindow* W) {
  if (W->Parent) {
    auto& c = W->Parent->Children;
    c.erase(std::remove(c.begin(), c.end(), W), c.end());
    W->Parent = nullptr;
  } else if (!W->MessageOnly) {
    auto& t = Sys().TopLevels;
    t.erase(std::remove(t.begin(), t.end(), W), t.end());
  }
}

} // namespace Platform::Win

namespace Platform {

using namespace Win;

// A top-level window's framebuffer is taken at its full size, so a size beyond the
// platform's window limit is refused before the backend is asked for it.
static void CheckTopLevelSize(int64_t Width, int64_t Height) {
  if (!WindowFits(Width, Height))
    throw EInvalidOperation("window too large: " + std::to_string(Width) + " x " +
                            std::to_string(Height) + ", " + WindowLimitText());
}

// Ids only count up, so an old handle does not come to name a newer window. The map takes
// ownership, and the raw pointer lasts until the window is erased from it.
static TWindow* Make(TWindowProc Proc) {
  auto w = std::make_shared<TWindow>();
  w->Id = Sys().NextId++;
  w->Proc = std::move(Proc);
  TWindow* raw = w.get();
  Sys().Windows[w->Id] = std::move(w);
  return raw;
}

HWND CreateWindowEx(const TCreateParams& P) {
  TWindow* parent = nullptr;
  if (P.Parent) {
    parent = Find(P.Parent);
    if (!parent || parent->MessageOnly)
      throw EInvalidOperation("Cannot create a window whose parent is not a window");
  }
  // Both refusals come before Make, so a throw leaves no half-made window in the map.
  if (!parent) CheckTopLevelSize(P.Bounds.Width(), P.Bounds.Height());
  (void)Backend(); // a window cannot live without a backend; make it now
  TWindow* w = Make(P.Proc);
  // The window starts hidden whatever was asked for. ShowWindow does nothing when the visibility
  // already matches, so setting WS_VISIBLE here would skip the messages and the invalidation of
  // being shown.
  w->Style = P.Style & ~WS_VISIBLE;
  w->ClassStyle = P.ClassStyle;
  w->ExStyle = P.ExStyle;
  // A negative size becomes empty: Left 10 with width -5 gives Right 10.
  w->Rect = {P.Bounds.Left, P.Bounds.Top, P.Bounds.Left + std::max(0, P.Bounds.Width()),
             P.Bounds.Top + std::max(0, P.Bounds.Height())};
  w->Text = P.Caption;
  w->HasBackground = P.HasBackground;
  w->Background = P.Background;
  HWND h = w->Handle();
  if (parent) {
    w->Parent = parent;
    parent->Children.push_back(w);
  } else {
    Sys().TopLevels.push_back(w);
    w->Surface = Backend().AttachSurface(h, w->Rect.Width(), w->Rect.Height());
    NotifyAllTopLevels();
  }
  MarkClipsDirty(w);
  // The handler may destroy the window, so from here on only the handle is used, and the caller
  // may get one that is already dead.
  SendMessage(h, WM_CREATE, 0, 0);
  // Shown after WM_CREATE, as a window made visible is shown once it exists.
  if ((P.Style & WS_VISIBLE) && Find(h)) ShowWindow(h, SW_SHOWNA);
  return h;
}

// Has no parent and is not entered in TopLevels, so the tree, painting clips and the backend's
// list do not include it.
HWND AllocateHWnd(TWindowProc Proc) {
  TWindow* w = Make(std::move(Proc));
  w->MessageOnly = true;
  return w->Handle();
}

void DeallocateHWnd(HWND Window) {
  DestroyWindow(Window);
}

// Parents hear WM_DESTROY before their children. Handles are collected rather than pointers,
// because one child's handler may destroy another before its turn.
static void SendDestroy(HWND h) {
  SendMessage(h, WM_DESTROY, 0, 0);
  TWindow* w = Find(h);
  if (!w) return;
  std::vector<HWND> kids;
  for (TWindow* c : w->Children) kids.push_back(c->Handle());
  for (HWND k : kids) SendDestroy(k);
}

// Works from the children up, the reverse of SendDestroy. WM_NCDESTROY goes out while the handle
// still resolves; timers and posted messages are removed after it, so those its handler adds go
// too. Raw input stays queued, since it is not addressed through Msg.hwnd.
static void Release(TWindow* W) {
  for (TWindow* c : std::vector<TWindow*>(W->Children)) Release(c);
  HWND h = W->Handle();
  SendMessage(h, WM_NCDESTROY, 0, 0);
  auto& s = Sys();
  s.Timers.erase(std::remove_if(s.Timers.begin(), s.Timers.end(),
                                [&](const TTimerEntry& t) { return t.Window == h; }),
                 s.Timers.end());
  s.Queue.erase(std::remove_if(s.Queue.begin(), s.Queue.end(),
                               [&](const TQueued& q) { return !q.IsInput && q.Msg.hwnd == h; }),
                s.Queue.end());
  ForgetWindowInput(W);
  // From here Find no longer returns the window; the object itself waits for the sweep in
  // DestroyWindow.
  W->Destroyed = true;
  W->Children.clear();
}

bool DestroyWindow(HWND Window) {
  TWindow* w = Find(Window);
  if (!w) return false;
  // Hiding while the window is still linked lets ChangeTree invalidate what it uncovers and gives
  // up capture and focus held inside it.
  if (!w->MessageOnly && (w->Style & WS_VISIBLE))
    SetWindowPos(Window, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!Find(Window)) return true;
  SendDestroy(Window);
  w = Find(Window);
  if (!w) return true;
  TWindow* top = TopOf(w);
  // Has to be read before DetachFromParent, which makes a former child look top-level and would
  // release a surface it never had.
  bool wasTop = w->IsTopLevel();
  DetachFromParent(w);
  if (top && !wasTop) MarkClipsDirty(top);
  Release(w);
  if (wasTop) {
    Backend().ReleaseSurface(Window);
    w->Surface = nullptr;
    NotifyAllTopLevels();
  }
  // Windows in the middle of a message stay alive until that message returns.
  for (auto it = Sys().Windows.begin(); it != Sys().Windows.end();)
    it = it->second->Destroyed ? Sys().Windows.erase(it) : std::next(it);
  Sys().HoverCheckPending = true;
  return true;
}

bool IsWindow(HWND Window) {
  return Find(Window) != nullptr;
}

bool IsWindowVisible(HWND Window) {
  return Showing(Find(Window));
}

// Looks at the window's own style only, unlike IsWindowVisible; EnabledChain takes the ancestors
// into account.
bool IsWindowEnabled(HWND Window) {
  TWindow* w = Find(Window);
  return w && !(w->Style & WS_DISABLED);
}

// Returns whether the window was disabled before, not whether the call succeeded. When the state
// already matches, nothing is sent.
bool EnableWindow(HWND Window, bool Enable) {
  TWindow* w = Find(Window);
  if (!w) return false;
  bool wasDisabled = (w->Style & WS_DISABLED) != 0;
  if (wasDisabled == !Enable) return wasDisabled;
  if (Enable)
    w->Style &= ~WS_DISABLED;
  else
    w->Style |= WS_DISABLED;
  if (!Enable) {
    if (Sys().Capture && IsInside(Find(Sys().Capture), w)) ReleaseCapture();
    if (Sys().Focus && IsInside(Find(Sys().Focus), w)) SetFocus(nullptr);
  }
  if (w->IsTopLevel()) NotifyBackendTopLevel(w);
  Sys().HoverCheckPending = true;
  SendMessage(Window, WM_ENABLE, Enable ? 1 : 0, 0);
  return wasDisabled;
}

HWND GetParent(HWND Window) {
  TWindow* w = Find(Window);
  return w && w->Parent ? w->Parent->Handle() : nullptr;
}

// Returns the old parent. nullptr is therefore ambiguous: it means a refusal or a window that was
// top-level.
HWND SetParent(HWND Window, HWND NewParent) {
  TWindow* w = Find(Window);
  if (!w || w->MessageOnly) return nullptr;
  TWindow* np = nullptr;
  if (NewParent) {
    np = Find(NewParent);
    // A window may not go under itself or a descendant: that would close a loop, and the walks up
    // through Parent would not end.
    if (!np || np->MessageOnly || IsInside(np, w)) return nullptr;
  }
  TWindow* old = w->Parent;
  HWND oldHandle = old ? old->Handle() : nullptr;
  if (old == np && old) return oldHandle;
  bool wasTop = w->IsTopLevel();
  // Child sizes are not limited when set, so the limit is checked on becoming top-level, while the
  // tree is still untouched.
  if (!np && !wasTop) CheckTopLevelSize(w->Rect.Width(), w->Rect.Height());
  // Leaving a tree is a hide there, arriving is a show in the new one.
  ChangeTree(w, {}, [&] { DetachFromParent(w); });
  if (wasTop) {
    Backend().ReleaseSurface(Window);
    w->Surface = nullptr;
  }
  if (np) {
    // Runs on the new parent's tree, as the window is not yet part of it. It and its children have
    // no old clip there, so all they show counts as exposed.
    ChangeTree(np, {}, [&] {
      w->Parent = np;
      np->Children.push_back(w);
    });
  } else {
    Sys().TopLevels.push_back(w);
    w->Surface = Backend().AttachSurface(Window, w->Rect.Width(), w->Rect.Height());
    w->ClipsDirty = true;
    ChangeTree(w, {}, [] {});
  }
  NotifyAllTopLevels();
  Sys().HoverCheckPending = true;
  return oldHandle;
}

std::vector<HWND> GetChildWindows(HWND Window) {
  std::vector<HWND> r;
  if (TWindow* w = Find(Window))
    for (TWindow* c : w->Children) r.push_back(c->Handle());
  return r;
}

std::vector<HWND> GetTopLevelWindows() {
  std::vector<HWND> r;
  for (TWindow* t : Sys().TopLevels) r.push_back(t->Handle());
  return r;
}

HWND GetTopLevel(HWND Window) {
  TWindow* t = TopOf(Find(Window));
  return t ? t->Handle() : nullptr;
}

// Neither repaints nor sends a message; a window that draws its text has to be invalidated
// separately.
bool SetWindowText(HWND Window, const std::string& Text) {
  TWindow* w = Find(Window);
  if (!w) return false;
  w->Text = Text;
  if (w->IsTopLevel()) NotifyBackendTopLevel(w);
  return true;
}

std::string GetWindowText(HWND Window) {
  TWindow* w = Find(Window);
  return w ? w->Text : std::string();
}

// Returns the earlier visibility, going by the window's own style. Every Cmd other than SW_HIDE
// just shows.
bool ShowWindow(HWND Window, int32_t Cmd) {
  TWindow* w = Find(Window);
  if (!w || w->MessageOnly) return false;
  bool was = (w->Style & WS_VISIBLE) != 0;
  bool show = Cmd != SW_HIDE;
  if (was == show) return was;
  SendMessage(Window, WM_SHOWWINDOW, show ? 1 : 0, 0);
  SetWindowPos(Window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                   (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  return was;
}

bool SetWindowPos(HWND Window, HWND InsertAfter, int32_t X, int32_t Y, int32_t CX, int32_t CY,
                  UINT Flags) {
  TWindow* w = Find(Window);
  if (!w || w->MessageOnly) return false;
  TWindowPos wp{Window, InsertAfter, X, Y, CX, CY, Flags};
  // Ignored coordinates are replaced by the current ones, so a WM_WINDOWPOSCHANGING handler sees
  // real numbers and can clear the flag without moving the window to 0, 0.
  if (Flags & SWP_NOMOVE) {
    wp.x = w->Rect.Left;
    wp.y = w->Rect.Top;
  }
  if (Flags & SWP_NOSIZE) {
    wp.cx = w->Rect.Width();
    wp.cy = w->Rect.Height();
  }
  if (!(Flags & SWP_NOSENDCHANGING))
    SendMessage(Window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  w = Find(Window);
  if (!w) return false;
  // From here the record's flags count, not the argument, since the handler may have changed them.
  const UINT f = wp.flags;
  TRect nr = w->Rect;
  if (!(f & SWP_NOMOVE)) nr = Bounds(wp.x, wp.y, nr.Width(), nr.Height());
  if (!(f & SWP_NOSIZE)) nr = Bounds(nr.Left, nr.Top, std::max(0, wp.cx), std::max(0, wp.cy));
  const bool sized = nr.Width() != w->Rect.Width() || nr.Height() != w->Rect.Height();
  const bool top = w->IsTopLevel();
  // Checks the size the handler settled on, before anything is changed.
  if (top && sized) CheckTopLevelSize(nr.Width(), nr.Height());
  TTreeChange how;
  how.Moved = w;
  how.NoCopy = (f & SWP_NOCOPYBITS) != 0;
  how.NoRedraw = (f & SWP_NOREDRAW) != 0;
  // A child's pixels shift within the framebuffer; a top-level window takes its framebuffer along,
  // so its Delta stays 0. A fully visible child 20 wide going from Left 10 to 14 has Delta.X 4:
  // its pixels are copied to 14..34 and the parent is invalidated at 10..14.
  if (!top) how.Delta = {nr.Left - w->Rect.Left, nr.Top - w->Rect.Top};
  // The whole change sits in the callback because ChangeTreeImpl compares the clips from before
  // and after it. A change made outside would go unnoticed.
  ChangeTree(w, how, [&] {
    w->Rect = nr;
    if (!(f & SWP_NOZORDER))
      Restack(top ? Sys().TopLevels : w->Parent->Children, w, wp.hwndInsertAfter);
    if (f & SWP_SHOWWINDOW) w->Style |= WS_VISIBLE;
    // Comes after the show, so hiding wins when both flags are set.
    if (f & SWP_HIDEWINDOW) w->Style &= ~WS_VISIBLE;
    if (top && sized) w->Surface = Backend().AttachSurface(Window, nr.Width(), nr.Height());
  });
  if (f & SWP_HIDEWINDOW) {
    // A hidden window takes no more mouse or keys.
    if (Sys().Capture && IsInside(Find(Sys().Capture), w)) ReleaseCapture();
    if (Sys().Focus && IsInside(Find(Sys().Focus), w)) SetFocus(nullptr);
  }
  // All are reported, since restacking one window shifts the positions of others.
  if (top) NotifyAllTopLevels();
  Sys().HoverCheckPending = true;
  // Reports the applied rectangle, so a negative size asked for appears as 0.
  TWindowPos done{Window, wp.hwndInsertAfter, nr.Left, nr.Top, nr.Width(), nr.Height(), f};
  SendMessage(Window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
  return true;
}

// Without Repaint nothing is invalidated, but the old pixels are still copied to the new place.
bool MoveWindow(HWND Window, int32_t X, int32_t Y, int32_t Width, int32_t Height, bool Repaint) {
  return SetWindowPos(Window, nullptr, X, Y, Width, Height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (Repaint ? 0u : UINT{SWP_NOREDRAW}));
}

bool GetWindowRect(HWND Window, TRect& R) {
  TWindow* w = Find(Window);
  if (!w) return false;
  TPoint o = ScreenOrigin(w);
  R = Bounds(o.X, o.Y, w->Rect.Width(), w->Rect.Height());
  return true;
}

bool GetClientRect(HWND Window, TRect& R) {
  TWindow* w = Find(Window);
  if (!w) return false;
  R = w->ClientRect();
  return true;
}

// Windows have no frame, so the client origin is the window's corner. With the origin at (115,
// 125), client point (3, 4) becomes (118, 129).
bool ClientToScreen(HWND Window, TPoint& P) {
  TWindow* w = Find(Window);
  if (!w) return false;
  TPoint o = ScreenOrigin(w);
  P = {P.X + o.X, P.Y + o.Y};
  return true;
}

bool ScreenToClient(HWND Window, TPoint& P) {
  TWindow* w = Find(Window);
  if (!w) return false;
  TPoint o = ScreenOrigin(w);
  P = {P.X - o.X, P.Y - o.Y};
  return true;
}

} // namespace Platform
