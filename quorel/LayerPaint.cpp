// TLayer's painting: the paint entry, painting into any canvas at any origin, the cache,
// the fixed sequence of background, hooks, colour fill, caption and mask, and the
// background made of the parent and the windowed siblings below.
#include "quorel/Layer.h"

#include "platform/graphics/Gdi.h"

#include <optional>
#include <vector>

namespace Quorel {

using namespace Platform;

namespace {

// DrawText formats by CaptionAlign, from aCenter on. Only the three top-aligned ones
// are multi-line; none breaks words.
constexpr uint32_t CaptionFormats[] = {
    DT_SINGLELINE | DT_VCENTER | DT_CENTER, // aCenter
    DT_SINGLELINE | DT_VCENTER | DT_LEFT,   // aLeft
    DT_CENTER,                              // aUp
    DT_SINGLELINE | DT_VCENTER | DT_RIGHT,  // aRight
    DT_SINGLELINE | DT_BOTTOM | DT_CENTER,  // aDown
    DT_LEFT | DT_TOP,                       // aLeftUp
    DT_SINGLELINE | DT_BOTTOM | DT_LEFT,    // aLeftDown
    DT_RIGHT,                               // aRightUp
    DT_SINGLELINE | DT_BOTTOM | DT_RIGHT,   // aRightDown
};
static_assert(std::size(CaptionFormats) == aRightDown - aCenter + 1);

// While it lives, Clip (logical) is left out of the canvas's clip, when Active.
class TClipExclusion {
public:
  [[nodiscard]] TClipExclusion(TCanvas* Canvas, bool Active, const TRect& Clip) {
    if (!Active) return;
    FDC = Canvas->Handle();
    FLevel = SaveDC(FDC);
    ExcludeClipRect(FDC, Clip.Left, Clip.Top, Clip.Right, Clip.Bottom);
  }
  TClipExclusion(const TClipExclusion&) = delete;
  TClipExclusion& operator=(const TClipExclusion&) = delete;
  ~TClipExclusion() {
    if (FLevel > 0) RestoreDC(FDC, FLevel);
  }

private:
  HDC FDC;
  int32_t FLevel = 0;
};

} // namespace

void TLayer::Paint() {
  // Children are windows of their own and paint themselves. Only what the paint context
  // can reach is asked for: the clip cuts the rest anyway, and siblings outside it cost
  // one rectangle test each in the background.
  const TRect part = ClientRect().Intersected(Canvas()->ClipRect());
  PaintToRect(Canvas(), part, {0, 0}, false);
}

void TLayer::PaintToRect(TCanvas* Canvas, const TRect& Rect, TPoint Origin, bool WithChildren) {
  const TRect r = Rect.Translated(-Origin.X, -Origin.Y).Intersected(ClientRect());
  if (r.IsEmpty()) return;
  // Moved origin and narrowed clip both go back with the saved state, on every exit. The
  // clip keeps this control inside its own part of a canvas it shares: painted as another
  // control's background, it would otherwise paint its windowed siblings whole, or a fill
  // widened by negative offsets, over what that control's image has there already.
  const HDC dc = Canvas->Handle();
  TDCSaver save(dc);
  TPoint org;
  GetWindowOrgEx(dc, &org);
  SetWindowOrgEx(dc, org.X - Origin.X, org.Y - Origin.Y, nullptr);
  IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
  if (NeedCache())
    PaintCache(Canvas, r);
  else
    PaintClient(Canvas, r);
  if (!WithChildren) return;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* child = Controls(i);
    if (!child->DesignVisible()) continue;
    if (auto* layer = As<TLayer>(child))
      layer->PaintToRect(Canvas, r, {child->Left(), child->Top()}, true);
    else if (auto* win = As<TWinControl>(child))
      win->PaintTo(Canvas->Handle(), child->Left(), child->Top());
  }
}

void TLayer::PaintCache(TCanvas* Canvas, const TRect& Rect) {
  const TRect cr = ClientRect();
  const HBITMAP before = FCache->Bitmap();
  FCache->SetSize({cr.Right, cr.Bottom});
  FCache->SetActive(true);
  // A new surface holds no image of the control yet.
  if (FCache->Bitmap() != before) ++FChangeCount;
  if (FChangeCount > 0) PaintClient(FCache->Canvas(), cr);
  if (!Canvas) return;
  const TRect p = cr.Intersected(Rect);
  if (p.IsEmpty()) return;
  BitBlt(Canvas->Handle(), p.Left, p.Top, p.Width(), p.Height(), FCache->Canvas()->Handle(), p.Left,
         p.Top, SRCCOPY);
}

