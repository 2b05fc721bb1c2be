// TLayer's painting: the paint entry, painting into any canvas at any origin, the cache,
// the fixed sequence of background, hooks, colour fill, caption and mask, and the
// background made of the parent and the windowed siblings below.
#include "quorel/Layer.h"

#include "platform/graphics/Gdi.h"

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

void TLayer::PaintGround(TCanvas* Canvas, const TRect& Rect) {
  if (!NeedParent()) return;
  TWinControl* parent = Parent();
  if (!parent) return;
  if (auto* layer = As<TLayer>(parent))
    layer->PaintToRect(Canvas, Rect, {-Left(), -Top()}, false);
  else
    FillRect(Canvas->Handle(), Rect, parent->Brush()->Handle());
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* sibling = parent->Controls(i);
    if (!sibling->DesignVisible()) continue;
    const TPoint at{sibling->Left() - Left(), sibling->Top() - Top()};
    if (auto* layer = As<TLayer>(sibling)) {
      if (layer == this) break; // the rest lie above
      layer->PaintToRect(Canvas, Rect, at, true);
    } else if (auto* win = As<TWinControl>(sibling)) {
      win->PaintTo(Canvas->Handle(), at.X, at.Y);
    }
    // Controls without a window never show in a layer control's background.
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
