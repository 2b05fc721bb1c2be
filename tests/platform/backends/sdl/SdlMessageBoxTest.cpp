// Where SDL has no dialog of its own (here: no display at all), the message box is one the
// window system draws, and answers as SDL's would.

#include "SdlTestSupport.h"

#include "platform/backends/sdl/SdlMessageBox.h"

#include <functional>

namespace Platform::Sdl::Testing {
namespace {

class SdlOwnBox : public SdlTest {
protected:
  // Shows a box with Flags and runs Action on it once it is up (from a timer inside the
  // box's own loop); returns the answer.
  int32_t Ask(UINT Flags, std::function<void(HWND Box)> Action, HWND Owner = nullptr) {
    // MessageBox does not return until the box is answered, so the input has to come from inside
    // its loop. The timer is set first and fires there after 10 ms.
    SetTimer(nullptr, 0, 10, [this, Action](HWND, UINT, UINT_PTR Id, DWORD) {
      // Timers repeat; without this the action could run a second time while the box is still
      // open.
      KillTimer(nullptr, Id);
      // The top-level list ends with the topmost window, which is the box just shown. It is kept
      // in the fixture so that a test can check afterwards that the window is gone.
      Box = GetTopLevelWindows().back();
      Action(Box);
    });
    return MessageBox(Owner, "Text", "Caption", Flags);
  }
  // Leaves windowID at zero, so the key event names no SDL window, unlike the mouse events below.
  void Key(SDL_Keycode Sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = Sym;
    Push(e);
  }
  // Works out the button's centre from the same layout function the test relies on. Count has to
  // match the number of buttons in the box, and the text has to be the one Ask shows, or the click
  // lands elsewhere.
  void ClickButton(HWND Top, size_t Count, size_t Index) {
    const TRect b = LayOutBox("Text", Count).Buttons[Index];
    const TPoint c{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
    PushMotion(Top, c.X, c.Y);
    PushButton(Top, true, SDL_BUTTON_LEFT, c.X, c.Y);
    PushButton(Top, false, SDL_BUTTON_LEFT, c.X, c.Y);
  }
  HWND Box = nullptr;
};

// Escape and the close request have an answer even where no Cancel button exists: MB_YESNO gives
// IDNO and a lone OK gives IDOK.
TEST_F(SdlOwnBox, AnswersWithTheButtonTheKeyOrTheCloseRequestChooses) {
  enum TAction { aReturn, aEscape, aClose, aClickSecond };
  struct {
    UINT Flags;
    TAction Action;
    int32_t Answer;
  } cases[] = {
      {MB_OKCANCEL, aReturn, IDOK},
      {MB_OKCANCEL, aEscape, IDCANCEL},
      {MB_YESNO, aEscape, IDNO},
      {MB_OK, aClose, IDOK},
      {MB_YESNOCANCEL, aClose, IDCANCEL},
      {MB_ABORTRETRYIGNORE, aClickSecond, IDRETRY},
      {MB_RETRYCANCEL | MB_ICONHAND, aClickSecond, IDCANCEL},
  };
  for (auto& c : cases) {
    // Capturing c by reference is sound because Ask returns only after the box has been answered,
    // within the same turn of the loop.
    const int32_t answer = Ask(c.Flags, [&](HWND B) {
      switch (c.Action) {
      case aReturn:
        Key(SDLK_RETURN);
        break;
      case aEscape:
        Key(SDLK_ESCAPE);
        break;
      case aClose:
        PushWindowEvent(B, SDL_WINDOWEVENT_CLOSE);
        break;
      case aClickSecond:
        // Index 1 is the second button, so Abort, Retry, Ignore answers IDRETRY and Retry, Cancel
        // answers IDCANCEL.
        ClickButton(B, ChoicesOf(c.Flags).size(), 1);
        break;
      }
    });
    EXPECT_EQ(answer, c.Answer) << "flags " << c.Flags << ", action " << c.Action;
    EXPECT_FALSE(IsWindow(Box)) << "the box is gone";
  }
}

// The press lands inside OK and the release at (2, 2), outside it. If either counted as a click by
// itself, the answer would be IDOK instead of the IDCANCEL that Escape brings.
TEST_F(SdlOwnBox, APressDraggedOffTheButtonChoosesNothing) {
  const int32_t answer = Ask(MB_OKCANCEL, [&](HWND B) {
    const TRect ok = LayOutBox("Text", 2).Buttons[0];
    PushMotion(B, ok.Left + 5, ok.Top + 5);
    PushButton(B, true, SDL_BUTTON_LEFT, ok.Left + 5, ok.Top + 5);
    PushMotion(B, 2, 2);
    PushButton(B, false, SDL_BUTTON_LEFT, 2, 2);
    Key(SDLK_ESCAPE); // what ends the box after all
  });
  EXPECT_EQ(answer, IDCANCEL);
}

TEST_F(SdlOwnBox, IsModalAndCentredOnItsOwner) {
  HWND owner = Make(nullptr, Bounds(100, 100, 400, 300), 0x808080);
  Pump();
  bool ownerEnabled = true;
  TRect box;
  const int32_t answer = Ask(
      MB_OK,
      [&](HWND B) {
        // Both values are read while the box is open, as the owner is enabled again and the box
        // destroyed by the time Ask returns.
        ownerEnabled = IsWindowEnabled(owner);
        GetWindowRect(B, box);
        Key(SDLK_RETURN);
      },
      owner);
  EXPECT_EQ(answer, IDOK);
  EXPECT_FALSE(ownerEnabled) << "the owner waits while the box is up";
  EXPECT_TRUE(IsWindowEnabled(owner));
  const TBoxLayout l = LayOutBox("Text", 1);
  // Half of the spare room goes on each side: a box 200 wide over this owner, which is 400 wide
  // from x = 100, would start at 200.
  EXPECT_EQ(box, Bounds(100 + (400 - l.Width) / 2, 100 + (300 - l.Height) / 2, l.Width, l.Height));
}

TEST_F(SdlOwnBox, AQuitRequestEndsTheBoxAndStaysForTheLoopThatOwnsIt) {
  // The quit request arrives while the box's own loop is running, and the box gives the answer it
  // gives for Escape.
  const int32_t answer = Ask(MB_YESNO, [](HWND) { PostQuitMessage(3); });
  EXPECT_EQ(answer, IDNO);
  TMsg m;
  // The box's loop must not swallow WM_QUIT. It has to be in the queue again with its exit code 3,
  // or the outer loop would go on running.
  ASSERT_TRUE(PeekMessage(m, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
}

// Needs no fixture, since the layout is computed from the text and the button count without any
// window.
TEST(SdlBoxLayout, LinesBreakOnCarriageReturnsAndButtonsSitCentredBelowTheText) {
  const TBoxLayout one = LayOutBox("One line", 2);
  const TBoxLayout two = LayOutBox("First line\rSecond line", 2);
  EXPECT_EQ(two.Text.Height(), 2 * one.Text.Height());
  for (const TBoxLayout* l : {&one, &two}) {
    ASSERT_EQ(l->Buttons.size(), 2u);
    EXPECT_GT(l->Buttons[0].Top, l->Text.Bottom);
    // The margin left of the first button equals the one right of the last; the tolerance of 1
    // covers an odd remainder when the spare width is halved.
    EXPECT_NEAR(l->Buttons[0].Left, l->Width - l->Buttons[1].Right, 1) << "centred";
    EXPECT_LT(l->Buttons[0].Right, l->Buttons[1].Left);
  }
}

} // namespace
} // namespace Platform::Sdl::Testing
