#pragma once
// The layer-control unit as a whole: its start-up and shutdown (the display check and the
// hover timer) and its classes known by name to form files.

namespace Quorel {

// Registers TLayer, TImageLayer and TButtonLayer for form files (once) and keeps the
// unit's start-up in the program: the library is static, so a program that never names
// this would lose both to the linker. TLayer's constructor calls it. A program linked
// through CMake's targets or quorel-static.pc gets -u QuorelLayerUnit, which keeps them
// too; one linked by hand that only reads forms calls this before reading.
void UseQuorelUnit();

} // namespace Quorel
