// Update regions, paint contexts and presenting.

#include "platform/classes/SysUtils.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/WindowSystem.h"

#include <utility>

namespace Platform::Win {

namespace {

// Keeps each window's pending update region, hands out drawing contexts for it and passes finished
// pixels to the backend. Invalidating and validating change a window's Update region and its
// ErasePending flag; the queue asks NextWindowToPaint for a window with something left, and its
// WM_PAINT handler calls BeginPaint, which empties the region and adds the painted part to the
// top-level window's Damage. PresentDamage later hands that damage to the backend. All windows of
// a tree draw into the surface of their top-level window, so regions move between client and
// surface coordinates by FrameOrigin.
TPixelSurface SurfaceOfTop(TWindow* Top) {
  if (!Top || !Top->Surface || !Top->Surface->Pixels) return {};
  TFramebuffer* fb = Top->Surface;
  return TPixelSurface::XRGB32(fb->Pixels, fb->Width, fb->Height, fb->Stride);
}

// Searches depth first, a parent before its children, so backgrounds come before what lies on
// them. A window without WS_VISIBLE ends the search for its whole subtree, and its update region
// waits until it is shown.
TWindow* FirstNeedingPaint(TWindow* W) {
  if (!(W->Style & WS_VISIBLE)) return nullptr;
  if (!W->Update.IsEmpty()) return W;
  for (TWindow* c : W->Children)
    if (TWindow* r = FirstNeedingPaint(c)) return r;
  return nullptr;
}

void AllInTree(TWindow* W, std::vector<TWindow*>& Out) {
  Out.push_back(W);
  for (TWindow* c : W->Children) AllInTree(c, Out);
}

} // namespace

HDC MakeWindowDC(TWindow* W, const TRegion& ClipClient) {
  TWindow* top = TopOf(W);
  return CreateSurfaceDC(SurfaceOfTop(top), FrameOrigin(W), ClipClient);
}

void FreeWindowDC(HDC DC) {
  DeleteDC(DC);
}

TWindow* NextWindowToPaint() {
  for (TWindow* t : Sys().TopLevels)
    if (TWindow* w = FirstNeedingPaint(t)) return w;
  return nullptr;
}

void PresentDamage() {
  for (TWindow* t : Sys().TopLevels) {
    if (t->Damage.IsEmpty()) continue;
    std::vector<TRect> rects = t->Damage.Rects();
    // Cleared before presenting, so damage added while the backend runs is kept for the next call.
    t->Damage.Clear();
    Backend().Present(t->Handle(), rects);
  }
}

} // namespace Platform::Win

