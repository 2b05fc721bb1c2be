// A message box the window system draws itself.

#include "platform/backends/sdl/SdlMessageBox.h"

#include "platform/graphics/Colors.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/Windows.h"

#include <algorithm>
#include <memory>

namespace Platform::Sdl {

namespace {

constexpr int32_t Margin = 16;
constexpr int32_t ButtonWidth = 80;
constexpr int32_t ButtonHeight = 28; // the theme's dialog buttons
constexpr int32_t ButtonGap = 8;
constexpr int32_t MaxTextWidth = 480;
// Measuring in LayOutBox and drawing in PaintBox must use the same flags, or the lines would wrap
// differently from the space kept for them.
constexpr uint32_t TextFormat = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;

// What the window procedure and the modal loop share: BoxProc writes Answer, and the loop in
// ShowOwnMessageBox ends once it is no longer 0. A choice therefore needs a nonzero Id.
struct TBoxState {
  std::vector<TChoice> Choices;
  std::string Text;
  TBoxLayout Layout;
  int32_t Escape = IDCANCEL;
  int32_t Answer = 0; // 0 while the box is open
  int Pressed = -1;   // the button the left press went down on
  bool PressedInside = false;
};

int ButtonAt(const TBoxState& S, TPoint P) {
  for (size_t i = 0; i < S.Layout.Buttons.size(); ++i)
    if (S.Layout.Buttons[i].Contains(P)) return static_cast<int>(i);
  return -1;
}

void Fill(HDC DC, const TRect& R, int32_t SysColour) {
  HBRUSH b = CreateSolidBrush(GetSysColor(SysColour));
  FillRect(DC, R, b);
  DeleteObject(b);
}

// A rectangle of Colour with its corner pixels left to what lies behind: at this size that
// reads as the rounded corners of the theme's faces.
void FillRounded(HDC DC, const TRect& R, int32_t SysColour) {
  // Three strips that leave out the corners: for an 80 by 28 button, columns 1 to 78 at full
  // height, then columns 0 and 79 in rows 1 to 26.
  Fill(DC, {R.Left + 1, R.Top, R.Right - 1, R.Bottom}, SysColour);
  Fill(DC, {R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1}, SysColour);
  Fill(DC, {R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1}, SysColour);
}

// The look of the themed message box in the system colours the theme installs: flat faces
// with a quiet border, the default button in the accent, a press darker and its label moved
// down by a pixel.
void PaintBox(HDC DC, const TBoxState& S) {
  Fill(DC, {0, 0, S.Layout.Width, S.Layout.Height}, COLOR_BTNFACE);
  HGDIOBJ old = SelectObject(DC, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, GetSysColor(COLOR_BTNTEXT));
  // DrawText takes a rectangle it can change, and the layout is const here, so it gets a copy.
  TRect t = S.Layout.Text;
  DrawText(DC, S.Text.c_str(), -1, t, TextFormat);
  for (size_t i = 0; i < S.Choices.size(); ++i) {
    const TRect r = S.Layout.Buttons[i];
    const bool down = S.Pressed == static_cast<int>(i) && S.PressedInside;
    const bool isDefault = i == 0;
    const int32_t border = isDefault ? (down ? COLOR_3DDKSHADOW : COLOR_HIGHLIGHT)
                           : down    ? COLOR_HIGHLIGHT
                                     : COLOR_BTNSHADOW;
    const int32_t face = isDefault ? COLOR_HIGHLIGHT : down ? COLOR_BTNFACE : COLOR_WINDOW;
    // The whole button is filled in the border colour first; the face, one pixel smaller on each
    // side, then leaves a thin frame of it.
    FillRounded(DC, r, border);
    FillRounded(DC, {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, face);
    SetTextColor(DC, GetSysColor(isDefault ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
    TRect label = down ? r.Translated(1, 1) : r;
    DrawText(DC, S.Choices[i].Label, -1, label,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(DC, old);
}

void BoxProc(TBoxState& S, HWND H, TMessage& M) {
  switch (M.Msg) {
  case WM_PAINT: {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(H, ps);
    PaintBox(dc, S);
    EndPaint(H, ps);
    return;
  }
  // The window has CS_DBLCLKS, so the second press of a quick pair comes as a double click; it
  // must count as a press too.
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
    S.Pressed = ButtonAt(S, LParamToPoint(M.LParam));
    S.PressedInside = S.Pressed >= 0;
    if (S.Pressed >= 0) {
      // With the capture, moves and the release still come here when the pointer leaves the box
      // during a press.
      SetCapture(H);
      InvalidateRect(H, nullptr, false);
    }
    return;
  case WM_MOUSEMOVE:
    if (S.Pressed >= 0) {
      const bool inside = ButtonAt(S, LParamToPoint(M.LParam)) == S.Pressed;
      // Repaints only when the pointer crosses the button's edge, not on every move.
      if (inside != S.PressedInside) InvalidateRect(H, nullptr, false);
      S.PressedInside = inside;
    }
    return;
  case WM_LBUTTONUP: {
    const int pressed = S.Pressed;
    // Cleared before the capture is released, so that a WM_CAPTURECHANGED this brings finds no
    // press to cancel; the local copy keeps the index for the test below.
    S.Pressed = -1;
    if (pressed < 0) return;
    ReleaseCapture();
    InvalidateRect(H, nullptr, false);
    // Letting go elsewhere, even on another button, takes the press back and leaves the box open.
    if (ButtonAt(S, LParamToPoint(M.LParam)) == pressed)
      S.Answer = S.Choices[static_cast<size_t>(pressed)].Id;
    return;
  }
  case WM_CAPTURECHANGED:
    // Losing the capture in mid-press cancels it without an answer.
    if (S.Pressed >= 0) InvalidateRect(H, nullptr, false);
    S.Pressed = -1;
    return;
  case WM_KEYDOWN:
    // Needs at least one choice, since front() of an empty vector is undefined. Space answers with
    // the first button as Return does.
    if (M.WParam == VK_RETURN || M.WParam == VK_SPACE) S.Answer = S.Choices.front().Id;
    if (M.WParam == VK_ESCAPE) S.Answer = S.Escape;
    return;
  case WM_CLOSE:
    S.Answer = S.Escape; // the box goes when the loop ends, not here
    return;
  default:
    DefWindowProc(H, M);
    return;
  }
}

} // namespace

TBoxLayout LayOutBox(const std::string& Text, size_t Buttons) {
  TBoxLayout l;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TRect t{Margin, Margin, Margin + MaxTextWidth, Margin};
  // An empty text is measured as a space, so the box still keeps the height of a line. DT_CALCRECT
  // draws nothing and fits t to the text.
  DrawText(dc, Text.empty() ? " " : Text.c_str(), -1, t, TextFormat | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteDC(dc);
  l.Text = t;
  const auto n = static_cast<int32_t>(Buttons);
  // Three buttons take 3 * 80 + 2 * 8 = 256. With short text the box is then 256 + 32 = 288 wide,
  // and the buttons start at 16, 104 and 192.
  const int32_t row = n * ButtonWidth + (n - 1) * ButtonGap;
  l.Width = std::max({t.Right + Margin, row + 2 * Margin, 200});
  const int32_t top = t.Bottom + Margin;
  for (int32_t i = 0; i < n; ++i)
    l.Buttons.push_back(Bounds((l.Width - row) / 2 + i * (ButtonWidth + ButtonGap), top,
                               ButtonWidth, ButtonHeight));
  l.Height = top + ButtonHeight + Margin;
  return l;
}

int32_t ShowOwnMessageBox(HWND Owner, const std::string& Text, const std::string& Caption,
                          const std::vector<TChoice>& Choices) {
  // Shared with the window procedure's closure, so the state lives as long as either this call or
  // that closure holds it.
  auto state = std::make_shared<TBoxState>();
  state->Choices = Choices;
  state->Text = Text;
  state->Escape = EscapeAnswer(Choices);
  state->Layout = LayOutBox(Text, Choices.size());

  TRect around;
  if (HWND top = GetTopLevel(Owner); !top || !GetWindowRect(top, around)) {
    HDC screen = GetDC(nullptr);
    around = {0, 0, GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES)};
    ReleaseDC(nullptr, screen);
  }
  const TBoxLayout& l = state->Layout;
  TCreateParams p;
  p.Bounds = Bounds(around.Left + (around.Width() - l.Width) / 2,
                    around.Top + (around.Height() - l.Height) / 2, l.Width, l.Height);
  p.Style = WS_POPUP | WS_CAPTION;
  p.ClassStyle = CS_DBLCLKS;
  p.Caption = Caption;
  p.Proc = [state](HWND H, TMessage& M) { BoxProc(*state, H, M); };

  // Modal, as a modal form is: everything else waits. The focus is taken first, since
  // disabling its window takes it away.
  const HWND focus = GetFocus();
  // Holds just the windows disabled here. One that was already disabled, say by an outer modal
  // box, is not listed and so stays disabled afterwards.
  std::vector<HWND> disabled;
  for (HWND h : GetTopLevelWindows())
    if (IsWindowVisible(h) && IsWindowEnabled(h)) {
      EnableWindow(h, false);
      disabled.push_back(h);
    }
  // Undoes the modal state on any way out from here, exceptions included. The focus comes last,
  // once its window is enabled again, and only if that window still exists.
  struct TRestore {
    std::vector<HWND>& Disabled;
    HWND Focus;
    HWND Box = nullptr;
    ~TRestore() {
      for (HWND h : Disabled) EnableWindow(h, true);
      if (Box) DestroyWindow(Box);
      if (IsWindow(Focus)) SetFocus(Focus);
    }
  } restore{disabled, focus};
  // Lets the window that holds the capture end its drag or press before the box takes over.
  if (HWND c = GetCapture()) SendMessage(c, WM_CANCELMODE);
  ReleaseCapture();

  restore.Box = CreateWindowEx(p);
  ShowWindow(restore.Box, SW_SHOW);
  SetFocus(restore.Box);
  while (!state->Answer) {
    TMsg m;
    if (!PeekMessage(m, PM_REMOVE)) {
      Backend().WaitForEvent(NextTimerDue());
      continue;
    }
    if (m.message == WM_QUIT) {
      // PeekMessage has already removed the WM_QUIT, so it is posted again with its exit code for
      // the outer loop.
      PostQuitMessage(static_cast<int32_t>(m.wParam));
      return state->Escape;
    }
    DispatchMessage(m);
    // Without this test, a box destroyed by a handler could never set Answer and the loop would
    // not end.
    if (!IsWindow(restore.Box)) return state->Escape; // destroyed under us
  }
  return state->Answer;
}

} // namespace Platform::Sdl
