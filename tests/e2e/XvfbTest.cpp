/*
 * Drives a program on a private X server and checks what it paints. SetUp starts the server, Start
 * launches the program on it, Move and Click act as the user, and ScreenShows captures the screen
 * again and again until it equals the wanted picture or time runs out. Move remembers the
 * pointer's place in FPointer, so a test that moves the pointer by other means leaves that record
 * stale.
 */
#include "XvfbTest.h"

#include "platform/backends/headless/Headless.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace E2E {

using namespace std::chrono_literals;
using namespace Platform;
namespace fs = std::filesystem;

std::string Difference(const TWindowImage& Got, const TWindowImage& Want) {
  if (Got.Width != Want.Width || Got.Height != Want.Height)
    return "size " + std::to_string(Got.Width) + "x" + std::to_string(Got.Height) + " instead of " +
           std::to_string(Want.Width) + "x" + std::to_string(Want.Height);
  // count++ == 0 holds only at the first mismatch, so first keeps the lowest index; at width 10,
  // index 23 is reported as (3, 2).
  size_t count = 0, first = 0;
  for (size_t i = 0; i < Got.Pixels.size(); ++i)
    if (Got.Pixels[i] != Want.Pixels[i] && count++ == 0) first = i;
  if (!count) return {};
  std::ostringstream s;
  s << count << " pixels differ, the first at (" << first % size_t(Want.Width) << ", "
    << first / size_t(Want.Width) << "): " << std::hex << Got.Pixels[first] << " instead of "
    << Want.Pixels[first];
  return s.str();
}

void SavePng(const TWindowImage& Image, const std::string& File) {
  const std::vector<uint8_t> png = Headless::EncodePng(Image);
  std::ofstream(File, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

void TXvfbTest::SetUp() {
  try {
    X = std::make_unique<TXServer>(1024, 768);
  } catch (const std::exception& e) {
    // A fatal failure here skips the test body but not TearDown, which therefore copes with X and
    // App still null.
    FAIL() << e.what();
  }
}

void TXvfbTest::TearDown() {
  // The program goes before the server it is connected to.
  App.reset();
  X.reset();
  if (!Dir.empty()) {
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
}

void TXvfbTest::MakeDir(const std::string& Name) {
  Dir = fs::temp_directory_path() / ("quorel-e2e-" + Name + "-" + std::to_string(::getpid()));
  fs::remove_all(Dir);
  fs::create_directories(Dir);
}

void TXvfbTest::Start(const std::string& Program, const std::vector<std::string>& Args,
                      const TEnvironment& More) {
  TSpawnOptions o;
  o.Env = X->Env();
  o.Env["QUOREL_BACKEND"] = "sdl";
  // More comes last, so it can override the backend and display settings above.
  for (const auto& [k, v] : More) o.Env[k] = v;
  o.CaptureStdout = true;
  std::vector<std::string> argv{Program};
  argv.insert(argv.end(), Args.begin(), Args.end());
  App = std::make_unique<TProcess>(argv, o);
}

std::string TXvfbTest::WaitForWindow(const std::string& Pattern) const {
  const std::string out =
      E2E::Run({"xdotool", "search", "--sync", "--onlyvisible", "--name", Pattern}, X->Env(), 10s)
          .Out;
  // One id a line: "12\n34\n" gives "12". Without a newline find returns npos and the whole text,
  // perhaps empty, is kept.
  return out.substr(0, out.find('\n'));
}

bool TXvfbTest::WindowVisible(const std::string& Pattern) const {
  return E2E::Run({"xdotool", "search", "--onlyvisible", "--name", Pattern}, X->Env(), 10s).Exit ==
         0;
}

void TXvfbTest::Move(int32_t ScreenX, int32_t ScreenY) {
  // --sync waits for the pointer to move, which it never does to where it is already.
  if (FPointer == TPoint{ScreenX, ScreenY}) return;
  X->Xdo({"mousemove", "--sync", std::to_string(ScreenX), std::to_string(ScreenY)});
  // Recorded only once xdotool succeeded; if Xdo throws, the old position stays and a retry moves
  // again.
  FPointer = {ScreenX, ScreenY};
}

void TXvfbTest::Click(int32_t ScreenX, int32_t ScreenY, int Button) {
  Move(ScreenX, ScreenY);
  X->Xdo({"click", std::to_string(Button)});
}

testing::AssertionResult TXvfbTest::ScreenShows(const TRect& R, const TWindowImage& Want,
                                                const std::string& Name) {
  const auto end = std::chrono::steady_clock::now() + 5s;
  for (;;) {
    const TWindowImage got = Crop(X->Capture(), R);
    const std::string diff = Difference(got, Want);
    if (diff.empty()) return testing::AssertionSuccess();
    // Checked after the comparison, so even a slow capture is compared once before giving up.
    if (std::chrono::steady_clock::now() >= end) {
      SavePng(got, Name + ".actual.png");
      SavePng(Want, Name + ".expected.png");
      return testing::AssertionFailure()
             << "the screen at " << R << " is not what headless draws: " << diff << " (" << Name
             << ".actual.png, " << Name << ".expected.png)";
    }
    std::this_thread::sleep_for(50ms);
  }
}

} // namespace E2E
