#pragma once
// The message box the platform draws itself, of its own standard controls: the text, the
// icon the MB_ICON flags name and the buttons of the MB_ button flags, in the theme's look
// and the owner form's font, centred on the owner form (or the screen). Return presses the
// first button, Escape (or closing the box) the one that asks the least: Cancel where there
// is one, the last button otherwise.

#include "platform/controls/Forms.h"

#include <string>

namespace Platform {

// Where the backend lets the window system draw its boxes (SDL), the box above; where that
// fails, or the backend answers boxes itself (headless, which records them), the backend's.
// Returns the button pressed (IDOK, IDCANCEL, ...).
int32_t ShowMessageBox(HWND Owner, const std::string& Text, const std::string& Caption, UINT Flags);

// The drawn box, always: made, shown modally and freed.
int32_t ShowMessageForm(HWND Owner, const std::string& Text, const std::string& Caption,
                        UINT Flags);

// The box as a form, not yet shown, for those who show it themselves (and tests).
// ModalResult of the button pressed is the answer; MessageFormAnswer maps any other end.
[[nodiscard]] TForm* CreateMessageForm(HWND Owner, const std::string& Text,
                                       const std::string& Caption, UINT Flags);
[[nodiscard]] int32_t MessageFormAnswer(UINT Flags, TModalResult Result);

} // namespace Platform
