#include "GrabHandles.h"

#include "FormDesigner.h"

#include "platform/controls/Forms.h"
#include "platform/graphics/Colors.h"

namespace Designer {

using namespace Platform;

namespace {

// Where handle Index of R goes: on the corners and the middles of the edges.
TRect HandleRect(const TRect& R, int Index) {
  const int32_t h = HandleSize / 2;
  const int32_t cx = R.Left + R.Width() / 2, cy = R.Top + R.Height() / 2;
  static constexpr int xs[] = {0, 1, 2, 2, 2, 1, 0, 0}; // left, middle, right
  static constexpr int ys[] = {0, 0, 0, 1, 2, 2, 2, 1}; // top, middle, bottom
  const int32_t x = xs[Index] == 0 ? R.Left : xs[Index] == 1 ? cx : R.Right;
  const int32_t y = ys[Index] == 0 ? R.Top : ys[Index] == 1 ? cy : R.Bottom;
  return Bounds(x - h, y - h, HandleSize, HandleSize);
}

void Raise(HWND W, const TRect& R) {
  SetWindowPos(W, HWND_TOP, R.Left, R.Top, R.Width(), R.Height(), SWP_NOACTIVATE);
}

} // namespace

HWND TGrabHandles::FormWindow() const {
  TCustomForm* f = FDesigner.Form();
  return f && f->HandleAllocated() ? f->Handle() : nullptr;
}

void TGrabHandles::UpdateOutlines(HWND Form) {
  std::vector<TRect> sides;
  if (TCustomForm* f = FDesigner.Form(); Form && f)
    for (int i = 0; i < f->ComponentCount(); ++i) {
      auto* c = As<TControl>(f->Components(i));
      if (!c || !c->Visible() || !c->Parent() || c->ControlStyle().Contains(csOpaque)) continue;
      TPoint tl = c->Parent()->ClientToScreen({c->Left(), c->Top()});
      ScreenToClient(Form, tl);
      TPoint ptl = c->Parent()->ClientToScreen({0, 0});
      ScreenToClient(Form, ptl);
      // Only where the parent shows the control.
      const TRect clip = Bounds(ptl.X, ptl.Y, c->Parent()->ClientWidth(), c->Parent()->ClientHeight());
      const TRect r = Bounds(tl.X, tl.Y, c->Width(), c->Height());
      for (const TRect& side : {TRect{r.Left, r.Top, r.Right, r.Top + 1},
                                TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom},
                                TRect{r.Left, r.Top, r.Left + 1, r.Bottom},
                                TRect{r.Right - 1, r.Top, r.Right, r.Bottom}}) {
        TRect cut;
        if (IntersectRect(cut, side, clip)) sides.push_back(cut);
      }
    }
  if (sides.size() != FOutlines.size()) {
    for (HWND w : FOutlines)
      if (IsWindow(w)) DestroyWindow(w);
    FOutlines.clear();
    for (const TRect& side : sides) {
      TCreateParams p;
      p.Parent = Form;
      p.Style = WS_VISIBLE;
      p.Bounds = side;
      p.HasBackground = true;
      p.Background = RGB(160, 160, 160);
      // An outline is a mark, not a target: the control under it takes the mouse.
      p.Proc = [](HWND W, TMessage& M) {
        if (M.Msg == WM_NCHITTEST)
          M.Result = HTTRANSPARENT;
        else
          DefWindowProc(W, M);
      };
      FOutlines.push_back(CreateWindowEx(p));
    }
    return;
  }
  for (size_t i = 0; i < sides.size(); ++i) Raise(FOutlines[i], sides[i]);
}

