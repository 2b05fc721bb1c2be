// Drag scrolling through the real input path: the offset follows the left button within
// its limits, only with AutoScroll and aLeftUp, and AutoScroll makes the whole control
// take the mouse.

#include "ImageTestSupport.h"

#include "platform/windows/Messages.h"

namespace Quorel::Testing {
namespace {

// Every pixel tells where in the picture it came from.
TColor Where(int X, int Y) {
  // Red and green hold the low bytes of X and Y, and blue tells blocks of 256 columns apart: X = 4
  // gives blue 32, X = 260 gives 96. Rows are unique below 256, enough for the 200-row picture
  // compared pixel by pixel. Blue is at least 32, so the red fill cannot pass for a picture pixel.
  return RGB(static_cast<uint8_t>(X), static_cast<uint8_t>(Y),
             static_cast<uint8_t>(X / 256 * 64 + 32));
}

class ImageScrollTest : public ImageTest {
protected:
  TOpenImageLayer* AddScroller(TPoint PictureSize, TImageAlign Align = aLeftUp) {
    Picture = MakeBitmap(PictureSize.X, PictureSize.Y, Where);
    auto* l = AddImage(Bounds(10, 10, 100, 100), Picture.get(), clRed, Align);
    l->SetAutoScroll(true);
    return l;
  }
  void MoveTo(TControl* C, TPoint P) {
    Backend->MoveMouse(At(C, P.X, P.Y));
    Process();
  }
  // The button stays down on return, so a following MoveTo is a drag until the test calls
  // ReleaseButton.
  void Press(TControl* C, TPoint P, TInputButton B = ibLeft) {
    Backend->MoveMouse(At(C, P.X, P.Y));
    Backend->PressButton(B);
    Process();
  }
  // The inner rectangle shows the picture from Scroll on.
  testing::AssertionResult ShowsPictureFrom(TControl* C, TPoint Scroll) {
    // The whole client area is compared, so this suits a layer without offsets whose picture still
    // covers the control at the given scroll position.
    const TWindowImage s = Screen();
    for (int y = 0; y < C->Height(); ++y)
      for (int x = 0; x < C->Width(); ++x)
        if (s.At(C->Left() + x, C->Top() + y) != PxOf(Where(x + Scroll.X, y + Scroll.Y)))
          return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is not from ("
                                             << x + Scroll.X << ", " << y + Scroll.Y << ")";
    return testing::AssertionSuccess();
  }
  std::unique_ptr<TBitmap> Picture;
};

// A drag adds the old mouse position minus the new one to the offset, then limits it to 0 up to
// picture size minus control size, here (200, 100). From (50, 50) to (20, 40) gives (30, 10). The
// steps build on each other, so their order matters.
TEST_F(ImageScrollTest, TheLeftButtonDragsThePictureWithinItsLimits) {
  auto* l = AddScroller({300, 200});
  // A colourless layer control over part of it must show the scrolled picture too.
  Add(Form.get(), Bounds(60, 60, 80, 50), clNone);
  ShowForm();
  struct TStep {
    const char* What;
    std::function<void()> Do;
    TPoint Scroll, Drag;
  } steps[] = {
      {"press at (50, 50)",
       [&] {
         Press(l, {50, 50});
       },
       {0, 0},
       {50, 50}},
      {"move to (20, 40)",
       [&] {
         MoveTo(l, {20, 40});
       },
       {30, 10},
       {20, 40}},
      {"far out to (-500, -500)",
       [&] {
         MoveTo(l, {-500, -500});
       },
       {200, 100},
       {-500, -500}},
      {"further out: pinned",
       [&] {
         // FDragPos follows the mouse even while the offset is pinned. That is why the next step,
         // 10 right and 5 down, scrolls back at once to (190, 95) instead of first making up the
         // overshoot.
         MoveTo(l, {-600, -550});
       },
       {200, 100},
       {-600, -550}},
      {"back by (10, 5)",
       [&] {
         MoveTo(l, {-590, -545});
       },
       {190, 95},
       {-590, -545}},
      {"far right and down",
       [&] {
         MoveTo(l, {900, 900});
       },
       {0, 0},
       {900, 900}},
      {"release",
       [&] {
         Backend->ReleaseButton();
         Process();
       },
       {0, 0},
       {900, 900}},
      {"move with no button",
       [&] {
         MoveTo(l, {10, 10});
       },
       {0, 0},
       {900, 900}},
      {"right press",
       [&] {
         Press(l, {40, 40}, ibRight);
       },
       {0, 0},
       {900, 900}},
      {"right drag",
       [&] {
         MoveTo(l, {5, 5});
       },
       {0, 0},
       {900, 900}},
      {"right release",
       [&] {
         Backend->ReleaseButton(ibRight);
         Process();
       },
       {0, 0},
       {900, 900}},
      {"press again at (60, 60)",
       [&] {
         // A press records the position without scrolling, so the next drag is measured from here
         // and not from the old (900, 900).
         Press(l, {60, 60});
       },
       {0, 0},
       {60, 60}},
      {"drag to (15, 35)",
       [&] {
         MoveTo(l, {15, 35});
       },
       {45, 25},
       {15, 35}},
  };
  for (const TStep& s : steps) {
    s.Do();
    EXPECT_EQ(l->FScrollPos, s.Scroll) << s.What;
    EXPECT_EQ(l->FDragPos, s.Drag) << s.What;
    // The layer's real offset is used here, so a wrong offset and a wrong painting are reported
    // separately.
    EXPECT_TRUE(ShowsPictureFrom(l, l->FScrollPos)) << s.What;
    EXPECT_EQ(Screen(), RenderFromScratch(Form->Handle())) << s.What;
  }
}

// An axis scrolls when the picture is larger than the control there; equal sizes do not count. For
// 100 x 300 the limits are 0 and 200, so dragging by (50, 50) gives (0, 50). For 101 x 100 the
// same drag is cut to (1, 0).
TEST_F(ImageScrollTest, OneAxisScrollsAndASmallPictureStaysHome) {
  struct TCase {
    TPoint Picture;
    bool CanScroll;
    TPoint To; // drag from (50, 50)
    TPoint Scroll;
  } cases[] = {
      {{60, 60}, false, {0, 0}, {0, 0}},          {{60, 60}, false, {99, 99}, {0, 0}},
      {{100, 100}, false, {0, 0}, {0, 0}},        {{100, 300}, true, {0, 0}, {0, 50}},
      {{100, 300}, true, {-900, -900}, {0, 200}}, {{101, 100}, true, {0, 0}, {1, 0}},
  };
  for (const TCase& c : cases) {
    auto* l = AddScroller(c.Picture);
    ShowForm();
    EXPECT_EQ(l->GetCanScroll(), c.CanScroll) << c.Picture.X << "x" << c.Picture.Y;
    Press(l, {50, 50});
    MoveTo(l, c.To);
    EXPECT_EQ(l->FScrollPos, c.Scroll) << c.Picture.X << "x" << c.Picture.Y;
    // The button is released before the layer is deleted, so the next case starts with a new press
    // on a new layer at the same place.
    Backend->ReleaseButton();
    Process();
    delete l;
  }
}

TEST_F(ImageScrollTest, DraggingNeedsAutoScrollAlignLeftUpAndAPicture) {
  struct TCase {
    const char* What;
    std::function<void(TImageLayer&)> Set;
  } cases[] = {
      {"aCenter", [](TImageLayer& l) { l.SetImageAlign(aCenter); }},
      {"AutoScroll off", [](TImageLayer& l) { l.SetAutoScroll(false); }},
      {"no picture", [](TImageLayer& l) { l.SetImage(nullptr); }},
  };
  for (const TCase& c : cases) {
    auto* l = AddScroller({300, 200});
    c.Set(*l);
    ShowForm();
    Press(l, {50, 50});
    // The press is recorded even when dragging is off. The checks after the move rely on this: a
    // drag would have taken FDragPos on to (20, 40).
    ASSERT_EQ(l->FDragPos, TPoint(50, 50)) << c.What;
    MoveTo(l, {20, 40});
    EXPECT_EQ(l->FScrollPos, TPoint(0, 0)) << c.What;
    EXPECT_EQ(l->FDragPos, TPoint(50, 50)) << c.What;
    EXPECT_EQ(l->ChangeCount(), 0) << c.What;
    Backend->ReleaseButton();
    Process();
    delete l;
  }
}

TEST_F(ImageScrollTest, AMovePushedAgainstTheLimitRepaintsNothing) {
  auto* l = AddScroller({300, 200});
  ShowForm();
  Press(l, {50, 50});
  MoveTo(l, {90, 90}); // right and down from home: clamped to (0, 0)
  EXPECT_EQ(l->FScrollPos, TPoint(0, 0));
  (void)Backend->TakePresented();
  // The frames presented so far were taken just above, so one found below must come from this
  // move, which changes the mouse position but not the offset.
  MoveTo(l, {95, 95});
  EXPECT_EQ(l->ChangeCount(), 0);
  EXPECT_TRUE(Backend->TakePresented().empty());
}

TEST_F(ImageScrollTest, ADesignedPictureDoesNotScroll) {
  auto* l = AddScroller({300, 200});
  l->SetDesigning(true);
  ShowForm();
  Press(l, {50, 50});
  // Outside design mode this drag would scroll to (30, 20).
  MoveTo(l, {20, 30});
  Backend->ReleaseButton();
  Process();
  EXPECT_EQ(l->FScrollPos, TPoint(0, 0));
  EXPECT_TRUE(ShowsPictureFrom(l, {0, 0}));
}

// The point (5, 5) lies outside the centred picture, which covers 40 to 59, so the hit depends on
// the control and not on a picture pixel. AutoScroll takes the mouse even with aCenter, where
// dragging does not scroll. Click counts run on from case to case: the second row expects Below to
// stay at 1.
TEST_F(ImageScrollTest, AutoScrollTakesEveryHitOfAColourlessControl) {
  auto* below = Add(Form.get(), Bounds(0, 0, 160, 120), clBlue);
  auto picture = SolidBitmap(20, 20, clLime);
  auto* l = AddImage(Bounds(10, 10, 100, 100), picture.get(), clNone, aCenter);
  ShowForm();
  int belowClicks = 0, imageClicks = 0;
  below->OnClick = [&](TObject*) { ++belowClicks; };
  l->OnClick = [&](TObject*) { ++imageClicks; };
  struct TCase {
    bool AutoScroll, Designing;
    LRESULT Code;
    int Below, Image; // clicks counted after a click at (5, 5)
  } cases[] = {
      {false, false, HTTRANSPARENT, 1, 0},
      {true, false, HTCLIENT, 1, 1},
      {false, true, HTCLIENT, -1, -1},
  };
  for (const TCase& c : cases) {
    l->SetAutoScroll(c.AutoScroll);
    l->SetDesigning(c.Designing);
    EXPECT_EQ(l->Perform(WM_NCHITTEST, 0, PointToLParam(At(l, 5, 5))), c.Code)
        << c.AutoScroll << c.Designing;
    if (c.Below < 0) continue; // the designer handles its own mouse
    Backend->Click(At(l, 5, 5));
    Process();
    EXPECT_EQ(belowClicks, c.Below) << c.AutoScroll;
    EXPECT_EQ(imageClicks, c.Image) << c.AutoScroll;
  }
}

} // namespace
} // namespace Quorel::Testing
