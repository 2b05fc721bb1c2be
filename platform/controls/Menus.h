#pragma once
// TPopupMenu: what a control offers on a right click. This system has no menu window of its
// own; Popup announces the menu through OnPopup with the screen point and the control it
// was opened on, and applications show their choices from there.

#include "platform/classes/Component.h"
#include "platform/classes/Types.h"

namespace Platform {

/// A menu a control names in its popup menu property; `OnPopup` runs before it is shown.
class TPopupMenu : public TComponent {
  PLATFORM_PUBLISHED_CLASS(TPopupMenu)
public:
  explicit TPopupMenu(TComponent* AOwner) : TComponent(AOwner) {}

  // Whether a right click on a control that names this menu opens it.
  [[nodiscard]] bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  [[nodiscard]] TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }
  [[nodiscard]] TPoint PopupPoint() const { return FPopupPoint; }

  virtual void Popup(int32_t X, int32_t Y);

  TNotifyEvent OnPopup;

private:
  bool FAutoPopup = true;
  TComponent* FPopupComponent = nullptr;
  TPoint FPopupPoint;
};

} // namespace Platform
