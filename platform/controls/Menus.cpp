#include "platform/controls/Menus.h"

#include "platform/classes/TypInfo.h"

namespace Platform {

PLATFORM_PUBLISHED_CLASS_IMPL(TPopupMenu, TComponent, &NewComponentOf<TPopupMenu>) {
  P.Boolean("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
  P.Event("OnPopup", &TPopupMenu::OnPopup);
}

void TPopupMenu::Popup(int32_t X, int32_t Y) {
  FPopupPoint = {X, Y};
  // Through a copy: the handler may replace or clear its own event.
  if (TNotifyEvent h = OnPopup) h(this);
}

} // namespace Platform
