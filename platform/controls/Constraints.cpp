// Size constraints: the limits every change of a control's size is kept within.

#include "platform/controls/Controls.h"

#include "platform/classes/TypInfo.h"

#include <algorithm>

namespace Platform {

PLATFORM_PUBLISHED_CLASS_IMPL(TSizeConstraints, TPersistent, &NewObjectOf<TSizeConstraints>) {
  // Read in this order, a maximum comes before the minimum it must not fall below.
  P.Integer("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight)
      .Default(0)
      .Range(0, MaxFormCoordinate);
  P.Integer("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth)
      .Default(0)
      .Range(0, MaxFormCoordinate);
  P.Integer("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight)
      .Default(0)
      .Range(0, MaxFormCoordinate);
  P.Integer("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth)
      .Default(0)
      .Range(0, MaxFormCoordinate);
}

namespace {

// Sets Value as the limit, and moves the opposite limit where it would contradict it.
bool SetLimit(int32_t& Limit, int32_t& Other, int32_t Value, bool IsMax) {
  Value = std::max(0, Value);
  if (Limit == Value) return false;
  Limit = Value;
  if (Value > 0 && Other > 0 && (IsMax ? Value < Other : Value > Other)) Other = Value;
  return true;
}

} // namespace

void TSizeConstraints::SetMaxHeight(int32_t Value) {
  if (SetLimit(FMaxHeight, FMinHeight, Value, true)) Change();
}

void TSizeConstraints::SetMaxWidth(int32_t Value) {
  if (SetLimit(FMaxWidth, FMinWidth, Value, true)) Change();
}

void TSizeConstraints::SetMinHeight(int32_t Value) {
  if (SetLimit(FMinHeight, FMaxHeight, Value, false)) Change();
}

void TSizeConstraints::SetMinWidth(int32_t Value) {
  if (SetLimit(FMinWidth, FMaxWidth, Value, false)) Change();
}

void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* c = As<TSizeConstraints>(Source)) {
    if (c == this) return;
    FMaxHeight = c->FMaxHeight;
    FMaxWidth = c->FMaxWidth;
    FMinHeight = c->FMinHeight;
    FMinWidth = c->FMinWidth;
    Change();
    return;
  }
  TPersistent::Assign(Source);
}

void TSizeConstraints::Constrain(int32_t& Width, int32_t& Height) const {
  if (FMinWidth > 0) Width = std::max(Width, FMinWidth);
  if (FMaxWidth > 0) Width = std::min(Width, FMaxWidth);
  if (FMinHeight > 0) Height = std::max(Height, FMinHeight);
  if (FMaxHeight > 0) Height = std::min(Height, FMaxHeight);
}

void TSizeConstraints::ChangeScale(int32_t M, int32_t D) {
  if (M == D || D <= 0 || M <= 0) return;
  auto scale = [&](int32_t V) { return std::min(MulDiv(V, M, D), MaxFormCoordinate); };
  const int32_t maxH = scale(FMaxHeight), maxW = scale(FMaxWidth), minH = scale(FMinHeight),
                minW = scale(FMinWidth);
  if (maxH == FMaxHeight && maxW == FMaxWidth && minH == FMinHeight && minW == FMinWidth) return;
  FMaxHeight = maxH;
  FMaxWidth = maxW;
  FMinHeight = minH;
  FMinWidth = minW;
  Change();
}

void TSizeConstraints::Change() {
  if (OnChange) OnChange(this);
}

bool TControl::IsConstraintsStored() const {
  const TSizeConstraints& c = *FConstraints;
  return c.MaxHeight() || c.MaxWidth() || c.MinHeight() || c.MinWidth();
}

void TControl::ConstraintsChanged() {
  // SetBounds compares after constraining, so a size already within the limits stays put.
  SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TWinControl::ConstraintsChanged() {
  TControl::ConstraintsChanged();
  // A top-level window tells the desktop its new limits (WM_GETMINMAXINFO is asked again).
  if (FHandle && !GetParent(FHandle))
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TWinControl::WMGetMinMaxInfo(TMessage& M) {
  auto* info = reinterpret_cast<TMinMaxInfo*>(M.LParam);
  const TSizeConstraints& c = *Constraints();
  info->ptMinTrackSize = {c.MinWidth(), c.MinHeight()};
  info->ptMaxTrackSize = {c.MaxWidth(), c.MaxHeight()};
  M.Result = 0;
}

} // namespace Platform
