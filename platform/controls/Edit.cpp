/*
 * Implements a one-line UTF-8 text field and a check box, both drawn through the theme functions.
 * In the field, user edits and SetSelText meet in Replace, which swaps the range between FAnchor
 * and FCaret for new text, then scrolls, repaints and reports the change; SetText resets the whole
 * state instead. Positions are byte offsets that Snap, NextCharPos and PrevCharPos keep on
 * character boundaries, while FScroll is in pixels and must be recomputed when the text, caret or
 * font changes. The check box funnels mouse, Space and accelerator into Click, which toggles
 * before handlers run.
 */
#include "platform/controls/Edit.h"

#include "platform/classes/TypInfo.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Theme.h"
#include "platform/graphics/text/Utf8.h"

#include <algorithm>

namespace Platform {

namespace {

// The frame at its widest (the focus ring), so the text stays put as the focus comes and goes.
int32_t FrameWidth(const TThemeMetrics& M) {
  return std::max(M.BorderWidth, M.FocusRingWidth);
}
constexpr int32_t TextMargin = 3; // between the frame and the text, at 96 pixels per inch

bool IsContinuation(char C) {
  // UTF-8 bytes after the first of a character have the form 10xxxxxx.
  return (static_cast<uint8_t>(C) & 0xC0) == 0x80;
}

bool IsWordChar(char C) {
  const auto u = static_cast<uint8_t>(C);
  // Bytes from 0x80 up count as word characters, so a word step never stops inside a multi-byte
  // character. The unsigned value also matters to isalnum, which is undefined for negative
  // arguments other than EOF.
  return u >= 0x80 || std::isalnum(u) || C == '_';
}

// Measures with a context of its own: the field measures outside its paints too.
class TMeasure {
public:
  explicit TMeasure(TFont* Font) : FDC(CreateCompatibleDC(nullptr)) {
    FOld = SelectObject(FDC, HGDIOBJ(Font->Handle()));
  }
  ~TMeasure() {
    // The old font goes back first, so that the field's font is not still selected into the
    // context when it is deleted.
    SelectObject(FDC, FOld);
    DeleteDC(FDC);
  }
  TMeasure(const TMeasure&) = delete;
  TMeasure& operator=(const TMeasure&) = delete;
  // Width in pixels of the first Count bytes of S. Count should be a character boundary no greater
  // than the size of S.
  [[nodiscard]] int32_t Width(const std::string& S, int32_t Count) {
    if (Count <= 0) return 0;
    TSize size;
    GetTextExtentPoint32A(FDC, S.data(), Count, size);
    return size.cx;
  }
  [[nodiscard]] int32_t Height() {
    TEXTMETRICA tm;
    GetTextMetricsA(FDC, tm);
    return tm.tmHeight;
  }

private:
  HDC FDC;
  HGDIOBJ FOld;
};

// Text typed or pasted into one line: up to the first line break, control characters out.
std::string OneLine(const std::string& S) {
  std::string out;
  for (char c : S) {
    if (c == '\r' || c == '\n') break;
    // Compared as unsigned, so UTF-8 bytes from 0x80 up are kept. A tab is dropped, not turned
    // into a space: "ab\tc\nd" gives "abc".
    if (static_cast<uint8_t>(c) >= 0x20 && c != 0x7F) out += c;
  }
  return out;
}

} // namespace

// In "a" followed by a two-byte character, the positions run 0, 1, 3 and then stay at 3, the end.
// Callers that loop must test for the end themselves.
int32_t NextCharPos(const std::string& Text, int32_t Pos) {
  const auto n = static_cast<int32_t>(Text.size());
  if (Pos >= n) return n;
  ++Pos;
  while (Pos < n && IsContinuation(Text[static_cast<size_t>(Pos)])) ++Pos;
  return Pos;
}

int32_t PrevCharPos(const std::string& Text, int32_t Pos) {
  if (Pos <= 0) return 0;
  --Pos;
  while (Pos > 0 && IsContinuation(Text[static_cast<size_t>(Pos)])) --Pos;
  return Pos;
}

// Text fields --------------------------------------------------------------------------

PLATFORM_PUBLISHED_CLASS_IMPL(TEdit, TCustomControl, &NewComponentOf<TEdit>) {
  // The defaults below agree with what the constructor and the field initialisers set; change one
  // and the other has to follow.
  P.String("Text", &TEdit::Text, &TEdit::SetText);
  P.Integer("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength).Default(0);
  P.Boolean("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly).Default(false);
  P.Boolean("TabStop", &TEdit::TabStop, &TEdit::SetTabStop).Default(true);
  P.Color("Color", &TEdit::Color, &TEdit::SetColor).Default(clWindow).Stored(&TEdit::IsColorStored);
  P.Boolean("ParentColor", &TEdit::ParentColor, &TEdit::SetParentColor).Default(false);
  P.Event("OnChange", &TEdit::OnChange);
}

TEdit::TEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks};
  SetBounds(0, 0, 121, 21);
  SetColor(clWindow);
  SetCursor(crIBeam);
  SetTabStop(true);
}

// Setting an equal text does nothing, so the caret stays and OnChange does not run. Otherwise the
// old offsets may lie past the new text, which is why caret, anchor and scroll return to 0 before
// any handler can look at them. MaxLength is applied in Replace, not here.
void TEdit::SetText(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  FAnchor = FCaret = 0;
  FScroll = 0;
  if (HandleAllocated()) SetWindowText(Handle(), Value);
  Invalidate();
  Change();
}

void TEdit::Change() {
  // Calls a copy, so a handler that assigns OnChange does not replace the function that is
  // running.
  if (TNotifyEvent h = OnChange) h(this);
}

int32_t TEdit::SelStart() const {
  return std::min(FAnchor, FCaret);
}

int32_t TEdit::SelLength() const {
  return std::abs(FCaret - FAnchor);
}

std::string TEdit::SelText() const {
  return FText.substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength()));
}

