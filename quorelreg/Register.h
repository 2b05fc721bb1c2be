#pragma once
// What the design package registers when a designer loads it.

namespace QuorelReg {

// Puts TLayer, TImageLayer and TButtonLayer, in that order, on the palette page "Quorel",
// and makes TChannelProperty the editor of every TChannel property of every component
// class, whatever its name.
void Register();

} // namespace QuorelReg
