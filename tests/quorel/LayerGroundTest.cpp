// A layer control's background cut to what shows: the parent and the siblings below are
// each painted only where no cached layer control above them covers them. The result must
// be the plain walk's, byte for byte, and every cache refresh and hook call must still
// happen where the plain walk makes it.

#include "LayerTestSupport.h"

#include <random>
#include <sstream>

namespace Quorel::Testing {
namespace {

// The plain walk: the parent's image or colour over the whole part, then every visible
// windowed sibling below, each whole.
void PlainGround(TLayer* Self, TCanvas* Canvas, const TRect& Rect) {
  if (!Self->NeedParent()) return;
  TWinControl* parent = Self->Parent();
  if (!parent) return;
  if (auto* layer = As<TLayer>(parent))
    layer->PaintToRect(Canvas, Rect, {-Self->Left(), -Self->Top()}, false);
  else
    FillRect(Canvas->Handle(), Rect, parent->Brush()->Handle());
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* sibling = parent->Controls(i);
    if (!sibling->DesignVisible()) continue;
    const TPoint at{sibling->Left() - Self->Left(), sibling->Top() - Self->Top()};
    if (auto* layer = As<TLayer>(sibling)) {
      if (layer == Self) break;
      layer->PaintToRect(Canvas, Rect, at, true);
    } else if (auto* win = As<TWinControl>(sibling)) {
      win->PaintTo(Canvas->Handle(), at.X, at.Y);
    }
  }
}

// A layer control whose background is the plain walk: PreClip keeps the control's own
// background out of every pixel, and PrePaint paints the plain one in its place.
class TPlainLayer : public TLayer {
public:
  explicit TPlainLayer(TComponent* AOwner) : TLayer(AOwner) {}

protected:
  bool PreClip(TRect& R) override {
    R = ClientRect();
    return true;
  }
  void PrePaint(TCanvas* Canvas, const TRect& Rect, TRect&) override {
    PlainGround(this, Canvas, Rect);
  }
};

// A layer control whose PreClip keeps its background out of its inner rectangle and whose
// PrePaint leaves that hole alone: there it shows whatever the canvas held, so it covers
// nothing. TPlainHoleLayer is the same over the plain walk.
class THoleLayer : public TLayer {
public:
  explicit THoleLayer(TComponent* AOwner) : TLayer(AOwner) {}

protected:
  bool PreClip(TRect& R) override {
    R = ClientRect();
    InflateRect(R, -3, -3);
    return true;
  }
};

class TPlainHoleLayer : public TPlainLayer {
public:
  explicit TPlainHoleLayer(TComponent* AOwner) : TPlainLayer(AOwner) {}

protected:
  void PrePaint(TCanvas* Canvas, const TRect& Rect, TRect& Inner) override {
    TRect hole = ClientRect();
    InflateRect(hole, -3, -3);
    TDCSaver save(Canvas->Handle());
    ExcludeClipRect(Canvas->Handle(), hole.Left, hole.Top, hole.Right, hole.Bottom);
    TPlainLayer::PrePaint(Canvas, Rect, Inner);
  }
};

// A windowed control of another kind that neither erases nor paints but a corner.
class TCorner : public TCustomControl {
public:
  explicit TCorner(TComponent* AOwner) : TCustomControl(AOwner) {}

protected:
  void WMEraseBkgnd(TMessage& Message) override { Message.Result = 1; }
  void Paint() override {
    Canvas()->Brush()->SetColor(clYellow);
    Canvas()->FillRect(TRect(0, 0, 6, 6));
  }
};

// One random form, built the same way from the same seed with either class.
struct TSceneMaker {
  std::vector<std::unique_ptr<Channels::TChannel>> Masks;
  TSceneMaker() {
    Masks.push_back(
        MakeMask(3, 3, [](int x, int y) { return static_cast<uint8_t>(30 + 90 * x + 20 * y); }));
    Masks.push_back(MakeMask(
        11, 7, [](int x, int y) { return static_cast<uint8_t>((x * 29 + y * 41) % 256); }));
    Masks.push_back(MakeMask(40, 30, [](int x, int y) { return static_cast<uint8_t>(x * 6 + y); }));
    Masks.push_back(MakeMask(1, 1, [](int, int) { return 255; }));
  }

