/*
 * Draws a strip of page tabs and turns a left press into a change of the current tab. TabRect is
 * the one place that works out where a tab lies, from its measured text, so painting, hit testing
 * and the total width agree. The methods share the names and the current index: SetTabs replaces
 * both silently, while SetTabIndex changes the index, repaints and then tells OnChange.
 */
#include "PaletteTabs.h"

#include "platform/classes/SysUtils.h"
#include "platform/controls/Theme.h"

namespace Designer {

using namespace Platform;

namespace {
constexpr int32_t TabPadding = 10; // text from the sides of its tab
constexpr int32_t TabInset = 2;    // the tabs behind the current one start this far down
} // namespace

TPaletteTabs::TPaletteTabs(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csCaptureMouse, csClickEvents, csOpaque};
  SetBounds(0, 0, 200, 22);
}

void TPaletteTabs::SetTabs(std::vector<std::string> Names) {
  // A copy of the name, taken before FTabs is replaced, because the old index may mean another tab
  // in the new list.
  const std::string current =
      FTabIndex >= 0 && FTabIndex < static_cast<int>(FTabs.size()) ? FTabs[FTabIndex] : "";
  FTabs = std::move(Names);
  FTabIndex = FTabs.empty() ? -1 : 0;
  // There is no break on a match, so of several tabs with the same name the last becomes current.
  for (size_t i = 0; i < FTabs.size(); ++i)
    if (!current.empty() && SameIdent(FTabs[i], current)) FTabIndex = static_cast<int>(i);
  Invalidate();
}

void TPaletteTabs::SetTabIndex(int Value) {
  if (Value < 0 || Value >= static_cast<int>(FTabs.size()))
    throw EInvalidOperation("Tab index out of bounds (" + std::to_string(Value) + ")");
  if (Value == FTabIndex) return;
  FTabIndex = Value;
  Invalidate();
  if (OnChange) OnChange();
}

TRect TPaletteTabs::TabRect(int Index) {
  if (Index < 0 || Index >= static_cast<int>(FTabs.size())) return {};
  // A context of its own: tabs are measured outside paints too.
  HDC dc = CreateCompatibleDC(nullptr);
  // Puts the old font back before the context is deleted, once the rectangle has been returned.
  struct TRelease {
    HDC DC;
    HGDIOBJ Old;
    ~TRelease() {
      SelectObject(DC, Old);
      DeleteDC(DC);
    }
  } release{dc, SelectObject(dc, HGDIOBJ(Font()->Handle()))};
  // Adds up widths from the left until Index, which the check above has put in range, so the loop
  // ends. With texts 30 and 40 wide the tabs are 50 and 60 wide, and tab 1 spans 50 to 110.
  int32_t x = 0;
  for (int i = 0;; ++i) {
    TSize size;
    const std::string& t = FTabs[static_cast<size_t>(i)];
    GetTextExtentPoint32A(dc, t.data(), static_cast<int>(t.size()), size);
    const int32_t w = size.cx + 2 * TabPadding;
    if (i == Index) return {x, 0, x + w, Height()};
    x += w;
  }
}

int32_t TPaletteTabs::TabsWidth() {
  return FTabs.empty() ? 0 : TabRect(static_cast<int>(FTabs.size()) - 1).Right;
}

void TPaletteTabs::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  for (int i = 0; i < static_cast<int>(FTabs.size()); ++i)
    if (TabRect(i).Contains({X, Y})) {
      SetTabIndex(i);
      return;
    }
}

void TPaletteTabs::Paint() {
  TCanvas* c = Canvas();
  const TThemeColors& t = ThemeColors();
  const TRect r = ClientRect();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(r);
  c->SetFont(Font());
  // The line the tabs stand on; the current tab breaks it, so it joins what lies below.
  c->Brush()->SetColor(t.Separator);
  c->FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
  for (int i = 0; i < static_cast<int>(FTabs.size()); ++i) {
    TRect tab = TabRect(i);
    const bool current = i == FTabIndex;
    if (!current) tab.Top += TabInset;
    c->Brush()->SetColor(t.Separator);
    // A tab behind stops one pixel short and leaves the line visible; the current one covers it.
    c->FillRect({tab.Left, tab.Top, tab.Right, tab.Bottom - (current ? 0 : 1)});
    c->Brush()->SetColor(current ? t.BtnFace : t.Light);
    c->FillRect({tab.Left + 1, tab.Top + 1, tab.Right - 1, tab.Bottom - (current ? 0 : 1)});
    if (current) {
      // The accent along the top edge says which page the tool bar shows.
      c->Brush()->SetColor(t.Highlight);
      c->FillRect({tab.Left + 1, tab.Top, tab.Right - 1, tab.Top + 2});
    }
    TThemeState s;
    if (current) s.Include(tsChecked);
    ThemeDrawText(c, tab, FTabs[i], DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX, s);
  }
}

} // namespace Designer