// Clamps Pos into the text and moves it back to the start of the character it falls in. With "a"
// and a two-byte character, 2 becomes 1, while 3, the end, stays.
static int32_t Snap(const std::string& Text, int32_t Pos) {
  Pos = std::clamp<int32_t>(Pos, 0, static_cast<int32_t>(Text.size()));
  while (Pos > 0 && Pos < static_cast<int32_t>(Text.size()) &&
         IsContinuation(Text[static_cast<size_t>(Pos)]))
    --Pos;
  return Pos;
}

void TEdit::SetSelStart(int32_t Value) {
  FAnchor = FCaret = Snap(FText, Value);
  ScrollToCaret();
  Invalidate();
}

void TEdit::SetSelLength(int32_t Value) {
  // Puts the anchor at the left end first, as the selection may have been made leftwards; the
  // caret then becomes the right end.
  FAnchor = SelStart();
  FCaret = Snap(FText, FAnchor + std::max(0, Value));
  ScrollToCaret();
  Invalidate();
}

void TEdit::SelectAll() {
  FAnchor = 0;
  FCaret = static_cast<int32_t>(FText.size());
  ScrollToCaret();
  Invalidate();
}

// Every partial edit ends here. It does not look at FReadOnly: the handlers for keys, characters,
// cutting and pasting test that before they call.
void TEdit::Replace(const std::string& Value) {
  std::string insert = OneLine(Value);
  const int32_t start = SelStart(), len = SelLength();
  if (FMaxLength > 0) {
    // Room is counted in bytes, with the selection taken as already gone. With a limit of 10, 8
    // bytes of text and 3 selected, room is 10 - (8 - 3) = 5; a longer insert is cut to 5 bytes,
    // or fewer if byte 5 is inside a character. With no room the selection is still deleted.
    const int32_t room = FMaxLength - (static_cast<int32_t>(FText.size()) - len);
    if (room <= 0)
      insert.clear();
    else if (static_cast<int32_t>(insert.size()) > room)
      insert.resize(static_cast<size_t>(Snap(insert, room)));
  }
  // Nothing to insert and nothing to delete is no change, so OnChange stays quiet, as for
  // Backspace at the start of the text.
  if (insert.empty() && len == 0) return;
  FText.replace(static_cast<size_t>(start), static_cast<size_t>(len), insert);
  FAnchor = FCaret = start + static_cast<int32_t>(insert.size());
  if (HandleAllocated()) SetWindowText(Handle(), FText);
  ScrollToCaret();
  Invalidate();
  // Runs last, so the handler finds text, caret and scroll already in agreement.
  Change();
}

void TEdit::SetSelText(const std::string& Value) {
  Replace(Value);
}

void TEdit::CopyToClipboard() {
  if (SelLength() > 0) Clipboard().SetAsText(SelText());
}

void TEdit::CutToClipboard() {
  if (FReadOnly || SelLength() == 0) return;
  // Copies first, because Replace removes the selection it reads.
  CopyToClipboard();
  Replace("");
}

