// Message boxes through SDL's own dialog.

#include "platform/backends/sdl/SdlMessageBox.h"
#include "platform/backends/sdl/Sdl.h"

#include "platform/windows/Windows.h"

#include <SDL.h>

#include <vector>

namespace Platform::Sdl {

namespace {

Uint32 IconOf(UINT Flags) {
  switch (Flags & 0xF0) {
  case MB_ICONHAND:
    return SDL_MESSAGEBOX_ERROR;
  case MB_ICONEXCLAMATION:
    return SDL_MESSAGEBOX_WARNING;
  case MB_ICONASTERISK:
  case MB_ICONQUESTION:
    return SDL_MESSAGEBOX_INFORMATION;
  default:
    return 0;
  }
}

// Texts break lines with a carriage return alone or with CR LF; SDL's dialogs break on
// line feeds only.
std::string WithLineFeeds(const std::string& Text) {
  std::string out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != '\r') {
      out += Text[i];
      continue;
    }
    out += '\n';
    if (i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
  }
  return out;
}

} // namespace

int32_t TSdlBackend::MessageBox(HWND Owner, const std::string& Text, const std::string& Caption,
                                UINT Flags) {
  const std::vector<TChoice> choices = ChoicesOf(Flags);
  const int32_t escape = EscapeAnswer(choices);
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (size_t i = 0; i < choices.size(); ++i) {
    Uint32 f = 0;
    if (i == 0) f |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (choices[i].Id == escape) f |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons.push_back({f, choices[i].Id, choices[i].Label});
  }
  const std::string text = WithLineFeeds(Text);
  SDL_MessageBoxData box{};
  box.flags = IconOf(Flags) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  // Owned by the owner's top-level window when that is on the screen, so the desktop
  // keeps the box above it.
  TTopLevel* owner = Find(GetTopLevel(Owner));
  box.window = owner && owner->Shown ? owner->Window : nullptr;
  box.title = Caption.c_str();
  box.message = text.c_str();
  box.numbuttons = static_cast<int>(buttons.size());
  box.buttons = buttons.data();
  int hit = -1;
  // Where SDL has no dialog to show, the window system draws one.
  if (SDL_ShowMessageBox(&box, &hit) != 0) return ShowOwnMessageBox(Owner, Text, Caption, choices);
  return hit < 0 ? escape : hit;
}

} // namespace Platform::Sdl
