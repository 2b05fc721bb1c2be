// `quorel channel edit` end to end on a real X server: the tool opens the Channel Editor
// on the SDL backend, xdotool clicks its tool bar and types into the file dialogs, the
// screen must show what the headless backend draws for the same channel, and closing the
// window the way a desktop does ends the program.

#include "XClose.h"
#include "XvfbTest.h"

#include "channels/Channel.h"
#include "platform/backends/headless/Headless.h"
#include "platform/controls/Units.h"
#include "quorelreg/ChannelEdit.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

namespace E2E {
namespace {

using namespace std::chrono_literals;
using namespace Platform;
namespace fs = std::filesystem;

const TRect DialogBounds = Bounds(224, 138, 245, 292); // where the form was designed

// A ring of rising levels, clear elsewhere.
void MakeRing(Channels::TChannel& C) {
  C.SetSize({64, 64});
  C.SetActive(true);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const double r = std::hypot(x - 31.5, y - 31.5) / 31.5;
      *C.Seek(x, y + 1) = r < 0.45 || r > 0.95 ? 0 : static_cast<uint8_t>((x + y) * 2);
    }
}

// What the headless backend shows of the dialog after Steps, on a screen like Xvfb's.
TWindowImage Headless(const std::function<void(QuorelReg::TChannelEdit&)>& Steps) {
  Headless::THeadlessBackend& hb = Headless::Install();
  hb.SetScreen(24, 0, 1024, 768);
  InitializeUnits();
  Channels::TChannel channel(Channels::cmAlphaChannel);
  MakeRing(channel);
  TWindowImage img;
  {
    QuorelReg::TChannelEdit dialog(nullptr);
    dialog.SetChannel(&channel);
    dialog.Show();
    hb.ProcessMessages();
    Steps(dialog);
    hb.ProcessMessages();
    img = hb.PresentedImage(dialog.Handle());
  }
  FinalizeUnits();
  return img;
}

class ChannelEditOnXvfb : public TXvfbTest {
protected:
  void SetUp() override {
    TXvfbTest::SetUp();
    MakeDir("channeledit");
  }
  TRect Geometry(const std::string& Id) {
    const std::string out =
        E2E::Run({"xdotool", "getwindowgeometry", "--shell", Id}, X->Env(), 10s).Out;
    auto value = [&](const std::string& Key) {
      const size_t at = out.find(Key + "=");
      return at == std::string::npos ? 0 : std::stoi(out.substr(at + Key.size() + 1));
    };
    return Bounds(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
  }
  // A click on the tool bar button whose left edge is at Left.
  void ClickTool(int32_t Left) { Click(DialogBounds.Left + Left + 11, DialogBounds.Top + 11); }
  // Types Path into the file dialog titled Title and confirms it.
  void AnswerFileDialog(const std::string& Title, const std::string& Path) {
    const std::string id = WaitForWindow("^" + Title + "$");
    ASSERT_FALSE(id.empty()) << "the dialog \"" << Title << "\" did not appear";
    // Without a window manager SDL gives the keyboard to the window it shows.
    X->Xdo({"type", "--delay", "5", Path});
    X->Xdo({"key", "Return"});
  }
  testing::AssertionResult DialogShows(const TWindowImage& Want, const std::string& Name) {
    Move(700, 600); // off the dialog: no hot button, no hint
    return ScreenShows(DialogBounds, Want, Name);
  }
};

TEST_F(ChannelEditOnXvfb, TheToolBarClearsImportsExportsAndSwitchesTheView) {
  Channels::TChannel ring(Channels::cmAlphaChannel);
  MakeRing(ring);
  ring.SaveToFile(File("ring.bmp"));

  Start(QUOREL_TOOL, {"channel", "edit", File("ring.bmp"), "--mode", "alpha"});
  const std::string id = WaitForWindow("^Channel Editor$");
  ASSERT_FALSE(id.empty()) << "the Channel Editor did not appear";
  EXPECT_EQ(Geometry(id), DialogBounds) << "shown where it was designed";
  EXPECT_TRUE(DialogShows(Headless([](auto&) {}), "channeledit_start"));

  // Filter off: the mask in black, the colour dialog never asked.
  ClickTool(77);
  EXPECT_TRUE(DialogShows(Headless([](QuorelReg::TChannelEdit& D) {
                            D.SBFilter->SetDown(false);
                            D.SBFilterClick(D.SBFilter);
                          }),
                          "channeledit_black"));
  ClickTool(77);

  ClickTool(46); // clear
  const TWindowImage cleared =
      Headless([](QuorelReg::TChannelEdit& D) { D.SBClearClick(D.SBClear); });
  EXPECT_TRUE(DialogShows(cleared, "channeledit_cleared"));
  // Export is off now: no dialog opens, and the next click, import, gets its own.
  ClickTool(23);
  ClickTool(0); // import the ring again through the real file dialog
  AnswerFileDialog("Import Channel \\(Palette Bitmat\\)", File("ring.bmp"));
  EXPECT_FALSE(WindowVisible("^Export Channel"));
  EXPECT_TRUE(DialogShows(Headless([](auto&) {}), "channeledit_imported"));

  ClickTool(23); // export it under a new name; the dialog adds the extension
  AnswerFileDialog("Export Channel \\(Palette Bitmap\\)", File("copy"));
  // The file is there from its first byte on; it holds the channel once all are written.
  TMemoryStream want;
  ring.SaveToStream(want);
  std::vector<uint8_t> got;
  for (const auto end = std::chrono::steady_clock::now() + 10s;
       got != want.Bytes() && std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(50ms)) {
    try {
      Channels::TChannel back(Channels::cmAlphaChannel);
      back.LoadFromFile(File("copy.bmp"));
      TMemoryStream a;
      back.SaveToStream(a);
      got = a.Bytes();
    } catch (const std::exception&) {
      got.clear(); // not there yet, or not whole
    }
  }
  EXPECT_EQ(got, want.Bytes()) << "the exported file does not hold the channel within 10 s";

  RequestClose(X->Display(), std::stoul(id));
  EXPECT_EQ(App->ReadLine(10s).value_or("(nothing within 10 s)"), "closed");
  EXPECT_EQ(App->Wait(10s), std::optional<int>(0)) << "closing the dialog ends the program";
}

} // namespace
} // namespace E2E
