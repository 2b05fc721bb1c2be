#pragma once
// The tab strip above the palette's tool bar: one tab per palette page, left to right in
// page order; a press on a tab makes it the current one and tells OnChange. The current
// tab is drawn joined to the tool bar below it, the others behind it.

#include "platform/controls/Controls.h"

#include <functional>
#include <string>
#include <vector>

namespace Designer {

class TPaletteTabs : public Platform::TCustomControl {
public:
  explicit TPaletteTabs(Platform::TComponent* AOwner);

  // Sets the tabs; the current one stays if a tab of its name is still there (without
  // regard to case), else the first becomes current. OnChange is not told.
  void SetTabs(std::vector<std::string> Names);
  [[nodiscard]] const std::vector<std::string>& Tabs() const { return FTabs; }
  // -1 without tabs.
  [[nodiscard]] int TabIndex() const { return FTabIndex; }
  // Out-of-range values are refused with EListError; writing the current index does
  // nothing.
  void SetTabIndex(int Value);
  // Where tab Index is, in the strip's client coordinates; empty out of range.
  [[nodiscard]] Platform::TRect TabRect(int Index);
  // The width all tabs take.
  [[nodiscard]] int32_t TabsWidth();

  std::function<void()> OnChange;

protected:
  void Paint() override;
  void MouseDown(Platform::TMouseButton Button, Platform::TShiftState Shift, int32_t X,
                 int32_t Y) override;

private:
  std::vector<std::string> FTabs;
  int FTabIndex = -1;
};

} // namespace Designer
