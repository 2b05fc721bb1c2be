// Visible regions and exposures, all by region arithmetic in this one file. The clips of
// a tree are computed top sibling first: each child takes its share of what its parent's
// client area still offers, and what it takes is gone for the siblings below it and for
// the parent. What a change uncovers is the new clip minus the old one, window by window.

#include "platform/windows/WindowSystem.h"

#include <unordered_map>

namespace Platform::Win {

namespace {

void ClearClips(TWindow* W) {
  W->BorderClip.Clear();
  W->Clip.Clear();
  for (TWindow* c : W->Children) ClearClips(c);
}

// Universe: what the window may show of itself and its children, framebuffer coordinates.
void ComputeClips(TWindow* W, TPoint Origin, const TRegion& Universe) {
  TRect frame = Bounds(Origin.X, Origin.Y, W->Rect.Width(), W->Rect.Height());
  W->BorderClip = Universe.Intersected(frame);
  TRegion avail = W->BorderClip;
  for (auto it = W->Children.rbegin(); it != W->Children.rend(); ++it) {
    TWindow* c = *it;
    if (!(c->Style & WS_VISIBLE) || avail.IsEmpty()) {
      ClearClips(c);
      continue;
    }
    ComputeClips(c, {Origin.X + c->Rect.Left, Origin.Y + c->Rect.Top}, avail);
    avail.Subtract(c->BorderClip);
  }
  W->Clip = std::move(avail);
}

void Collect(TWindow* W, std::vector<TWindow*>& Out) {
  Out.push_back(W);
  for (TWindow* c : W->Children) Collect(c, Out);
}

bool Within(const TWindow* W, const TWindow* Ancestor) {
  for (; W; W = W->Parent)
    if (W == Ancestor) return true;
  return false;
}

// Copies the pixels of Dest from Dest - Delta, reading everything before writing.
void CopyBits(TFramebuffer* FB, const TRegion& Dest, TPoint Delta) {
  if (!FB || !FB->Pixels) return;
  const TRect all{0, 0, FB->Width, FB->Height};
  auto rects = Dest.Intersected(all).Rects();
  struct TSaved {
    TRect R;
    std::vector<uint32_t> Px;
  };
  std::vector<TSaved> saved;
  for (const TRect& d : rects) {
    TRect s = d.Translated(-Delta.X, -Delta.Y).Intersected(all);
    if (s.IsEmpty()) continue;
    TSaved sv{s.Translated(Delta.X, Delta.Y), {}};
    sv.Px.resize(static_cast<size_t>(s.Width()) * s.Height());
    for (int32_t y = s.Top; y < s.Bottom; ++y) {
      auto* src = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(FB->Pixels) +
                                              static_cast<size_t>(y) * FB->Stride) +
                  s.Left;
      std::copy(src, src + s.Width(), sv.Px.begin() + static_cast<size_t>(y - s.Top) * s.Width());
    }
    saved.push_back(std::move(sv));
  }
  for (const TSaved& sv : saved) {
    const TRect& d = sv.R;
    for (int32_t y = d.Top; y < d.Bottom; ++y) {
      auto* dst = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(FB->Pixels) +
                                              static_cast<size_t>(y) * FB->Stride) +
                  d.Left;
      auto from = sv.Px.begin() + static_cast<size_t>(y - d.Top) * d.Width();
      std::copy(from, from + d.Width(), dst);
    }
  }
}

} // namespace

void MarkClipsDirty(TWindow* W) {
  if (TWindow* t = TopOf(W)) t->ClipsDirty = true;
}

void EnsureClips(TWindow* Top) {
  if (!Top || !Top->ClipsDirty) return;
  Top->ClipsDirty = false;
  TRegion universe;
  if (Top->Style & WS_VISIBLE) universe.Reset(Top->ClientRect());
  ComputeClips(Top, {0, 0}, universe);
}

void AddUpdate(TWindow* W, const TRegion& Area, bool Erase) {
  TRegion a = Area.Intersected(W->ClientRect());
  if (a.IsEmpty()) return;
  W->Update.Union(a);
  if (Erase) W->ErasePending = true;
}

void ChangeTreeImpl(TWindow* W, const TTreeChange& How, const std::function<void()>& Change) {
  TWindow* top = TopOf(W);
  if (!top) {
    Change();
    return;
  }
  EnsureClips(top);
  std::vector<TWindow*> before;
  Collect(top, before);
  std::unordered_map<TWindow*, TRegion> old;
  old.reserve(before.size());
  for (TWindow* x : before) old.emplace(x, x->Clip);

  Change();

  // The change may have taken W out of this tree; the tree that is left is re-examined.
  top->ClipsDirty = true;
  EnsureClips(top);
  std::vector<TWindow*> after;
  Collect(top, after);
  TRegion copied;
  for (TWindow* x : after) {
    const TRegion* was = nullptr;
    if (auto it = old.find(x); it != old.end()) was = &it->second;
    TRegion exposed;
    const bool moved = How.Moved && Within(x, How.Moved);
    if (moved && How.NoCopy) {
      exposed = x->Clip;
    } else if (moved) {
      TRegion keep =
          was ? x->Clip.Intersected(was->Translated(How.Delta.X, How.Delta.Y)) : TRegion();
      exposed = x->Clip.Subtracted(keep);
      if (How.Delta.X || How.Delta.Y) copied.Union(keep);
    } else {
      exposed = was ? x->Clip.Subtracted(*was) : x->Clip;
    }
    if (!How.NoRedraw && !exposed.IsEmpty()) {
      TPoint o = FrameOrigin(x);
      AddUpdate(x, exposed.Translated(-o.X, -o.Y), true);
    }
  }
  if (!copied.IsEmpty()) {
    CopyBits(top->Surface, copied, How.Delta);
    top->Damage.Union(copied);
  }
}

} // namespace Platform::Win

namespace Platform {

TRegion GetVisibleRegion(HWND Window) {
  Win::TWindow* w = Win::Find(Window);
  if (!w || w->MessageOnly) return {};
  Win::EnsureClips(Win::TopOf(w));
  TPoint o = Win::FrameOrigin(w);
  return w->Clip.Translated(-o.X, -o.Y);
}

} // namespace Platform