void TGrabHandles::Update() {
  const HWND form = FormWindow();
  UpdateOutlines(form);
  std::vector<THandle> wanted;
  std::vector<TRect> places;
  if (form) {
    std::vector<TControl*> controls = FDesigner.SelectedControls();
    for (TControl* c : controls) {
      if (!c->Parent()) continue;
      TPoint tl = c->Parent()->ClientToScreen({c->Left(), c->Top()});
      ScreenToClient(form, tl);
      const TRect r = Bounds(tl.X, tl.Y, c->Width(), c->Height());
      for (int i = 0; i < 8; ++i) {
        wanted.push_back({nullptr, c, i});
        places.push_back(HandleRect(r, i));
      }
    }
  }
  const bool same = wanted.size() == FHandles.size() &&
                    std::equal(wanted.begin(), wanted.end(), FHandles.begin(),
                               [](const THandle& A, const THandle& B) {
                                 return A.Control == B.Control && A.Index == B.Index &&
                                        IsWindow(B.Window);
                               });
  if (!same) {
    for (const THandle& h : FHandles)
      if (IsWindow(h.Window)) DestroyWindow(h.Window);
    FHandles.clear();
    const bool single = wanted.size() == 8;
    for (size_t i = 0; i < wanted.size(); ++i) {
      TCreateParams p;
      p.Parent = form;
      p.Style = WS_VISIBLE;
      p.Bounds = places[i];
      p.HasBackground = true;
      p.Background = single ? RGB(0, 0, 0) : RGB(128, 128, 128);
      const size_t which = i;
      p.Proc = [this, which](HWND W, TMessage& M) { HandleMessage(which, W, M); };
      wanted[i].Window = CreateWindowEx(p);
      FHandles.push_back(wanted[i]);
    }
    return;
  }
  for (size_t i = 0; i < FHandles.size(); ++i) Raise(FHandles[i].Window, places[i]);
}

void TGrabHandles::HandleMessage(size_t Which, HWND Window, TMessage& M) {
  // Only the handles of a single control resize it.
  const bool active = FHandles.size() == 8 && Which < FHandles.size();
  switch (M.Msg) {
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK: {
    TPoint p = LParamToPoint(M.LParam);
    ClientToScreen(Window, p);
    if (FDesigner.Placing()) {
      // A handle lies over the form: placing goes on there as anywhere else.
      const TShiftState s = KeysToShiftState(M.WParam);
      FDesigner.Press(FDesigner.Form(), p, s.Contains(ssShift), s.Contains(ssCtrl));
    } else if (active) {
      SetCapture(Window);
      FDesigner.StartSizing(FHandles[Which].Control, FHandles[Which].Index, p);
    }
    return;
  }
  case WM_MOUSEMOVE:
  case WM_LBUTTONUP:
    if (GetCapture() == Window) {
      TPoint p = LParamToPoint(M.LParam);
      ClientToScreen(Window, p);
      if (M.Msg == WM_MOUSEMOVE) {
        FDesigner.Drag(p);
      } else {
        ReleaseCapture();
        FDesigner.Release(p);
      }
    }
    return;
  case WM_SETCURSOR:
    if (active) {
      // Corners size both ways, edges one way.
      static constexpr TCursor shapes[] = {crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE,
                                           crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE};
      SetCursor(Screen().Cursors(shapes[FHandles[Which].Index]));
      M.Result = 1;
      return;
    }
    DefWindowProc(Window, M);
    return;
  default:
    DefWindowProc(Window, M);
  }
}

void TGrabHandles::ShowBand(const TRect& R) {
  const HWND form = FormWindow();
  if (!form) return;
  TPoint tl{R.Left, R.Top};
  ScreenToClient(form, tl);
  const TRect r = Bounds(tl.X, tl.Y, std::max(R.Width(), 1), std::max(R.Height(), 1));
  const TRect sides[4] = {{r.Left, r.Top, r.Right, r.Top + 1},
                          {r.Left, r.Bottom - 1, r.Right, r.Bottom},
                          {r.Left, r.Top, r.Left + 1, r.Bottom},
                          {r.Right - 1, r.Top, r.Right, r.Bottom}};
  for (int i = 0; i < 4; ++i) {
    if (!IsWindow(FBand[i])) {
      TCreateParams p;
      p.Parent = form;
      p.Style = WS_VISIBLE;
      p.Bounds = sides[i];
      p.HasBackground = true;
      p.Background = RGB(0, 0, 0);
      // The band never takes the mouse: the drag goes on underneath it.
      p.Proc = [](HWND W, TMessage& M) {
        if (M.Msg == WM_NCHITTEST)
          M.Result = HTTRANSPARENT;
        else
          DefWindowProc(W, M);
      };
      FBand[i] = CreateWindowEx(p);
    } else {
      Raise(FBand[i], sides[i]);
    }
  }
}

void TGrabHandles::HideBand() {
  for (HWND& w : FBand) {
    if (IsWindow(w)) DestroyWindow(w);
    w = nullptr;
  }
}

void TGrabHandles::Clear() {
  HideBand();
  for (HWND w : FOutlines)
    if (IsWindow(w)) DestroyWindow(w);
  FOutlines.clear();
  for (const THandle& h : FHandles)
    if (IsWindow(h.Window)) DestroyWindow(h.Window);
  FHandles.clear();
}

} // namespace Designer
