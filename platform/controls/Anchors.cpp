// Anchors: where a control that is not aligned goes when its parent changes size.

#include "platform/controls/Controls.h"

#include <algorithm>

namespace Platform {

namespace {

// One axis of a placement: where the control starts and how long it is.
struct TSpan {
  int32_t Start;
  int32_t Size;
};

TSpan Follow(bool Near, bool Far, TSpan Base, int32_t BaseParent, int32_t Parent) {
  if (Near && !Far) return Base;
  const int32_t farGap = BaseParent - (Base.Start + Base.Size);
  if (Near) return {Base.Start, std::max(0, Parent - farGap - Base.Start)};
  if (Far) return {Parent - farGap - Base.Size, Base.Size};
  // Relative to the centre, so a control in the middle stays in the middle and one a third
  // of the way along stays a third of the way along.
  return {MulDiv(Base.Start + Base.Size / 2, Parent, BaseParent) - Base.Size / 2, Base.Size};
}

} // namespace

void TControl::SetAnchors(TAnchors Value) {
  if (FAnchors == Value) return;
  FAnchors = Value;
  UpdateAnchorRules();
}

void TControl::UpdateAnchorRules() {
  if (FAnchorPlacing) return;
  FAnchorBounds = BoundsRect();
  FAnchorParentSize = FParent ? TPoint{FParent->ClientWidth(), FParent->ClientHeight()} : TPoint{};
}

void TControl::AnchorTo(TPoint ParentSize) {
  if (FAlign != alNone || FAnchors == TAnchors{akLeft, akTop}) return;
  // A parent without a size gave no distances to keep: the control was placed before the
  // parent was, and stays where it was put.
  if (FAnchorParentSize.X <= 0) FAnchorParentSize.X = ParentSize.X;
  if (FAnchorParentSize.Y <= 0) FAnchorParentSize.Y = ParentSize.Y;
  const TRect& b = FAnchorBounds;
  const TSpan x = Follow(FAnchors.Contains(akLeft), FAnchors.Contains(akRight), {b.Left, b.Width()},
                         FAnchorParentSize.X, ParentSize.X);
  const TSpan y = Follow(FAnchors.Contains(akTop), FAnchors.Contains(akBottom), {b.Top, b.Height()},
                         FAnchorParentSize.Y, ParentSize.Y);
  FAnchorPlacing = true;
  try {
    SetBounds(x.Start, y.Start, x.Size, y.Size);
  } catch (...) {
    FAnchorPlacing = false;
    throw;
  }
  FAnchorPlacing = false;
}

void TWinControl::AnchorControls() {
  // Most children keep the default anchors; only the others are looked at again, each while it
  // is still there and still here (a resized child's handlers may free or move controls).
  std::vector<std::pair<TControl*, std::weak_ptr<int>>> anchored;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->FAlign == alNone && c->FAnchors != TAnchors{akLeft, akTop})
      anchored.push_back({c, c->FAlive});
  }
  if (anchored.empty()) return;
  const TPoint size{ClientWidth(), ClientHeight()};
  for (auto& [c, there] : anchored)
    if (!there.expired() && c->FParent == this) c->AnchorTo(size);
}

} // namespace Platform
