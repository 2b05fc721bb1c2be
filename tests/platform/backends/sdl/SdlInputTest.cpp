// SDL input reaches the window system as the platform's input, at screen points.

#include "SdlTestSupport.h"

namespace Platform::Sdl::Testing {
namespace {

// Top's bounds are screen coordinates and its children's are relative to Top, so a client point
// (x, y) of Top lies at (100 + x, 50 + y) on the screen. Each test pushes SDL events at Top, pumps
// them through, and then looks at which window logged what.
class SdlInput : public SdlTest {
protected:
  void SetUp() override {
    // Installs the backend, which has to be in place before Make creates windows.
    SdlTest::SetUp();
    // A form at (100, 50) with two children side by side; the right one is glass.
    Top = Make(nullptr, Bounds(100, 50, 200, 100), 0x808080);
    Left = Make(Top, Bounds(0, 0, 100, 100), 0xFF0000);
    Glass = Make(Top, Bounds(100, 0, 100, 100), 0x0000FF);
    // The window procedure from Make answers WM_NCHITTEST with this code, so the hit test passes
    // over Glass and goes on to what lies beneath it.
    HitCodes[Glass] = HTTRANSPARENT;
    // Creation and the first paint log messages of their own; they are drained and cleared here so
    // that a test starts with an empty log.
    Pump();
    Log.clear();
  }
  HWND Top = nullptr, Left = nullptr, Glass = nullptr;
};

TEST_F(SdlInput, MouseButtonsGoToTheWindowUnderThePointer) {
  struct {
    uint8_t Button;
    int32_t X, Y;
    HWND* Target;
    UINT Down, Up;
    TPoint Client;
  } cases[] = {
      {SDL_BUTTON_LEFT, 10, 20, &Left, WM_LBUTTONDOWN, WM_LBUTTONUP, {10, 20}},
      {SDL_BUTTON_RIGHT, 10, 20, &Left, WM_RBUTTONDOWN, WM_RBUTTONUP, {10, 20}},
      {SDL_BUTTON_MIDDLE, 10, 20, &Left, WM_MBUTTONDOWN, WM_MBUTTONUP, {10, 20}},
      // Through the glass to the form beneath it, in the form's own coordinates.
      {SDL_BUTTON_LEFT, 150, 30, &Top, WM_LBUTTONDOWN, WM_LBUTTONUP, {150, 30}},
  };
  for (auto& c : cases) {
    Log.clear();
    PushMotion(Top, c.X, c.Y);
    PushButton(Top, true, c.Button, c.X, c.Y);
    PushButton(Top, false, c.Button, c.X, c.Y);
    Pump();
    // Leaves out the moves, hit tests and other messages logged on the way, so the size check
    // counts just the press and the release.
    auto got = Only({c.Down, c.Up});
    ASSERT_EQ(got.size(), 2u) << c.X << "," << c.Y;
    for (auto& g : got) {
      EXPECT_EQ(g.Window, *c.Target);
      EXPECT_EQ(LParamToPoint(g.LParam), c.Client);
    }
    TPoint p;
    ASSERT_TRUE(GetCursorPos(p));
    // For the glass case, client (150, 30) gives the screen point (250, 80).
    EXPECT_EQ(p, Point(100 + c.X, 50 + c.Y)) << "the cursor is at the screen point";
  }
}

TEST_F(SdlInput, SideButtonsAreNotClicks) {
  PushButton(Top, true, SDL_BUTTON_X1, 10, 10);
  Pump();
  EXPECT_TRUE(Only({WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN}).empty());
}

TEST_F(SdlInput, TheWheelTurnsIn120ths) {
  struct {
    float Y;
    uint32_t Direction;
    int16_t Delta;
  } cases[] = {
      {1, SDL_MOUSEWHEEL_NORMAL, 120},
      {-2, SDL_MOUSEWHEEL_NORMAL, -240},
      {1, SDL_MOUSEWHEEL_FLIPPED, -120},
      {0.5f, SDL_MOUSEWHEEL_NORMAL, 60},
  };
  for (auto& c : cases) {
    Log.clear();
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = IdOf(Top);
    // The integer field loses fractions: 0.5 becomes 0 here, so the expected delta of 60 can come
    // only from preciseY.
    e.wheel.y = static_cast<Sint32>(c.Y);
    e.wheel.preciseY = c.Y;
    e.wheel.direction = c.Direction;
    e.wheel.mouseX = 10;
    e.wheel.mouseY = 20;
    Push(e);
    Pump();
    auto got = Only({WM_MOUSEWHEEL});
    ASSERT_EQ(got.size(), 1u);
    // The delta is the signed high word of WParam. Without the narrowing cast, -240 would read as
    // 65296.
    EXPECT_EQ(static_cast<int16_t>(got[0].WParam >> 16), c.Delta);
    // Wheel messages carry a screen point, unlike the button messages: (10, 20) in Top becomes
    // (110, 70).
    EXPECT_EQ(LParamToPoint(got[0].LParam), Point(110, 70));
  }
}

TEST_F(SdlInput, KeysGiveVirtualKeysAndTextGivesCharacters) {
  auto key = [&](bool Down, SDL_Keycode Sym, SDL_Scancode Code, Uint16 Mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = Down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = IdOf(Top);
    e.key.keysym.sym = Sym;
    e.key.keysym.scancode = Code;
    e.key.keysym.mod = Mod;
    Push(e);
  };
  key(true, SDLK_a, SDL_SCANCODE_A);
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  t.text.windowID = IdOf(Top);
  // Three bytes but two characters, so two WM_CHAR messages are wanted, the second with the code
  // point 0xE9 and not with its UTF-8 bytes.
  std::strcpy(t.text.text, "a\xC3\xA9"); // "aé"
  Push(t);
  key(false, SDLK_a, SDL_SCANCODE_A);
  // No text event is pushed for Return, so the '\r' in the wanted list has to be produced from the
  // key press itself.
  key(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
  Pump();
  std::vector<std::pair<UINT, WPARAM>> got;
  // Only keeps the order of the log, so the comparison below also checks that characters fall
  // between the key messages where they belong.
  for (auto& e : Only({WM_KEYDOWN, WM_KEYUP, WM_CHAR})) got.push_back({e.Msg, e.WParam});
  std::vector<std::pair<UINT, WPARAM>> want = {
      {WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'},          {WM_CHAR, 0xE9},
      {WM_KEYUP, 'A'},   {WM_KEYDOWN, VK_RETURN}, {WM_CHAR, '\r'},
  };
  EXPECT_EQ(got, want);
}

TEST_F(SdlInput, LeavingTheWindowEndsTheHover) {
  PushMotion(Top, 10, 10);
  Pump();
  EXPECT_EQ(GetHoverWindow(), Left);
  PushWindowEvent(Top, SDL_WINDOWEVENT_LEAVE);
  Pump();
  EXPECT_EQ(GetHoverWindow(), nullptr);
  // An assertion that ends the test, because back() on an empty vector in the next line would be
  // undefined.
  ASSERT_FALSE(Only({CM_MOUSELEAVE}).empty());
  EXPECT_EQ(Only({CM_MOUSELEAVE}).back().Window, Left);
  TPoint p;
  EXPECT_FALSE(GetCursorPos(p)) << "the pointer is over none of our windows";
}

TEST_F(SdlInput, EventsOfUnknownWindowsAreDropped) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  // An id that belongs to no window of this test, so the lookup from SDL window to platform window
  // has to fail without harm.
  e.button.windowID = 0xFFFF;
  e.button.button = SDL_BUTTON_LEFT;
  Push(e);
  Pump();
  EXPECT_TRUE(Only({WM_LBUTTONDOWN}).empty());
}

} // namespace
} // namespace Platform::Sdl::Testing