void TEdit::PasteFromClipboard() {
  if (!FReadOnly) Replace(Clipboard().AsText());
}

TRect TEdit::TextRect() const {
  const TThemeMetrics m = ThemeMetrics(ControlPixelsPerInch(this));
  const int32_t frame = FrameWidth(m), inset = frame + ThemeScale(TextMargin, m.PixelsPerInch);
  // The maxima keep a very small field from giving a rectangle whose right or bottom lies before
  // its left or top.
  return {inset, frame, std::max(inset, Width() - inset), std::max(frame, Height() - frame)};
}

int32_t TEdit::TextX(int32_t Pos) {
  TMeasure m(Font());
  return TextRect().Left - FScroll + m.Width(FText, Pos);
}

// Measures the text up to each boundary and keeps the closest. If boundaries lie at 0, 8 and 16
// pixels, x = 13 is 13, 5 and 3 away, so the last wins. On a tie the strict comparison keeps the
// left one, and an empty text gives 0.
int32_t TEdit::PositionAt(int32_t X) {
  TMeasure m(Font());
  const int32_t x = X - TextRect().Left + FScroll;
  int32_t best = 0, bestDist = std::abs(x);
  for (int32_t p = NextCharPos(FText, 0), n = static_cast<int32_t>(FText.size());;
       p = NextCharPos(FText, p)) {
    const int32_t d = std::abs(x - m.Width(FText, p));
    if (d < bestDist) best = p, bestDist = d;
    if (p >= n) break;
  }
  return best;
}

void TEdit::ScrollToCaret() {
  const TRect r = TextRect();
  TMeasure m(Font());
  const int32_t at = m.Width(FText, FCaret),
                all = m.Width(FText, static_cast<int32_t>(FText.size()));
  // One pixel is held back for the caret, which is drawn to the right of its position and would be
  // clipped at the end of the text.
  const int32_t view = std::max(1, r.Width() - 1);
  // With view 100, a caret at 180 and text 250 wide, FScroll goes from 0 to 80. If the text then
  // shrinks to 120 with the caret at its end, the limit all - view pulls it back to 20.
  if (at - FScroll > view) FScroll = at - view;
  if (at < FScroll) FScroll = at;
  // No empty room right of the text while some of it is scrolled away.
  FScroll = std::max(0, std::min(FScroll, all - view));
  if (at < FScroll) FScroll = at;
}

void TEdit::MoveCaret(int32_t Pos, bool Extend) {
  // With Extend the anchor stays put, so the selection grows or shrinks from there; without it
  // both ends meet and the selection is gone.
  FCaret = Snap(FText, Pos);
  if (!Extend) FAnchor = FCaret;
  ScrollToCaret();
  Invalidate();
}

void TEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // A key set to 0 by the inherited handling has been consumed and must not edit the text as well.
  if (Key == 0) return;
  const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  const auto n = static_cast<int32_t>(FText.size());
  // Passes over separators, then over the word: in "foo bar" 7 goes to 4 and 4 to 0. The rightward
  // step takes the word first and then the separators, so 0 goes to 4, the start of the next word.
  auto wordLeft = [&](int32_t p) {
    while (p > 0 && !IsWordChar(FText[static_cast<size_t>(p - 1)])) --p;
    while (p > 0 && IsWordChar(FText[static_cast<size_t>(p - 1)])) --p;
    return p;
  };
  auto wordRight = [&](int32_t p) {
    while (p < n && IsWordChar(FText[static_cast<size_t>(p)])) ++p;
    while (p < n && !IsWordChar(FText[static_cast<size_t>(p)])) ++p;
    return p;
  };
  switch (Key) {
  case VK_LEFT:
    // A plain arrow with a selection collapses it to that side instead of moving one character on
    // from the caret.
    if (!shift && SelLength() > 0 && !ctrl)
      MoveCaret(SelStart(), false);
    else
      MoveCaret(ctrl ? wordLeft(FCaret) : PrevCharPos(FText, FCaret), shift);
    break;
  case VK_RIGHT:
    if (!shift && SelLength() > 0 && !ctrl)
      MoveCaret(SelStart() + SelLength(), false);
    else
      MoveCaret(ctrl ? wordRight(FCaret) : NextCharPos(FText, FCaret), shift);
    break;
  case VK_HOME:
    MoveCaret(0, shift);
    break;
  case VK_END:
    MoveCaret(n, shift);
    break;
  case VK_BACK:
    if (FReadOnly) break;
    // With nothing selected, the anchor is moved to select what is to be deleted, and Replace does
    // the rest. Delete does the same in the other direction.
    if (SelLength() == 0) FAnchor = ctrl ? wordLeft(FCaret) : PrevCharPos(FText, FCaret);
    Replace("");
    break;
  case VK_DELETE:
    if (FReadOnly) break;
    if (shift && SelLength() > 0) {
      CutToClipboard();
      break;
    }
    if (SelLength() == 0) FAnchor = ctrl ? wordRight(FCaret) : NextCharPos(FText, FCaret);
    Replace("");
    break;
  case VK_INSERT:
    if (ctrl)
      CopyToClipboard();
    else if (shift)
      PasteFromClipboard();
    break;
  case 'A':
    if (ctrl) SelectAll();
    break;
  case 'C':
    if (ctrl) CopyToClipboard();
    break;
  case 'X':
    if (ctrl) CutToClipboard();
    break;
  case 'V':
    if (ctrl) PasteFromClipboard();
    break;
  default:
    break;
  }
}

