// The mouse entering and leaving layer and button layer controls, with handlers that
// clear or replace their own event, or free their control, while they run.

#include "ButtonTestSupport.h"

#include "tests/support/LiveCount.h"

namespace Quorel::Testing {
namespace {

using Platform::Testing::TLiveCount;
using LayerEventTest = ButtonTest;

enum class TDeed { Clear, Replace, Free };

TEST_F(LayerEventTest, AHandlerMayClearOrReplaceItsOwnEventOrFreeItsControl) {
  struct TCase {
    bool Button;
    bool Enter;
    TDeed Deed;
  };
  std::vector<TCase> cases;
  for (bool button : {false, true})
    for (bool enter : {true, false})
      for (TDeed deed : {TDeed::Clear, TDeed::Replace, TDeed::Free})
        cases.push_back({button, enter, deed});
  for (const TCase& c : cases) {
    const std::string what = std::string(c.Button ? "button " : "layer ") +
                             (c.Enter ? "enter " : "leave ") +
                             (c.Deed == TDeed::Clear     ? "clears"
                              : c.Deed == TDeed::Replace ? "replaces"
                                                         : "frees");
    TLayer* l = c.Button ? AddButton({10, 10}) : Add(Form.get(), Bounds(10, 10, 20, 16), clRed);
    ShowForm();
    TNotifyEvent& event = c.Enter ? l->OnMouseEnter : l->OnMouseLeave;
    int live = -1, replaced = 0;
    bool freed = false;
    event = [token = TLiveCount(), &event, &live, &replaced, &freed,
             deed = c.Deed](TObject* Sender) {
      // Everything the handler needs afterwards is taken out of its captures first.
      int* out = &live;
      int* count = &replaced;
      bool* gone = &freed;
      switch (deed) {
      case TDeed::Clear:
        event = nullptr;
        break;
      case TDeed::Replace:
        event = [count](TObject*) { ++*count; };
        break;
      case TDeed::Free:
        delete static_cast<TLayer*>(Sender);
        *gone = true;
        break;
      }
      *out = TLiveCount::Live();
    };
    Enter(l);
    LeaveAll();
    EXPECT_GE(live, 1) << what << ": the running handler was destroyed under it";
    if (c.Deed == TDeed::Free) {
      EXPECT_TRUE(freed) << what;
      EXPECT_EQ(Form->ControlCount(), 0) << what;
      EXPECT_EQ(HitTimer->Count(), 0) << what;
      Backend->Advance(500); // no tick may reach a freed button
      continue;
    }
    EXPECT_EQ(static_cast<bool>(event), c.Deed == TDeed::Replace) << what;
    Enter(l);
    LeaveAll();
    EXPECT_EQ(replaced, c.Deed == TDeed::Replace ? 1 : 0) << what;
    delete l;
  }
  EXPECT_EQ(TLiveCount::Live(), 0);
}

} // namespace
} // namespace Quorel::Testing
