#pragma once
// The display check: the layer controls blend 24-bit surfaces and are laid out for a
// screen at least 800 pixels wide, so a palette display or a narrow screen makes them look
// wrong. The check only advises; nothing behaves differently after it fails.

namespace Quorel {

// The warning shown when the display falls short. The lines are parted by a carriage
// return alone, as the message box expects.
inline constexpr const char* SCheckModeCaption = "Quorel";
inline constexpr const char* SCheckModeText =
    "The program requires Hi-Color 800x600 video mode or better.\r"
    "Change your display settings and restart the program.";

// True when the screen has more than 8 bits per pixel, no system palette and is at least
// 800 pixels wide (its height does not matter). Otherwise shows the warning through the
// application object, waits for it to be closed and returns false. Asks the screen anew
// on every call; the unit's start-up calls it once.
bool CheckMode();

} // namespace Quorel
