// Hit testing, mouse routing, capture, hover tracking, focus, keys, cursors, message boxes.

#include "platform/windows/WindowSystem.h"

#include <cstdlib>

namespace Platform::Win {

namespace {

constexpr uint64_t DoubleClickTime = 500; // ms
constexpr int32_t DoubleClickSlop = 4;    // pixels either way

// Finds the deepest window at Pt, a screen point, by trying the children from last to first and
// then asking Window itself. An empty result tells the caller to go on with the next window
// behind.
THitTestResult HitWindow(HWND Window, TPoint Pt) {
  std::vector<HWND> kids = GetChildWindows(Window);
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    // The list is a copy, and a WM_NCHITTEST handler run for an earlier child may have destroyed
    // this one, so each handle is looked up again.
    TWindow* c = Find(*it);
    if (!c || !(c->Style & WS_VISIBLE) || (c->Style & WS_DISABLED)) continue;
    TRect r;
    GetWindowRect(*it, r);
    if (!r.Contains(Pt)) continue;
    // Only points inside the parent get here, so the part of a child that sticks out of
    // its parent never takes the mouse.
    THitTestResult h = HitWindow(*it, Pt);
    if (h.Window) return h;
  }
  LRESULT code = SendMessage(Window, WM_NCHITTEST, 0, PointToLParam(Pt));
  // The handler may have destroyed Window. HTTRANSPARENT gives the point up to a sibling further
  // back or to the parent.
  if (!Find(Window) || code == HTTRANSPARENT) return {};
  TPoint cp = Pt;
  ScreenToClient(Window, cp);
  return {Window, cp, static_cast<int32_t>(code)};
}

WPARAM KeyFlags() {
  auto& s = Sys();
  WPARAM f = 0;
  if (s.Buttons[0]) f |= MK_LBUTTON;
  if (s.Buttons[1]) f |= MK_RBUTTON;
  if (s.Buttons[2]) f |= MK_MBUTTON;
  if (s.Keys[VK_SHIFT]) f |= MK_SHIFT;
  if (s.Keys[VK_CONTROL]) f |= MK_CONTROL;
  return f;
}

// The window a mouse event at Pt goes to: the capture, or what the hit test finds.
bool Route(TPoint Pt, HWND& Target, TPoint& ClientPt, int32_t& Code) {
  auto& s = Sys();
  // A capture gets the event as HTCLIENT wherever the pointer is, so the client point can be
  // negative or beyond the window's size.
  if (s.Capture && Find(s.Capture)) {
    Target = s.Capture;
    ClientPt = Pt;
    ScreenToClient(Target, ClientPt);
    Code = HTCLIENT;
    return true;
  }
  THitTestResult h = HitTest(Pt);
  if (!h.Window || h.HitCode == HTERROR || h.HitCode == HTNOWHERE) return false;
  Target = h.Window;
  ClientPt = h.ClientPoint;
  Code = h.HitCode;
  return true;
}

// Without a live focus window, keys and the wheel go to the last entry of TopLevels that is
// showing and enabled.
HWND KeyTarget() {
  auto& s = Sys();
  if (s.Focus && Find(s.Focus)) return s.Focus;
  for (auto it = s.TopLevels.rbegin(); it != s.TopLevels.rend(); ++it)
    if (Showing(*it) && !((*it)->Style & WS_DISABLED)) return (*it)->Handle();
  return nullptr;
}

// The enumerators' order, left, right, middle, is also the order of Buttons and of the rows in
// ButtonMessage's table; all three must change together.
int ButtonIndex(TInputButton B) {
  return static_cast<int>(B);
}

UINT ButtonMessage(TInputButton B, int Which) { // 0 down, 1 up, 2 double
  static const UINT table[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                   {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                   {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
  return table[ButtonIndex(B)][Which];
}

} // namespace

// Converts one raw event into the message to deliver. False means there is nothing to deliver, but
// the pointer, button and key state in Sys() has been updated by then all the same. Handlers can
// run during the conversion, through hit testing, WM_SETCURSOR and CheckHover, so windows may
// disappear midway.
bool InputToMessage(const TInputEvent& E, TMsg& Msg) {
  auto& s = Sys();
  Msg = {};
  HWND target = nullptr;
  TPoint cp;
  int32_t code = HTNOWHERE;
  switch (E.Kind) {
  case ikMouseMove:
    s.MousePos = E.Pos;
    s.MouseKnown = true;
    s.HoverCheckPending = true;
    if (!Route(E.Pos, target, cp, code)) return false;
    // During a capture no window is asked for a cursor, so the shape stays as it was.
    if (!s.Capture)
      SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                  MakeLParam(code, WM_MOUSEMOVE));
    if (!Find(target)) return false;
    // Client messages carry client coordinates and the key flags; non-client ones carry screen
    // coordinates and the hit code.
    if (code == HTCLIENT)
      Msg = {target, WM_MOUSEMOVE, KeyFlags(), PointToLParam(cp), 0, {}};
    else
      Msg = {target, WM_NCMOUSEMOVE, static_cast<WPARAM>(code), PointToLParam(E.Pos), 0, {}};
    return true;
  case ikButtonDown:
  case ikButtonUp: {
    const bool down = E.Kind == ikButtonDown;
    s.MousePos = E.Pos;
    s.MouseKnown = true;
    // A control hears that the mouse came in before it hears a press made there, also
    // when the move and the press arrive together.
    if (s.HoverCheckPending) {
      s.HoverCheckPending = false;
      CheckHover();
    }
    s.HoverCheckPending = true;
    // Set before routing, so a press that reaches no window still counts in GetKeyState, and
    // KeyFlags below includes the button on a press and leaves it out on a release.
    s.Buttons[ButtonIndex(E.Button)] = down;
    if (!Route(E.Pos, target, cp, code)) return false;
    if (code != HTCLIENT) {
      if (E.Button != ibLeft) return false;
      Msg = {target,
             down ? WM_NCLBUTTONDOWN : WM_NCLBUTTONUP,
             static_cast<WPARAM>(code),
             PointToLParam(E.Pos),
             0,
             {}};
      return true;
    }
    UINT m = ButtonMessage(E.Button, down ? 0 : 1);
    if (down) {
      const uint64_t now = Backend().Now();
      TWindow* w = Find(target);
      // The press after a double click starts anew: presses at 0, 200, 400 and 600 ms on one spot
      // come out as down, double, down, double. Presses outside the client area return earlier and
      // leave this record alone.
      const bool dbl = w && (w->ClassStyle & CS_DBLCLKS) && !s.LastClickWasDouble &&
                       s.LastClickWindow == target && s.LastClickButton == E.Button &&
                       now - s.LastClickTime <= DoubleClickTime &&
                       std::abs(E.Pos.X - s.LastClickPos.X) <= DoubleClickSlop &&
                       std::abs(E.Pos.Y - s.LastClickPos.Y) <= DoubleClickSlop;
      if (dbl) m = ButtonMessage(E.Button, 2);
      s.LastClickWasDouble = dbl;
      s.LastClickWindow = target;
      s.LastClickButton = E.Button;
      s.LastClickTime = now;
      s.LastClickPos = E.Pos;
    }
    Msg = {target, m, KeyFlags(), PointToLParam(cp), 0, {}};
    return true;
  }
  case ikWheel:
    // The wheel follows the keyboard target, not the window under the pointer. A Delta of -120
    // travels as 0xFF88 in the high word.
    target = KeyTarget();
    if (!target) return false;
    Msg = {target,
           WM_MOUSEWHEEL,
           (static_cast<WPARAM>(static_cast<uint16_t>(E.Delta)) << 16) | KeyFlags(),
           PointToLParam(E.Pos),
           0,
           {}};
    return true;
  case ikKeyDown:
  case ikKeyUp:
    // The mask keeps the index within 0..255. The state is recorded even when no window can take
    // the key.
    s.Keys[E.Key & 0xFF] = E.Kind == ikKeyDown;
    target = KeyTarget();
    if (!target) return false;
    // The LPARAM holds a repeat count of 1; a release adds bits 30 and 31, for a key that was down
    // and is going up.
    Msg = {target, E.Kind == ikKeyDown ? WM_KEYDOWN : WM_KEYUP,
           E.Key,  E.Kind == ikKeyDown ? 1 : static_cast<LPARAM>(0xC0000001u),
           0,      {}};
    return true;
  case ikChar:
    target = KeyTarget();
    if (!target) return false;
    Msg = {target, WM_CHAR, E.Char, 1, 0, {}};
    return true;
  case ikMouseLeave:
    s.MouseKnown = false;
    s.HoverCheckPending = true;
    return false;
  }
  return false;
}

// Brings Hover in line with what is under the pointer now, sending the leave before the enter. It
// asks HitTest rather than Route, so a capture does not hold the hover in place.
void CheckHover() {
  auto& s = Sys();
  HWND now = nullptr;
  if (s.MouseKnown) {
    THitTestResult h = HitTest(s.MousePos);
    // HTERROR marks a disabled top-level window, which is never hovered.
    if (h.HitCode != HTERROR) now = h.Window;
  }
  if (now == s.Hover) return;
  HWND old = s.Hover;
  // Stored before any message goes out, so a handler that gets back here compares with the new
  // target and does not send the same leave twice.
  s.Hover = now;
  if (old && Find(old)) SendMessage(old, CM_MOUSELEAVE, 0, 0);
  // The leave handler may have changed the hover target already.
  if (now && s.Hover == now && Find(now)) SendMessage(now, CM_MOUSEENTER, 0, 0);
}

// Drops the references the input state holds to W, without sending it any message. Clearing
// LastClickWindow keeps an earlier press on W from counting towards a double click.
void ForgetWindowInput(TWindow* W) {
  auto& s = Sys();
  HWND h = W->Handle();
  if (s.Capture == h) s.Capture = nullptr;
  if (s.Focus == h) s.Focus = nullptr;
  if (s.Hover == h) s.Hover = nullptr;
  if (s.LastClickWindow == h) s.LastClickWindow = nullptr;
  s.HoverCheckPending = true;
}

} // namespace Platform::Win

namespace Platform {

using namespace Win;

// Searches the top-level windows from last to first. A disabled one ends the search with HTERROR,
// so the mouse does not reach windows behind it: Route refuses that result, while WindowFromPoint
// still returns the window. The point given with it is relative to the window's Rect, not to its
// client area.
THitTestResult HitTest(TPoint ScreenPoint) {
  std::vector<HWND> tops = GetTopLevelWindows();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    TWindow* t = Find(*it);
    if (!t || !Showing(t) || !t->Rect.Contains(ScreenPoint)) continue;
    if (t->Style & WS_DISABLED)
      return {*it, {ScreenPoint.X - t->Rect.Left, ScreenPoint.Y - t->Rect.Top}, HTERROR};
    THitTestResult h = HitWindow(*it, ScreenPoint);
    if (h.Window) return h;
  }
  return {};
}

HWND WindowFromPoint(TPoint ScreenPoint) {
  return HitTest(ScreenPoint).Window;
}

HWND SetCapture(HWND Window) {
  auto& s = Sys();
  HWND old = s.Capture;
  if (!Find(Window) || old == Window) return old;
  // The new capture is in place before the old window hears of it, so its handler already sees the
  // new one through GetCapture.
  s.Capture = Window;
  if (old && Find(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(Window));
  return old;
}

bool ReleaseCapture() {
  auto& s = Sys();
  HWND old = s.Capture;
  s.Capture = nullptr;
  s.HoverCheckPending = true;
  if (old && Find(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

HWND GetCapture() {
  return Find(Sys().Capture) ? Sys().Capture : nullptr;
}

HWND GetHoverWindow() {
  return Find(Sys().Hover) ? Sys().Hover : nullptr;
}

// A null Window clears the focus. A null result can mean either that nothing had the focus or that
// Window does not exist.
HWND SetFocus(HWND Window) {
  auto& s = Sys();
  HWND old = Find(s.Focus) ? s.Focus : nullptr;
  if (Window && !Find(Window)) return nullptr;
  if (Window == old) return old;
  s.Focus = Window;
  if (old) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(Window), 0);
  // The WM_KILLFOCUS handler may have moved the focus elsewhere; Window must then not be told that
  // it has it.
  if (Window && s.Focus == Window)
    SendMessage(Window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  return Find(Sys().Focus) ? Sys().Focus : nullptr;
}

// While the pointer is away the result is false, but P still receives the last known position.
bool GetCursorPos(TPoint& P) {
  P = Sys().MousePos;
  return Sys().MouseKnown;
}

// A pressed key or button gives a negative value, as only the top bit is set. The state is that of
// the last event converted by InputToMessage, not of the hardware at this moment.
int16_t GetKeyState(int32_t VirtKey) {
  auto& s = Sys();
  bool down = false;
  switch (VirtKey) {
  case VK_LBUTTON:
    down = s.Buttons[0];
    break;
  case VK_RBUTTON:
    down = s.Buttons[1];
    break;
  case VK_MBUTTON:
    down = s.Buttons[2];
    break;
  default:
    down = VirtKey >= 0 && VirtKey < 256 && s.Keys[VirtKey];
    break;
  }
  return down ? static_cast<int16_t>(0x8000) : 0;
}

static const struct {
  uintptr_t Id;
  TSystemCursor Shape;
} SystemCursors[] = {
    {IDC_ARROW, scArrow},
    {IDC_IBEAM, scIBeam},
    {IDC_WAIT, scWait},
    {IDC_CROSS, scCross},
    {IDC_UPARROW, scUpArrow},
    {IDC_SIZENWSE, scSizeNWSE},
    {IDC_SIZENESW, scSizeNESW},
    {IDC_SIZEWE, scSizeWE},
    {IDC_SIZENS, scSizeNS},
    {IDC_SIZEALL, scSizeAll},
    {IDC_NO, scNo},
    {IDC_HAND, scHand},
    {IDC_APPSTARTING, scAppStarting},
    {IDC_HELP, scHelp},
    {IDC_DRAG, scDrag},
    {IDC_MULTIDRAG, scMultiDrag},
};

// A cursor handle is simply its identifier cast to HCURSOR, which CursorShape relies on to find
// the shape again. Only the shapes in the table exist, so a request with an Instance gets null.
HCURSOR LoadCursor(void* Instance, uintptr_t Name) {
  if (Instance) return nullptr;
  for (auto& c : SystemCursors)
    if (c.Id == Name) return reinterpret_cast<HCURSOR>(Name);
  return nullptr;
}

TSystemCursor CursorShape(HCURSOR Cursor) {
  for (auto& c : SystemCursors)
    if (reinterpret_cast<HCURSOR>(c.Id) == Cursor) return c.Shape;
  return scNone;
}

HCURSOR SetCursor(HCURSOR Cursor) {
  HCURSOR old = Sys().Cursor;
  Sys().Cursor = Cursor;
  Backend().SetCursor(CursorShape(Cursor));
  return old;
}

HCURSOR GetCursor() {
  return Sys().Cursor;
}

int32_t MessageBox(HWND Owner, const std::string& Text, const std::string& Caption, UINT Flags) {
  return Backend().MessageBox(Owner, Text, Caption, Flags);
}

std::vector<TMessageBoxChoice> MessageBoxChoices(UINT Flags) {
  // The low four bits pick the buttons; a value without a case of its own gets a single OK.
  switch (Flags & 0x0F) {
  case MB_OKCANCEL:
    return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
  case MB_ABORTRETRYIGNORE:
    return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
  case MB_YESNOCANCEL:
    return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
  case MB_YESNO:
    return {{IDYES, "Yes"}, {IDNO, "No"}};
  case MB_RETRYCANCEL:
    return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
  default:
    return {{IDOK, "OK"}};
  }
}

// Cancel if offered, otherwise the last button: Yes/No answers IDNO, a lone OK answers IDOK.
// Choices must not be empty, which holds for each list from MessageBoxChoices.
int32_t MessageBoxEscapeAnswer(const std::vector<TMessageBoxChoice>& Choices) {
  for (const TMessageBoxChoice& c : Choices)
    if (c.Id == IDCANCEL) return c.Id;
  return Choices.back().Id;
}

} // namespace Platform
