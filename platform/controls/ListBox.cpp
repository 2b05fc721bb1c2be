/*
 * Keeps a list of texts with one selected item and draws it, with a scroll bar painted and
 * hit-tested here rather than by a separate control. Keys, typed letters and mouse presses end in
 * UserSelect, which scrolls, repaints and calls Click; SetItemIndex changes the selection without
 * Click. Scrolling goes through SetTopIndex, which holds FTopIndex within range. Painting and hit
 * testing share the same rectangle methods, so what is drawn and what is clicked agree. FBarPress,
 * FThumbGrab and FSelecting carry a press from WMLButtonDown through MouseMove until WMLButtonUp.
 */
#include "platform/controls/ListBox.h"

#include "platform/classes/Filer.h"
#include "platform/classes/SysUtils.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Theme.h"

#include <algorithm>

namespace Platform {

namespace {
constexpr int32_t WheelLines = 3;
constexpr int32_t BarWidthAt96 = 16;
} // namespace

PLATFORM_PUBLISHED_CLASS_IMPL(TListBox, TCustomControl, &NewComponentOf<TListBox>) {
  // The getter never returns 0, since it falls back on the theme's height, so whether to store is
  // decided on the field itself.
  P.Integer("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight)
      .Default(0)
      .Stored([](TListBox& L) { return L.FItemHeight != 0; });
  P.Enum("Style", &TListBox::Style, &TListBox::SetStyle).Default(lbStandard);
  P.Boolean("TabStop", &TListBox::TabStop, &TListBox::SetTabStop).Default(true);
  P.Color("Color", &TListBox::Color, &TListBox::SetColor)
      .Default(clWindow)
      .Stored(&TListBox::IsColorStored);
  P.Boolean("ParentColor", &TListBox::ParentColor, &TListBox::SetParentColor).Default(false);
}

TListBox::TListBox(TComponent* AOwner) : TCustomControl(AOwner) {
  // OnClick follows the selection, not the release of the button.
  FControlStyle = {csCaptureMouse, csOpaque, csDoubleClicks};
  SetBounds(0, 0, 121, 97);
  SetColor(clWindow);
  SetTabStop(true);
}

// Asked for anew on each call, so every size follows the control's current pixels per inch.
TThemeMetrics TListBox::Metrics() const {
  return ThemeMetrics(ControlPixelsPerInch(this));
}

// The frame at its widest (the focus ring), so the items stay put as the focus comes and goes.
int32_t TListBox::FrameWidth() const {
  const TThemeMetrics m = Metrics();
  return std::max(m.BorderWidth, m.FocusRingWidth);
}

int32_t TListBox::ScrollBarWidth() const {
  return ThemeScale(BarWidthAt96, Metrics().PixelsPerInch);
}

const std::string& TListBox::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EInvalidOperation("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[static_cast<size_t>(Index)].first;
}

// Items is called only for its range check, so a bad index throws here too.
intptr_t TListBox::Data(int Index) const {
  (void)Items(Index);
  return FItems[static_cast<size_t>(Index)].second;
}

int TListBox::AddItem(const std::string& Text, intptr_t Data) {
  FItems.push_back({Text, Data});
  Invalidate();
  return Count() - 1;
}

// The selection is reset directly, not through UserSelect, so no click is reported.
void TListBox::SetItems(const std::vector<std::string>& Items) {
  FItems.clear();
  for (const auto& s : Items) FItems.push_back({s, 0});
  FItemIndex = -1;
  FTopIndex = 0;
  Invalidate();
}

void TListBox::Clear() {
  SetItems({});
}

void TListBox::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  std::vector<std::string> texts;
  for (const auto& item : FItems) texts.push_back(item.first);
  bool has = !texts.empty();
  if (auto* a = As<TListBox>(Filer->Ancestor())) {
    // A descendant stores its list only where the texts differ, and then even an empty one, which
    // has to override the ancestor's items. The loop runs only when the sizes match, so both
    // indexes stay in range; Data is not compared.
    has = a->FItems.size() != FItems.size();
    for (size_t i = 0; !has && i < FItems.size(); ++i) has = a->FItems[i].first != FItems[i].first;
  }
  Filer->DefineProperty(
      "Items.Strings", [this](TReader& R) { SetItems(R.ReadStrings()); },
      [texts](TWriter& W) { W.WriteStrings(texts); }, has);
}

int TListBox::IndexOf(const std::string& Text) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)].first == Text) return i;
  return -1;
}

