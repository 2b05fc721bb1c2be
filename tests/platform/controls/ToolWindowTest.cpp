// Tool window forms tell the backend what they are: the desktop gives them its small
// frame, and a sizeable one keeps its resizing border.

#include "ControlTestSupport.h"

namespace Platform::Testing {
namespace {

using ToolWindowTest = ControlTest;

TEST_F(ToolWindowTest, BorderStylesReachTheBackendAsStyles) {
  struct {
    TFormBorderStyle Border;
    bool Tool, Thick;
  } cases[] = {{bsSizeToolWin, true, true},
               {bsToolWindow, true, false},
               {bsSizeable, false, true},
               {bsDialog, false, false}};
  for (auto& c : cases) {
    TForm f(nullptr);
    f.SetBorderStyle(c.Border);
    f.SetBounds(224, 138, 245, 292);
    f.Show();
    const TTopLevelState* st = Backend->TopLevelState(f.Handle());
    ASSERT_TRUE(st);
    EXPECT_EQ((st->ExStyle & WS_EX_TOOLWINDOW) != 0, c.Tool) << static_cast<int>(c.Border);
    EXPECT_EQ((st->Style & WS_THICKFRAME) != 0, c.Thick) << static_cast<int>(c.Border);
    EXPECT_EQ(st->Bounds, Bounds(224, 138, 245, 292)); // poDesigned: where it was designed
  }
}

} // namespace
} // namespace Platform::Testing
