#pragma once
// TToolBar and TToolButton: a strip of small picture buttons along the top of a form.
//
// The tool bar lays its buttons out left to right in the order they were placed on it,
// from its top-left corner inside its edges: ButtonWidth x ButtonHeight each (23 x 22),
// a separator as wide as its own Width (8 unless set). Hidden buttons take no room.
// EdgeBorders draws an etched line, 2 pixels, along each edge named; the buttons start
// inside the left and top ones.
//
// A button's state, for the left button of the mouse:
//
//   event                          | drawn                       | Down        | OnClick
//   -------------------------------+-----------------------------+-------------+--------
//   mouse over (flat tool bar)     | raised, once enabled        |             |
//   press                          | sunk                        |             |
//   move off while pressed         | as at rest                  |             |
//   release over it                | as at rest (Down: sunk)     | check: flips| after
//   release elsewhere              | as at rest                  |             | never
//   Down written by code           | sunk / up                   | set         | never
//
// A disabled button takes no mouse (its tool bar does) and draws its picture greyed.

#include "platform/controls/Controls.h"
#include "platform/controls/ImgList.h"

namespace Platform {

class TToolBar;

enum class TToolButtonStyle { tbsButton, tbsCheck, tbsSeparator, tbsDivider };
using enum TToolButtonStyle;
PLATFORM_ENUM_NAMES(TToolButtonStyle, "tbsButton", "tbsCheck", "tbsSeparator", "tbsDivider");

enum class TEdgeBorder { ebLeft, ebTop, ebRight, ebBottom };
using enum TEdgeBorder;
PLATFORM_ENUM_NAMES(TEdgeBorder, "ebLeft", "ebTop", "ebRight", "ebBottom");
using TEdgeBorders = TSet<TEdgeBorder>;

/// A button on a tool bar showing an image of the bar's image list by `ImageIndex`, a separator
/// when its style says so, with a hint under the mouse.
class TToolButton : public TGraphicControl {
  PLATFORM_PUBLISHED_CLASS(TToolButton)
public:
  explicit TToolButton(TComponent* AOwner);

  [[nodiscard]] TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle Value);
  [[nodiscard]] int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  // Changes the look only: no click, no OnClick.
  [[nodiscard]] bool Down() const { return FDown; }
  void SetDown(bool Value);
  [[nodiscard]] TToolBar* ToolBar() const;
  [[nodiscard]] bool IsSeparator() const { return FStyle == tbsSeparator || FStyle == tbsDivider; }

  // What Paint shows now, for tests of the table above.
  [[nodiscard]] bool Hot() const { return FMouseInside && Enabled() && !IsSeparator(); }
  [[nodiscard]] bool Pressed() const {
    return FControlState.Contains(csLButtonDown) && FMouseInside && !IsSeparator();
  }

protected:
  void Click() override;
  void Paint() override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonUp(TMessage& Message) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void CMVisibleChanged(TMessage& Message) override;

private:
  TToolButtonStyle FStyle = tbsButton;
  int FImageIndex = -1;
  bool FDown = false;
  bool FMouseInside = false;
};

/// A bar that lays out its tool buttons left to right with the images of its `Images` list,
/// drawn flat from the theme.
class TToolBar : public TCustomControl {
  PLATFORM_PUBLISHED_CLASS(TToolBar)
public:
  explicit TToolBar(TComponent* AOwner);
  ~TToolBar() override;

  [[nodiscard]] bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  [[nodiscard]] TEdgeBorders EdgeBorders() const { return FEdgeBorders; }
  void SetEdgeBorders(TEdgeBorders Value);
  [[nodiscard]] TImageList* Images() const { return FImages; }
  void SetImages(TImageList* Value);
  // 1 or more; smaller values count as 1.
  [[nodiscard]] int32_t ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int32_t Value);
  [[nodiscard]] int32_t ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int32_t Value);

  // The tool buttons in their order.
  [[nodiscard]] int ButtonCount() const;
  [[nodiscard]] TToolButton* Buttons(int Index) const;

  void AlignControls(TControl* AControl, TRect& Rect) override;
  // The buttons' size scales with the bar; their images keep their pixels.
  void ChangeScale(int32_t M, int32_t D) override;

  // The width of each edge line.
  static constexpr int32_t EdgeWidth = 2;

protected:
  void Paint() override;
  void AdjustClientRect(TRect& Rect) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void ImagesChanged(TObject* Sender);

  bool FFlat = false;
  TEdgeBorders FEdgeBorders{ebTop};
  TImageList* FImages = nullptr;
  int32_t FButtonWidth = 23;
  int32_t FButtonHeight = 22;
};

} // namespace Platform
