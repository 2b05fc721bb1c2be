// TLayer and the mouse: a colourless layer control lets hits through wherever its mask
// does not mark the point, and reports the mouse entering and leaving.
#include "quorel/Layer.h"

#include <cstdlib>

namespace Quorel {

using namespace Platform;

void TLayer::WMNCHitTest(TMessage& Message) {
  // A coloured control is solid for the mouse, and in the designer every control can be
  // picked anywhere.
  if (Color() != clNone || InState(csDesigning)) {
    TCustomControl::WMNCHitTest(Message);
    return;
  }
  Message.Result = HTTRANSPARENT;
  const Channels::TChannel& mask = *ShownMask();
  if (!mask.Active() || Channels::IsFrameAlign(FMaskAlign)) return;
  const TPoint p = ScreenToClient(LParamToPoint(Message.LParam));
  // A tiled mask covers the whole client area with copies from its top-left corner, so
  // the point reads the copy the painting put there; a placed mask is read directly.
  const auto px = Channels::AlignedPixel(ClientRect(), mask.Size(), FMaskAlign, p);
  if (!px) return;
  const int v = *mask.Seek(px->X, px->Y + 1);
  if (std::abs(v - 128) > 64) Message.Result = HTCLIENT;
}

// The events run through copies: a handler that replaces or clears its own event, or
// frees the control, must not destroy the callable that is running.
void TLayer::CMMouseEnter(TMessage& Message) {
  const std::weak_ptr<int> alive = FAlive;
  TCustomControl::CMMouseEnter(Message);
  if (alive.expired()) return;
  if (TNotifyEvent h = OnMouseEnter) h(this);
}

void TLayer::CMMouseLeave(TMessage& Message) {
  const std::weak_ptr<int> alive = FAlive;
  TCustomControl::CMMouseLeave(Message);
  if (alive.expired()) return;
  if (TNotifyEvent h = OnMouseLeave) h(this);
}

} // namespace Quorel