namespace Platform {

using namespace Win;

// A null R means the whole client area; a given one is cut to it, so the result never reaches
// outside the window.
static TRegion AreaOf(TWindow* W, const TRect* R) {
  return R ? TRegion(R->Intersected(W->ClientRect())) : TRegion(W->ClientRect());
}

bool InvalidateRect(HWND Window, const TRect* R, bool Erase) {
  TWindow* w = Find(Window);
  if (!w || w->MessageOnly) return false;
  AddUpdate(w, AreaOf(w, R), Erase);
  return true;
}

bool InvalidateRgn(HWND Window, HRGN Rgn, bool Erase) {
  TWindow* w = Find(Window);
  if (!w || w->MessageOnly) return false;
  if (!Rgn) {
    AddUpdate(w, TRegion(w->ClientRect()), Erase);
    return true;
  }
  TRegion* r = RegionOf(Rgn);
  if (!r) return false;
  AddUpdate(w, *r, Erase);
  return true;
}

bool ValidateRect(HWND Window, const TRect* R) {
  TWindow* w = Find(Window);
  if (!w || w->MessageOnly) return false;
  w->Update.Subtract(AreaOf(w, R));
  // An erase request has no meaning without an area, so it goes with the last of the region.
  if (w->Update.IsEmpty()) w->ErasePending = false;
  return true;
}

bool ValidateRgn(HWND Window, HRGN Rgn) {
  TWindow* w = Find(Window);
  if (!w || w->MessageOnly) return false;
  if (!Rgn) return ValidateRect(Window, nullptr);
  TRegion* r = RegionOf(Rgn);
  if (!r) return false;
  w->Update.Subtract(*r);
  if (w->Update.IsEmpty()) w->ErasePending = false;
  return true;
}

bool UpdateWindow(HWND Window) {
  TWindow* w = Find(Window);
  if (!w || w->MessageOnly) return false;
  if (Showing(w) && !w->Update.IsEmpty()) {
    // Sent directly rather than queued, so the window has painted before this returns, ahead of
    // messages already waiting.
    SendMessage(Window, WM_PAINT, 0, 0);
    PresentDamage();
  }
  return true;
}

// Validation runs after invalidation, so with both flags set the area ends up valid. RDW_NOERASE
// drops a pending erase even when part of the region remains.
static void Redraw(TWindow* W, const TRegion& Area, UINT Flags) {
  if (Flags & RDW_INVALIDATE) AddUpdate(W, Area, (Flags & RDW_ERASE) != 0);
  if (Flags & RDW_VALIDATE) {
    W->Update.Subtract(Area);
    if (W->Update.IsEmpty() || (Flags & RDW_NOERASE)) W->ErasePending = false;
  }
  if (Flags & RDW_ALLCHILDREN)
    for (TWindow* c : W->Children) Redraw(c, Area.Translated(-c->Rect.Left, -c->Rect.Top), Flags);
}

// Walks handles, not pointers, because a paint handler may destroy windows; UpdateWindow looks
// each one up again.
static void PaintNow(HWND Window, bool Children) {
  UpdateWindow(Window);
  if (!Children) return;
  for (HWND c : GetChildWindows(Window)) PaintNow(c, true);
}

bool RedrawWindow(HWND Window, const TRect* R, HRGN Rgn, UINT Flags) {
  TWindow* w = Find(Window);
  if (!w || w->MessageOnly) return false;
  TRegion area;
  if (Rgn) {
    TRegion* r = RegionOf(Rgn);
    if (!r) return false;
    area = *r;
  } else {
    area = AreaOf(w, R);
  }
  Redraw(w, area, Flags);
  if (Flags & (RDW_UPDATENOW | RDW_ERASENOW)) PaintNow(Window, (Flags & RDW_ALLCHILDREN) != 0);
  return true;
}

bool GetUpdateRect(HWND Window, TRect& R) {
  TWindow* w = Find(Window);
  if (!w) return false;
  // R is written even when the answer is false; only an unknown window leaves it untouched.
  R = w->Update.Bounds();
  return !R.IsEmpty();
}

TRegion GetUpdateRegion(HWND Window) {
  TWindow* w = Find(Window);
  return w ? w->Update : TRegion();
}

HDC BeginPaint(HWND Window, PAINTSTRUCT& PS) {
  PS = {};
  TWindow* w = Find(Window);
  if (!w || w->MessageOnly) return nullptr;
  TWindow* top = TopOf(w);
  EnsureClips(top);
  ++w->BeginPaints;
  // The region and the erase flag are taken before WM_ERASEBKGND is sent, so whatever a handler
  // invalidates while painting stays pending for another WM_PAINT.
  TRegion update = std::move(w->Update);
  w->Update.Clear();
  const bool erase = w->ErasePending;
  w->ErasePending = false;
  TPoint o = FrameOrigin(w);
  // Clip is in surface coordinates: with the origin at (30, 40), its point (35, 50) is client
  // point (5, 10). Drawing is limited to what is both visible and out of date, while rcPaint
  // bounds the whole update region and may be larger.
  TRegion paint = w->Clip.Translated(-o.X, -o.Y).Intersect(update);
  PS.hdc = MakeWindowDC(w, paint);
  PS.rcPaint = update.Bounds();
  top->Damage.Union(paint.Translated(o.X, o.Y));
  if (Sys().PaintLogging && !paint.IsEmpty()) Sys().PaintLog.push_back({Window, paint});
  if (erase) {
    LRESULT r = SendMessage(Window, WM_ERASEBKGND, static_cast<WPARAM>(PS.hdc.Id), 0);
    // An answer of 0 means nobody erased the background, which leaves that to the painter.
    PS.fErase = r == 0;
  }
  return PS.hdc;
}

bool EndPaint(HWND Window, const PAINTSTRUCT& PS) {
  (void)Window;
  return DeleteDC(PS.hdc);
}

HDC GetDC(HWND Window) {
  if (!Window) return CreateScreenDC();
  TWindow* w = Find(Window);
  if (!w || w->MessageOnly) return nullptr;
  return MakeWindowDC(w, GetVisibleRegion(Window));
}

int32_t ReleaseDC(HWND Window, HDC DC) {
  (void)Window;
  return DeleteDC(DC) ? 1 : 0;
}

std::vector<TPaintRecord> TakePaintLog() {
  // Leaves an empty log behind, so each call returns only the records made since the one before.
  return std::exchange(Sys().PaintLog, {});
}

void SetPaintLogging(bool On) {
  Sys().PaintLogging = On;
  if (!On) Sys().PaintLog.clear();
}

TWindowImage CaptureWindow(HWND Window) {
  TWindowImage img;
  TWindow* w = Find(Window);
  if (!w || w->MessageOnly) return img;
  TWindow* top = TopOf(w);
  img.Width = w->Rect.Width();
  img.Height = w->Rect.Height();
  img.Pixels.assign(static_cast<size_t>(img.Width) * img.Height, 0);
  TFramebuffer* fb = top->Surface;
  if (!fb || !fb->Pixels) return img;
  TPoint o = FrameOrigin(w);
  for (int32_t y = 0; y < img.Height; ++y) {
    int32_t fy = o.Y + y;
    // Parts of the window outside the framebuffer keep the 0 they were filled with.
    if (fy < 0 || fy >= fb->Height) continue;
    // Stride counts bytes, so the row is found through a byte pointer before it is read as 32-bit
    // pixels.
    auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(fb->Pixels) +
                                                  static_cast<size_t>(fy) * fb->Stride);
    for (int32_t x = 0; x < img.Width; ++x) {
      int32_t fx = o.X + x;
      if (fx >= 0 && fx < fb->Width) img.Pixels[static_cast<size_t>(y) * img.Width + x] = row[fx];
    }
  }
  return img;
}

