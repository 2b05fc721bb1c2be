// The message queue, message generation (paint, timers, hover) and dispatch.

#include "platform/graphics/Gdi.h"
#include "platform/windows/WindowSystem.h"

#include <algorithm>
#include <limits>

namespace Platform::Win {

namespace {

constexpr UINT MinTimerPeriod = 10;

void CallProc(const std::shared_ptr<TWindow>& W, TMessage& M) {
  // The shared pointer keeps the window's procedure alive while it runs, even when the
  // procedure destroys its own window.
  std::shared_ptr<TWindow> keep = W;
  if (keep->Proc)
    keep->Proc(keep->Handle(), M);
  else
    DefWindowProc(keep->Handle(), M);
}

TTimerEntry* DueTimer(uint64_t Now) {
  TTimerEntry* best = nullptr;
  for (TTimerEntry& t : Sys().Timers)
    if (t.Due <= Now &&
        (!best || t.Due < best->Due || (t.Due == best->Due && t.Order < best->Order)))
      best = &t;
  return best;
}

TMsg Stamp(TMsg M) {
  M.time = static_cast<DWORD>(Backend().Now());
  M.pt = Sys().MousePos;
  return M;
}

// Hands out the next message; the order is posted messages and input as they came, the
// quit request, then (only with all of those handled) hover changes, paints and timers.
bool Retrieve(TMsg& Msg, bool Remove) {
  auto& s = Sys();
  Backend().PollEvents();
  for (;;) {
    while (!s.Queue.empty()) {
      TQueued& q = s.Queue.front();
      if (q.IsInput) {
        TMsg m;
        TInputEvent ev = q.Input;
        s.Queue.pop_front();
        // Input becomes a message once, at the moment it reaches the front, so it is
        // routed through the window tree as it is then.
        if (!InputToMessage(ev, m)) continue;
        m = Stamp(m);
        if (!Remove) s.Queue.push_front({false, m, {}});
        Msg = m;
        return true;
      }
      Msg = q.Msg;
      if (Remove) s.Queue.pop_front();
      return true;
    }
    if (s.QuitPosted) {
      Msg = Stamp({nullptr, WM_QUIT, static_cast<WPARAM>(s.QuitCode), 0, 0, {}});
      if (Remove) s.QuitPosted = false;
      return true;
    }
    if (s.HoverCheckPending) {
      s.HoverCheckPending = false;
      CheckHover();
      continue; // the hover messages may have posted something
    }
    if (TWindow* w = NextWindowToPaint()) {
      Msg = Stamp({w->Handle(), WM_PAINT, 0, 0, 0, {}});
      return true;
    }
    PresentDamage();
    const uint64_t now = Backend().Now();
    if (TTimerEntry* t = DueTimer(now)) {
      Msg = Stamp({t->Window, WM_TIMER, t->Id, 0, 0, {}});
      if (Remove) {
        // Missed periods fold into this one message; the phase stays.
        const uint64_t late = now - t->Due;
        t->Due += (late / t->Period + 1) * t->Period;
      }
      return true;
    }
    return false;
  }
}

} // namespace

} // namespace Platform::Win

namespace Platform {

using namespace Win;

LRESULT SendMessage(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto w = FindShared(Window);
  if (!w) return 0;
  TMessage m{Msg, WParam, LParam, 0};
  CallProc(w, m);
  return m.Result;
}

bool PostMessage(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Window && !Find(Window)) return false;
  Sys().Queue.push_back({false, Stamp({Window, Msg, WParam, LParam, 0, {}}), {}});
  return true;
}

void PostQuitMessage(int32_t ExitCode) {
  Sys().QuitPosted = true;
  Sys().QuitCode = ExitCode;
}

bool GetMessage(TMsg& Msg) {
  for (;;) {
    if (Retrieve(Msg, true)) return Msg.message != WM_QUIT;
    Backend().WaitForEvent(NextTimerDue());
  }
}

bool PeekMessage(TMsg& Msg, UINT RemoveFlags) {
  return Retrieve(Msg, (RemoveFlags & PM_REMOVE) != 0);
}