  template <class T, class THole>
  void Build(uint32_t Seed, TWinControl* Root, TComponent* Owner, std::vector<TLayer*>& Layers,
             std::ostringstream* What) {
    std::mt19937 rng(Seed);
    auto pick = [&](int N) { return static_cast<int>(rng() % static_cast<unsigned>(N)); };
    static constexpr TColor colours[] = {clNone, clNone, clRed, clBlue, 0x336699, clWhite};
    auto layer = [&](TWinControl* Parent) {
      TLayer* l = pick(4) == 0 ? static_cast<TLayer*>(new THole(Owner)) : new T(Owner);
      l->SetBounds(pick(130) - 20, pick(100) - 20, 10 + pick(90), 10 + pick(80));
      l->SetColor(colours[pick(6)]);
      if (pick(3) == 0)
        for (int k = 0; k < 4; ++k) l->SetOffset(k, pick(12) - 3);
      if (pick(3) != 0) { // most paint through a cache: those are the covering kind
        l->SetMaskAlign(static_cast<TAligns>(pick(15)));
        l->SetMask(Masks[static_cast<size_t>(pick(static_cast<int>(Masks.size())))].get());
      }
      if (pick(4) == 0) l->SetCaption("Ab");
      if (pick(6) == 0) l->SetVisible(false);
      l->SetParent(Parent);
      Layers.push_back(l);
      if (What)
        *What << "\n  layer " << Layers.size() - 1 << (Parent == Root ? "" : " (a child)") << " at "
              << l->Left() << "," << l->Top() << " " << l->Width() << "x" << l->Height()
              << " colour " << l->Color() << " mask " << l->Mask()->Active() << " visible "
              << l->Visible();
      return l;
    };
    auto panel = [&](TWinControl* Parent) -> TWinControl* {
      TWinControl* p;
      if (pick(3) == 0) {
        p = new TCorner(Owner);
      } else {
        auto* panel = new TPanel(Owner);
        panel->SetBevelOuter(bvNone);
        panel->SetColor(clTeal);
        p = panel;
      }
      p->SetBounds(pick(120) - 10, pick(90) - 10, 20 + pick(60), 20 + pick(50));
      p->SetParent(Parent);
      if (What)
        *What << "\n  " << (As<TPanel>(p) ? "panel" : "corner control") << " at " << p->Left()
              << "," << p->Top();
      return p;
    };
    const int count = 3 + pick(6);
    for (int i = 0; i < count; ++i) {
      switch (pick(8)) {
      case 0:
        panel(Root);
        break;
      case 1: { // a layer inside a panel
        TWinControl* p = panel(Root);
        layer(p);
        break;
      }
      case 2: { // nested layers, the children some way outside their parent
        TLayer* outer = layer(Root);
        layer(outer);
        if (pick(2)) layer(outer);
        break;
      }
      default:
        layer(Root);
      }
    }
  }
};

class LayerGroundTest : public LayerTest {
protected:
  // Both screens and every up-to-date cache, compared; "" when they agree.
  static std::string Compare(TForm& Plain, const std::vector<TLayer*>& PlainLayers,
                             const std::vector<TLayer*>& CutLayers, TForm& Cut) {
    if (!(CaptureWindow(Plain.Handle()) == CaptureWindow(Cut.Handle())))
      return "the screens differ";
    for (size_t i = 0; i < CutLayers.size(); ++i) {
      Channels::TRGBChannel *a = PlainLayers[i]->Cache(), *b = CutLayers[i]->Cache();
      if (!a->Active() || !b->Active() || PlainLayers[i]->ChangeCount() > 0 ||
          CutLayers[i]->ChangeCount() > 0)
        continue;
      if (a->Size() != b->Size() || !std::equal(a->Bits(), a->Bits() + a->DataSize(), b->Bits()))
        return "the caches of layer " + std::to_string(i) + " differ";
    }
    return "";
  }
};

TEST_F(LayerGroundTest, BackgroundsCutToWhatShowsEqualThePlainWalkOnRandomForms) {
  TSceneMaker maker;
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    TForm plain(nullptr), cut(nullptr);
    for (TForm* f : {&plain, &cut}) {
      f->SetBounds(100, f == &plain ? 50 : 300, 160, 120);
      f->SetColor(clGray);
    }
    std::vector<TLayer*> plainLayers, cutLayers;
    std::ostringstream what;
    maker.Build<TPlainLayer, TPlainHoleLayer>(seed, &plain, &plain, plainLayers, nullptr);
    maker.Build<TLayer, THoleLayer>(seed, &cut, &cut, cutLayers, &what);
    plain.Show();
    cut.Show();
    Process();
    std::string failure = Compare(plain, plainLayers, cutLayers, cut);
    // Changes of single controls, each repainting what shows them through valid and stale
    // caches alike.
    std::mt19937 rng(seed * 7919);
    for (int step = 0; failure.empty() && step < 6 && !cutLayers.empty(); ++step) {
      const size_t i = rng() % cutLayers.size();
      const int kind = static_cast<int>(rng() % 3);
      for (TLayer* l : {plainLayers[i], cutLayers[i]}) {
        if (kind == 0) l->NotifyOverlays(true);
        if (kind == 1) l->SetColor(l->Color() == clNone ? clLime : clNone);
        if (kind == 2) l->SetVisible(!l->Visible());
      }
      what << "\n  change " << kind << " of layer " << i;
      Process();
      failure = Compare(plain, plainLayers, cutLayers, cut);
    }
    ASSERT_EQ(failure, "") << "seed " << seed << what.str();
  }
}

