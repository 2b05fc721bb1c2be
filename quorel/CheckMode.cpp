#include "quorel/CheckMode.h"

#include "platform/controls/Forms.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/Windows.h"

namespace Quorel {

using namespace Platform;

namespace {

// Holds the screen's context for one check and gives it back on every way out.
class TScreenDC {
public:
  [[nodiscard]] TScreenDC() : FDC(GetDC(nullptr)) {}
  ~TScreenDC() { ReleaseDC(nullptr, FDC); }
  TScreenDC(const TScreenDC&) = delete;
  TScreenDC& operator=(const TScreenDC&) = delete;
  [[nodiscard]] int32_t Caps(int32_t Index) const { return GetDeviceCaps(FDC, Index); }

private:
  HDC FDC;
};

} // namespace

bool CheckMode() {
  bool ok;
  {
    // Without a screen context every query answers 0, so the first test fails and the
    // user is warned rather than left guessing.
    const TScreenDC screen;
    ok = screen.Caps(BITSPIXEL) > 8 && screen.Caps(SIZEPALETTE) == 0 && screen.Caps(HORZRES) >= 800;
  }
  if (!ok) Application().MessageBox(SCheckModeText, SCheckModeCaption, MB_OK | MB_ICONEXCLAMATION);
  return ok;
}

} // namespace Quorel