void TEdit::WMChar(TMessage& M) {
  const auto code = static_cast<uint32_t>(M.WParam);
  if (code < 0x80) {
    char c = static_cast<char>(code);
    // The handler run by KeyPress may free the field. The weak pointer tells so without touching
    // the object, and it has to be tested before any member is used.
    std::weak_ptr<int> alive = FAlive;
    KeyPress(c);
    if (alive.expired() || c == 0) return;
  }
  // Control characters (Backspace, Return, Ctrl+letters) are keys, handled as such.
  const TShiftState shift = KeyboardShiftState();
  // Ctrl with a letter is a command, but Ctrl together with Alt is let through, as AltGr layouts
  // report it that way for ordinary characters.
  if (code < 0x20 || code == 0x7F || FReadOnly ||
      (shift.Contains(ssCtrl) && !shift.Contains(ssAlt)))
    return;
  Replace(Text::EncodeUtf8(std::u32string(1, static_cast<char32_t>(code))));
}

void TEdit::WMLButtonDown(TMessage& M) {
  if (!Focused()) SetFocus();
  const TPoint p = LParamToPoint(M.LParam);
  // The caret is placed before the inherited handling, so code run from there sees the new
  // position. Shift keeps the old anchor and selects up to the click.
  MoveCaret(PositionAt(p.X), KeysToShiftState(M.WParam).Contains(ssShift));
  TCustomControl::WMLButtonDown(M);
}

void TEdit::WMLButtonDblClk(TMessage& M) {
  const TPoint p = LParamToPoint(M.LParam);
  const int32_t at = PositionAt(p.X), n = static_cast<int32_t>(FText.size());
  // Grows both ways from the nearest boundary: in "foo bar" position 1 selects 0 to 3. Between two
  // separators neither end moves and the selection is empty.
  int32_t a = at, b = at;
  while (a > 0 && IsWordChar(FText[static_cast<size_t>(a - 1)])) --a;
  while (b < n && IsWordChar(FText[static_cast<size_t>(b)])) ++b;
  FAnchor = a;
  FCaret = b;
  ScrollToCaret();
  Invalidate();
  TCustomControl::WMLButtonDblClk(M);
}

