#pragma once
// TListBox: a column of text items, one of them selected, with a scroll bar of its own
// on the right when they do not all fit.
//
//   Up / Down, Page Up / Page Down, Home / End   move the selection, scrolled into view
//   a letter                                     the next item that starts with it
//   wheel                                        three items a notch
//   click / drag with the left button            selects the item under the mouse
//   double click                                 OnDblClick, with the item selected
//   scroll bar                                   arrows step, the track pages, the thumb drags
//
// OnClick follows every change of the selection made by the user; writing ItemIndex in
// code calls nothing. Items can carry a number each (Data), for the caller's own use.

#include "platform/controls/Controls.h"
#include "platform/controls/Theme.h"

#include <string>
#include <vector>

namespace Platform {

enum class TListBoxStyle { lbStandard, lbOwnerDrawFixed };
using enum TListBoxStyle;
PLATFORM_ENUM_NAMES(TListBoxStyle, "lbStandard", "lbOwnerDrawFixed");

enum class TOwnerDrawStateItem { odSelected, odFocused, odDisabled };
using enum TOwnerDrawStateItem;
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;

class TListBox;
// Paints item Index into Rect of the list box's canvas (already filled with the item's
// background; the canvas font has the matching text colour).
using TDrawItemEvent =
    std::function<void(TListBox* Control, int Index, const TRect& Rect, TOwnerDrawState State)>;

/// A list of text lines with one selected, scrolled by the wheel and the keys, drawn from the
/// theme.
class TListBox : public TCustomControl {
  PLATFORM_PUBLISHED_CLASS(TListBox)
public:
  explicit TListBox(TComponent* AOwner);

  [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
  [[nodiscard]] const std::string& Items(int Index) const;
  [[nodiscard]] intptr_t Data(int Index) const;
  int AddItem(const std::string& Text, intptr_t Data = 0);
  // Replaces every item; the selection goes (-1) and the list scrolls to the top.
  void SetItems(const std::vector<std::string>& Items);
  void Clear();
  // Form files keep the items' texts as Items.Strings = ('one' 'two'); their Data is the
  // program's and is not stored. A descendant form stores them where they differ.
  void DefineProperties(TFiler* Filer) override;
  [[nodiscard]] int IndexOf(const std::string& Text) const;

  // -1 for none; values outside the items count as -1.
  [[nodiscard]] int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  [[nodiscard]] int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int Value);
  // 0: from the font.
  [[nodiscard]] int32_t ItemHeight() const;
  void SetItemHeight(int32_t Value);
  [[nodiscard]] TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  // The items that fit in the box.
  [[nodiscard]] int VisibleRows() const;
  // The item at a client point, -1 for none.
  [[nodiscard]] int ItemAtPos(TPoint Pos) const;
  [[nodiscard]] TRect ItemRect(int Index) const;
  [[nodiscard]] bool ScrollBarShown() const { return Count() > VisibleRows(); }

  TDrawItemEvent OnDrawItem;

  // 16 pixels at 96 pixels per inch, scaled with the form.
  [[nodiscard]] int32_t ScrollBarWidth() const;

protected:
  void Paint() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void WMChar(TMessage& Message) override;
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonDblClk(TMessage& Message) override;
  void WMLButtonUp(TMessage& Message) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void Dispatch(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMWindowPosChanged(TMessage& Message) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;

private:
  enum class TBarPart { bpNone, bpUp, bpDown, bpPageUp, bpPageDown, bpThumb };
  [[nodiscard]] TThemeMetrics Metrics() const;
  [[nodiscard]] int32_t FrameWidth() const;
  [[nodiscard]] TRect InnerRect() const;
  [[nodiscard]] TRect BarRect() const;
  [[nodiscard]] TRect ThumbRect() const;
  [[nodiscard]] TBarPart BarPartAt(TPoint P) const;
  void UserSelect(int Index);
  void MakeVisible(int Index);
  void PaintScrollBar(TCanvas* C);

  std::vector<std::pair<std::string, intptr_t>> FItems;
  int FItemIndex = -1;
  int FTopIndex = 0;
  int32_t FItemHeight = 0;
  TListBoxStyle FStyle = lbStandard;
  TBarPart FBarPress = TBarPart::bpNone;
  int32_t FThumbGrab = 0; // where in the thumb the drag took hold
  bool FSelecting = false;
  bool FMouseInside = false;
};

} // namespace Platform
