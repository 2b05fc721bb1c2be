/*
 * Gives windowed and windowless controls a canvas that is bound to a device context only while
 * Paint runs. The windowed class gets its context through PaintWindow; the windowless one picks
 * WM_PAINT out in Dispatch and takes the context from WParam, ignoring a zero one.
 */
#include "platform/controls/Controls.h"

namespace Platform {

PLATFORM_CLASS_IMPL(TCustomControl, TWinControl, &NewComponentOf<TCustomControl>)
PLATFORM_CLASS_IMPL(TGraphicControl, TControl, &NewComponentOf<TGraphicControl>)

namespace {

// Binds a canvas to a context for one paint and lets go of it on every way out.
class TCanvasBinding {
public:
  TCanvasBinding(TCanvas* Canvas, HDC DC) : FCanvas(Canvas) { FCanvas->SetHandle(DC); }
  TCanvasBinding(const TCanvasBinding&) = delete;
  TCanvasBinding& operator=(const TCanvasBinding&) = delete;
  ~TCanvasBinding() { FCanvas->SetHandle(nullptr); }

private:
  TCanvas* FCanvas;
};

} // namespace

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
  FCanvas = std::make_unique<TCanvas>();
}

TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(HDC DC) {
  TCanvasBinding bind(FCanvas.get(), DC);
  FControlState.Include(csCustomPaint);
  try {
    Paint();
  } catch (...) {
    // Cleared here as well as on the normal path, or a throwing Paint would leave the state set.
    FControlState.Exclude(csCustomPaint);
    throw;
  }
  FControlState.Exclude(csCustomPaint);
}

void TCustomControl::WMWindowPosChanging(TMessage& M) {
  TWinControl::WMWindowPosChanging(M);
  auto* pos = reinterpret_cast<TWindowPos*>(M.LParam);
  // cx and cy mean nothing under SWP_NOSIZE. On a real size change the old pixels are not copied,
  // as their layout belongs to the old size.
  if (!(pos->flags & SWP_NOSIZE) && (pos->cx != Width() || pos->cy != Height()))
    pos->flags |= SWP_NOCOPYBITS;
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  FCanvas = std::make_unique<TCanvas>();
}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Dispatch(TMessage& M) {
  if (M.Msg == WM_PAINT) {
    WMPaint(M);
    return;
  }
  TControl::Dispatch(M);
}

void TGraphicControl::WMPaint(TMessage& M) {
  if (!M.WParam) return;
  TCanvasBinding bind(FCanvas.get(), HDC(static_cast<uint32_t>(M.WParam)));
  Paint();
}

} // namespace Platform