void TEdit::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (FControlState.Contains(csLButtonDown) && MouseCapture()) {
    // The anchor is where the button went down. Repainting is skipped while the mouse stays
    // nearest the same boundary.
    const int32_t p = PositionAt(X);
    if (p != FCaret) MoveCaret(p, true);
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TEdit::WMSetFocus(TMessage& M) {
  // Caret and selection are painted only with the focus, so gaining or losing it needs a repaint.
  Invalidate();
  TCustomControl::WMSetFocus(M);
}

void TEdit::WMKillFocus(TMessage& M) {
  Invalidate();
  TCustomControl::WMKillFocus(M);
}

void TEdit::CMMouseEnter(TMessage& M) {
  FMouseInside = true;
  Invalidate();
  TCustomControl::CMMouseEnter(M);
}

void TEdit::CMMouseLeave(TMessage& M) {
  FMouseInside = false;
  Invalidate();
  TCustomControl::CMMouseLeave(M);
}

void TEdit::CMFontChanged(TMessage& M) {
  TCustomControl::CMFontChanged(M);
  // FScroll is in pixels of the old font, so it is worked out again with the new one.
  ScrollToCaret();
}

void TEdit::Paint() {
  TCanvas* c = Canvas();
  TThemeState s;
  if (!Enabled()) s.Include(tsDisabled);
  if (Focused()) s.Include(tsFocused);
  if (FMouseInside) s.Include(tsHover);
  const TRect in = ThemeDrawField(c, ClientRect(), s, Parent() ? Parent()->Color() : clBtnFace,
                                  ThemeMetrics(ControlPixelsPerInch(this)));
  // Only a colour of the field's own is filled in over the themed interior; colours are compared
  // as RGB so that different names for one colour count as equal.
  if (Enabled() && ColorToRGB(Color()) != ColorToRGB(clWindow)) {
    c->Brush()->SetColor(Color());
    c->FillRect(in);
  }
  const TRect tr = TextRect();
  TMeasure m(Font());
  const int32_t th = m.Height();
  const int32_t y = tr.Top + (tr.Height() - th) / 2;
  HDC dc = c->Handle();
  TDCSaver save(dc);
  IntersectClipRect(dc, tr.Left, tr.Top, tr.Right, tr.Bottom);
  c->SetFont(Font());
  if (!Enabled()) c->Font()->SetColor(clGrayText);
  c->Brush()->SetStyle(bsClear);
  // Text, selection and caret are all placed from this origin, which lies left of the clip
  // rectangle once the field is scrolled.
  const int32_t x0 = tr.Left - FScroll;
  c->TextOut(x0, y, FText);
  const bool focused = Focused();
  if (focused && SelLength() > 0) {
    const int32_t a = x0 + m.Width(FText, SelStart());
    const int32_t b = x0 + m.Width(FText, SelStart() + SelLength());
    TDCSaver inner(dc);
    // The whole text is drawn again, clipped to the selection, rather than the selected part
    // alone. The letters thus land exactly on those of the first pass.
    IntersectClipRect(dc, a, y, b, y + th);
    c->Brush()->SetColor(clHighlight);
    c->FillRect({a, y, b, y + th});
    c->Font()->SetColor(clHighlightText);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(x0, y, FText);
  }
  if (focused) {
    const int32_t x = x0 + m.Width(FText, FCaret);
    c->Brush()->SetColor(clWindowText);
    c->FillRect({x, y, x + 1, y + th});
  }
}

// Check boxes ---------------------------------------------------------------------------

PLATFORM_PUBLISHED_CLASS_IMPL(TCheckBox, TCustomControl, &NewComponentOf<TCheckBox>) {
  P.Boolean("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Default(false);
  P.Boolean("TabStop", &TCheckBox::TabStop, &TCheckBox::SetTabStop).Default(true);
}

TCheckBox::TCheckBox(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks};
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
}

void TCheckBox::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  Invalidate();
}

void TCheckBox::Click() {
  // Toggles first, so that handlers run by the inherited Click read the new state.
  SetChecked(!FChecked);
  TCustomControl::Click();
}

// Space works as it does on a button: the box shows the press while the key is down (a key
// held down and repeating toggles nothing more), and toggles when it comes up.
void TCheckBox::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key != VK_SPACE || Shift.Contains(ssAlt) || Shift.Contains(ssCtrl)) return;
  Key = 0;
  if (!FKeyPressed) {
    FKeyPressed = true;
    Invalidate();
  }
}

void TCheckBox::KeyUp(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  // Without a press seen here, a Space pushed down in another control and released in this one
  // would toggle the box.
  if (Key != VK_SPACE || !FKeyPressed) return;
  Key = 0;
  FKeyPressed = false;
  Click(); // last: it may free the box
}

void TCheckBox::CMDialogChar(TMessage& M) {
  if (!IsAccel(static_cast<uint16_t>(M.WParam), FText) || !CanFocus()) return;
  M.Result = 1;
  // Moving the focus can run handlers that free the box, so it is checked before Click.
  std::weak_ptr<int> alive = FAlive;
  SetFocus();
  if (!alive.expired()) Click();
}

void TCheckBox::WMLButtonDown(TMessage& M) {
  if (!Focused()) SetFocus();
  TCustomControl::WMLButtonDown(M);
  // Comes after the inherited handling because Paint reads csLButtonDown to show the press.
  Invalidate();
}

void TCheckBox::WMLButtonUp(TMessage& M) {
  // Releasing the button can lead to Click and a handler that frees the box, after which
  // Invalidate must not be called.
  std::weak_ptr<int> alive = FAlive;
  TCustomControl::WMLButtonUp(M);
  if (!alive.expired()) Invalidate();
}

