#pragma once
// A form on the headless screen, for tests that drive controls through the real input path
// and read what they painted, and the framebuffer pixel values they compare with.

#include "platform/backends/headless/Headless.h"
#include "platform/controls/Forms.h"

#include <gtest/gtest.h>

#include <memory>

namespace Platform::Testing {

// Framebuffer pixels are 0x00RRGGBB.
constexpr uint32_t Px(uint8_t R, uint8_t G, uint8_t B) {
  return (uint32_t{R} << 16) | (uint32_t{G} << 8) | B;
}
// The framebuffer pixel of a plain TColor.
constexpr uint32_t PxOf(TColor C) {
  return Px(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}

// Each test gets a fresh grey form at FormBounds, not yet shown; every top-level window
// left behind goes with it.
class HeadlessFormTest : public ::testing::Test {
protected:
  explicit HeadlessFormTest(TRect FormBounds) : FFormBounds(FormBounds) {}

  void SetUp() override {
    Backend = &Headless::Install();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(FFormBounds.Left, FFormBounds.Top, FFormBounds.Width(), FFormBounds.Height());
    Form->SetColor(clGray);
  }
  void TearDown() override {
    Form.reset();
    for (HWND h : GetTopLevelWindows()) DestroyWindow(h);
  }
  void Process() { Backend->ProcessMessages(); }
  void ShowForm() {
    Form->Show();
    Process();
  }
  // A screen point of a client point of a control.
  static TPoint At(TControl* C, int32_t X, int32_t Y) { return C->ClientToScreen({X, Y}); }

  Headless::THeadlessBackend* Backend = nullptr;
  std::unique_ptr<TForm> Form;

private:
  TRect FFormBounds;
};

} // namespace Platform::Testing
