#include "quorelreg/ChannelProperty.h"

#include "channels/Channel.h"

#include <cstdio>

namespace QuorelReg {

using namespace Platform;

PLATFORM_CLASS_IMPL(TChannelProperty, TClassProperty, &NewObjectOf<TChannelProperty>)

TPropertyAttributes TChannelProperty::GetAttributes() {
  TPropertyAttributes a = TClassProperty::GetAttributes();
  a.Include(paDialog);
  a.Exclude(paSubProperties);
  return a;
}

std::string TChannelProperty::GetValue() {
  // The property's value is the component's own channel object (its ordinal value).
  const auto* c = As<Channels::TChannel>(reinterpret_cast<TObject*>(GetOrdValue()));
  if (!c) return "()";
  if (!c->Active()) return "(None)";
  char text[32];
  std::snprintf(text, sizeof text, "(%d x %d)", c->Width(), c->Height());
  return text;
}

} // namespace QuorelReg
