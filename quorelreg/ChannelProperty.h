#pragma once
// TChannelProperty: how the Object Inspector shows a property of type TChannel (a mask,
// a glyph, or the channel of any other component class): its size instead of its own
// properties, with an ellipsis button for the Channel Editor, which edits that very channel
// object, so the component repaints while the dialog is open.

#include "platform/design/StdEditors.h"

#include <string>

namespace QuorelReg {

class TChannelProperty : public Platform::TClassProperty {
  PLATFORM_CLASS(TChannelProperty)
public:
  // Opens the Channel Editor (no owner) on the first selected component's own channel and
  // returns when it is closed; the dialog is freed on every path. What the dialog did to
  // the channel is then told to the designer, also when showing it raised.
  void Edit() override;
  // The inherited attributes with paDialog and without paSubProperties: the channel
  // cannot be expanded.
  Platform::TPropertyAttributes GetAttributes() override;
  // "()" without a channel object, "(W x H)" for one that holds an image, else "(None)".
  std::string GetValue() override;
};

} // namespace QuorelReg
