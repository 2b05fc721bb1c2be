// The demo form, rendered by the tool as a person would render it, against its goldens:
// at rest, under the mouse, half way through a fade, and after a drag of the map.

#include "platform/graphics/codecs/Codecs.h"
#include "tests/support/Golden.h"
#include "tests/tools/quorel/ToolRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Platform::Codecs::TImage;
using QuorelToolTest::RunTool;

const std::string Demo = std::string(QUOREL_SOURCE_DIR) + "/examples/demo/demo.qfm";

TImage Render(const std::string& Steps) {
  std::string png = testing::TempDir() + "quorel_demo_" + std::to_string(::getpid()) + ".png";
  auto run = RunTool("render '" + Demo + "' -o '" + png + "' " + Steps);
  EXPECT_EQ(run.Code, 0) << Steps << "\n" << run.Err;
  TImage img = QuorelTest::LoadPng(png);
  std::remove(png.c_str());
  return img;
}

struct TArea {
  int32_t X, Y, W, H;
};

TImage Crop(const TImage& Img, TArea A) {
  TImage c;
  c.Width = A.W;
  c.Height = A.H;
  for (int32_t y = A.Y; y < A.Y + A.H; ++y) {
    auto row = Img.Pixels.begin() + (static_cast<ptrdiff_t>(y) * Img.Width + A.X) * 4;
    c.Pixels.insert(c.Pixels.end(), row, row + A.W * 4);
  }
  return c;
}

// Where the form puts its parts (examples/demo/make-form.cpp).
constexpr TArea Whole{0, 0, 820, 640}, Buttons{440, 340, 360, 280}, Map{440, 20, 360, 300};

TEST(DemoForm, RendersToItsGoldens) {
  struct {
    const char* Golden;
    std::string Steps;
    TArea Area;
  } rows[] = {
      {"demo_rest", "", Whole},
      {"demo_hover_star", "--hover StarButton", Buttons},
      // Left after a hover, then two of the fade's 50 ms steps.
      {"demo_fade_star_100ms", "--hover StarButton --mouse 400,330 --advance 100", Buttons},
      {"demo_drag_map", "--drag 600,200,400,80", Map},
  };
  for (auto& r : rows) {
    TImage img = Render(r.Steps);
    ASSERT_EQ(img.Width, 820) << r.Golden;
    ASSERT_EQ(img.Height, 640) << r.Golden;
    EXPECT_GOLDEN(Crop(img, r.Area), r.Golden);
  }
}

TEST(DemoForm, AWindowThatGrowsKeepsEachPartAgainstItsEdges) {
  const TImage rest = Render("");
  // 200 pixels wider and higher: the left column and the top row keep their size, the rest
  // takes what was gained, and each part stays against the edges it is anchored to.
  const TImage grown = Render("--size 1020x840");
  ASSERT_EQ(grown.Width, 1020);
  const struct {
    const char* What;
    TArea Rest, Grown;
  } parts[] = {
      {"the photo", {0, 0, 440, 330}, {0, 0, 440, 330}},
      {"the buttons' bottom right corner", {740, 560, 80, 80}, {940, 760, 80, 80}},
      {"the nested plate at the captions' bottom", {20, 520, 200, 120}, {20, 720, 200, 120}},
  };
  for (auto& p : parts)
    EXPECT_TRUE(Crop(rest, p.Rest).Pixels == Crop(grown, p.Grown).Pixels) << p.What;
}

TEST(DemoForm, AWindowAskedToBeSmallerThanItsLayoutKeepsItsLayout) {
  // Below its layout's size the captions panel would run into the photo and the buttons;
  // the form holds to that size instead, and shows what it shows at rest.
  const TImage rest = Render("");
  const std::string png =
      testing::TempDir() + "quorel_demo_small_" + std::to_string(::getpid()) + ".png";
  const auto run = RunTool("render '" + Demo + "' -o '" + png + "' --size 600x400");
  std::remove(png.c_str());
  EXPECT_EQ(run.Out, png + ": 820 x 640 (the form's Constraints do not let it be 600 x 400)\n");
  for (const char* size : {"600x400", "819x900", "900x639"}) {
    const TImage small = Render(std::string("--size ") + size);
    EXPECT_GE(small.Width, 820) << size;
    EXPECT_GE(small.Height, 640) << size;
    if (small.Width == 820 && small.Height == 640) {
      EXPECT_TRUE(small.Pixels == rest.Pixels) << size;
    }
  }
}

TEST(DemoForm, AFadeEndsExactlyWhereItStarted) {
  TImage rest = Render("");
  TImage faded = Render("--hover StarButton --mouse 400,330 --advance 1000");
  EXPECT_TRUE(faded.Pixels == rest.Pixels) << "the star did not come back to its resting picture";
  EXPECT_FALSE(Render("--hover StarButton").Pixels == rest.Pixels);
}

} // namespace