// Counts its paints.
class TCountingPanel : public TPanel {
public:
  explicit TCountingPanel(TComponent* AOwner) : TPanel(AOwner) {}
  int Paints = 0;

protected:
  void Paint() override {
    ++Paints;
    TPanel::Paint();
  }
};

class TStaleLayer : public TRecordingLayer {
public:
  explicit TStaleLayer(TComponent* AOwner) : TRecordingLayer(AOwner) {}
  void CountChange() { ++FChangeCount; }
};

TEST_F(LayerGroundTest, WhatIsCoveredStillRefreshesItsStaleCachesAndPaintsItsWindows) {
  // Inside a cached Parent: Bottom (with a cached Child) and Side (with a Panel) lie wholly
  // under Middle, and Top lies wholly inside Middle too, so neither Parent, Bottom nor Side
  // shows in Top's background. Yet a stale cache among them is brought up to date there,
  // and the panel is painted, as when each of them is painted whole.
  auto mask = MakeMask(4, 4, [](int x, int y) { return static_cast<uint8_t>(60 * x + y); });
  auto* parent = Add<TStaleLayer>(Form.get(), Bounds(0, 0, 150, 110));
  auto* bottom = Add<TStaleLayer>(parent, Bounds(30, 30, 30, 20));
  auto* child = Add<TStaleLayer>(bottom, Bounds(2, 2, 10, 10));
  auto* side = Add<TStaleLayer>(parent, Bounds(70, 30, 30, 30));
  auto* panel = new TCountingPanel(Form.get());
  panel->SetBounds(5, 5, 10, 10);
  panel->SetParent(side);
  auto* middle = Add<TStaleLayer>(parent, Bounds(10, 10, 100, 80));
  auto* top = Add<TStaleLayer>(parent, Bounds(25, 25, 50, 40));
  for (TStaleLayer* l : {parent, bottom, child, side, middle}) {
    l->SetMaskAlign(aCenter);
    l->SetMask(mask.get());
  }
  ShowForm();
  Channels::TRGBChannel target;
  target.SetSize({50, 40});
  target.SetActive(true);
  for (TStaleLayer* stale : {parent, bottom, child}) {
    SCOPED_TRACE(stale == parent ? "parent" : stale == bottom ? "bottom" : "child");
    stale->CountChange();
    for (TStaleLayer* l : {parent, bottom, child, middle, top}) l->Calls.clear();
    panel->Paints = 0;
    top->PaintToRect(target.Canvas(), Bounds(0, 0, 50, 40), {0, 0}, false);
    EXPECT_EQ(stale->ChangeCount(), 0);
    EXPECT_EQ(stale->Hooks(),
              (std::vector<std::string>{"PreClip", "PrePaint", "PostClip", "PostPaint"}));
    EXPECT_TRUE(middle->Calls.empty()); // valid: copied, not repainted
    EXPECT_EQ(panel->Paints, 1);
  }
}

