// quorel-design end to end on a real X server: a layer control is picked on the palette
// and dragged out on the new form, a button placed on it, Ctrl+S saves, closing the palette
// window the way a desktop does ends the program, and `quorel render` paints the saved
// file. And `quorel design`: a layer's mask is imported in the Channel Editor opened from
// the Object Inspector, the designed form repainting while the dialog is open.

#include "XClose.h"
#include "XvfbTest.h"

#include "channels/Channel.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace E2E {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The middle of the palette's tool bar row on the screen: the window at (40, 40), its
// page tabs 22 pixels high above the bar of 32-pixel buttons.
constexpr int PaletteRow = 40 + 22 + 18;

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
  // Waits for the file to hold Text somewhere, for at most ten seconds.
  bool FileHolds(const fs::path& File, const std::string& Text) {
    const auto end = std::chrono::steady_clock::now() + 10s;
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
  o.Env["XDG_CONFIG_HOME"] = (Dir / "config").string(); // no packages installed: Quorel5
  o.StderrFile = (Dir / "stderr.txt").string();
  App = std::make_unique<TProcess>(std::vector<std::string>{QUOREL_DESIGN, form.string()}, o);
  const std::string palette = WaitForWindow("^Quorel Designer - ");
  ASSERT_FALSE(palette.empty()) << "the palette window did not appear";
  ASSERT_FALSE(WaitForWindow("^Form1$").empty()) << "the designed form did not appear";

  // The palette window sits at (40, 40): the page tabs, then the tool bar with the arrow,
  // a divider, and the page shown (Quorel first).
  Click(40 + 40 + 16, PaletteRow);
  Drag(150, 150, 350, 300);                 // on the form at (100, 100), snapped to the grid
  Click(40 + 58 + 30, 40 + 11);             // the Standard tab, right of Quorel's
  Click(40 + 40 + 2 * 32 + 16, PaletteRow); // its TButton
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

TEST_F(DesignerOnXvfb, TheInspectorOpensTheMasksEditorAndTheFormRepaintsWhileItIsOpen) {
  const fs::path form = Dir / "masked.qfm", mask = Dir / "ring.bmp";
  {
    // A ring of rising levels, clear elsewhere.
    Channels::TChannel ring(Channels::cmAlphaChannel);
    ring.SetSize({64, 64});
    ring.SetActive(true);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) *ring.Seek(x, y + 1) = static_cast<uint8_t>((x * 4 + y) & 0xFF);
    ring.SaveToFile(mask.string());
  }
  TSpawnOptions o;
  o.Env = X->Env();
  o.Env["QUOREL_BACKEND"] = "sdl";
  o.Env["XDG_CONFIG_HOME"] = (Dir / "config").string(); // no packages installed: Quorel5
  o.StderrFile = (Dir / "stderr.txt").string();
  App =
      std::make_unique<TProcess>(std::vector<std::string>{QUOREL_TOOL, "design", form.string()}, o);
  const std::string palette = WaitForWindow("^Quorel Designer - ");
  ASSERT_FALSE(palette.empty()) << "the palette window did not appear";
  ASSERT_FALSE(WaitForWindow("^Form1$").empty()) << "the designed form did not appear";
  ASSERT_FALSE(WaitForWindow("^Object Inspector$").empty()) << "the inspector did not appear";

  Move(40 + 40 + 16, PaletteRow); // TLayer on the palette
  X->Xdo({"click", "1"});
  Drag(150, 150, 350, 300); // the layer at (148, 148), 200 x 152 on the screen
  std::this_thread::sleep_for(300ms);
  // The left edge of the layer stays in sight beside the dialog, which opens at (224, 138).
  const Platform::TRect edge = Platform::Bounds(150, 160, 60, 120);
  const Platform::TWindowImage before = Crop(X->Capture(), edge);

  // The inspector right of the palette window (40 + 624 + 8, 40): the component list,
  // then rows of 20 pixels sorted by name; Mask is the fourteenth, its ellipsis at the
  // row's right end.
  constexpr int inspector = 672;
  Move(inspector + 40, 407);
  X->Xdo({"click", "1"});
  std::this_thread::sleep_for(200ms);
  Move(inspector + 253, 407);
  X->Xdo({"click", "1"});
  ASSERT_FALSE(WaitForWindow("^Channel Editor$").empty())
      << "the ellipsis opened no Channel Editor";
  Move(224 + 11, 138 + 11); // its import button
  X->Xdo({"click", "1"});
  const std::string files = WaitForWindow("^Import Channel \\(Palette Bitmat\\)$");
  ASSERT_FALSE(files.empty()) << "the import dialog did not appear";
  // Without a window manager SDL gives the keyboard to the window it shows.
  X->Xdo({"type", "--delay", "5", mask.string()});
  X->Xdo({"key", "Return"});

  // The designed form shows the new mask while the Channel Editor is still open.
  bool repainted = false;
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (!repainted && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(100ms);
    repainted = Crop(X->Capture(), edge) != before;
  }
  EXPECT_TRUE(repainted) << "the layer did not repaint with its new mask";
  const std::string editor = WaitForWindow("^Channel Editor$");
  ASSERT_FALSE(editor.empty()) << "the Channel Editor closed by itself";
  RequestClose(X->Display(), std::stoul(editor));
  // Until the dialog is gone, the palette is disabled and the click on Save goes nowhere.
  for (const auto end = std::chrono::steady_clock::now() + 10s;
       WindowVisible("^Channel Editor$") && std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(50ms);
  ASSERT_FALSE(WindowVisible("^Channel Editor$")) << "the Channel Editor did not close";

  // Without a window manager nothing but the program gives the keyboard back to one of its
  // windows once the dialog that had it is gone.
  const std::string focus = X->Xdo({"getwindowfocus"});
  EXPECT_TRUE(focus == palette + "\n" || focus == WaitForWindow("^Object Inspector$") + "\n" ||
              focus == WaitForWindow("^Form1$") + "\n")
      << "the keyboard went to " << focus;

  // Save on the palette: (40, 40), after the arrow, the widest page and New, Open.
  Click(40 + 380 + 24, PaletteRow);
  ASSERT_TRUE(FileHolds(form, "object Layer1: TLayer")) << "Save did not save the form";
  ASSERT_TRUE(FileHolds(form, "Mask.Data")) << "the saved form has no mask";

  RequestClose(X->Display(), std::stoul(palette));
  EXPECT_EQ(App->Wait(10s), std::optional<int>(0))
      << "closing the palette ends the program; it said: "
      << std::string(std::istreambuf_iterator<char>(std::ifstream(Dir / "stderr.txt").rdbuf()), {});

  const fs::path png = Dir / "masked.png";
  const TRunResult r = E2E::Run({QUOREL_TOOL, "render", form.string(), "-o", png.string()},
                                {{"QUOREL_BACKEND", "headless"}}, 30s);
  EXPECT_EQ(r.Exit, 0) << r.Out;
  EXPECT_TRUE(fs::exists(png));
}

// Two deliverables on the command line and a list of installed packages that is no list:
// each is told on standard error and in a message box, the designer opens with what did
// load, and the list is left as it was.
TEST_F(DesignerOnXvfb, WhatDoesNotLoadIsToldAndTheDesignerOpensWithoutIt) {
  const fs::path list = Dir / "config" / "quorel" / "packages";
  fs::create_directories(list.parent_path());
  std::ofstream(list, std::ios::binary) << std::string("\x7f"
                                                       "ELF\x02\x01",
                                                       6);
  TSpawnOptions o;
  o.Env = X->Env();
  o.Env["QUOREL_BACKEND"] = "sdl";
  o.Env["XDG_CONFIG_HOME"] = (Dir / "config").string();
  o.StderrFile = (Dir / "stderr.txt").string();
  App = std::make_unique<TProcess>(std::vector<std::string>{QUOREL_TOOL, "design", "--package",
                                                            "Quorel5", "--package", "Quorel3B"},
                                   o);
  const std::string palette = WaitForWindow("^Quorel Designer - ");
  ASSERT_FALSE(palette.empty()) << "the palette window did not appear";
  const std::string box = WaitForWindow("^Quorel Designer$");
  ASSERT_FALSE(box.empty()) << "no message box told what did not load";
  const std::string err =
      std::string(std::istreambuf_iterator<char>(std::ifstream(Dir / "stderr.txt").rdbuf()), {});
  EXPECT_NE(err.find("quorel design: the list of installed packages cannot be read: " +
                     list.string() + ": line 1 is not a package name or path"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("quorel design: Package Quorel3B cannot be loaded: it contains the unit "
                     "Channels, which package Quorel5 contains already; the designer starts "
                     "without it\n"),
            std::string::npos)
      << err;
  RequestClose(X->Display(), std::stoul(box));
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(WindowVisible("^Quorel Designer$"));
  EXPECT_FALSE(App->Wait(200ms).has_value()) << "the designer ended with the message";
  EXPECT_TRUE(WindowVisible("^Form1$"));
  RequestClose(X->Display(), std::stoul(palette));
  EXPECT_EQ(App->Wait(10s), std::optional<int>(0));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(std::ifstream(list).rdbuf()), {}),
            std::string("\x7f"
                        "ELF\x02\x01",
                        6));
}

