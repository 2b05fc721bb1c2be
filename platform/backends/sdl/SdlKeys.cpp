/*
 * Translates SDL key presses into virtual key codes and control characters, and UTF-8 text into
 * code points. VirtualKey asks its sources in a fixed order: the letter or digit the layout types,
 * then Punctuation, then Special for named keys, and last ByPlace, which goes by the scancode
 * instead of the keycode. A helper answers 0 for a key it does not know, and that 0 sends the
 * search on to the next one. ControlChar and DecodeUtf8 work apart from that chain, and nothing
 * here keeps state between calls.
 */
#include "platform/backends/sdl/SdlKeys.h"

namespace Platform::Sdl {

namespace {

// Virtual key codes beyond the few the window system names; the values are fixed, as
// key handlers compare them with constants of their own.
enum : uint16_t {
  VkBack = 0x08,
  VkTab = 0x09,
  VkClear = 0x0C,
  VkReturn = 0x0D,
  VkShift = 0x10,
  VkControl = 0x11,
  VkMenu = 0x12,
  VkPause = 0x13,
  VkCapital = 0x14,
  VkEscape = 0x1B,
  VkSpace = 0x20,
  VkPrior = 0x21,
  VkNext = 0x22,
  VkEnd = 0x23,
  VkHome = 0x24,
  VkLeft = 0x25,
  VkUp = 0x26,
  VkRight = 0x27,
  VkDown = 0x28,
  VkSnapshot = 0x2C,
  VkInsert = 0x2D,
  VkDelete = 0x2E,
  VkHelp = 0x2F,
  VkLWin = 0x5B,
  VkRWin = 0x5C,
  VkApps = 0x5D,
  VkNumpad0 = 0x60,
  VkMultiply = 0x6A,
  VkAdd = 0x6B,
  VkSubtract = 0x6D,
  VkDecimal = 0x6E,
  VkDivide = 0x6F,
  VkF1 = 0x70,
  VkF13 = 0x7C,
  VkNumLock = 0x90,
  VkScroll = 0x91,
  VkOem1 = 0xBA, // ;:
  VkOemPlus = 0xBB,
  VkOemComma = 0xBC,
  VkOemMinus = 0xBD,
  VkOemPeriod = 0xBE,
  VkOem2 = 0xBF, // /?
  VkOem3 = 0xC0, // `~
  VkOem4 = 0xDB, // [{
  VkOem5 = 0xDC, // backslash
  VkOem6 = 0xDD, // ]}
  VkOem7 = 0xDE, // '"
  VkOem102 = 0xE2,
};

// Goes by the character the layout gives the key, not by its place: a key whose keycode is '-'
// gives VkOemMinus wherever it sits.
uint16_t Punctuation(uint32_t C) {
  switch (C) {
  case ';':
    return VkOem1;
  case '=':
    return VkOemPlus;
  case ',':
    return VkOemComma;
  case '-':
    return VkOemMinus;
  case '.':
    return VkOemPeriod;
  case '/':
    return VkOem2;
  case '`':
    return VkOem3;
  case '[':
    return VkOem4;
  case '\\':
    return VkOem5;
  case ']':
    return VkOem6;
  case '\'':
    return VkOem7;
  default:
    return 0;
  }
}

uint16_t Special(SDL_Keycode K) {
  // SDL numbers F1 to F12 and F13 to F24 as two separate runs, so each needs its own base: F5
  // gives 0x70 + 4 = 0x74, F14 gives 0x7C + 1 = 0x7D.
  if (K >= SDLK_F1 && K <= SDLK_F12) return static_cast<uint16_t>(VkF1 + (K - SDLK_F1));
  if (K >= SDLK_F13 && K <= SDLK_F24) return static_cast<uint16_t>(VkF13 + (K - SDLK_F13));
  // SDL puts keypad 0 after keypad 9, so only 1 to 9 can be reckoned by distance (5 gives 0x60 + 1
  // + 4 = 0x65); 0 has its own case below.
  if (K >= SDLK_KP_1 && K <= SDLK_KP_9)
    return static_cast<uint16_t>(VkNumpad0 + 1 + (K - SDLK_KP_1));
  switch (K) {
  case SDLK_BACKSPACE:
    return VkBack;
  case SDLK_TAB:
    return VkTab;
  case SDLK_CLEAR:
    return VkClear;
  case SDLK_RETURN:
  case SDLK_KP_ENTER:
  case SDLK_RETURN2:
    return VkReturn;
  // Left and right Shift, Ctrl and Alt fold into one code each, so the result does not tell the
  // sides apart; the two GUI keys keep separate codes.
  case SDLK_LSHIFT:
  case SDLK_RSHIFT:
    return VkShift;
  case SDLK_LCTRL:
  case SDLK_RCTRL:
    return VkControl;
  case SDLK_LALT:
  case SDLK_RALT:
    return VkMenu;
  case SDLK_PAUSE:
    return VkPause;
  case SDLK_CAPSLOCK:
    return VkCapital;
  case SDLK_ESCAPE:
    return VkEscape;
  case SDLK_SPACE:
    return VkSpace;
  case SDLK_PAGEUP:
    return VkPrior;
  case SDLK_PAGEDOWN:
    return VkNext;
  case SDLK_END:
    return VkEnd;
  case SDLK_HOME:
    return VkHome;
  case SDLK_LEFT:
    return VkLeft;
  case SDLK_UP:
    return VkUp;
  case SDLK_RIGHT:
    return VkRight;
  case SDLK_DOWN:
    return VkDown;
  case SDLK_PRINTSCREEN:
    return VkSnapshot;
  case SDLK_INSERT:
    return VkInsert;
  case SDLK_DELETE:
    return VkDelete;
  case SDLK_HELP:
    return VkHelp;
  case SDLK_LGUI:
    return VkLWin;
  case SDLK_RGUI:
    return VkRWin;
  case SDLK_APPLICATION:
    return VkApps;
  case SDLK_KP_0:
    return VkNumpad0;
  case SDLK_KP_MULTIPLY:
    return VkMultiply;
  case SDLK_KP_PLUS:
    return VkAdd;
  case SDLK_KP_MINUS:
    return VkSubtract;
  case SDLK_KP_PERIOD:
  case SDLK_KP_DECIMAL:
    return VkDecimal;
  case SDLK_KP_DIVIDE:
    return VkDivide;
  case SDLK_NUMLOCKCLEAR:
    return VkNumLock;
  case SDLK_SCROLLLOCK:
    return VkScroll;
  default:
    return 0;
  }
}

// Where the key sits on a US keyboard, for layouts whose key there types no ASCII.
uint16_t ByPlace(SDL_Scancode S) {
  if (S >= SDL_SCANCODE_A && S <= SDL_SCANCODE_Z)
    return static_cast<uint16_t>('A' + (S - SDL_SCANCODE_A));
  if (S >= SDL_SCANCODE_1 && S <= SDL_SCANCODE_9)
    return static_cast<uint16_t>('1' + (S - SDL_SCANCODE_1));
  switch (S) {
  case SDL_SCANCODE_0:
    return '0';
  case SDL_SCANCODE_MINUS:
    return VkOemMinus;
  case SDL_SCANCODE_EQUALS:
    return VkOemPlus;
  case SDL_SCANCODE_LEFTBRACKET:
    return VkOem4;
  case SDL_SCANCODE_RIGHTBRACKET:
    return VkOem6;
  case SDL_SCANCODE_BACKSLASH:
    return VkOem5;
  case SDL_SCANCODE_SEMICOLON:
    return VkOem1;
  case SDL_SCANCODE_APOSTROPHE:
    return VkOem7;
  case SDL_SCANCODE_GRAVE:
    return VkOem3;
  case SDL_SCANCODE_COMMA:
    return VkOemComma;
  case SDL_SCANCODE_PERIOD:
    return VkOemPeriod;
  case SDL_SCANCODE_SLASH:
    return VkOem2;
  // This key is reached when its character has no code in the earlier steps, such as '<' on a
  // German layout.
  case SDL_SCANCODE_NONUSBACKSLASH:
    return VkOem102;
  default:
    return 0;
  }
}

} // namespace

uint16_t VirtualKey(const SDL_Keysym& Key) {
  const SDL_Keycode k = Key.sym;
  // SDL gives letter keys lower case keycodes, while the virtual key codes of letters are the
  // upper case ASCII values.
  if (k >= 'a' && k <= 'z') return static_cast<uint16_t>(k - 'a' + 'A');
  if (k >= '0' && k <= '9') return static_cast<uint16_t>(k);
  if (uint16_t p = Punctuation(static_cast<uint32_t>(k))) return p;
  if (uint16_t s = Special(k)) return s;
  // On a Russian layout the key in the Q place has a Cyrillic keycode that no step above knows;
  // its scancode then gives 'A' + 16 = 'Q'.
  return ByPlace(Key.scancode);
}

uint32_t ControlChar(const SDL_Keysym& Key) {
  switch (Key.sym) {
  case SDLK_RETURN:
  case SDLK_KP_ENTER:
    return '\r';
  case SDLK_BACKSPACE:
    return '\b';
  case SDLK_TAB:
    return '\t';
  case SDLK_ESCAPE:
    return 0x1B;
  default:
    break;
  }
  // AltGr arrives as Ctrl with Alt on some desktops; it types the layout's characters.
  const bool ctrl = (Key.mod & KMOD_CTRL) && !(Key.mod & KMOD_ALT);
  // Ctrl with A to Z gives 1 to 26: Ctrl+C is 'c' - 'a' + 1 = 3.
  if (ctrl && Key.sym >= 'a' && Key.sym <= 'z') return static_cast<uint32_t>(Key.sym - 'a' + 1);
  return 0;
}

std::vector<uint32_t> DecodeUtf8(std::string_view Text) {
  std::vector<uint32_t> out;
  size_t i = 0;
  while (i < Text.size()) {
    const auto b0 = static_cast<uint8_t>(Text[i]);
    // The top bits of the lead byte give the length; 0 marks a byte that cannot start a sequence,
    // such as a stray continuation byte.
    int len = b0 < 0x80           ? 1
              : (b0 >> 5) == 0x6  ? 2
              : (b0 >> 4) == 0xE  ? 3
              : (b0 >> 3) == 0x1E ? 4
                                  : 0;
    uint32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1Fu) : len == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
    // Checked before the loop reads ahead, so a sequence cut off by the end of the text is
    // malformed and not read past.
    bool ok = len > 0 && i + static_cast<size_t>(len) <= Text.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto b = static_cast<uint8_t>(Text[i + static_cast<size_t>(k)]);
      if ((b >> 6) != 0x2) ok = false;
      cp = (cp << 6) | (b & 0x3Fu);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    static constexpr uint32_t Least[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Least is indexed by length and holds the smallest value that needs it: 0xC0 0x80 decodes to
    // 0, below 0x80, and is refused.
    if (ok && (cp < Least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      // Moving on by at least one byte keeps the loop from standing still. 0xE2 0x82 'A' gives one
      // U+FFFD and then 'A'.
      ++i;
      // Skip the continuation bytes of the broken sequence with it.
      while (i < Text.size() && (static_cast<uint8_t>(Text[i]) >> 6) == 0x2) ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

} // namespace Platform::Sdl