void TCheckBox::WMKillFocus(TMessage& M) {
  // Drops a press in progress: Space released after the focus has left toggles nothing.
  FKeyPressed = false;
  Invalidate();
  TCustomControl::WMKillFocus(M);
}

void TCheckBox::WMSetFocus(TMessage& M) {
  Invalidate();
  TCustomControl::WMSetFocus(M);
}

void TCheckBox::CMMouseEnter(TMessage& M) {
  FMouseInside = true;
  Invalidate();
  TCustomControl::CMMouseEnter(M);
}

void TCheckBox::CMMouseLeave(TMessage& M) {
  FMouseInside = false;
  Invalidate();
  TCustomControl::CMMouseLeave(M);
}

void TCheckBox::CMEnabledChanged(TMessage& M) {
  TCustomControl::CMEnabledChanged(M);
  Invalidate();
}

void TCheckBox::CMTextChanged(TMessage& M) {
  TCustomControl::CMTextChanged(M);
  Invalidate();
}

void TCheckBox::Paint() {
  TCanvas* c = Canvas();
  const TRect all = ClientRect();
  const TColor back = Color();
  c->Brush()->SetColor(back);
  c->FillRect(all);
  const TThemeMetrics m = ThemeMetrics(ControlPixelsPerInch(this));
  const TThemeColors& t = ThemeColors();
  // The box and its tick are drawn on a grid of 15 x 15 at 96 pixels per inch.
  auto px = [&](int32_t V) { return ThemeScale(V, m.PixelsPerInch); };
  // At 96 pixels per inch and a height of 17, the box starts at 1, 1 and is 15 wide; the caption
  // starts at 1 + 15 + 5 = 21. The pixel on the left leaves space for the focus ring.
  const int32_t size = px(15), top = (all.Height() - size) / 2, left = px(1);
  const TRect box = Bounds(left, top, size, size);
  const bool on = Enabled();
  const bool pressed =
      on && (FKeyPressed || (FControlState.Contains(csLButtonDown) && FMouseInside));
  const int32_t radius = std::max(0, m.Radius - px(1));
  // Checked, the box is the accent, darker under the mouse and darker still pressed;
  // unchecked, a field whose border lights up the way a button's does.
  const TColor accent = pressed ? t.AccentPressed : FMouseInside ? t.AccentHover : t.Accent;
  if (!on)
    ThemeFillRounded(c, box, radius, t.FaceDisabled, t.BorderDisabled, m.BorderWidth, back);
  else if (FChecked)
    ThemeFillRounded(c, box, radius, accent, accent, m.BorderWidth, back);
  else
    ThemeFillRounded(c, box, radius,
                     pressed        ? t.FacePressed
                     : FMouseInside ? t.FaceHover
                                    : t.Window,
                     pressed        ? t.BorderPressed
                     : FMouseInside ? t.BorderHover
                                    : t.FieldBorder,
                     m.BorderWidth, back);
  if (FChecked) {
    // A tick of two-pixel strokes: down from the left, then up to the right.
    c->Brush()->SetColor(on ? t.AccentText : t.GrayText);
    auto cell = [&](int32_t X, int32_t Y, int32_t W, int32_t H) {
      // Each edge is scaled from its grid position, not from a scaled width, so neighbouring cells
      // share an edge and rounding leaves no gaps at other resolutions.
      c->FillRect({box.Left + px(X), box.Top + px(Y), box.Left + px(X + W), box.Top + px(Y + H)});
    };
    // Three cells go down from (3, 7) to (5, 9), then six go up from (6, 8) to (11, 3), each one
    // wide and two high.
    for (int32_t i = 0; i < 3; ++i) cell(3 + i, 7 + i, 1, 2);
    for (int32_t i = 0; i < 6; ++i) cell(6 + i, 8 - i, 1, 2);
  }
  const TRect text{box.Right + px(5), 0, all.Right, all.Bottom};
  if (!FText.empty()) {
    c->SetFont(Font());
    TThemeState ts;
    if (!on) ts.Include(tsDisabled);
    ThemeDrawText(c, text, FText, DT_SINGLELINE | DT_VCENTER | DT_LEFT, ts);
  }
  if (Focused() && on) {
    TRect ring = box;
    InflateRect(ring, px(1), px(1));
    ThemeDrawFocusRing(c, ring, back, m);
  }
}

} // namespace Platform