// Run shows the form with the run-time package the designer has its controls from.
TEST_F(DesignerOnXvfb, RunShowsTheFormWithTheDesignersRunTimePackage) {
  const fs::path form = Dir / "packaged.qfm";
  std::ofstream(form) << "object Form1: TForm\n  Caption = 'Packaged'\n  ClientWidth = 200\n"
                         "  ClientHeight = 120\n  object Layer1: TLayer\n    Left = 8\n    Top = 8\n"
                         "  end\nend\n";
  TSpawnOptions o;
  o.Env = X->Env();
  o.Env["QUOREL_BACKEND"] = "sdl";
  o.Env["XDG_CONFIG_HOME"] = (Dir / "config").string();
  o.StderrFile = (Dir / "stderr.txt").string();
  App = std::make_unique<TProcess>(
      std::vector<std::string>{QUOREL_DESIGN, form.string(), "--package", "Quorel3B"}, o);
  const std::string palette = WaitForWindow("^Quorel Designer - ");
  ASSERT_FALSE(palette.empty()) << "the palette window did not appear";
  ASSERT_FALSE(WaitForWindow("^Packaged$").empty()) << "the designed form did not appear";
  Move(150, 150); // the keys go where the pointer is
  X->Xdo({"key", "ctrl+r"});
  // The shown form is the window of that name that another process owns.
  std::string shown, command;
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (shown.empty() && std::chrono::steady_clock::now() < end) {
    std::istringstream ids(
        E2E::Run({"xdotool", "search", "--onlyvisible", "--name", "^Packaged$"}, X->Env(), 10s).Out);
    for (std::string id; std::getline(ids, id);) {
      const TRunResult pid = E2E::Run({"xdotool", "getwindowpid", id}, X->Env(), 10s);
      if (pid.Exit != 0 || std::stoi(pid.Out) == App->Pid()) continue;
      std::ifstream cmdline("/proc/" + std::to_string(std::stoi(pid.Out)) + "/cmdline");
      std::getline(cmdline, command, '\0');
      for (std::string w; std::getline(cmdline, w, '\0');) command += " " + w;
      shown = id;
    }
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_FALSE(shown.empty()) << "Run showed no form";
  EXPECT_NE(command.find("quorel show --package "), std::string::npos) << command;
  EXPECT_NE(command.find("/Quorel3B.so "), std::string::npos) << command;
  RequestClose(X->Display(), std::stoul(shown));
  std::this_thread::sleep_for(300ms);
  RequestClose(X->Display(), std::stoul(palette));
  EXPECT_EQ(App->Wait(10s), std::optional<int>(0));
}

} // namespace
} // namespace E2E
