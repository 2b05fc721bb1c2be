// Change propagation: what a change of one layer control invalidates and counts, the
// messages that feed it, and the places a control leaves and comes to.

#include "LayerTestSupport.h"

namespace Quorel::Testing {
namespace {

using LayerInvalidateTest = LayerTest;

// The pending update region of a control, in its client coordinates.
TRegion Pending(TWinControl* C) {
  return GetUpdateRegion(C->Handle());
}

// The form is never shown here, so neither control has a window. A notification in that state must
// leave both counts at 0, and must not create a window as a side effect.
TEST_F(LayerInvalidateTest, NothingIsCountedWithoutAWindow) {
  auto* l = Add(Form.get(), Bounds(0, 0, 50, 50));
  auto* over = Add(Form.get(), Bounds(10, 10, 50, 50));
  l->NotifyOverlays(true);
  EXPECT_EQ(l->ChangeCount(), 0);
  EXPECT_EQ(over->ChangeCount(), 0);
  EXPECT_FALSE(l->HandleAllocated());
}

// Three overlapping siblings A (bottom), B, C (top); B changes.
TEST_F(LayerInvalidateTest, AChangeReachesTheTransparentControlsAboveWhereTheyOverlapIt) {
  struct TCase {
    const char* What;
    std::function<void(TLayer* C)> Dress;
    // Whether the change of B is expected to count and invalidate C as well.
    bool CTold;
  } cases[] = {
      {"C transparent", [](TLayer*) {}, true},
      {"C coloured, no offsets or mask", [](TLayer* C) { C->SetColor(clBlue); }, false},
      {"C coloured with an offset", [](TLayer* C) { C->SetColor(clBlue), C->SetOffset(2, 1); },
       true},
      {"C coloured with a mask",
       [](TLayer* C) {
         C->SetColor(clBlue);
         // The mask object is destroyed at the end of this statement, before the form is shown and
         // painted.
         C->SetMask(MakeMask(2, 2, [](int, int) { return 0; }).get());
       },
       true},
      {"C hidden", [](TLayer* C) { C->SetVisible(false); }, false},
  };
  for (auto& c : cases) {
    auto* a = Add(Form.get(), Bounds(0, 0, 60, 60));
    auto* b = Add(Form.get(), Bounds(20, 20, 60, 60));
    auto* top = Add(Form.get(), Bounds(50, 40, 60, 60));
    c.Dress(top);
    ShowForm();
    // Baselines read after showing, so that the checks below measure the caption change alone and
    // not what the setup counted.
    const int32_t counts[] = {a->ChangeCount(), b->ChangeCount(), top->ChangeCount()};
    const TRegion topBefore = Pending(top); // a hidden window keeps what it never painted
    b->SetCaption("changed");
    EXPECT_EQ(a->ChangeCount(), counts[0]) << c.What;
    EXPECT_TRUE(Pending(a).IsEmpty()) << c.What;
    EXPECT_EQ(b->ChangeCount(), counts[1] + 1) << c.What;
    EXPECT_EQ(Pending(b), TRegion(TRect(0, 0, 60, 60))) << c.What;
    EXPECT_EQ(top->ChangeCount(), counts[2] + (c.CTold ? 1 : 0)) << c.What;
    // B covers (20, 20)-(80, 80) and C starts at (50, 40), so they share (50, 40)-(80, 80) of the
    // form. In C's own coordinates that is (0, 0)-(30, 40).
    EXPECT_EQ(Pending(top), c.CTold ? TRegion(TRect(0, 0, 30, 40)) : topBefore) << c.What;
    Process();
    EXPECT_EQ(Screen(), Fresh()) << c.What;
    // The same form serves each case, so its three controls must go before the next case adds its
    // own.
    delete a;
    delete b;
    delete top;
  }
}

// D is no sibling of B but of the panel that holds B, so looking only among B's siblings would
// miss it.
TEST_F(LayerInvalidateTest, OverlaysAreFoundAtEveryLevelOfTheParentChain) {
  auto* panel = new TPanel(Form.get());
  panel->SetBounds(10, 10, 80, 80);
  panel->SetParent(Form.get());
  auto* b = Add(panel, Bounds(10, 10, 40, 40), clNone);
  auto* d = Add(Form.get(), Bounds(40, 40, 60, 60), clNone);
  ShowForm();
  b->SetCaption("B");
  // B lies at (20, 20)-(60, 60) of the form, D at (40, 40): they share D's (0, 0)-(20, 20).
  EXPECT_EQ(Pending(d), TRegion(TRect(0, 0, 20, 20)));
  // An absolute count, which holds only if showing the form has left D at 0.
  EXPECT_EQ(d->ChangeCount(), 1);
  Process();
  EXPECT_EQ(Screen(), Fresh());
}

TEST_F(LayerInvalidateTest, TransparentChildrenAreToldWholeAndOpaqueOnesNotAtAll) {
  auto* l = Add(Form.get(), Bounds(0, 0, 100, 100), clRed);
  auto* glass = Add(l, Bounds(50, 50, 80, 80), clNone); // sticks out of l
  auto* inner = Add(glass, Bounds(10, 10, 20, 20), clNone);
  auto* opaque = Add(l, Bounds(0, 0, 20, 20), clBlue);
  auto* inOpaque = Add(opaque, Bounds(2, 2, 10, 10), clNone);
  ShowForm();
  l->SetColor(clLime);
  EXPECT_EQ(glass->ChangeCount(), 1);
  EXPECT_EQ(inner->ChangeCount(), 1);
  // Only the 50 x 50 corner from (50, 50) to (100, 100) of l lies under the glass, yet its whole
  // 80 x 80 client area is expected to be pending: children are not cut to the overlap as siblings
  // are.
  EXPECT_EQ(Pending(glass), TRegion(TRect(0, 0, 80, 80))) << "all of it";
  EXPECT_EQ(opaque->ChangeCount(), 0);
  EXPECT_TRUE(Pending(opaque).IsEmpty());
  EXPECT_EQ(inOpaque->ChangeCount(), 0) << "nothing inside an opaque control is visited";
  Process();
  EXPECT_EQ(Screen(), Fresh());
}

TEST_F(LayerInvalidateTest, AnAreaThatMissesAControlCountsNothingAndVisitsNoChild) {
  auto* l = Add(Form.get(), Bounds(10, 10, 40, 40), clNone);
  auto* child = Add(l, Bounds(0, 0, 20, 20), clNone);
  ShowForm();
  const TRect away = Bounds(200, 200, 10, 10); // screen coordinates
  l->InvalidateArea(&away);
  EXPECT_EQ(l->ChangeCount(), 0);
  EXPECT_EQ(child->ChangeCount(), 0);
  // From (20, 20) to (120, 120) of the form, given in screen coordinates. The control lies at (10,
  // 10)-(50, 50), so its (10, 10)-(40, 40) is hit. The child lies at (10, 10)-(30, 30) of the
  // form, so its (10, 10)-(20, 20) is hit.
  const TRect part = Bounds(Form->Left() + 20, Form->Top() + 20, 100, 100);
  l->InvalidateArea(&part);
  EXPECT_EQ(l->ChangeCount(), 1);
  EXPECT_EQ(Pending(l), TRegion(TRect(10, 10, 40, 40)));
  EXPECT_EQ(child->ChangeCount(), 1);
  EXPECT_EQ(Pending(child), TRegion(TRect(10, 10, 20, 20)));
}

// A hidden control is not on screen, yet its cache and those of the transparent layer
// controls inside it must follow its changes, for UpdateCaches and for the next showing.
TEST_F(LayerInvalidateTest, AChangeWhileHiddenIsCountedAndInvalidatesNothing) {
  auto mask = MakeMask(4, 4, [](int, int) { return 128; });
  auto* l = Add(Form.get(), Bounds(0, 0, 60, 60), clRed);
  auto* glass = Add(l, Bounds(10, 10, 30, 30), clNone);
  auto* solid = Add(l, Bounds(40, 40, 10, 10), clLime); // its image shows nothing of l
  auto* over = Add(Form.get(), Bounds(30, 30, 60, 60), clNone);
  for (TLayer* c : {l, glass}) c->SetMask(mask.get());
  ShowForm();
  l->SetVisible(false);
  Process();
  // Read once the hiding has been processed, so that whatever the hiding itself counted stays out
  // of the comparison.
  const int32_t before[] = {l->ChangeCount(), glass->ChangeCount(), solid->ChangeCount(),
                            over->ChangeCount()};
  l->SetColor(clBlue);
  // Only growth is required, since the exact number of counts made while hidden is not part of the
  // rule.
  EXPECT_GT(l->ChangeCount(), before[0]);
  EXPECT_GT(glass->ChangeCount(), before[1]);
  EXPECT_EQ(solid->ChangeCount(), before[2]);
  EXPECT_EQ(over->ChangeCount(), before[3]);
  // (The platform's own colour handling marks l's window, as it does for any control.)
  for (TWinControl* c : std::initializer_list<TWinControl*>{glass, solid, over, Form.get()})
    EXPECT_TRUE(Pending(c).IsEmpty()) << c->ClassName() << " at " << c->Left() << "," << c->Top();

  // The caches are brought up to date while the control is still hidden, so the pixels read next
  // cannot come from a repaint of the screen.
  l->UpdateCaches();
  EXPECT_EQ(GetPixel(l->Cache()->Canvas()->Handle(), 5, 5), ColorToRGB(clBlue));
  // The glass has no colour of its own, so the blue must come from l below it. Its (25, 25) is
  // (35, 35) of l, clear of the solid child that starts at (40, 40).
  EXPECT_EQ(GetPixel(glass->Cache()->Canvas()->Handle(), 25, 25), ColorToRGB(clBlue))
      << "the glass inside shows the new colour";
  l->SetVisible(true);
  Process();
  EXPECT_EQ(Screen(), Fresh());
}

TEST_F(LayerInvalidateTest, AColourChangeRepaintsTheControlOnceAndTellsItsOverlays) {
  auto* l = Add(Form.get(), Bounds(0, 0, 50, 50), clRed);
  auto* over = Add(Form.get(), Bounds(25, 25, 50, 50), clNone);
  ShowForm();
  // Switched on after showing, so the first painting of the form is not in the log.
  SetPaintLogging(true);
  l->SetColor(clBlue);
  EXPECT_EQ(l->ChangeCount(), 1);
  EXPECT_EQ(over->ChangeCount(), 1);
  Process();
  int paints = 0;
  // Adds 1 for each log entry of l's window and 0 for the others, such as the overlay's.
  for (auto& p : TakePaintLog()) paints += p.Window == l->Handle();
  SetPaintLogging(false);
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(PixelAt(30, 30), PxOf(clBlue)) << "the overlay shows the new colour";
}

TEST_F(LayerInvalidateTest, MovingRepaintsTheWholeWindowAtTheNewPlaceWithoutCopying) {
  auto* l = Add(Form.get(), Bounds(0, 0, 40, 40), clNone);
  l->SetMask(MakeMask(40, 40, [](int x, int y) { return static_cast<uint8_t>(x * 6 + y); }).get());
  ShowForm();
  l->SetBounds(30, 20, 40, 40);
  // The old and new places share (30, 20)-(40, 40) of the form. A move that copied the old pixels
  // could leave part of the window out of the update region; here all of it must be pending.
  EXPECT_EQ(Pending(l), TRegion(TRect(0, 0, 40, 40)));
  EXPECT_GT(l->ChangeCount(), 0);
  Process();
  EXPECT_EQ(Screen(), Fresh());
}

TEST_F(LayerInvalidateTest, EraseMessagesDrawNothing) {
  auto* l = Add(Form.get(), Bounds(0, 0, 40, 40), clRed);
  ShowForm();
  Channels::TRGBChannel s;
  s.SetSize({4, 4});
  s.SetActive(true);
  HDC dc = s.Canvas()->Handle();
  SetPixel(dc, 1, 1, RGB(1, 2, 3));
  // The result 1 reports the background as erased, although the marked pixel must still hold its
  // old colour afterwards.
  EXPECT_EQ(l->Perform(WM_ERASEBKGND, dc.Id, 0), 1);
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(1, 2, 3));
}

// The overlays above a control keep a picture of it in their caches. Whatever makes the
// control leave a place (hiding, destroying, moving, restacking) must reach them there,
// and what brings it to a place must reach the overlays there.
TEST_F(LayerInvalidateTest, OverlaysForgetAControlThatLeavesAndLearnOfOneThatArrives) {
  struct TCase {
    const char* What;
    // Bottom is passed by reference so that a change that destroys the control can also clear the
    // caller's pointer.
    std::function<void(TLayer*& Bottom, TLayer* Overlay)> Change;
  } cases[] = {
      {"hidden", [](TLayer*& B, TLayer*) { B->SetVisible(false); }},
      {"destroyed",
       [](TLayer*& B, TLayer*) {
         delete B;
         // Makes the delete at the end of the loop harmless for this case.
         B = nullptr;
       }},
      {"moved out from under", [](TLayer*& B, TLayer*) { B->SetBounds(0, 0, 20, 20); }},
      {"moved in under", [](TLayer*& B, TLayer*) { B->SetBounds(70, 60, 40, 40); }},
      {"resized", [](TLayer*& B, TLayer*) { B->SetBounds(30, 30, 70, 70); }},
      {"brought to the front", [](TLayer*& B, TLayer*) { B->BringToFront(); }},
      {"overlay sent to the back", [](TLayer*&, TLayer* O) { O->SendToBack(); }},
      {"taken off the form", [](TLayer*& B, TLayer*) { B->SetParent(nullptr); }},
      {"shown again",
       [](TLayer*& B, TLayer*) {
         // No messages are processed in between, so both changes are settled by one Process call.
         B->SetVisible(false);
         B->SetVisible(true);
       }},
  };
  for (auto& c : cases) {
    // Bottom and overlay first share (50, 40)-(70, 70) of the form. Moving out to (0, 0)-(20, 20)
    // ends the overlap, moving in to (70, 60)-(110, 100) puts bottom wholly under the overlay, and
    // resizing to 70 x 70 extends the shared part to (50, 40)-(100, 100).
    auto* bottom = Add(Form.get(), Bounds(30, 30, 40, 40), clRed);
    bottom->SetMask(
        MakeMask(5, 5, [](int x, int y) { return static_cast<uint8_t>(50 * x + y); }).get());
    bottom->SetMaskAlign(aCenter);
    auto* overlay = Add(Form.get(), Bounds(50, 40, 80, 70), clNone);
    overlay->SetMask(
        MakeMask(80, 70, [](int x, int) { return static_cast<uint8_t>(90 + x); }).get());
    ShowForm();
    c.Change(bottom, overlay);
    Process();
    EXPECT_EQ(Screen(), Fresh()) << c.What;
    EXPECT_EQ(Screen(), RenderFromScratch(Form->Handle())) << c.What;
    delete overlay;
    delete bottom;
    // Settles what the two deletions leave pending before the next case builds on the same form.
    Process();
  }
}

} // namespace
} // namespace Quorel::Testing
