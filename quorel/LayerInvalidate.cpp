// TLayer's change propagation: a change is counted and passed on to the layer controls
// whose image contains it (the transparent children, and the transparent layer controls
// stacked above at every level of the parent chain), and the messages that feed it.
#include "quorel/Layer.h"

namespace Quorel {

using namespace Platform;

bool TLayer::Notifies() const {
  return HandleAllocated() && (Visible() || InState(csDesigning));
}

TRect TLayer::ScreenRect() {
  TRect r;
  if (HandleAllocated() && GetWindowRect(Handle(), r)) return r;
  const TPoint o = ClientOrigin();
  return Bounds(o.X, o.Y, Width(), Height());
}

void TLayer::NotifyOverlays(bool InvalidateSelf) {
  if (!HandleAllocated()) return;
  if (!Notifies()) {
    // Nothing of a hidden control is on screen, so nothing is invalidated; but its cache,
    // and those of the transparent layer controls inside it, which show it, no longer
    // match it. Counted, they are repainted by UpdateCaches or when next shown.
    CountHiddenChange();
    return;
  }
  ++FChangeCount;
  if (InvalidateSelf) Invalidate();
  InvalidateAfter(this, nullptr, nullptr);
  InvalidateOverlaysAt(ScreenRect());
}

void TLayer::CountHiddenChange() {
  if (InState(csDestroying)) return;
  ++FChangeCount;
  for (int i = 0; i < ControlCount(); ++i) {
    auto* layer = As<TLayer>(Controls(i));
    if (layer && layer->NeedParent()) layer->CountHiddenChange();
  }
}

void TLayer::InvalidateOverlaysAt(const TRect& R) {
  for (TControl* p = this; p->Parent(); p = p->Parent()) InvalidateAfter(p->Parent(), p, &R);
}

void TLayer::InvalidateArea(const TRect* Area) {
  // A control without a window is only counted: asking for its handle here would make a
  // window as a side effect of someone else's change.
  TRect w = ScreenRect();
  if (!Area) {
    ++FChangeCount;
    if (HandleAllocated()) Invalidate();
    InvalidateAfter(this, nullptr, nullptr);
    return;
  }
  w = w.Intersected(*Area);
  if (w.IsEmpty()) return;
  const TPoint o = ClientOrigin();
  w = w.Translated(-o.X, -o.Y);
  ++FChangeCount;
  if (HandleAllocated()) InvalidateRect(Handle(), &w, false);
  InvalidateAfter(this, nullptr, Area);
}

void TLayer::InvalidateAfter(TWinControl* Container, TControl* After, const TRect* Area) {
  // A container being destroyed takes its children with it: nothing there will show.
  if (Container->InState(csDestroying)) return;
  for (int i = Container->ControlCount() - 1; i >= 0; --i) {
    TControl* c = Container->Controls(i);
    if (c == After) break;
    auto* layer = As<TLayer>(c);
    if (layer && layer->DesignVisible() && layer->NeedParent()) layer->InvalidateArea(Area);
  }
}

void TLayer::SetParent(TWinControl* AParent) {
  if (AParent == Parent()) return;
  if (Notifies() && Parent()) InvalidateOverlaysAt(ScreenRect());
  TCustomControl::SetParent(AParent);
  NotifyOverlays(true);
}

void TLayer::WMEraseBkgnd(TMessage& Message) {
  // Paint covers every pixel; erasing would only flicker.
  Message.Result = 1;
}

void TLayer::WMWindowPosChanging(TMessage& Message) {
  TCustomControl::WMWindowPosChanging(Message);
  auto* pos = reinterpret_cast<TWindowPos*>(Message.LParam);
  // The image depends on the place, so old pixels are never carried to a new one.
  pos->flags |= SWP_NOCOPYBITS;
  pos->flags &= ~UINT{SWP_NOREDRAW};
  if (Visible()) NotifyOverlays(true);
  // A restacking changes which siblings lie above: those that showed this control and
  // will not, and the other way round. Each of them is told where it overlaps.
  if (!(pos->flags & SWP_NOZORDER) && Notifies() && Parent()) {
    const TRect r = ScreenRect();
    InvalidateAfter(Parent(), nullptr, &r);
  }
  Message.Result = 0;
}

void TLayer::WMWindowPosChanged(TMessage& Message) {
  TCustomControl::WMWindowPosChanged(Message);
  const auto* pos = reinterpret_cast<const TWindowPos*>(Message.LParam);
  constexpr UINT still = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
  // The overlays at the old place heard of the change before it; those at the new place
  // or above the new stacking learn of it here.
  if ((pos->flags & still) != still && Notifies()) InvalidateOverlaysAt(ScreenRect());
}

void TLayer::CMColorChanged(TMessage& Message) {
  // The inherited handling has invalidated the control already.
  TCustomControl::CMColorChanged(Message);
  NotifyOverlays(false);
}

void TLayer::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  NotifyOverlays(true);
}

void TLayer::CMFontChanged(TMessage& Message) {
  TCustomControl::CMFontChanged(Message);
  NotifyOverlays(false);
}

void TLayer::CMVisibleChanged(TMessage& Message) {
  TCustomControl::CMVisibleChanged(Message);
  NotifyOverlays(Visible());
  // A control hidden at run time no longer notifies, yet the overlays above still show
  // it: tell them about the area it leaves. (In the designer the call above did.)
  if (!Visible() && !InState(csDesigning) && HandleAllocated()) InvalidateOverlaysAt(ScreenRect());
}

} // namespace Quorel
