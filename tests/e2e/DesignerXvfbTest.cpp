// quorel-design end to end on a real X server: a layer control is picked on the palette
// and dragged out on the new form, a button placed on it, Ctrl+S saves, closing the palette
// window the way a desktop does ends the program, and `quorel render` paints the saved
// file.

#include "XClose.h"
#include "XvfbTest.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace E2E {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class DesignerOnXvfb : public TXvfbTest {
protected:
  void SetUp() override {
    TXvfbTest::SetUp();
    MakeDir("designer");
  }
  void Drag(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    Move(X1, Y1);
    X->Xdo({"mousedown", "1"});
    Move((X1 + X2) / 2, (Y1 + Y2) / 2);
    Move(X2, Y2);
    X->Xdo({"mouseup", "1"});
  }
  // Waits for the file to hold Text somewhere, for at most five seconds.
  bool FileHolds(const fs::path& File, const std::string& Text) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < end) {
      std::ifstream in(File);
      std::stringstream s;
      s << in.rdbuf();
      if (s.str().find(Text) != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
};

TEST_F(DesignerOnXvfb, PlaceSaveCloseAndRender) {
  const fs::path form = Dir / "designed.qfm";
  TSpawnOptions o;
  o.Env = X->Env();
  o.Env["QUOREL_BACKEND"] = "sdl";
  o.StderrFile = (Dir / "stderr.txt").string();
  App = std::make_unique<TProcess>(std::vector<std::string>{QUOREL_DESIGN, form.string()}, o);
  const std::string palette = WaitForWindow("^Quorel Designer - ");
  ASSERT_FALSE(palette.empty()) << "the palette window did not appear";
  ASSERT_FALSE(WaitForWindow("^Form1$").empty()) << "the designed form did not appear";

  // The palette window sits at (40, 40): the arrow, a divider, then the Quorel page.
  Click(40 + 40 + 16, 40 + 18);
  Drag(150, 150, 350, 300); // on the form at (100, 100), snapped to the grid
  Click(40 + 40 + 3 * 32 + 8 + 2 * 32 + 16, 40 + 18); // the Standard page's TButton
  Click(200, 200);
  X->Xdo({"key", "ctrl+s"});
  ASSERT_TRUE(FileHolds(form, "object Button1: TButton")) << "Ctrl+S did not save the form";
  std::ifstream in(form);
  std::stringstream saved;
  saved << in.rdbuf();
  EXPECT_NE(saved.str().find("  object Layer1: TLayer\n    Left = 48\n    Top = 48\n"
                             "    Width = 200\n    Height = 152\n    object Button1: TButton"),
            std::string::npos)
      << saved.str();

  RequestClose(X->Display(), std::stoul(palette));
  EXPECT_EQ(App->Wait(10s), std::optional<int>(0))
      << "closing the palette ends the program; it said: "
      << std::string(std::istreambuf_iterator<char>(std::ifstream(Dir / "stderr.txt").rdbuf()), {});

  const fs::path png = Dir / "designed.png";
  const TRunResult r = E2E::Run({QUOREL_TOOL, "render", form.string(), "-o", png.string()},
                                {{"QUOREL_BACKEND", "headless"}}, 30s);
  EXPECT_EQ(r.Exit, 0) << r.Out;
  EXPECT_TRUE(fs::exists(png));
}

} // namespace
} // namespace E2E
