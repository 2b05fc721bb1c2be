// The demo as a user meets it on a real X server, through `quorel show`: on a screen of twice
// the resolution its masks, glyphs and pictures grow with its layout, and resized by the
// desktop its parts keep to their edges. Either way the screen shows what the headless
// backend draws for the same form.

#include "XvfbTest.h"

#include "platform/backends/headless/Headless.h"
#include "platform/classes/FormFiles.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Forms.h"

#include <chrono>
#include <optional>
#include <string>

namespace E2E {
namespace {

using namespace Platform;
using namespace std::chrono_literals;

const std::string Demo = std::string(QUOREL_SOURCE_DIR) + "/examples/demo/demo.qfm";

// The demo as headless draws it at PixelsPerInch, resized to Size when one is given.
TWindowImage HeadlessDemo(int32_t PixelsPerInch, std::optional<TPoint> Size = {}) {
  Headless::THeadlessBackend& hb = Headless::Install();
  hb.SetScreen(24, 0, 1024, 768);
  hb.SetPixelsPerInch(PixelsPerInch);
  TMemoryStream file;
  file.LoadFromFile(Demo);
  TWindowImage img;
  {
    TForm form(nullptr);
    ReadComponentFromText(
        std::string(reinterpret_cast<const char*>(file.Memory()), static_cast<size_t>(file.Size())),
        &form);
    form.Show();
    hb.ProcessMessages();
    if (Size) {
      form.SetBounds(form.Left(), form.Top(), Size->X, Size->Y);
      hb.ProcessMessages();
    }
    img = hb.PresentedImage(form.Handle());
  }
  hb.SetPixelsPerInch(96);
  return img;
}

using DemoOnXvfb = TXvfbTest;

TEST_F(DemoOnXvfb, AtTwiceTheResolutionItsBitmapsGrowWithIt) {
  Start(QUOREL_TOOL, {"show", Demo}, {{"QUOREL_SCALE", "2"}});
  const std::string window = WaitForWindow("^Quorel demo$");
  ASSERT_FALSE(window.empty()) << "the demo did not appear";
  // 1640 x 1280 on a screen of 1024 x 768: centred, it keeps its top-left corner on it,
  // and the screen shows that corner of the form.
  const TWindowImage all = HeadlessDemo(192);
  ASSERT_EQ(all.Width, 1640);
  const TRect seen = Bounds(0, 0, 1024, 768);
  EXPECT_TRUE(ScreenShows(seen, Crop(all, seen), "demo_2x"));
}

TEST_F(DemoOnXvfb, ResizedByTheDesktopItsPartsKeepToTheirEdges) {
  Start(QUOREL_TOOL, {"show", Demo});
  const std::string window = WaitForWindow("^Quorel demo$");
  ASSERT_FALSE(window.empty()) << "the demo did not appear";
  const TRect grown = Bounds(0, 0, 1000, 740);
  X->Xdo({"windowmove", "--sync", window, "0", "0"});
  X->Xdo({"windowsize", "--sync", window, std::to_string(grown.Width()),
          std::to_string(grown.Height())});
  EXPECT_TRUE(
      ScreenShows(grown, HeadlessDemo(96, TPoint{grown.Width(), grown.Height()}), "demo_grown"));
}

// The smallest size the window asks the desktop for (WM_NORMAL_HINTS), as xprop reads it.
std::string MinimumSizeHint(const TXServer& X, const std::string& Window) {
  const TRunResult r = Run({"xprop", "-id", Window, "WM_NORMAL_HINTS"}, X.Env(), 10s);
  const std::string key = "program specified minimum size: ";
  const size_t at = r.Out.find(key);
  if (r.Exit != 0 || at == std::string::npos) return "none in: " + r.Out;
  return r.Out.substr(at + key.size(), r.Out.find('\n', at) - at - key.size());
}

TEST_F(DemoOnXvfb, ItAsksTheDesktopForNoLessThanItsLayoutAndHoldsToIt) {
  Start(QUOREL_TOOL, {"show", Demo});
  const std::string window = WaitForWindow("^Quorel demo$");
  ASSERT_FALSE(window.empty()) << "the demo did not appear";
  EXPECT_EQ(MinimumSizeHint(*X, window), "820 by 640");
  // Without a window manager nothing keeps to the hint: the form itself takes its size back.
  X->Xdo({"windowmove", "--sync", window, "0", "0"});
  X->Xdo({"windowsize", window, "500", "400"});
  EXPECT_TRUE(ScreenShows(Bounds(0, 0, 820, 640), HeadlessDemo(96), "demo_held"));
}

TEST_F(DemoOnXvfb, AtTwiceTheResolutionItsMinimumSizeDoubles) {
  Start(QUOREL_TOOL, {"show", Demo}, {{"QUOREL_SCALE", "2"}});
  const std::string window = WaitForWindow("^Quorel demo$");
  ASSERT_FALSE(window.empty()) << "the demo did not appear";
  EXPECT_EQ(MinimumSizeHint(*X, window), "1640 by 1280");
}

} // namespace
} // namespace E2E