void TLayer::PaintClient(TCanvas* Canvas, const TRect& Rect) {
  const TRect cr = ClientRect();
  TRect inner = AdjustRectIn(cr);
  {
    TRect clip = inner;
    const bool exclude = PreClip(clip);
    TClipExclusion keep(Canvas, exclude, clip);
    PaintGround(Canvas, Rect);
  }
  PrePaint(Canvas, Rect, inner);
  {
    TRect clip = inner;
    const bool exclude = PostClip(clip);
    TClipExclusion keep(Canvas, exclude, clip);
    if (Color() != clNone) FillRect(Canvas->Handle(), inner, Brush()->Handle());
  }
  if (!Caption().empty()) PaintCaption(Canvas, inner);
  TRect dropped = inner;
  PostPaint(Canvas, Rect, dropped);
  FChangeCount = 0;
}

void TLayer::PaintCaption(TCanvas* Canvas, const TRect& Inner) {
  TFont* font = Canvas->Font();
  font->Assign(Font());
  // Two real changes make the canvas select its font and text colour anew before the next
  // text, whatever other controls painting into the same context left selected.
  font->SetColor(clWhite);
  font->SetColor(clBlack);
  SetBkMode(Canvas->Handle(), TRANSPARENT);
  const uint32_t format = CaptionFormats[FCaptionAlign - aCenter];
  const char* text = Caption().c_str();
  auto draw = [&](TColor Colour, TRect R) {
    font->SetColor(Colour);
    DrawTextA(Canvas->Handle(), text, -1, R, format);
  };
  if (FCaptionFX == tfxShadow || FCaptionFX == tfxEmboss) draw(clBlack, Inner.Translated(1, 1));
  if (FCaptionFX == tfxEmboss) draw(clWhite, Inner.Translated(-1, -1));
  draw(Font()->Color(), Inner);
}

namespace {

// One window painted into a layer control's background: Area is where its painting can
// land (ground coordinates, cut to the painted part), Opaque whether it covers Area
// whatever lay there before.
struct TGroundPart {
  TLayer* Layer = nullptr; // a layer control; else Win is a windowed control of another kind
  TWinControl* Win = nullptr;
  TPoint At;
  TRect Area;
  bool Opaque = false;
  // How much of Area still shows once the opaque parts above it have painted.
  enum TShows : uint8_t { shAll, shNone, shSome } Shows = shAll;
  std::vector<TRect> Hidden; // for shSome: the rectangles of Area covered from above
};

// Sets what Part may paint: nothing when it is wholly covered, everything but the
// covered rectangles when partly.
void ClipToShown(HDC DC, const TGroundPart& Part) {
  if (Part.Shows == TGroundPart::shNone)
    IntersectClipRect(DC, 0, 0, 0, 0);
  else
    for (const TRect& r : Part.Hidden) ExcludeClipRect(DC, r.Left, r.Top, r.Right, r.Bottom);
}

// Whether every windowed child that PaintToRect paints with W is a layer control for which
// Holds is true: a window of another kind paints on the canvas itself.
template <class F> bool EveryWindowedChild(const TWinControl* W, F Holds) {
  for (int i = 0; i < W->ControlCount(); ++i) {
    TControl* child = W->Controls(i);
    if (!child->DesignVisible()) continue;
    if (auto* layer = As<TLayer>(child)) {
      if (!Holds(layer)) return false;
    } else if (As<TWinControl>(child)) {
      return false;
    }
  }
  return true;
}

} // namespace

bool TLayer::PaintsOnlyPixels() const {
  // PaintToRect of such a control copies its valid cache and calls nothing else: no
  // hook, no change count, no new surface.
  const TRect cr = ClientRect();
  if (!NeedCache() || FChangeCount > 0 || !FCache->Active() ||
      FCache->Size() != TPoint{cr.Right, cr.Bottom})
    return false;
  return EveryWindowedChild(this, [](const TLayer* L) { return L->PaintsOnlyPixels(); });
}

bool TLayer::PaintsThroughCaches() const {
  // Then the clip of the canvas it is painted into reaches no hook: hooks run only on
  // the caches, and the canvas gets copies of them.
  return NeedCache() &&
         EveryWindowedChild(this, [](const TLayer* L) { return L->PaintsThroughCaches(); });
}

