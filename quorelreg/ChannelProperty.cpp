#include "quorelreg/ChannelProperty.h"

#include "channels/Channel.h"
#include "quorelreg/ChannelEdit.h"

#include <cstdio>
#include <memory>

namespace QuorelReg {

using namespace Platform;

PLATFORM_CLASS_IMPL(TChannelProperty, TClassProperty, &NewObjectOf<TChannelProperty>)

void TChannelProperty::Edit() {
  auto dialog = std::make_unique<TChannelEdit>(nullptr);
  try {
    dialog->SetChannel(As<Channels::TChannel>(reinterpret_cast<TObject*>(GetOrdValue())));
    (void)dialog->ShowModal(); // there is no cancel: the result says nothing
  } catch (...) {
    Modified();
    throw;
  }
  Modified();
}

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
