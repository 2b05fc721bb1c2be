// TImageLayer and the mouse: dragging a picture larger than the inner rectangle with the
// left button, and taking every hit while AutoScroll is on.
#include "quorel/ImageLayer.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace Quorel {

using namespace Platform;

bool TImageLayer::GetCanScroll() const {
  TGraphic* g = SizedGraphic();
  if (!g) return false;
  const TPoint inner = InnerSize();
  return g->Width() > inner.X || g->Height() > inner.Y;
}

void TImageLayer::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // The application's handler may free the control.
  const std::weak_ptr<int> alive = FAlive;
  TLayer::MouseDown(Button, Shift, X, Y);
  if (alive.expired()) return;
  if (Button == mbLeft) FDragPos = {X, Y};
}

void TImageLayer::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  const std::weak_ptr<int> alive = FAlive;
  TLayer::MouseMove(Shift, X, Y);
  if (alive.expired()) return;
  TGraphic* g = SizedGraphic();
  // On a form being designed a drag moves the control, never its picture.
  if (!ControlState().Contains(csLButtonDown) || !FAutoScroll || FImageAlign != aLeftUp || !g ||
      InState(csDesigning))
    return;
  const TPoint inner = InnerSize();
  // The picture follows the mouse: moving right or down lowers the offset. The upper
  // bound comes first, so a picture smaller than the inner rectangle ends at 0.
  auto step = [](int64_t Pos, int64_t Moved, int64_t Picture, int64_t Inner) {
    const int64_t n = std::min(Pos - Moved, Picture - Inner);
    return static_cast<int32_t>(std::clamp<int64_t>(n, 0, INT32_MAX));
  };
  const TPoint next{step(FScrollPos.X, int64_t{X} - FDragPos.X, g->Width(), inner.X),
                    step(FScrollPos.Y, int64_t{Y} - FDragPos.Y, g->Height(), inner.Y)};
  if (next.X != FScrollPos.X || next.Y != FScrollPos.Y) {
    FScrollPos = next;
    NotifyOverlays(true);
  }
  FDragPos = {X, Y};
}

void TImageLayer::WMNCHitTest(TMessage& Message) {
  if (FAutoScroll || InState(csDesigning)) {
    Message.Result = HTCLIENT;
    return;
  }
  TLayer::WMNCHitTest(Message);
}

} // namespace Quorel