void TLayer::PaintGround(TCanvas* Canvas, const TRect& Rect) {
  if (!NeedParent()) return;
  TWinControl* parent = Parent();
  if (!parent) return;
  // The parent and every sibling below are painted in stacking order, as each of them
  // would be on its own; only their pixels are cut to what still shows. A layer control
  // that paints through its cache covers its whole part opaquely, its children included
  // (they land inside it, over the copied cache), so whatever lies under it there is
  // left out of the clip. Every call that could count a change or run a hook is still
  // made, in the same order: only a part that would copy pixels and nothing else, all of
  // them covered, is left out. And only what paints through caches alone is clipped, so
  // no hook sees a clip or a painted rectangle other than the plain walk gives it: what
  // paints on this canvas directly (a layer control without a cache, a window of another
  // kind, which paints the layer controls inside it by their paint clip) is painted
  // whole, and what covers it is painted over it afterwards.
  std::vector<TGroundPart> parts;
  bool anyOpaque = false;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* sibling = parent->Controls(i);
    if (!sibling->DesignVisible()) continue;
    TGroundPart part;
    part.At = {sibling->Left() - Left(), sibling->Top() - Top()};
    if (auto* layer = As<TLayer>(sibling)) {
      if (layer == this) break; // the rest lie above
      part.Layer = layer;
      part.Area = layer->ClientRect().Translated(part.At.X, part.At.Y).Intersected(Rect);
      part.Opaque = layer->NeedCache() && !part.Area.IsEmpty();
    } else if (auto* win = As<TWinControl>(sibling)) {
      part.Win = win;
      part.Area = TRect(0, 0, win->Width(), win->Height()).Translated(part.At.X, part.At.Y);
    } else {
      continue; // controls without a window never show in a layer control's background
    }
    anyOpaque = anyOpaque || part.Opaque;
    parts.push_back(std::move(part));
  }

  TGroundPart base; // the parent's image, or its colour
  base.Area = Rect;
  if (anyOpaque) {
    TRegion cover;
    auto shown = [&](TGroundPart& Part) {
      if (cover.IsEmpty() || !cover.Intersects(Part.Area)) return;
      if (cover.Contains(Part.Area)) {
        Part.Shows = TGroundPart::shNone;
        return;
      }
      Part.Shows = TGroundPart::shSome;
      Part.Hidden = cover.Intersected(Part.Area).Rects();
    };
    // A cover of many pieces stops growing: what lies under it is then painted a little
    // more than needed, never less, and many siblings cost no more than the plain walk.
    constexpr int32_t MaxCoverRects = 64;
    for (size_t i = parts.size(); i-- > 0;) {
      shown(parts[i]);
      if (parts[i].Opaque && cover.RectCount() < MaxCoverRects) cover.Union(parts[i].Area);
    }
    shown(base);
  }

  const HDC dc = Canvas->Handle();
  auto* layer = As<TLayer>(parent);
  auto paintParent = [&] {
    if (layer)
      layer->PaintToRect(Canvas, Rect, {-Left(), -Top()}, false);
    else
      FillRect(Canvas->Handle(), Rect, parent->Brush()->Handle());
  };
  // A parent layer control without a cache paints on this canvas itself, so it is not
  // clipped; one wholly covered is left out only when it would just copy pixels.
  if (base.Shows == TGroundPart::shAll || (layer && !layer->NeedCache())) {
    paintParent();
  } else if (base.Shows == TGroundPart::shSome || (layer && !layer->PaintsOnlyPixels())) {
    TDCSaver save(dc);
    ClipToShown(dc, base);
    paintParent();
  }
  for (const TGroundPart& part : parts) {
    if (part.Shows == TGroundPart::shNone && part.Layer && part.Layer->PaintsOnlyPixels()) continue;
    std::optional<TDCSaver> save;
    if (part.Shows != TGroundPart::shAll && part.Layer && part.Layer->PaintsThroughCaches()) {
      save.emplace(dc);
      ClipToShown(dc, part);
    }
    if (part.Layer)
      part.Layer->PaintToRect(Canvas, Rect, part.At, true);
    else
      part.Win->PaintTo(Canvas->Handle(), part.At.X, part.At.Y);
  }
}

void TLayer::UpdateCache() {
  if (NeedCache() && FChangeCount > 0) PaintCache(nullptr, ClientRect());
}

void TLayer::UpdateCaches() {
  UpdateCache();
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* layer = As<TLayer>(Controls(i))) layer->UpdateCaches();
}

bool TLayer::PostClip(TRect& Rect) {
  if (!FMask->Active() || FMaskAlign < aCenter || Color() == clNone) return false;
  Rect = Channels::AlignRect(FCache->Extents(), ShownMask()->Size(), FMaskAlign);
  return true;
}

void TLayer::PostPaint(TCanvas*, const TRect&, TRect&) {
  const TRect all = FCache->Extents();
  FCache->AlphaChannelAlign(all, all, Color(), ShownMask(), FMaskAlign);
}

} // namespace Quorel
