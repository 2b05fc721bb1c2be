/*
 * Checks how SDL key events and text become the platform's key codes and characters, with one
 * table per function and no window or backend involved. VirtualKey takes a keysym to a virtual key
 * code, ControlChar takes it to the character a key press yields by itself, and DecodeUtf8 splits
 * text input into code points. The last two complement each other: a plain letter gives 0 from
 * ControlChar because it arrives as text.
 */
#include "platform/backends/sdl/SdlKeys.h"

#include <gtest/gtest.h>

namespace Platform::Sdl {
namespace {

// A keysym with no scancode unless one is given, so rows that pass just a symbol are decided by
// the symbol alone.
SDL_Keysym Key(SDL_Keycode Sym, SDL_Scancode Code = SDL_SCANCODE_UNKNOWN, Uint16 Mod = KMOD_NONE) {
  SDL_Keysym k{};
  k.sym = Sym;
  k.scancode = Code;
  k.mod = Mod;
  return k;
}

TEST(SdlKeys, VirtualKeys) {
  struct {
    SDL_Keysym Key;
    uint16_t Vk;
  } cases[] = {
      {Key(SDLK_a), 'A'},
      {Key(SDLK_z), 'Z'},
      {Key(SDLK_0), '0'},
      {Key(SDLK_9), '9'},
      {Key(SDLK_F1), 0x70},
      {Key(SDLK_F12), 0x7B},
      {Key(SDLK_F13), 0x7C},
      {Key(SDLK_LSHIFT), 0x10},
      {Key(SDLK_RCTRL), 0x11},
      {Key(SDLK_RALT), 0x12},
      {Key(SDLK_RETURN), 0x0D},
      {Key(SDLK_KP_ENTER), 0x0D},
      {Key(SDLK_ESCAPE), 0x1B},
      {Key(SDLK_LEFT), 0x25},
      {Key(SDLK_DOWN), 0x28},
      {Key(SDLK_DELETE), 0x2E},
      {Key(SDLK_KP_0), 0x60},
      {Key(SDLK_KP_9), 0x69},
      {Key(SDLK_KP_PLUS), 0x6B},
      {Key(SDLK_SEMICOLON), 0xBA},
      {Key(SDLK_SLASH), 0xBF},
      {Key(SDLK_QUOTE), 0xDE},
      // A layout whose key types no ASCII there: the key's US place decides.
      {Key(0xE4 /* ä */, SDL_SCANCODE_APOSTROPHE), 0xDE},
      {Key(0xE9 /* é */, SDL_SCANCODE_2), '2'},
      {Key(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN), 0},
  };
  for (auto& c : cases) EXPECT_EQ(VirtualKey(c.Key), c.Vk) << "sym " << c.Key.sym;
}

// A result of 0 means that the key press yields no character. Ctrl+C gives 3, as C is the third
// letter, while adding the right Alt key turns the same press back to 0.
TEST(SdlKeys, ControlCharacters) {
  struct {
    SDL_Keysym Key;
    uint32_t Char;
  } cases[] = {
      {Key(SDLK_RETURN), '\r'},
      {Key(SDLK_BACKSPACE), '\b'},
      {Key(SDLK_TAB), '\t'},
      {Key(SDLK_ESCAPE), 0x1B},
      {Key(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL), 3},
      {Key(SDLK_c), 0}, // text input brings the letter itself
      {Key(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL | KMOD_RALT), 0}, // AltGr
      {Key(SDLK_F1), 0},
  };
  for (auto& c : cases) EXPECT_EQ(ControlChar(c.Key), c.Char) << "sym " << c.Key.sym;
}

// Malformed input yields U+FFFD and decoding goes on: in "\xC3z" the z is kept, as it is no
// continuation byte. An ill-formed sequence gives one U+FFFD as a whole, so the four bytes past
// U+10FFFF give one and not four.
TEST(SdlKeys, Utf8) {
  struct {
    const char* Text;
    std::vector<uint32_t> Code;
  } cases[] = {
      {"", {}},
      {"ab", {'a', 'b'}},
      {"\xC3\xA9", {0xE9}},
      {"\xE2\x82\xAC", {0x20AC}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\x80z", {0xFFFD, 'z'}},       // a lone continuation byte
      {"\xE2\x82", {0xFFFD}},         // cut short
      {"\xC3z", {0xFFFD, 'z'}},       // a lead byte without its continuation
      {"\xC0\xAF", {0xFFFD}},         // overlong
      {"\xED\xA0\x80", {0xFFFD}},     // a surrogate
      {"\xF4\x90\x80\x80", {0xFFFD}}, // past U+10FFFF
  };
  for (auto& c : cases) EXPECT_EQ(DecodeUtf8(c.Text), c.Code) << c.Text;
}

} // namespace
} // namespace Platform::Sdl
