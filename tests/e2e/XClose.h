#pragma once
// Closing a window the way a desktop's close button does: a WM_DELETE_WINDOW request to
// the program, which decides what to do with it. (xdotool of this age only destroys
// windows or kills their client.) Xlib stays in its own file: its macros clash with
// everything.

#include <string>

namespace E2E {

// Raises std::runtime_error when the display cannot be opened.
void RequestClose(const std::string& Display, unsigned long Window);

} // namespace E2E
