/*
 * Tells the designer which layer components it can offer and which editor class serves their
 * channel properties.
 */
#include "quorelreg/Register.h"

#include "channels/Channel.h"
#include "platform/design/DesignIntf.h"
#include "quorel/ButtonLayer.h"
#include "quorel/ImageLayer.h"
#include "quorel/Layer.h"
#include "quorelreg/ChannelProperty.h"

namespace QuorelReg {

using namespace Platform;

void Register() {
  RegisterComponents("Quorel", {Quorel::TLayer::StaticClass(), Quorel::TImageLayer::StaticClass(),
                                Quorel::TButtonLayer::StaticClass()});
  // The null component class ties the editor to no owner, so masks and glyphs share it.
  RegisterPropertyEditor(TypeInfoOf<Channels::TChannel>(), nullptr, "",
                         TChannelProperty::StaticClass());
}

} // namespace QuorelReg