LRESULT DispatchMessage(const TMsg& Msg) {
  auto& s = Sys();
  s.LastMessageTime = Msg.time;
  s.LastMessagePos = Msg.pt;
  if (Msg.message == WM_TIMER) {
    auto it = std::find_if(s.Timers.begin(), s.Timers.end(), [&](const TTimerEntry& t) {
      return t.Window == Msg.hwnd && t.Id == Msg.wParam;
    });
    if (it != s.Timers.end() && it->Proc) {
      TIMERPROC proc = it->Proc; // the timer may be killed by its own procedure
      proc(Msg.hwnd, WM_TIMER, Msg.wParam, Msg.time);
      return 0;
    }
  }
  auto w = FindShared(Msg.hwnd);
  if (!w) return 0;
  if (Msg.message != WM_PAINT && Msg.message != WM_TIMER) s.HoverCheckPending = true;
  TMessage m{Msg.message, Msg.wParam, Msg.lParam, 0};
  const uint64_t paints = w->BeginPaints;
  CallProc(w, m);
  // A procedure that ignores WM_PAINT would be asked again forever: what it left unpainted
  // counts as painted.
  if (Msg.message == WM_PAINT && !w->Destroyed && w->BeginPaints == paints) {
    w->Update.Clear();
    w->ErasePending = false;
  }
  return m.Result;
}

void DefWindowProc(HWND Window, TMessage& M) {
  TWindow* w = Find(Window);
  M.Result = 0;
  if (!w) return;
  switch (M.Msg) {
  case WM_NCHITTEST: {
    TRect r;
    GetWindowRect(Window, r);
    M.Result = r.Contains(LParamToPoint(M.LParam)) ? HTCLIENT : HTNOWHERE;
    break;
  }
  case WM_PAINT: {
    PAINTSTRUCT ps;
    BeginPaint(Window, ps);
    EndPaint(Window, ps);
    break;
  }
  case WM_ERASEBKGND:
    if (w->HasBackground) {
      HDC dc(static_cast<uint32_t>(M.WParam));
      HBRUSH b = CreateSolidBrush(w->Background);
      FillRect(dc, w->ClientRect(), b);
      DeleteObject(b);
      M.Result = 1;
    }
    break;
  case WM_SETCURSOR:
    // The parents are asked first and may set the cursor for the whole of their area.
    if (w->Parent) {
      M.Result = SendMessage(w->Parent->Handle(), WM_SETCURSOR, M.WParam, M.LParam);
      if (M.Result) break;
    }
    // Once every ancestor declined, the window under the mouse shows the arrow.
    if (reinterpret_cast<HWND>(M.WParam) == Window &&
        static_cast<int16_t>(M.LParam & 0xFFFF) == HTCLIENT) {
      SetCursor(LoadCursor(nullptr, IDC_ARROW));
      M.Result = 1;
    }
    break;
  case WM_CLOSE:
    DestroyWindow(Window);
    break;
  case WM_SETTEXT:
    if (M.LParam) w->Text = reinterpret_cast<const char*>(M.LParam);
    M.Result = 1;
    break;
  case WM_WINDOWPOSCHANGED: {
    const auto* wp = reinterpret_cast<const TWindowPos*>(M.LParam);
    if (!(wp->flags & SWP_NOMOVE)) SendMessage(Window, WM_MOVE, 0, MakeLParam(wp->x, wp->y));
    if (!(wp->flags & SWP_NOSIZE)) SendMessage(Window, WM_SIZE, 0, MakeLParam(wp->cx, wp->cy));
    break;
  }
  default:
    break;
  }
}

DWORD GetMessageTime() {
  return Sys().LastMessageTime;
}

DWORD GetTickCount() {
  return static_cast<DWORD>(Backend().Now());
}

UINT_PTR SetTimer(HWND Window, UINT_PTR Id, UINT Elapse, TIMERPROC Proc) {
  auto& s = Sys();
  if (Window && !Find(Window)) return 0;
  if (!Window && Id == 0) Id = s.NextTimerId++;
  const UINT period = std::max(Elapse, MinTimerPeriod);
  const uint64_t due = Backend().Now() + period;
  for (TTimerEntry& t : s.Timers)
    if (t.Window == Window && t.Id == Id) {
      t.Period = period;
      t.Due = due;
      t.Proc = std::move(Proc);
      return Id;
    }
  if (!Window && Id >= s.NextTimerId) s.NextTimerId = Id + 1;
  s.Timers.push_back({Window, Id, period, due, s.TimerOrder++, std::move(Proc)});
  return Id;
}

bool KillTimer(HWND Window, UINT_PTR Id) {
  auto& t = Sys().Timers;
  auto it = std::find_if(t.begin(), t.end(),
                         [&](const TTimerEntry& e) { return e.Window == Window && e.Id == Id; });
  if (it == t.end()) return false;
  t.erase(it);
  return true;
}

uint64_t NextTimerDue() {
  uint64_t d = std::numeric_limits<uint64_t>::max();
  for (const TTimerEntry& t : Sys().Timers) d = std::min(d, t.Due);
  return d;
}

void QueueInput(const TInputEvent& Event) {
  Sys().Queue.push_back({true, {}, Event});
}

} // namespace Platform
