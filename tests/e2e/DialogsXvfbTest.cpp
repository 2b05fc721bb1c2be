// The dialogs end to end on a real X server: the program runs each dialog on the SDL
// backend in its own Xvfb, xdotool types and clicks as a person would, and the program
// says what Execute gave back. The tool bar's hint comes and goes under the real pointer.

#include "XvfbTest.h"

#include "platform/graphics/codecs/Codecs.h"

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace E2E {
namespace {

using namespace std::chrono_literals;
using namespace Platform;
namespace fs = std::filesystem;

class DialogsOnXvfb : public TXvfbTest {
protected:
  void SetUp() override {
    TXvfbTest::SetUp();
    MakeDir("dialogs");
    Codecs::TImage img;
    img.Width = 8, img.Height = 8;
    img.Pixels.assign(8 * 8 * 4, 200);
    const std::vector<uint8_t> bmp = Codecs::EncodeBmp24(img);
    std::ofstream(Dir / "pic.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  }

  [[nodiscard]] testing::AssertionResult Start(const std::vector<std::string>& Args) {
    TXvfbTest::Start(QUOREL_E2E_DIALOGS, Args);
    return Expect("ready");
  }
  // Waits for a line starting with Prefix; "part" lines met on the way are kept.
  testing::AssertionResult Expect(const std::string& Prefix) {
    std::string seen;
    while (auto l = App->ReadLine(10s)) {
      std::istringstream s(*l);
      std::string word, name;
      TPoint p;
      if (s >> word && word == "part" && s >> name >> p.X >> p.Y) Parts[name] = p;
      if (l->rfind(Prefix, 0) == 0) {
        Last = *l;
        return testing::AssertionSuccess();
      }
      seen += "\n  " + *l;
    }
    return testing::AssertionFailure() << "\"" << Prefix << "\" did not come; what came:" << seen;
  }
  void Click(TPoint P) { TXvfbTest::Click(P.X, P.Y); }
  void Type(const std::string& Text) { X->Xdo({"type", "--delay", "20", Text}); }
  void Key(const std::string& Key) { X->Xdo({"key", Key}); }
  // The dialog is up and its parts are known once the program said where the last one is.
  [[nodiscard]] testing::AssertionResult DialogUp(const std::string& LastPart) {
    auto r = Expect("part " + LastPart);
    std::this_thread::sleep_for(300ms); // mapped and painted
    return r;
  }

  std::map<std::string, TPoint> Parts;
  std::string Last;
};

TEST_F(DialogsOnXvfb, TheOpenDialogRefusesAMissingFileAndTakesATypedNameThroughTheClipboard) {
  ASSERT_TRUE(Start({"open", Dir.string()}));
  ASSERT_TRUE(DialogUp("list"));
  Click(Parts["name"]);
  Type("nothere");
  Key("Return");
  std::this_thread::sleep_for(300ms);
  Key("ctrl+a");
  Type("pic");
  // Out to the desktop's clipboard and back in: the name is only there if both worked.
  Key("ctrl+a");
  Key("ctrl+x");
  std::this_thread::sleep_for(200ms);
  Key("ctrl+v");
  Key("Return");
  ASSERT_TRUE(Expect("open "));
  EXPECT_EQ(Last, "open 1 " + (Dir / "pic.bmp").string());
}

TEST_F(DialogsOnXvfb, TheSaveDialogAsksBeforeReplacing) {
  ASSERT_TRUE(Start({"save", Dir.string()}));
  ASSERT_TRUE(DialogUp("list"));
  Click(Parts["name"]);
  Type("pic");
  Key("Return");
  // The question is a window of its own captioned like the dialog; without a window manager
  // the keyboard stays with the dialog's window, so Return (Yes) is sent to every window of
  // that name: the dialog, disabled under the question, takes no keys.
  std::this_thread::sleep_for(800ms);
  // xdotool does not see the title SDL gives its message box; the window tree does.
  const TRunResult tree = E2E::Run({"xwininfo", "-root", "-tree"}, X->Env(), 10s);
  std::istringstream lines(tree.Out);
  int windows = 0;
  for (std::string line; std::getline(lines, line);)
    if (line.find("\"Save As\"") != std::string::npos) {
      std::istringstream l(line);
      std::string id;
      l >> id;
      // The answer ends the dialog too, so a later window may be gone: no failure then.
      (void)E2E::Run({"xdotool", "key", "--window", id, "Return"}, X->Env(), 10s);
      ++windows;
    }
  EXPECT_GE(windows, 2) << tree.Out;
  ASSERT_TRUE(Expect("save "));
  EXPECT_EQ(Last, "save 1 " + (Dir / "pic.bmp").string());
}

TEST_F(DialogsOnXvfb, TheColourDialogTakesAHexColourAndOk) {
  ASSERT_TRUE(Start({"color"}));
  ASSERT_TRUE(DialogUp("field"));
  Click(Parts["hex"]);
  Key("ctrl+a");
  Type("3366cc");
  Click(Parts["ok"]);
  ASSERT_TRUE(Expect("color "));
  EXPECT_EQ(Last, "color 1 3366CC");
}

// Without a window manager the keyboard is the window's SDL last gave it to; when that
// window goes, the keys must come back to the form under it, wherever the pointer is.
TEST_F(DialogsOnXvfb, TheKeyboardComesBackToTheFormWhenAModalWindowCloses) {
  const struct {
    const char* Kind;
    const char* Title;
  } modals[] = {{"message", "^Question$"}, {"open", "^Pick$"}, {"color", "^Color$"}};
  for (const auto& m : modals) {
    SCOPED_TRACE(m.Kind);
    ASSERT_TRUE(Start({"keys", m.Kind}));
    Move(900, 700); // over no window
    ASSERT_FALSE(WaitForWindow(m.Title).empty()) << "the modal window did not appear";
    Key("Escape");
    ASSERT_TRUE(Expect("closed"));
    Type("ok");
    EXPECT_TRUE(Expect("text ok"));
    App.reset();
  }
}

TEST_F(DialogsOnXvfb, TheToolButtonsHintComesAndGoesWithThePointer) {
  ASSERT_TRUE(Start({"hint"}));
  const TPoint b = Parts["button"];
  Move(b.X, b.Y);
  EXPECT_TRUE(Expect("hint Import Channel"));
  // Without a window manager SDL gives the keyboard to every window it shows: not to a hint.
  const std::string form = WaitForWindow("^Dialogs$");
  EXPECT_EQ(X->Xdo({"getwindowfocus"}), form + "\n");
  Move(b.X + 150, b.Y + 150);
  EXPECT_TRUE(Expect("hint gone"));
}

} // namespace
} // namespace E2E