// Paints the whole tree into a temporary buffer prefilled with FreshPixel, so pixels no window
// draws keep that value. The real surface, damage and update regions are put back afterwards, also
// when a handler throws.
TWindowImage RenderFromScratch(HWND TopLevel, uint32_t FreshPixel) {
  TWindow* top = Find(TopLevel);
  if (!top || !top->IsTopLevel())
    throw EInvalidOperation("RenderFromScratch needs a top-level window");
  std::vector<TWindow*> tree;
  AllInTree(top, tree);
  struct TSaved {
    HWND Window;
    TRegion Update;
    bool Erase;
  };
  std::vector<TSaved> saved;
  // State is stored by handle, since a handler may destroy windows during the run; those are
  // skipped when painting and restoring.
  for (TWindow* x : tree) saved.push_back({x->Handle(), x->Update, x->ErasePending});
  TRegion damage = top->Damage;
  TFramebuffer* real = top->Surface;
  const bool logging = Sys().PaintLogging;

  TFramebuffer fresh;
  fresh.Width = top->Rect.Width();
  fresh.Height = top->Rect.Height();
  fresh.Stride = fresh.Width * 4;
  std::vector<uint32_t> pixels(static_cast<size_t>(fresh.Width) * fresh.Height, FreshPixel);
  fresh.Pixels = pixels.data();

  auto restore = [&] {
    if (TWindow* t = Find(TopLevel)) {
      t->Surface = real;
      t->Damage = damage;
    }
    for (auto& s : saved)
      if (TWindow* x = Find(s.Window)) {
        x->Update = s.Update;
        x->ErasePending = s.Erase;
      }
    Sys().PaintLogging = logging;
  };
  top->Surface = &fresh;
  // Set directly because SetPaintLogging(false) would also discard the records gathered so far.
  Sys().PaintLogging = false;
  try {
    for (auto& s : saved) {
      TWindow* x = Find(s.Window);
      if (!x || !Showing(x)) continue;
      // Marks the full client area for update and erase, so BeginPaint clips only by visibility
      // and the background is drawn too.
      x->Update.Reset(x->ClientRect());
      x->ErasePending = true;
      SendMessage(s.Window, WM_PAINT, 0, 0);
      if (TWindow* y = Find(s.Window)) {
        y->Update.Clear();
        y->ErasePending = false;
      }
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
  TWindowImage img;
  img.Width = fresh.Width;
  img.Height = fresh.Height;
  img.Pixels = std::move(pixels);
  return img;
}

} // namespace Platform
