#pragma once
// Keyboard translation of the SDL backend: SDL keys to the virtual key codes the controls
// test, and the characters a key press types.

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace Platform::Sdl {

// The virtual key code of an SDL key; 0 for a key the controls have no code for. Letters
// and digits follow the keyboard layout (the key that types "a" is 'A'); keys the layout
// gives no Latin letter fall back to their place on a US keyboard.
[[nodiscard]] uint16_t VirtualKey(const SDL_Keysym& Key);

// The character a key press types that SDL's text input leaves out (Return, Backspace,
// Tab, Escape, and Ctrl with a letter), or 0.
[[nodiscard]] uint32_t ControlChar(const SDL_Keysym& Key);

// The code points of UTF-8 text; a malformed sequence gives U+FFFD and decoding goes on
// after it.
[[nodiscard]] std::vector<uint32_t> DecodeUtf8(std::string_view Text);

} // namespace Platform::Sdl
