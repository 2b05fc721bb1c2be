// Hit testing: where a colourless layer control lets the mouse through, and the mouse
// entering and leaving, driven through injected input.

#include "LayerTestSupport.h"

namespace Quorel::Testing {
namespace {

using LayerHitTest = LayerTest;

LRESULT HitAt(TLayer* L, int32_t X, int32_t Y) {
  return L->Perform(WM_NCHITTEST, 0, PointToLParam(L->ClientToScreen({X, Y})));
}

// A 20 x 20 mask, neutral but for one pixel and its four corners.
std::unique_ptr<Channels::TChannel> MarkedMask(int PX, int PY, uint8_t Level) {
  return MakeMask(20, 20, [=](int x, int y) -> uint8_t {
    if (x == PX && y == PY) return Level;
    if (x == 0 && y == 0) return 0;
    if (x == 19 && y == 19) return 255;
    return 128;
  });
}

TEST_F(LayerHitTest, ACentredMaskCatchesTheMouseWhereItMarksThePoint) {
  auto* l = Add(Form.get(), Bounds(0, 0, 100, 100), clNone);
  l->SetMaskAlign(aCenter); // (40, 40)-(60, 60)
  ShowForm();
  struct TCase {
    uint8_t Level;
    LRESULT AtMarked;
  } cases[] = {{0, HTCLIENT},        {63, HTCLIENT},  {64, HTTRANSPARENT}, {128, HTTRANSPARENT},
               {192, HTTRANSPARENT}, {193, HTCLIENT}, {255, HTCLIENT}};
  for (auto& c : cases) {
    l->SetMask(MarkedMask(5, 5, c.Level).get());
    EXPECT_EQ(HitAt(l, 45, 45), c.AtMarked) << int(c.Level);
    EXPECT_EQ(HitAt(l, 10, 10), HTTRANSPARENT) << "outside the mask";
    EXPECT_EQ(HitAt(l, 40, 40), HTCLIENT) << "the top-left pixel of the image (0)";
    EXPECT_EQ(HitAt(l, 59, 59), HTCLIENT) << "the bottom-right pixel (255)";
    EXPECT_EQ(HitAt(l, 41, 40), HTTRANSPARENT);
    EXPECT_EQ(HitAt(l, 60, 60), HTTRANSPARENT) << "just outside";
  }
}

TEST_F(LayerHitTest, ColourDesignerAndMaskKindDecideBeforeAnyPixelIsRead) {
  auto* l = Add(Form.get(), Bounds(0, 0, 100, 100), clNone);
  ShowForm();
  auto mask = MakeMask(20, 20, [](int, int) { return 0; });
  struct TCase {
    const char* What;
    TColor Color;
    bool Mask;
    TAligns Align;
    bool Designing;
    LRESULT Expected; // at every point tried
  } cases[] = {
      {"coloured, no mask", clRed, false, aCenter, false, HTCLIENT},
      {"coloured with a mask", clRed, true, aCenter, false, HTCLIENT},
      {"system colour", clWindow, false, aFrame, false, HTCLIENT},
      {"no colour, no mask", clNone, false, aCenter, false, HTTRANSPARENT},
      {"no colour, frame mask", clNone, true, aFrame, false, HTTRANSPARENT},
      {"no colour, frame strip", clNone, true, aFrameLeft, false, HTTRANSPARENT},
      {"designer, no colour", clNone, false, aCenter, true, HTCLIENT},
      {"designer, frame mask", clNone, true, aFrame, true, HTCLIENT},
  };
  for (auto& c : cases) {
    l->SetColor(c.Color);
    l->SetOffset(0, 30);
    l->SetMask(c.Mask ? mask.get() : nullptr);
    l->SetMaskAlign(c.Align);
    l->SetDesigning(c.Designing);
    for (TPoint p : {TPoint(0, 0), TPoint(5, 50), TPoint(99, 99)})
      EXPECT_EQ(HitAt(l, p.X, p.Y), c.Expected) << c.What << " at " << p;
  }
}

// A tiled mask repeats from the client area's top-left corner; a point reads the copy the
// painting put there, and never anything outside the mask.
TEST_F(LayerHitTest, ATiledMaskIsReadModuloItsSize) {
  auto* l = Add(Form.get(), Bounds(0, 0, 100, 90), clNone);
  l->SetMaskAlign(aTile);
  l->SetMask(MarkedMask(5, 7, 0).get());
  ShowForm();
  struct TCase {
    TPoint At;
    LRESULT Expected;
  } cases[] = {{{5, 7}, HTCLIENT},      {{25, 27}, HTCLIENT},      {{85, 87}, HTCLIENT},
               {{6, 7}, HTTRANSPARENT}, {{45, 28}, HTTRANSPARENT}, {{99, 79}, HTCLIENT},
               {{80, 80}, HTCLIENT},    {{99, 89}, HTTRANSPARENT}};
  for (auto& c : cases) EXPECT_EQ(HitAt(l, c.At.X, c.At.Y), c.Expected) << c.At;

  // A mask without pixels marks nothing, tiled or not.
  Channels::TChannel none(Channels::cmAlphaChannel);
  none.SetSize({0, 20});
  none.SetActive(true);
  l->SetMask(&none);
  ASSERT_TRUE(l->Mask()->Active());
  EXPECT_EQ(HitAt(l, 3, 3), HTTRANSPARENT);
}

// A coloured control under a colourless one with a mask that marks its left half: the
// mouse goes to the top one only there, and enter and leave follow.
TEST_F(LayerHitTest, InjectedInputFallsThroughTransparentPartsWithEnterAndLeave) {
  auto* under = Add(Form.get(), Bounds(0, 0, 100, 100), clBlue);
  auto* over = Add(Form.get(), Bounds(0, 0, 100, 100), clNone);
  over->SetMaskAlign(aCenter);
  over->SetMask(MakeMask(100, 100, [](int x, int) { return x < 50 ? 0 : 128; }).get());
  std::vector<std::string> events;
  auto log = [&](const char* What) {
    return [&events, What, under](TObject* Sender) {
      events.push_back(std::string(Sender == under ? "under " : "over ") + What);
    };
  };
  for (TLayer* l : {under, over}) {
    l->OnMouseEnter = log("enter");
    l->OnMouseLeave = log("leave");
    l->OnClick = log("click");
  }
  ShowForm();
  struct TStep {
    TPoint At;
    std::vector<std::string> Hover, Click;
  } steps[] = {
      {{20, 50}, {"over enter"}, {"over click"}},
      {{70, 50}, {"over leave", "under enter"}, {"under click"}},
      {{30, 50}, {"under leave", "over enter"}, {"over click"}},
      {{150, 50}, {"over leave"}, {}},
  };
  for (auto& s : steps) {
    events.clear();
    Backend->MoveMouse(At(Form.get(), s.At.X, s.At.Y));
    Process();
    EXPECT_EQ(events, s.Hover) << s.At;
    events.clear();
    Backend->PressButton();
    Backend->ReleaseButton();
    Process();
    EXPECT_EQ(events, s.Click) << s.At;
  }
  // Unassigned events leave only the platform's handling.
  over->OnMouseEnter = nullptr;
  over->OnMouseLeave = nullptr;
  events.clear();
  Backend->MoveMouse(At(Form.get(), 20, 20));
  Process();
  Backend->MoveMouse(At(Form.get(), 150, 20));
  Process();
  EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace Quorel::Testing
