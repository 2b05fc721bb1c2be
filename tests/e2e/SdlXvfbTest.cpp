// End to end on a real X server: the program under test runs on the SDL backend in its
// own Xvfb, the real pointer and keyboard are driven from outside with xdotool, what
// reaches the controls comes back as lines on the program's output, and the screen, read
// back with xwd, must show exactly what the headless backend draws for the same forms.

#include "E2EForms.h"
#include "XCursor.h"
#include "XvfbTest.h"

#include "platform/backends/headless/Headless.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/codecs/Codecs.h"

#include <chrono>
#include <thread>

namespace E2E {
namespace {

using namespace std::chrono_literals;
using namespace Platform;

constexpr auto LineTimeout = 10s;

// What the headless backend shows of the main form after Steps, on a screen like the
// X server's.
TWindowImage
HeadlessMain(const std::function<void(TMainForm&, Headless::THeadlessBackend&)>& Steps = {}) {
  Headless::THeadlessBackend& hb = Headless::Install();
  hb.SetScreen(24, 0, 1024, 768);
  TWindowImage img;
  {
    TMainForm form(nullptr, [](const std::string&) {});
    form.Show();
    hb.ProcessMessages();
    if (Steps) Steps(form, hb);
    hb.ProcessMessages();
    img = hb.PresentedImage(form.Handle());
  }
  return img;
}

TWindowImage HeadlessSecond() {
  Headless::THeadlessBackend& hb = Headless::Install();
  hb.SetScreen(24, 0, 1024, 768);
  TSecondForm form(nullptr, [](const std::string&) {});
  form.Show();
  hb.ProcessMessages();
  return hb.PresentedImage(form.Handle());
}

class SdlOnXvfb : public TXvfbTest {
protected:
  // Called as ASSERT_TRUE(StartE2E()): a program that never comes up ends the test there,
  // instead of every later step waiting out its timeout.
  [[nodiscard]] testing::AssertionResult StartE2E(const TEnvironment& More = {}) {
    Start(QUOREL_E2E_APP, {}, More);
    return Expect("ready");
  }
  // The pointer's shape once it is no longer Old (or after a second, whatever it is).
  E2E::TCursorShape CursorChangedFrom(const E2E::TCursorShape& Old) {
    const auto end = std::chrono::steady_clock::now() + 1s;
    E2E::TCursorShape now = E2E::ReadCursor(X->Display());
    while (now == Old && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(10ms);
      now = E2E::ReadCursor(X->Display());
    }
    return now;
  }

  // Waits for Line, passing over other lines; the lines passed over are kept in Passed.
  testing::AssertionResult Expect(const std::string& Line) {
    Passed.clear();
    while (auto l = App->ReadLine(LineTimeout)) {
      if (*l == Line) return testing::AssertionSuccess();
      Passed.push_back(*l);
    }
    std::string seen;
    for (auto& p : Passed) seen += "\n  " + p;
    return testing::AssertionFailure() << "\"" << Line << "\" did not come; what came:" << seen;
  }
  [[nodiscard]] bool PassedOver(const std::string& Prefix) const {
    for (auto& p : Passed)
      if (p.rfind(Prefix, 0) == 0) return true;
    return false;
  }

  // A point of the main form, in screen coordinates.
  static TPoint OnMain(int32_t X, int32_t Y) { return {MainBounds.Left + X, MainBounds.Top + Y}; }

