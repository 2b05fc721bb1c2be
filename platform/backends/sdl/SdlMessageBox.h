#pragma once
// Message boxes of the SDL backend: SDL's own dialog where the desktop has one, and a box
// the window system draws itself where it does not (SDL's X11 dialog needs the server's
// core fonts; on Wayland SDL needs an outside dialog program).

#include "platform/classes/Types.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Windows.h"

#include <string>
#include <vector>

namespace Platform::Sdl {

using TChoice = TMessageBoxChoice;
// The window system's buttons and Escape answer for the MB_ flags.
[[nodiscard]] inline std::vector<TChoice> ChoicesOf(UINT Flags) {
  return MessageBoxChoices(Flags);
}
[[nodiscard]] inline int32_t EscapeAnswer(const std::vector<TChoice>& Choices) {
  return MessageBoxEscapeAnswer(Choices);
}

// Where the parts of a box of our own go, in its client coordinates.
struct TBoxLayout {
  TRect Text;
  std::vector<TRect> Buttons;
  int32_t Width = 0;
  int32_t Height = 0;
};
[[nodiscard]] TBoxLayout LayOutBox(const std::string& Text, size_t Buttons);

// Shows a box of our own as a top-level window of the window system, centred on the
// owner's top-level window (or the screen), with every other top-level window disabled,
// and runs the message loop until a button is pressed, Return (the first button) or
// Escape is typed, or the box is asked to close. A WM_QUIT that arrives meanwhile ends
// the box with the Escape answer and is left for the loop that owns it.
int32_t ShowOwnMessageBox(HWND Owner, const std::string& Text, const std::string& Caption,
                          const std::vector<TChoice>& Choices);

} // namespace Platform::Sdl