TEST_F(LayerGroundTest, WhatPaintsOnTheCanvasItselfSeesTheClipAndRectangleOfThePlainWalk) {
  // Each probe paints on the background's canvas rather than through a cache of its own:
  // its hooks see the canvas's clip and, inside a panel, a painted rectangle made from it.
  // A cached Cover over it, under Top, must change neither, only paint over it afterwards.
  enum TPlace { plBeside, plInPanel, plInCachedLayer, plParent };
  struct TCase {
    const char* What;
    TPlace Place;
  } cases[] = {{"a layer without a cache", plBeside},
               {"a layer inside a panel", plInPanel},
               {"a layer without a cache inside a cached one", plInCachedLayer},
               {"the parent, without a cache", plParent}};
  auto mask = MakeMask(4, 4, [](int x, int y) { return static_cast<uint8_t>(60 * x + y); });
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    SetUp();
    TWinControl* siblings = Form.get(); // where Cover and Top lie
    TRecordingLayer* probe;
    if (c.Place == plParent) {
      probe = Add<TRecordingLayer>(Form.get(), Bounds(0, 0, 150, 110));
      siblings = probe;
    } else {
      TWinControl* holder = Form.get();
      if (c.Place == plInPanel) {
        holder = new TPanel(Form.get());
        holder->SetBounds(10, 10, 60, 50);
        holder->SetParent(Form.get());
      } else if (c.Place == plInCachedLayer) {
        auto* l = Add(Form.get(), Bounds(10, 10, 60, 50));
        l->SetMask(mask.get());
        holder = l;
      }
      probe = Add<TRecordingLayer>(holder, Bounds(5, 5, 40, 30));
    }
    std::vector<TRect> seen; // PrePaint's clip boxes, then its painted rectangles
    probe->OnPrePaint = [&](TCanvas* Canvas, TRect&) { seen.push_back(Canvas->ClipRect()); };
    auto* cover = Add(siblings, Bounds(0, 0, 120, 100));
    cover->SetMask(mask.get());
    auto* top = Add(siblings, Bounds(20, 20, 60, 50));
    ShowForm();
    auto paintTop = [&] {
      seen.clear();
      probe->Calls.clear();
      Channels::TRGBChannel target;
      target.SetSize({60, 50});
      target.SetActive(true);
      top->PaintToRect(target.Canvas(), Bounds(0, 0, 60, 50), {0, 0}, false);
      std::vector<TRect> r = seen;
      for (auto& call : probe->Calls)
        if (call.Hook == "PrePaint") r.push_back(call.Rect);
      return r;
    };
    const std::vector<TRect> covered = paintTop();
    cover->SetVisible(false);
    Process();
    const std::vector<TRect> plain = paintTop();
    EXPECT_FALSE(plain.empty());
    EXPECT_EQ(covered, plain);
    TearDown();
  }
  SetUp(); // the fixture's own TearDown follows
}

} // namespace
} // namespace Quorel::Testing
