// The painting pipeline: backgrounds, fills and offsets, the hooks' contract, the cache
// and what painting leaves behind when a hook fails.

#include "LayerTestSupport.h"

namespace Quorel::Testing {
namespace {

using LayerPaintTest = LayerTest;

// A control without a window that fills itself with its colour.
class TBlock : public TGraphicControl {
public:
  explicit TBlock(TComponent* AOwner) : TGraphicControl(AOwner) {}

protected:
  // Having no window of its own, the block is drawn by its parent, on the parent's canvas. That is
  // why it can appear in the parent's picture and yet be missing from what a sibling shows as
  // background.
  void Paint() override {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
};

// The hooks' defaults made callable.
class TOpenLayer : public TLayer {
public:
  explicit TOpenLayer(TComponent* AOwner) : TLayer(AOwner) {}
  using TLayer::PaintClient;
  using TLayer::PostClip;
};

// PxOf turns colours into the pixel values PixelAt returns, so the two compare directly. Gray is
// what the bare form shows.
constexpr uint32_t Gray = PxOf(clGray), Red = PxOf(clRed), Blue = PxOf(clBlue), Lime = PxOf(clLime),
                   Yellow = PxOf(clYellow);

TEST_F(LayerPaintTest, AColourlessControlShowsItsParentAndTheWindowedSiblingsBelow) {
  auto* parent = Add(Form.get(), Bounds(0, 0, 120, 100), clRed);
  auto* opaque = Add(parent, Bounds(0, 0, 30, 100), clBlue);
  auto* panel = new TPanel(Form.get());
  panel->SetBevelOuter(bvNone);
  panel->SetColor(clLime);
  panel->SetBounds(30, 0, 30, 100);
  panel->SetParent(parent);
  auto* block = new TBlock(Form.get());
  block->SetColor(clYellow);
  block->SetBounds(60, 0, 30, 100);
  block->SetParent(parent);
  // Glass spans x 10 to 110 and y 10 to 90, so each sample at y = 50 falls inside it and reads
  // what it composed from below, except x = 105, where the later sibling covers it. The caption is
  // cleared so that no text can land on a sampled pixel.
  auto* glass = Add(parent, Bounds(10, 10, 100, 80), clNone);
  glass->SetCaption("");
  auto* above = Add(parent, Bounds(100, 0, 20, 100), clWhite); // above: never in glass
  ShowForm();
  struct TCase {
    int32_t X;
    uint32_t Expected;
    const char* What;
  } cases[] = {
      {15, Blue, "an opaque layer sibling below"},
      {45, Lime, "a panel below"},
      {75, Red, "a control without a window does not show: the parent's image"},
      {95, Red, "the parent layer's own image"},
      {105, PxOf(clWhite), "the sibling above covers it"},
  };
  for (auto& c : cases) EXPECT_EQ(PixelAt(c.X, 50), c.Expected) << c.What;
  // y = 5 lies above the top edge of glass, so this reads the block directly and proves it was
  // drawn at all.
  EXPECT_EQ(PixelAt(75, 5), Yellow); // the parent draws its own non-windowed child
  (void)opaque;
  (void)above;
}

// A transparent control painted into another one's background paints only its own part:
// neither its windowed siblings beyond it, nor a fill widened by negative offsets, may land
// on what the outer control painted there from the controls below.
TEST_F(LayerPaintTest, AControlPaintedAsBackgroundStaysInsideItsOwnRectangle) {
  struct TCase {
    const char* What;
    std::function<void(TLayer* Middle)> Dress;
  } cases[] = {
      {"a panel beside it", [](TLayer*) {}},
      {"a fill widened to the left",
       [](TLayer* M) {
         M->SetColor(clYellow);
         M->SetOffset(0, -30);
       }},
  };
  // Top covers everything and has no colour, so it builds its background from panel, red and
  // middle in that order. Middle is itself transparent and brings its own background along;
  // painted without a limit, that would draw the panel again over red.
  for (auto& c : cases) {
    auto* panel = new TPanel(Form.get());
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clLime);
    panel->SetBounds(0, 0, 100, 100);
    panel->SetParent(Form.get());
    auto* red = Add(Form.get(), Bounds(10, 10, 20, 80), clRed);
    auto* middle = Add(Form.get(), Bounds(50, 10, 40, 80), clNone);
    c.Dress(middle);
    auto* top = Add(Form.get(), Bounds(0, 0, 100, 100), clNone);
    ShowForm();
    // x = 20 is inside red (10 to 30) and outside middle (50 to 90). In the second case middle's
    // fill would start at 50 - 30 = 20, so this is the first column it would overwrite.
    EXPECT_EQ(PixelAt(20, 50), Red) << c.What;
    EXPECT_EQ(Screen(), Fresh()) << c.What;
    // Both cases use the same form, so the controls go before the next case adds its own.
    for (TControl* k : std::initializer_list<TControl*>{top, middle, red, panel}) delete k;
  }
}

TEST_F(LayerPaintTest, AColouredControlPaintsNoBackgroundExceptWhereOffsetsLeaveStrips) {
  auto* parent = Add<TRecordingLayer>(Form.get(), Bounds(0, 0, 120, 100), clRed);
  auto* child = Add(parent, Bounds(10, 10, 60, 40), clBlue);
  ShowForm();
  // Showing the form ran the parent's hooks already; without clearing them the emptiness check
  // below could not tell who called.
  parent->Calls.clear();
  InvalidateRect(child->Handle(), nullptr, false);
  Process();
  EXPECT_TRUE(parent->Calls.empty()) << "the fill covers everything, so nothing behind is painted";
  EXPECT_EQ(PixelAt(10, 10), Blue);
  // The setter invalidates the control itself, so Process is enough. The child starts at x = 10,
  // which makes 10 to 19 the uncovered strip and 20 the first filled column.
  child->SetOffset(0, 10);
  Process();
  EXPECT_FALSE(parent->Calls.empty());
  EXPECT_EQ(PixelAt(19, 30), Red) << "the 10-pixel strip shows the background";
  EXPECT_EQ(PixelAt(20, 30), Blue);
  EXPECT_EQ(PixelAt(69, 49), Blue);
}

TEST_F(LayerPaintTest, HooksRunOnceEachInOrderWithTheInnerRectangleByReference) {
  auto* l = Add<TRecordingLayer>(Form.get(), Bounds(10, 10, 80, 60), clBlue);
  l->SetOffset(0, 5);
  l->OnPrePaint = [](TCanvas*, TRect& Inner) { Inner = TRect(20, 20, 40, 40); };
  // This change comes after the fill and must have no effect on the picture.
  l->OnPostPaint = [](TCanvas*, TRect& Inner) { Inner = TRect(0, 0, 1, 1); };
  ShowForm();
  // An ASSERT, because the lines below index four recorded calls.
  ASSERT_EQ(l->Hooks(), (std::vector<std::string>{"PreClip", "PrePaint", "PostClip", "PostPaint"}));
  EXPECT_EQ(l->Calls[0].Inner, TRect(5, 0, 80, 60));
  // The recorder stores Inner before it runs the handler, so this is the value passed in, with the
  // left offset applied, and not the one PrePaint leaves.
  EXPECT_EQ(l->Calls[1].Inner, TRect(5, 0, 80, 60));
  EXPECT_EQ(l->Calls[1].Canvas, l->Canvas()) << "without a mask: the window's canvas";
  EXPECT_EQ(l->Calls[2].Inner, TRect(20, 20, 40, 40)) << "PostClip sees what PrePaint left";
  EXPECT_EQ(l->Calls[3].Inner, TRect(20, 20, 40, 40));
  // The fill takes the changed rectangle; everything else shows the form.
  EXPECT_EQ(PixelAt(30, 30), Blue);
  // The control sits at (10,10), so the changed rectangle covers (30,30) to (50,50) of the form.
  // Right and bottom are exclusive: 49 is filled, while 29 and 50 are not.
  EXPECT_EQ(PixelAt(49, 49), Blue);
  EXPECT_EQ(PixelAt(29, 29), Gray);
  EXPECT_EQ(PixelAt(50, 50), Gray);

  // With a mask the hooks paint into the cache, over the whole client rectangle.
  l->Calls.clear();
  l->SetMask(MakeMask(3, 3, [](int, int) { return 128; }).get());
  Process();
  ASSERT_EQ(l->Calls.size(), 4u);
  EXPECT_EQ(l->Calls[1].Canvas, l->Cache()->Canvas());
  EXPECT_EQ(l->Calls[1].Rect, TRect(0, 0, 80, 60));
  EXPECT_EQ(l->Cache()->Size(), TPoint(80, 60));
}

// Without a cache a control repaints only its damaged part, and the hooks are given that
// part. A hook that places its drawing by the client rectangle gives the same picture as
// a whole repaint; one that places it by the painted rectangle puts it at the damaged
// part's corner.
TEST_F(LayerPaintTest, WithoutACacheTheHooksAreGivenOnlyTheDamagedPart) {
  struct TCase {
    const char* What;
    bool ByClient;
  } cases[] = {{"placed by the client rectangle", true},
               {"placed by the painted rectangle", false}};
  for (const TCase& c : cases) {
    auto* l = Add<TRecordingLayer>(Form.get(), Bounds(10, 10, 100, 80), clNone);
    l->OnPrePaint = [&](TCanvas* Canvas, TRect&) {
      // The call is recorded before the handler runs, so the last entry describes the paint now in
      // progress.
      const TRect r = l->Calls.back().Rect;
      const TPoint at = c.ByClient ? TPoint{40, 30} : TPoint{r.Left, r.Top};
      Canvas->Brush()->SetColor(clYellow);
      Canvas->FillRect(Bounds(at.X, at.Y, 20, 20));
    };
    ShowForm();
    const TWindowImage whole = Screen();
    // On the first, whole paint the square starts at client (40,30) or at the painted rectangle's
    // corner (0,0), and each sample is 5 pixels inside it.
    EXPECT_EQ(c.ByClient ? PixelAt(10 + 45, 10 + 35) : PixelAt(10 + 5, 10 + 5), Yellow) << c.What;
    l->Calls.clear();
    // The damage runs from client (50,40) to (80,60) and cuts through the fixed square at (40,30)
    // to (60,50). Repainting only the common part must therefore join up with the pixels left from
    // before.
    const TRect damaged = Bounds(50, 40, 30, 20);
    InvalidateRect(l->Handle(), &damaged, false);
    Process();
    ASSERT_EQ(l->Calls.size(), 4u) << c.What;
    EXPECT_EQ(l->Calls[1].Rect, damaged) << c.What << ": the saving is kept";
    if (c.ByClient) {
      EXPECT_EQ(Screen(), whole) << c.What;
    } else {
      // The square now starts at the damaged part's corner (50,40), so client (65,55) is yellow,
      // while the first square at (0,0) lies outside the damage and stays.
      EXPECT_EQ(PixelAt(10 + 65, 10 + 55), Yellow) << c.What << ": the hook's square moved";
      EXPECT_NE(Screen(), whole) << c.What;
    }
    delete l;
    // The form repaints the freed area before the next case adds its control.
    Process();
  }
}

TEST_F(LayerPaintTest, ClipHooksExcludeTheirRectangleForOneStageOnly) {
  auto* below = Add(Form.get(), Bounds(0, 0, 100, 100), clRed);
  auto* l = Add<TRecordingLayer>(Form.get(), Bounds(0, 0, 100, 100), clNone);
  ShowForm();
  EXPECT_EQ(PixelAt(15, 15), Red);
  // The background stage leaves (10,10)-(30,30) alone, the fill stage (60,60)-(80,80).
  l->OnPreClip = [](TRect& R) {
    R = TRect(10, 10, 30, 30);
    return true;
  };
  // Only the control below is changed. The one above has to follow by itself because it shows that
  // colour.
  below->SetColor(clBlue);
  Process();
  EXPECT_EQ(PixelAt(5, 5), Blue);
  EXPECT_EQ(PixelAt(15, 15), Red) << "excluded from the background: the old pixels stay";
  // (30,30) is the first pixel past the excluded rectangle, whose right and bottom edges are
  // exclusive.
  EXPECT_EQ(PixelAt(30, 30), Blue);

  // The clip comes back after the stage: PostPaint reaches the excluded rectangle.
  l->OnPreClip = nullptr;
  // Without a colour there would be no fill for PostClip to hold back.
  l->SetColor(clLime);
  l->OnPostClip = [](TRect& R) {
    R = TRect(60, 60, 80, 80);
    return true;
  };
  l->OnPostPaint = [](TCanvas* C, TRect&) {
    C->Brush()->SetColor(clYellow);
    // The square straddles the corner of the exclusion at (80,80): (76,76) lies inside it and
    // (84,84) outside, so both turn yellow only if the clip was restored before PostPaint.
    C->FillRect({75, 75, 85, 85});
  };
  l->Invalidate();
  Process();
  EXPECT_EQ(PixelAt(50, 50), Lime);
  EXPECT_EQ(PixelAt(65, 65), Blue) << "no fill there: the background shows";
  EXPECT_EQ(PixelAt(76, 76), Yellow);
  EXPECT_EQ(PixelAt(84, 84), Yellow);
}

TEST_F(LayerPaintTest, PostClipKeepsTheFillOffAPlacedMaskOnlyWhenTheControlHasAColour) {
  auto* l = Add<TOpenLayer>(Form.get(), Bounds(0, 0, 100, 80), clRed);
  ShowForm();
  auto mask = MakeMask(20, 10, [](int, int) { return 0; });
  // PostClip reports a rectangle only when there is a colour, an active mask and an alignment that
  // places the mask; aFrame and aFrameBottom do not count as placing it. Centred, a 20 by 10 mask
  // in 100 by 80 starts at (80 / 2, 70 / 2) = (40,35); right-down it starts at (80,70). Tiling
  // takes the whole client rectangle.
  struct TCase {
    const char* What;
    TColor Color;
    bool Mask;
    TAligns Align;
    bool Keeps;
    TRect Rect;
  } cases[] = {
      {"no mask", clRed, false, aCenter, false, {}},
      {"frame mask", clRed, true, aFrame, false, {}},
      {"frame strip", clRed, true, aFrameBottom, false, {}},
      {"centred", clRed, true, aCenter, true, {40, 35, 60, 45}},
      {"right-down", clRed, true, aRightDown, true, {80, 70, 100, 80}},
      {"tiled", clRed, true, aTile, true, {0, 0, 100, 80}},
      {"centred without colour", clNone, true, aCenter, false, {}},
  };
  for (auto& c : cases) {
    l->SetColor(c.Color);
    l->SetMask(c.Mask ? mask.get() : nullptr);
    l->SetMaskAlign(c.Align);
    l->UpdateCache();
    // An arbitrary rectangle goes in, so a refusal can be seen to leave it untouched.
    TRect r(1, 2, 3, 4);
    EXPECT_EQ(l->PostClip(r), c.Keeps) << c.What;
    EXPECT_EQ(r, c.Keeps ? c.Rect : TRect(1, 2, 3, 4)) << c.What;
  }
}

TEST_F(LayerPaintTest, AValidCacheIsCopiedWithoutHooksAndAResizeRepaintsIt) {
  auto* l = Add<TRecordingLayer>(Form.get(), Bounds(10, 10, 40, 30), clNone);
  l->SetMask(MakeMask(40, 30, [](int x, int) { return static_cast<uint8_t>(x * 6); }).get());
  ShowForm();
  EXPECT_EQ(l->Hooks().size(), 4u);
  const TWindowImage first = Screen();
  // The bitmap handle identifies the surface: the same handle later means the cache was reused, a
  // different one that it was replaced.
  const HBITMAP surface = l->Cache()->Bitmap();
  l->Calls.clear();
  // Invalidating the window directly damages it without counting a change, so the cache is still
  // valid and only needs copying.
  InvalidateRect(l->Handle(), nullptr, false);
  Process();
  EXPECT_TRUE(l->Calls.empty());
  EXPECT_EQ(Screen(), first);
  EXPECT_EQ(l->Cache()->Bitmap(), surface);

  // A resize is not counted as a change either; the cache is renewed because its size no longer
  // fits the control.
  l->SetBounds(10, 10, 50, 30);
  Process();
  EXPECT_EQ(l->Hooks().size(), 4u);
  EXPECT_EQ(l->Cache()->Size(), TPoint(50, 30));
  EXPECT_NE(l->Cache()->Bitmap(), surface);
  EXPECT_EQ(l->ChangeCount(), 0);
  EXPECT_EQ(Screen(), RenderFromScratch(Form->Handle()));
}

TEST_F(LayerPaintTest, AFreshSurfaceCountsAsAChangeEvenWithoutOne) {
  auto* l = Add<TRecordingLayer>(Form.get(), Bounds(0, 0, 40, 30), clNone);
  l->SetMask(MakeMask(4, 4, [](int, int) { return 0; }).get());
  ShowForm();
  // The change count stays as it was, so the hooks can run again only because the new surface has
  // nothing on it yet.
  l->Cache()->SetActive(false); // someone let the surface go
  l->Calls.clear();
  InvalidateRect(l->Handle(), nullptr, false);
  Process();
  EXPECT_EQ(l->Hooks().size(), 4u);
  EXPECT_EQ(Screen(), RenderFromScratch(Form->Handle()));
}

TEST_F(LayerPaintTest, ACachedSiblingPaintsTheBackgroundOfAnotherFromItsCache) {
  auto* low = Add<TRecordingLayer>(Form.get(), Bounds(0, 0, 60, 60), clRed);
  low->SetMask(MakeMask(5, 5, [](int, int) { return 40; }).get());
  auto* high = Add(Form.get(), Bounds(30, 30, 60, 60), clNone);
  ShowForm();
  low->Calls.clear();
  // The caption invalidates only the upper control. Its background needs the lower one's image
  // from (30,30) to (60,60), which must come from the cache without running the lower one's hooks.
  high->SetCaption("x");
  Process();
  EXPECT_TRUE(low->Calls.empty());
  EXPECT_EQ(Screen(), RenderFromScratch(Form->Handle()));
}

TEST_F(LayerPaintTest, UpdateCachesBringsEveryNestedCacheUpToDateAndPaintsNothing) {
  auto mask = MakeMask(3, 3, [](int, int) { return 200; });
  auto* top = Add(Form.get(), Bounds(0, 0, 100, 100), clNone);
  auto* mid = Add(top, Bounds(10, 10, 60, 60), clNone);
  auto* hidden = Add(mid, Bounds(5, 5, 20, 20), clNone);
  auto* plain = Add(top, Bounds(70, 70, 20, 20), clNone); // no mask: no cache
  ShowForm();
  // Process must not run between here and UpdateCaches: ordinary painting could renew the visible
  // caches first, and the test would prove nothing about the call.
  for (TLayer* l : {top, mid, hidden}) l->SetMask(mask.get());
  hidden->SetVisible(false); // stale, and hidden
  for (TLayer* l : {top, mid, hidden}) EXPECT_GT(l->ChangeCount(), 0);
  (void)TakePaintLog();
  // The log is emptied before logging starts, so an entry found after the call could only come
  // from UpdateCaches.
  SetPaintLogging(true);
  top->UpdateCaches();
  EXPECT_TRUE(TakePaintLog().empty());
  SetPaintLogging(false);
  // The hidden control is checked like the others, so the walk down the tree must not stop at
  // invisible children. A count of zero means the cache holds the latest state.
  for (TLayer* l : {top, mid, hidden}) {
    EXPECT_TRUE(l->Cache()->Active());
    EXPECT_EQ(l->ChangeCount(), 0);
    EXPECT_EQ(l->Cache()->Size(), TPoint(l->Width(), l->Height()));
  }
  EXPECT_FALSE(plain->Cache()->Active());
  Process();
  EXPECT_EQ(Screen(), RenderFromScratch(Form->Handle()));
}

TEST_F(LayerPaintTest, AFailingStageLeavesTheCanvasAsItWasAndTheChangeCounted) {
  // The upper control has no colour, so its background stage runs the hooks of this one. That lets
  // a failure start inside a nested paint.
  auto* below = Add<TRecordingLayer>(Form.get(), Bounds(0, 0, 40, 30), clRed);
  auto* l = Add<TRecordingLayer>(Form.get(), Bounds(0, 0, 40, 30), clNone);
  ShowForm();
  Channels::TRGBChannel target;
  target.SetSize({100, 100});
  target.SetActive(true);
  HDC dc = target.Canvas()->Handle();
  // The odd origin tells a real restore from a reset to zero.
  SetWindowOrgEx(dc, 7, 8, nullptr);
  TRect clipBefore;
  GetClipBox(dc, clipBefore);
  auto fail = [](TCanvas*, TRect&) { throw EInvalidOperation("hook failed"); };
  // The comma expression stores the rectangle through the reference and then returns true, which
  // makes the exclusion take effect.
  auto exclude = [](TRect& R) { return R = TRect(0, 0, 10, 10), true; };
  struct TCase {
    const char* Where;
    std::function<void()> Arm;
  } cases[] = {
      {"the background, while PreClip's rectangle is excluded",
       [&] {
         l->OnPreClip = exclude;
         below->OnPrePaint = fail;
       }},
      {"PrePaint", [&] { l->OnPrePaint = fail; }},
      {"PostPaint, after the fill's exclusion",
       [&] {
         l->OnPostClip = exclude;
         l->OnPostPaint = fail;
       }},
  };
  for (auto& c : cases) {
    // Handlers armed by an earlier case would fail at the wrong stage, so they are taken off
    // first.
    l->OnPreClip = l->OnPostClip = nullptr;
    l->OnPrePaint = l->OnPostPaint = below->OnPrePaint = nullptr;
    c.Arm();
    l->NotifyOverlays(false);
    const int32_t count = l->ChangeCount();
    // SaveDC returns the level of the state it saved. Restoring at once leaves the stack as it
    // was, with depth holding the number the next save must get if the failed paint leaves nothing
    // behind.
    const int32_t depth = SaveDC(dc);
    RestoreDC(dc, depth);
    // The exception has to reach the caller; the checks after it show that the cleanup happened on
    // the way out.
    EXPECT_THROW(l->PaintToRect(target.Canvas(), {0, 0, 100, 100}, {20, 20}, false),
                 EInvalidOperation)
        << c.Where;
    TPoint org;
    GetWindowOrgEx(dc, &org);
    EXPECT_EQ(org, TPoint(7, 8)) << c.Where;
    TRect clip;
    GetClipBox(dc, clip);
    EXPECT_EQ(clip, clipBefore) << c.Where;
    EXPECT_EQ(SaveDC(dc), depth) << c.Where << ": a save was left behind";
    RestoreDC(dc, depth);
    // Only a completed paint may clear the count. Clearing it after a failure would make an
    // unfinished cache pass for a valid one.
    EXPECT_EQ(l->ChangeCount(), count) << c.Where;
  }
}

} // namespace
} // namespace Quorel::Testing