  std::vector<std::string> Passed;
};

TEST_F(SdlOnXvfb, TheFirstPaintIsWhatHeadlessDraws) {
  ASSERT_TRUE(StartE2E());
  EXPECT_TRUE(ScreenShows(MainBounds, HeadlessMain(), "first_paint"));
}

TEST_F(SdlOnXvfb, ClicksReachTheControlUnderThePointerAndPassThroughGlass) {
  ASSERT_TRUE(StartE2E());
  const TPoint left = OnMain(30, 30), glass = OnMain(90, 70), right = OnMain(200, 40);
  Click(left.X, left.Y);
  // The click comes with the release, before OnMouseUp.
  EXPECT_TRUE(Expect("down Left left 20 20"));
  EXPECT_TRUE(Expect("click Left"));
  EXPECT_TRUE(Expect("up Left left 20 20"));
  // The glass answers HTTRANSPARENT: the press belongs to the panel beneath it.
  Click(glass.X, glass.Y);
  EXPECT_TRUE(Expect("down Left left 80 60"));
  EXPECT_TRUE(Expect("click Left"));
  EXPECT_TRUE(Expect("up Left left 80 60"));
  Click(right.X, right.Y, 3);
  EXPECT_TRUE(Expect("down Right right 30 30"));
  EXPECT_TRUE(Expect("up Right right 30 30"));
  Move(glass.X, glass.Y);
  EXPECT_TRUE(Expect("enter Left"));

  // Two clicks switched the panel's colour twice and counted on the label: the repaints
  // reached the screen, and nothing else changed there.
  EXPECT_TRUE(ScreenShows(MainBounds, HeadlessMain([&](TMainForm&, Headless::THeadlessBackend& hb) {
                            hb.Click(left);
                            hb.Click(glass);
                            hb.Click(right, ibRight);
                            hb.MoveMouse(glass);
                          }),
                          "after_clicks"));
}

TEST_F(SdlOnXvfb, HoverFollowsThePointerAcrossControlsAndOutOfTheWindow) {
  ASSERT_TRUE(StartE2E());
  const TPoint left = OnMain(30, 30), right = OnMain(200, 40), glass = OnMain(90, 70);
  Move(left.X, left.Y);
  EXPECT_TRUE(Expect("enter Left"));
  Move(right.X, right.Y);
  EXPECT_TRUE(Expect("leave Left"));
  EXPECT_TRUE(Expect("enter Right"));
  Move(700, 600); // over no window of the program
  EXPECT_TRUE(Expect("leave Right"));
  Move(glass.X, glass.Y);
  EXPECT_TRUE(Expect("enter Left")) << "the mouse over the glass is over the panel beneath";
}

TEST_F(SdlOnXvfb, KeysCharactersAndTheWheelReachTheForm) {
  ASSERT_TRUE(StartE2E());
  const TPoint right = OnMain(200, 40);
  Move(right.X, right.Y); // the keyboard follows the pointer on a desktop without a window manager
  X->Xdo({"key", "a"});
  EXPECT_TRUE(Expect("key 65"));
  EXPECT_TRUE(Expect("char 97"));
  X->Xdo({"key", "Return"});
  EXPECT_TRUE(Expect("key 13"));
  EXPECT_TRUE(Expect("char 13"));
  X->Xdo({"click", "4"});
  EXPECT_TRUE(Expect("wheel 120"));
  X->Xdo({"click", "5"});
  EXPECT_TRUE(Expect("wheel -120"));
}

TEST_F(SdlOnXvfb, AModalFormRunsItsLoopWhileTheMainFormWaits) {
  ASSERT_TRUE(StartE2E());
  const TPoint modal = OnMain(60, 165), right = OnMain(180, 20);
  Click(modal.X, modal.Y);
  ASSERT_TRUE(Expect("modal open"));
  ASSERT_FALSE(WaitForWindow("^Second$").empty()) << "the modal form's window did not appear";
  EXPECT_TRUE(ScreenShows(SecondBounds, HeadlessSecond(), "second_form"));

  // The main form is disabled: its panel hears nothing until the modal loop ends.
  Click(right.X, right.Y);
  Click(SecondBounds.Left + 30, SecondBounds.Top + 30);
  EXPECT_TRUE(Expect("down Inner left 20 20"));
  EXPECT_FALSE(PassedOver("down Right"));
  Click(SecondBounds.Left + 150, SecondBounds.Top + 95); // OK
  EXPECT_TRUE(Expect("modal 1"));
  EXPECT_FALSE(PassedOver("down Right"));
  EXPECT_FALSE(WindowVisible("^Second$")) << "the form is hidden, and its window with it";

  // What the modal form covered is shown again, as the main form's own pixels, the focus
  // back on the button that opened it.
  Move(700, 600);
  EXPECT_TRUE(ScreenShows(
      MainBounds, HeadlessMain([](TMainForm& F, auto&) { F.Modal->SetFocus(); }), "after_modal"));
  Click(right.X, right.Y);
  EXPECT_TRUE(Expect("down Right left 10 10"));
}

// The keyboard in a real window: the modal form focuses its first button, Tab moves the
// focus along the tab order and Return presses the focused button; Escape presses the
// cancel button and Return the default one.
TEST_F(SdlOnXvfb, TabReturnAndEscapeWorkTheModalFormsButtons) {
  ASSERT_TRUE(StartE2E());
  const TPoint modal = OnMain(60, 165);
  struct TRound {
    std::vector<std::string> Keys;
    std::vector<std::string> Lines;
  };
  const TRound rounds[] = {
      {{"Tab", "Return"}, {"focus Cancel", "modal 2"}},
      {{"Tab", "shift+Tab", "Return"}, {"focus Cancel", "focus OK", "modal 1"}},
      {{"Escape"}, {"modal 2"}},
  };
  for (const TRound& r : rounds) {
    Click(modal.X, modal.Y);
    ASSERT_TRUE(Expect("modal open"));
    ASSERT_TRUE(Expect("focus OK")) << "the first button in tab order has the focus";
    ASSERT_FALSE(WaitForWindow("^Second$").empty());
    for (size_t i = 0; i < r.Keys.size(); ++i) {
      X->Xdo({"key", r.Keys[i]});
      EXPECT_TRUE(Expect(r.Lines[i])) << r.Keys[i];
    }
  }
}

// The pointer takes the shape of the control under it: the drag pointer (drawn by the
// backend) over the left panel, the hand over the right one, the arrow over the form.
TEST_F(SdlOnXvfb, ThePointerTakesTheShapeOfTheControlUnderIt) {
  ASSERT_TRUE(StartE2E());
  // Before the program sets one, the server shows the root window's own pointer.
  const auto root = E2E::ReadCursor(X->Display());
  Move(OnMain(20, 20).X, OnMain(20, 20).Y);
  const auto drag = CursorChangedFrom(root);
  Move(OnMain(300, 185).X, OnMain(300, 185).Y);
  const auto arrow = CursorChangedFrom(drag);
  Move(OnMain(200, 40).X, OnMain(200, 40).Y);
  const auto hand = CursorChangedFrom(arrow);
  Move(OnMain(300, 185).X, OnMain(300, 185).Y);
  const auto back = CursorChangedFrom(hand);
  EXPECT_NE(drag, arrow);
  EXPECT_EQ(drag.Width, 24) << "the drag pointer is drawn by the backend, 24 x 24";
  EXPECT_EQ(drag.HotX, 0);
  EXPECT_NE(hand, arrow);
  EXPECT_NE(hand, drag);
  EXPECT_EQ(back, arrow);
}

// The desktop's Xft.dpi, or QUOREL_SCALE over it, says the scale: the form, laid out at 96
// pixels per inch, comes up at that scale.
TEST_F(SdlOnXvfb, TheDesktopsScaleOrQuorelScaleScalesTheForm) {
  const struct {
    const char* Resources;
    const char* Scale; // nullptr: not set
    int32_t Times100;
  } cases[] = {{"Xft.dpi:\t192\n", nullptr, 200},
               {"Xft.dpi:\t192\n", "1.5", 150},
               {"Xft.antialias:\t1\n", "2", 200}};
  E2E::TServerResources resources(X->Display());
  for (const auto& c : cases) {
    resources.Set(c.Resources);
    TEnvironment env;
    if (c.Scale) env["QUOREL_SCALE"] = c.Scale;
    ASSERT_TRUE(StartE2E(env));
    const std::string geometry = X->Xdo({"search", "--sync", "--onlyvisible", "--name",
                                         "^Quorel end to end$", "getwindowgeometry"});
    EXPECT_NE(geometry.find("Geometry: " + std::to_string(MainBounds.Width() * c.Times100 / 100) +
                            "x" + std::to_string(MainBounds.Height() * c.Times100 / 100)),
              std::string::npos)
        << c.Resources << (c.Scale ? c.Scale : "") << geometry;
    App.reset();
  }
}

// The desktop moves and resizes the window (here xdotool, as a window manager would):
// the form follows, clicks land where the user sees the controls, and the new part is
// painted.
TEST_F(SdlOnXvfb, TheDesktopMovesAndResizesTheForm) {
  ASSERT_TRUE(StartE2E());
  const std::string window = WaitForWindow("^Quorel end to end$");
  ASSERT_FALSE(window.empty());
  const TRect moved = Bounds(100, 80, 400, 260);
  X->Xdo({"windowmove", "--sync", window, std::to_string(moved.Left), std::to_string(moved.Top)});
  X->Xdo({"windowsize", "--sync", window, std::to_string(moved.Width()),
          std::to_string(moved.Height())});
  Click(moved.Left + 30, moved.Top + 30);
  EXPECT_TRUE(Expect("down Left left 20 20"));
  Move(700, 600);
  EXPECT_TRUE(ScreenShows(moved, HeadlessMain([&](TMainForm& F, Headless::THeadlessBackend& hb) {
                            F.SetBoundsRect(moved);
                            hb.Click({moved.Left + 30, moved.Top + 30});
                            hb.MoveMouse({700, 600});
                          }),
                          "moved"));
}

// The platform draws the box in a window of its own; Return gives its first button, Escape
// the one that asks the least.
TEST_F(SdlOnXvfb, AMessageBoxAnswersWithTheButtonPressed) {
  ASSERT_TRUE(StartE2E());
  const TPoint right = OnMain(200, 40);
  for (auto [key, answer] : {std::pair{"Return", IDYES}, std::pair{"Escape", IDNO}}) {
    Move(right.X, right.Y);
    X->Xdo({"key", "m"});
    ASSERT_TRUE(Expect("char 109"));
    // The box is a window of its own, titled with the caption. Without a window manager
    // SDL keeps the keyboard focus on the form's window, so the key is sent to the box.
    TRunResult info;
    const auto end = std::chrono::steady_clock::now() + 10s;
    auto shown = [&] {
      info = E2E::Run({"xwininfo", "-name", "Question"}, X->Env(), 10s);
      return info.Exit == 0 && info.Out.find("IsViewable") != std::string::npos;
    };
    while (!shown() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(shown()) << "no message box appeared";
    const std::string label = "Window id: ";
    const size_t at = info.Out.find(label);
    ASSERT_NE(at, std::string::npos) << info.Out;
    const std::string id = info.Out.substr(
        at + label.size(), info.Out.find(' ', at + label.size()) - at - label.size());
    // Centred on the form that asked.
    auto number = [&](const std::string& Label) {
      const size_t p = info.Out.find(Label);
      return p == std::string::npos ? -1 : std::stoi(info.Out.substr(p + Label.size()));
    };
    const int32_t cx = number("Absolute upper-left X:") + number("Width:") / 2;
    const int32_t cy = number("Absolute upper-left Y:") + number("Height:") / 2;
    EXPECT_LE(std::abs(cx - (MainBounds.Left + MainBounds.Right) / 2), 2) << info.Out;
    EXPECT_LE(std::abs(cy - (MainBounds.Top + MainBounds.Bottom) / 2), 2) << info.Out;
    // The box answers as the key goes down and is gone before it comes up, so the release
    // goes wherever the keyboard is.
    X->Xdo({"keydown", "--window", id, key});
    EXPECT_TRUE(Expect("box " + std::to_string(answer))) << key;
    X->Xdo({"keyup", key});
  }
}

TEST_F(SdlOnXvfb, EscapeClosesTheFormAndTheProgramEnds) {
  ASSERT_TRUE(StartE2E());
  const TPoint right = OnMain(200, 40);
  Move(right.X, right.Y);
  X->Xdo({"key", "Escape"});
  EXPECT_TRUE(Expect("key 27"));
  EXPECT_TRUE(Expect("bye"));
  EXPECT_EQ(App->Wait(10s), std::optional<int>(0));
}

TEST_F(SdlOnXvfb, TheExampleRunsInARealWindow) {
  // What the example draws, saved by the example itself on the headless backend.
  const std::string shot = "hello.expected.png";
  TRunResult headless =
      E2E::Run({QUOREL_HELLO, "--screenshot", shot}, {{"QUOREL_BACKEND", "headless"}}, 30s);
  ASSERT_EQ(headless.Exit, 0) << headless.Out;
  TFileStream file(shot, fmOpenRead);
  std::vector<uint8_t> bytes(static_cast<size_t>(file.Size()));
  file.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  const Codecs::TImage png = Codecs::DecodePng(bytes); // blue, green, red, alpha
  TWindowImage want;
  want.Width = png.Width;
  want.Height = png.Height;
  for (size_t i = 0; i + 3 < png.Pixels.size(); i += 4)
    want.Pixels.push_back((uint32_t{png.Pixels[i + 2]} << 16) | (uint32_t{png.Pixels[i + 1]} << 8) |
                          png.Pixels[i]);

  Start(QUOREL_HELLO);
  ASSERT_FALSE(WaitForWindow("^Hello, Quorel$").empty()) << "the example's window did not appear";
  // Centred on the screen, as on the headless one of the same size.
  const TRect at =
      Bounds((1024 - want.Width) / 2, (768 - want.Height) / 2, want.Width, want.Height);
  EXPECT_TRUE(ScreenShows(at, want, "hello"));
  Move(at.Left + 100, at.Bottom - 10);
  X->Xdo({"key", "Escape"});
  EXPECT_EQ(App->Wait(10s), std::optional<int>(0));
}

} // namespace
} // namespace E2E