// Any index outside the items means no selection. MakeVisible ignores -1, so clearing the
// selection leaves the scroll position alone.
void TListBox::SetItemIndex(int Value) {
  if (Value < 0 || Value >= Count()) Value = -1;
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  MakeVisible(Value);
  Invalidate();
}

void TListBox::SetTopIndex(int Value) {
  // The last page stays full: 10 items with 4 visible rows allow a top of 0 to 6. A list that fits
  // is held at 0. Callers rely on this and pass values past either end.
  Value = std::clamp(Value, 0, std::max(0, Count() - VisibleRows()));
  if (Value == FTopIndex) return;
  FTopIndex = Value;
  Invalidate();
}

int32_t TListBox::ItemHeight() const {
  return FItemHeight > 0 ? FItemHeight : Metrics().ItemHeight;
}

void TListBox::SetItemHeight(int32_t Value) {
  // Zero or less returns to the theme's height. The row count changes with the height, so the top
  // index is put through its limits again.
  FItemHeight = std::max(0, Value);
  SetTopIndex(FTopIndex);
  Invalidate();
}

void TListBox::SetStyle(TListBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

TRect TListBox::InnerRect() const {
  const int32_t f = FrameWidth();
  // In a box smaller than its frame the rectangle becomes empty instead of turning inside out.
  return {f, f, std::max(f, Width() - f), std::max(f, Height() - f)};
}

// Whole rows only: an inner height of 90 with items of 20 gives 4. At least 1 is reported, even
// for a tiny box, so the scrolling sums always have a row to work with.
int TListBox::VisibleRows() const {
  return std::max(1, InnerRect().Height() / std::max(1, ItemHeight()));
}

TRect TListBox::BarRect() const {
  const TRect in = InnerRect();
  return {std::max(in.Left, in.Right - ScrollBarWidth()), in.Top, in.Right, in.Bottom};
}

// Index is not checked; an item scrolled out of view gets a rectangle above or below the box.
TRect TListBox::ItemRect(int Index) const {
  TRect in = InnerRect();
  if (ScrollBarShown()) in.Right = BarRect().Left;
  const int32_t top = in.Top + (Index - FTopIndex) * ItemHeight();
  return {in.Left, top, in.Right, top + ItemHeight()};
}

int TListBox::ItemAtPos(TPoint Pos) const {
  TRect in = InnerRect();
  if (ScrollBarShown()) in.Right = BarRect().Left;
  if (!in.Contains(Pos)) return -1;
  // With FTopIndex 3 and items of 20, a point 45 below the inner top is in item 3 + 2 = 5. Space
  // below the last item gives -1.
  const int i = FTopIndex + (Pos.Y - in.Top) / std::max(1, ItemHeight());
  return i < Count() ? i : -1;
}

// The thumb's length is to the track as the visible rows are to all items, and its place follows
// FTopIndex. With a bar of 116, buttons of 16, 7 rows and 21 items, the track is 84 and the thumb
// 84 * 7 / 21 = 28; at top index 7 it starts 16 + 56 * 7 / 14 = 44 below the bar's top.
TRect TListBox::ThumbRect() const {
  const TRect bar = BarRect();
  const int32_t track = std::max(0, bar.Height() - 2 * ScrollBarWidth());
  const int rows = VisibleRows(), n = std::max(1, Count());
  // The least length is 8, or the track itself when that is shorter, as clamp needs its lower
  // bound not to exceed the upper.
  const int32_t len = std::clamp<int32_t>(track * rows / n, std::min(8, track), track);
  const int range = std::max(1, Count() - rows);
  const int32_t top = bar.Top + ScrollBarWidth() + (track - len) * FTopIndex / range;
  return {bar.Left, top, bar.Right, top + len};
}

TListBox::TBarPart TListBox::BarPartAt(TPoint P) const {
  if (!ScrollBarShown()) return TBarPart::bpNone;
  const TRect bar = BarRect();
  if (!bar.Contains(P)) return TBarPart::bpNone;
  // The buttons are tested before the thumb, so they win where a very short bar makes the parts
  // overlap.
  if (P.Y < bar.Top + ScrollBarWidth()) return TBarPart::bpUp;
  if (P.Y >= bar.Bottom - ScrollBarWidth()) return TBarPart::bpDown;
  const TRect t = ThumbRect();
  if (P.Y < t.Top) return TBarPart::bpPageUp;
  if (P.Y >= t.Bottom) return TBarPart::bpPageDown;
  return TBarPart::bpThumb;
}

// Scrolls no further than needed: an item above becomes the first row, one below the last.
void TListBox::MakeVisible(int Index) {
  if (Index < 0) return;
  if (Index < FTopIndex)
    SetTopIndex(Index);
  else if (Index >= FTopIndex + VisibleRows())
    SetTopIndex(Index - VisibleRows() + 1);
}

void TListBox::UserSelect(int Index) {
  if (Count() == 0) return;
  Index = std::clamp(Index, 0, Count() - 1);
  // Done before the test for a change, so choosing the item already selected still brings it back
  // into view.
  MakeVisible(Index);
  if (Index == FItemIndex) return;
  FItemIndex = Index;
  Invalidate();
  // Last, as an OnClick handler may free the list box; callers that go on afterwards have to check
  // for that.
  Click();
}

void TListBox::KeyDown(uint16_t& Key, TShiftState Shift) {
  // The event handler runs first; if it sets Key to 0, no case below matches and the selection
  // stays.
  TCustomControl::KeyDown(Key, Shift);
  const int rows = VisibleRows();
  const int at = FItemIndex;
  switch (Key) {
  case VK_UP:
    UserSelect(at < 0 ? 0 : at - 1);
    break;
  case VK_DOWN:
    UserSelect(at + 1);
    break;
  case VK_PRIOR:
    // A page is one row less than the box shows, so one item stays in sight: with 5 rows, Page
    // Down goes from item 2 to 6. UserSelect holds the result within the list.
    UserSelect(at < 0 ? 0 : at - (rows - 1));
    break;
  case VK_NEXT:
    UserSelect(at + (rows - 1));
    break;
  case VK_HOME:
    UserSelect(0);
    break;
  case VK_END:
    UserSelect(Count() - 1);
    break;
  default:
    break;
  }
}

void TListBox::WMChar(TMessage& M) {
  TCustomControl::WMChar(M);
  const auto code = static_cast<uint32_t>(M.WParam);
  if (code <= 0x20 || code >= 0x80 || Count() == 0) return;
  const char want = static_cast<char>(std::tolower(static_cast<int>(code)));
  // Starts after the selected item and wraps, reaching that item last, so repeating a letter steps
  // through all items that begin with it.
  for (int k = 1; k <= Count(); ++k) {
    const int i = (std::max(FItemIndex, 0) + k) % Count();
    const std::string& s = FItems[static_cast<size_t>(i)].first;
    if (!s.empty() && std::tolower(static_cast<unsigned char>(s[0])) == want) {
      UserSelect(i);
      return;
    }
  }
}

void TListBox::Dispatch(TMessage& M) {
  if (M.Msg == WM_MOUSEWHEEL) {
    // The high word is signed: 120, one notch away from the user, moves the top up by 3 items, and
    // -240 moves it down by 6. The selection does not change.
    const auto delta = static_cast<int16_t>((M.WParam >> 16) & 0xFFFF);
    SetTopIndex(FTopIndex - delta * WheelLines / 120);
    return;
  }
  TCustomControl::Dispatch(M);
}

void TListBox::WMLButtonDown(TMessage& M) {
  if (!Focused() && Enabled()) SetFocus();
  const TPoint p = LParamToPoint(M.LParam);
  FBarPress = BarPartAt(p);
  switch (FBarPress) {
  case TBarPart::bpUp:
    SetTopIndex(FTopIndex - 1);
    break;
  case TBarPart::bpDown:
    SetTopIndex(FTopIndex + 1);
    break;
  case TBarPart::bpPageUp:
    SetTopIndex(FTopIndex - (VisibleRows() - 1));
    break;
  case TBarPart::bpPageDown:
    SetTopIndex(FTopIndex + (VisibleRows() - 1));
    break;
  case TBarPart::bpThumb:
    // Remembers how far into the thumb the press was, so the thumb does not jump to the mouse when
    // the drag starts.
    FThumbGrab = p.Y - ThumbRect().Top;
    break;
  case TBarPart::bpNone: {
    const int i = ItemAtPos(p);
    FSelecting = true;
    // UserSelect can run an OnClick handler that frees this control; the base handler must not be
    // called on it then.
    std::weak_ptr<int> alive = FAlive;
    if (i >= 0) UserSelect(i);
    if (alive.expired()) return;
    break;
  }
  }
  TCustomControl::WMLButtonDown(M);
}

void TListBox::WMLButtonDblClk(TMessage& M) {
  const TPoint p = LParamToPoint(M.LParam);
  // Quick clicks on the scroll bar or on empty space count as ordinary presses, so fast clicking
  // on an arrow goes on scrolling.
  if (BarPartAt(p) != TBarPart::bpNone || ItemAtPos(p) < 0) {
    WMLButtonDown(M);
    return;
  }
  UserSelect(ItemAtPos(p));
  TCustomControl::WMLButtonDblClk(M);
}

void TListBox::WMLButtonUp(TMessage& M) {
  FBarPress = TBarPart::bpNone;
  FSelecting = false;
  TCustomControl::WMLButtonUp(M);
}

void TListBox::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (FControlState.Contains(csLButtonDown)) {
    if (FBarPress == TBarPart::bpThumb) {
      const TRect bar = BarRect();
      const int32_t track = bar.Height() - 2 * ScrollBarWidth();
      const int32_t len = ThumbRect().Height();
      const int range = std::max(0, Count() - VisibleRows());
      const int32_t free = std::max(1, track - len);
      const int32_t y = Y - FThumbGrab - (bar.Top + ScrollBarWidth());
      // The reverse of ThumbRect, rounded to the nearest item: with 56 free pixels and a range of
      // 14, y = 28 gives (392 + 28) / 56 = 7. SetTopIndex takes care of drags past the ends.
      SetTopIndex((y * range + free / 2) / free);
    } else if (FSelecting) {
      // Dragging past the ends scrolls one item at a time.
      const TRect in = InnerRect();
      const int rows = VisibleRows();
      // Only the height of the mouse counts, as the left edge is used for the lookup. Empty space
      // below the last item gives -1 and changes nothing, while above the box the index is held at
      // 0.
      int i = Y < in.Top                          ? FTopIndex - 1
              : Y >= in.Top + rows * ItemHeight() ? FTopIndex + rows
                                                  : ItemAtPos({in.Left, Y});
      if (i >= 0 || Y < in.Top) UserSelect(std::max(0, i));
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TListBox::CMMouseEnter(TMessage& M) {
  FMouseInside = true;
  Invalidate();
  TCustomControl::CMMouseEnter(M);
}

void TListBox::CMMouseLeave(TMessage& M) {
  FMouseInside = false;
  Invalidate();
  TCustomControl::CMMouseLeave(M);
}

void TListBox::WMSetFocus(TMessage& M) {
  // The repaint is asked for before the base handler, which goes on to run OnEnter. The
  // selection's colour depends on the focus.
  Invalidate();
  TCustomControl::WMSetFocus(M);
}

void TListBox::WMKillFocus(TMessage& M) {
  Invalidate();
  TCustomControl::WMKillFocus(M);
}

void TListBox::WMWindowPosChanged(TMessage& M) {
  TCustomControl::WMWindowPosChanged(M);
  // A taller box shows more rows and so lowers the highest top index; setting the same value again
  // applies the new limit.
  SetTopIndex(FTopIndex);
}

// A triangle of Rows rows (4 at 96 pixels per inch) centred in R.
static void Arrow(TCanvas* C, const TRect& R, bool Up, TColor Colour, int32_t Rows) {
  C->Brush()->SetColor(Colour);
  const int32_t cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  for (int32_t i = 0; i < Rows; ++i) {
    // Row i is 2 * i + 1 pixels wide. With 4 rows and cy = 10, the upward arrow runs from its tip
    // at 8 down to 11, and the downward one from its tip at 11 up to 8.
    const int32_t y = Up ? cy - Rows / 2 + i : cy + Rows / 2 - 1 - i;
    C->FillRect({cx - i, y, cx + i + 1, y + 1});
  }
}

void TListBox::PaintScrollBar(TCanvas* C) {
  const TThemeColors& t = ThemeColors();
  const TThemeMetrics m = Metrics();
  const TRect bar = BarRect();
  C->Brush()->SetColor(t.Light);
  C->FillRect(bar);
  C->Brush()->SetColor(t.Separator);
  C->FillRect({bar.Left, bar.Top, bar.Left + 1, bar.Bottom});
  const TRect up{bar.Left, bar.Top, bar.Right, bar.Top + ScrollBarWidth()};
  const TRect down{bar.Left, bar.Bottom - ScrollBarWidth(), bar.Right, bar.Bottom};
  const bool held = FControlState.Contains(csLButtonDown);
  auto button = [&](const TRect& r, bool pressed) {
    TThemeState s;
    if (!Enabled()) s.Include(tsDisabled);
    if (pressed) s.Include(tsPressed);
    ThemeFillRounded(C, {r.Left + 2, r.Top + 1, r.Right - 1, r.Bottom - 1}, m.Radius - 1,
                     ThemeFaceColor(s), ThemeBorderColor(s), m.BorderWidth, t.Light);
  };
  button(up, held && FBarPress == TBarPart::bpUp);
  button(down, held && FBarPress == TBarPart::bpDown);
  const TColor arrow = Enabled() ? t.WindowText : t.GrayText;
  const int32_t rows = ThemeScale(4, m.PixelsPerInch);
  Arrow(C, up, true, arrow, rows);
  Arrow(C, down, false, arrow, rows);
  button(ThumbRect(), held && FBarPress == TBarPart::bpThumb);
}

void TListBox::Paint() {
  TCanvas* c = Canvas();
  const TThemeColors& t = ThemeColors();
  const bool focused = Focused();
  TThemeState fs;
  if (!Enabled()) fs.Include(tsDisabled);
  if (focused) fs.Include(tsFocused);
  if (FMouseInside) fs.Include(tsHover);
  const TThemeMetrics m = Metrics();
  const TRect in = ThemeDrawField(c, ClientRect(), fs, Parent() ? Parent()->Color() : clBtnFace, m);
  if (Enabled() && ColorToRGB(Color()) != ColorToRGB(clWindow)) {
    c->Brush()->SetColor(Color());
    c->FillRect(in);
  }
  HDC dc = c->Handle();
  {
    TDCSaver save(dc);
    TRect list = InnerRect();
    if (ScrollBarShown()) list.Right = BarRect().Left;
    IntersectClipRect(dc, list.Left, list.Top, list.Right, list.Bottom);
    // One row more than fits, for the item cut off at the bottom; the clip keeps it off the frame.
    const int last = std::min(Count(), FTopIndex + VisibleRows() + 1);
    for (int i = FTopIndex; i < last; ++i) {
      const TRect ir = ItemRect(i);
      TOwnerDrawState state;
      const bool selected = i == FItemIndex;
      if (selected) state.Include(odSelected);
      if (selected && focused) state.Include(odFocused);
      if (!Enabled()) state.Include(odDisabled);
      // Set afresh for each item, since the colours chosen below would otherwise carry over to the
      // next one.
      c->SetFont(Font());
      // The selection in the accent while the box has the focus, in a quiet grey otherwise.
      if (selected) {
        c->Brush()->SetColor(focused ? t.Highlight : t.FaceHover);
        c->FillRect(ir);
        if (focused) c->Font()->SetColor(t.HighlightText);
      }
      // After the highlight colour, so that grey wins for a disabled box.
      if (!Enabled()) c->Font()->SetColor(t.GrayText);
      c->Brush()->SetStyle(bsClear);
      if (FStyle == lbOwnerDrawFixed && OnDrawItem) {
        // Called through a copy, as the handler may change OnDrawItem while it runs.
        TDrawItemEvent h = OnDrawItem;
        h(this, i, ir, state);
        continue;
      }
      TRect tr{ir.Left + ThemeScale(4, m.PixelsPerInch), ir.Top,
               ir.Right - ThemeScale(2, m.PixelsPerInch), ir.Bottom};
      // Through the canvas, which puts this item's font, colour and clear background into
      // the context first.
      DrawText(c->Handle(), FItems[static_cast<size_t>(i)].first.c_str(), -1, tr,
               DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
  }
  if (ScrollBarShown()) PaintScrollBar(c);
}

} // namespace Platform
