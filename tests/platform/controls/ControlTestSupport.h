#pragma once
// A headless world for control tests: a form on the headless screen, controls that paint
// a known pattern or log what they receive.

#include "platform/backends/headless/Headless.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Platform::Testing {

constexpr uint32_t Px(uint8_t R, uint8_t G, uint8_t B) {
  return (uint32_t{R} << 16) | (uint32_t{G} << 8) | B;
}
// The framebuffer pixel of a plain TColor.
constexpr uint32_t PxOf(TColor C) {
  return Px(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}

// Fills its left half with Color and its right half with Second.
class TPatternControl : public TCustomControl {
public:
  explicit TPatternControl(TComponent* AOwner) : TCustomControl(AOwner) {}
  TColor Second = clBlack;
  int Paints = 0;

protected:
  void Paint() override {
    ++Paints;
    const TRect r = ClientRect();
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect({0, 0, r.Right / 2, r.Bottom});
    Canvas()->Brush()->SetColor(Second);
    Canvas()->FillRect({r.Right / 2, 0, r.Right, r.Bottom});
  }
};

// Logs every message its window procedure sees; answers WM_NCHITTEST with HitCode when set.
class TProbe : public TCustomControl {
public:
  explicit TProbe(TComponent* AOwner) : TCustomControl(AOwner) {}
  std::vector<UINT> Seen;
  LRESULT HitCode = 0;
  [[nodiscard]] int Count(UINT Msg) const {
    return static_cast<int>(std::count(Seen.begin(), Seen.end(), Msg));
  }
  using TCustomControl::ControlState;

protected:
  void WndProc(TMessage& M) override {
    Seen.push_back(M.Msg);
    TCustomControl::WndProc(M);
  }
  void WMNCHitTest(TMessage& M) override {
    if (HitCode) {
      M.Result = HitCode;
      return;
    }
    TCustomControl::WMNCHitTest(M);
  }
};

class ControlTest : public ::testing::Test {
protected:
  void SetUp() override {
    Backend = &Headless::Install();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 50, 200, 150);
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
};

} // namespace Platform::Testing
