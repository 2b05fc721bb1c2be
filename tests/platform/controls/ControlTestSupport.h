#pragma once
// A headless world for control tests: a form on the headless screen, controls that paint
// a known pattern or log what they receive.

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "tests/support/HeadlessForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Platform::Testing {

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

class ControlTest : public HeadlessFormTest {
protected:
  ControlTest() : HeadlessFormTest(Bounds(100, 50, 200, 150)) {}
};

} // namespace Platform::Testing
