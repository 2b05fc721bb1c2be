#pragma once
// The fixture every end-to-end test on Xvfb starts from: a private X server, the program
// under test on the SDL backend, the real pointer driven with xdotool, and the screen
// compared with what the headless backend draws.

#include "Process.h"
#include "XServer.h"

#include "platform/classes/Types.h"
#include "platform/windows/Windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace E2E {

// Where two images first differ, and in how many pixels; empty when they are equal.
[[nodiscard]] std::string Difference(const Platform::TWindowImage& Got,
                                     const Platform::TWindowImage& Want);
void SavePng(const Platform::TWindowImage& Image, const std::string& File);

class TXvfbTest : public ::testing::Test {
protected:
  // Without Xvfb the test fails, saying so: a machine that cannot run it has not shown
  // that the backend works.
  void SetUp() override;
  void TearDown() override;

  // A fresh folder of the test's own, named after Name, removed when the test ends.
  void MakeDir(const std::string& Name);
  [[nodiscard]] std::string File(const std::string& Name) const { return (Dir / Name).string(); }

  // Starts Program with Args on the X server under the SDL backend, reading its output;
  // More adds to its environment.
  void Start(const std::string& Program, const std::vector<std::string>& Args = {},
             const TEnvironment& More = {});

  // The id of the first visible window whose name matches Pattern (xdotool's regular
  // expression, so "^Title$" for a whole title), once one shows; empty after ten seconds.
  [[nodiscard]] std::string WaitForWindow(const std::string& Pattern) const;
  // Whether a visible window's name matches Pattern now.
  [[nodiscard]] bool WindowVisible(const std::string& Pattern) const;

  void Move(int32_t ScreenX, int32_t ScreenY);
  void Click(int32_t ScreenX, int32_t ScreenY, int Button = 1);

  // The screen shows Want at R within a few seconds; otherwise the last capture and the
  // expected picture are saved as NAME.actual.png and NAME.expected.png.
  testing::AssertionResult ScreenShows(const Platform::TRect& R, const Platform::TWindowImage& Want,
                                       const std::string& Name);

  std::unique_ptr<TXServer> X;
  std::unique_ptr<TProcess> App;
  std::filesystem::path Dir;

private:
  Platform::TPoint FPointer{-1, -1};
};

} // namespace E2E
