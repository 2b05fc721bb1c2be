/*
 * Keeps a set of small child windows on the designed form in step with its components and the
 * selection. Update works out where the outlines, icon boxes and grab handles belong, in the form
 * window's client coordinates, then moves the windows it has if they still fit, or destroys and
 * rebuilds that set. Icon and handle windows know only their index into FIcons or FHandles, so a
 * list and its windows must be rebuilt together. Presses on them are turned into screen
 * coordinates and handed to the designer, which runs the drag; outlines and the rubber band let
 * the mouse through.
 */
#include "GrabHandles.h"

#include "FormDesigner.h"
#include "PaletteImage.h"

#include "platform/controls/Forms.h"
#include "platform/controls/Theme.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"

#include <algorithm>

namespace Designer {

using namespace Platform;

namespace {

// Where handle Index of R goes: on the corners and the middles of the edges.
TRect HandleRect(const TRect& R, int Index) {
  // The rectangle is centred on its point. For R from (10, 20) to (110, 60), index 3 takes the
  // right edge and the middle height, (110, 40), and gives a 6 pixel square at (107, 37).
  const int32_t h = HandleSize / 2;
  const int32_t cx = R.Left + R.Width() / 2, cy = R.Top + R.Height() / 2;
  static constexpr int xs[] = {0, 1, 2, 2, 2, 1, 0, 0}; // left, middle, right
  static constexpr int ys[] = {0, 0, 0, 1, 2, 2, 2, 1}; // top, middle, bottom
  const int32_t x = xs[Index] == 0 ? R.Left : xs[Index] == 1 ? cx : R.Right;
  const int32_t y = ys[Index] == 0 ? R.Top : ys[Index] == 1 ? cy : R.Bottom;
  return Bounds(x - h, y - h, HandleSize, HandleSize);
}

// Moves a mark and puts it back above its sibling windows in one call, without taking the
// activation from the window that has it.
void Raise(HWND W, const TRect& R) {
  SetWindowPos(W, HWND_TOP, R.Left, R.Top, R.Width(), R.Height(), SWP_NOACTIVATE);
}

} // namespace

// Gives nullptr while the form has no window yet; the callers then place no marks.
HWND TGrabHandles::FormWindow() const {
  TCustomForm* f = FDesigner.Form();
  return f && f->HandleAllocated() ? f->Handle() : nullptr;
}

void TGrabHandles::UpdateOutlines(HWND Form) {
  std::vector<TRect> sides;
  if (TCustomForm* f = FDesigner.Form(); Form && f)
    for (int i = 0; i < f->ComponentCount(); ++i) {
      auto* c = As<TControl>(f->Components(i));
      if (!c || !c->DesignVisible() || !c->Parent() || c->ControlStyle().Contains(csOpaque)) continue;
      // Going through screen coordinates brings a control at any depth of nesting into the form's
      // client coordinates.
      TPoint tl = c->Parent()->ClientToScreen({c->Left(), c->Top()});
      ScreenToClient(Form, tl);
      TPoint ptl = c->Parent()->ClientToScreen({0, 0});
      ScreenToClient(Form, ptl);
      // Only where the parent shows the control.
      const TRect clip = Bounds(ptl.X, ptl.Y, c->Parent()->ClientWidth(), c->Parent()->ClientHeight());
      const TRect r = Bounds(tl.X, tl.Y, c->Width(), c->Height());
      // Four strips one pixel thick instead of one window, so the inside of the control stays
      // uncovered.
      for (const TRect& side : {TRect{r.Left, r.Top, r.Right, r.Top + 1},
                                TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom},
                                TRect{r.Left, r.Top, r.Left + 1, r.Bottom},
                                TRect{r.Right - 1, r.Top, r.Right, r.Bottom}}) {
        TRect cut;
        // A side wholly outside the parent is dropped. In a parent 100 wide, a control at Left 90
        // with Width 30 keeps its top, bottom and left sides, the first two cut at 100, and loses
        // the right one.
        if (IntersectRect(cut, side, clip)) sides.push_back(cut);
      }
    }
  // Outlines all look alike, so only their number matters: with an equal count any window can
  // serve any side, and the loop at the end just moves them.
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

// The answer is kept per class, -1 included, so a class without a 24 by 24 image is looked up once
// and then drawn as an empty box.
int TGrabHandles::ImageOf(TClass C) {
  if (auto it = FIconIndex.find(C); it != FIconIndex.end()) return it->second;
  if (!FIconImages) {
    FIconImages = std::make_unique<TImageList>(nullptr);
    FIconImages->SetWidth(24);
    FIconImages->SetHeight(24);
  }
  const Codecs::TImage img = PaletteImage(C);
  const int index = img.Width == 24 && img.Height == 24 ? FIconImages->AddImage(img) : -1;
  FIconIndex[C] = index;
  return index;
}

void TGrabHandles::UpdateIcons(HWND Form) {
  std::vector<TComponent*> wanted;
  if (TCustomForm* f = FDesigner.Form(); Form && f)
    for (int i = 0; i < f->ComponentCount(); ++i)
      if (TFormDesigner::IsNonVisual(f->Components(i))) wanted.push_back(f->Components(i));
  // The same components in the same order, with their windows still alive, are needed for reuse,
  // because each window finds its component by position.
  const bool same = wanted.size() == FIcons.size() &&
                    std::equal(wanted.begin(), wanted.end(), FIcons.begin(),
                               [](TComponent* C, const TIcon& I) {
                                 return I.Component == C && IsWindow(I.Window);
                               });
  if (!same) {
    for (const TIcon& i : FIcons)
      if (IsWindow(i.Window)) DestroyWindow(i.Window);
    FIcons.clear();
    for (size_t i = 0; i < wanted.size(); ++i) {
      TCreateParams p;
      p.Parent = Form;
      p.Style = WS_VISIBLE;
      p.Bounds = TFormDesigner::IconRect(wanted[i]);
      // The index is captured, not the component; it stays right because FIcons is only ever
      // rebuilt as a whole, together with its windows.
      const size_t which = i;
      p.Proc = [this, which](HWND W, TMessage& M) { IconMessage(which, W, M); };
      FIcons.push_back({CreateWindowEx(p), wanted[i]});
    }
    return;
  }
  for (const TIcon& i : FIcons) {
    Raise(i.Window, TFormDesigner::IconRect(i.Component));
    // The frame says whether it is selected.
    InvalidateRect(i.Window, nullptr, false);
  }
}

void TGrabHandles::PaintIcon(size_t Which, HWND Window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Window, ps);
  // Ends the paint on every way out, the early return below included.
  struct TEnd {
    HWND W;
    PAINTSTRUCT& PS;
    ~TEnd() { EndPaint(W, PS); }
  } end{Window, ps};
  // A window is created before its entry is added to FIcons, so a message that comes during
  // creation finds no component yet.
  if (Which >= FIcons.size()) return;
  TComponent* c = FIcons[Which].Component;
  const auto& sel = FDesigner.Selection();
  const bool selected = std::find(sel.begin(), sel.end(), c) != sel.end();
  const TThemeColors& t = ThemeColors();
  TCanvas canvas;
  canvas.SetHandle(dc);
  const TRect r{0, 0, TFormDesigner::IconSize, TFormDesigner::IconSize};
  canvas.Brush()->SetColor(selected ? t.Highlight : t.BtnShadow);
  canvas.FillRect(r);
  // In a 28 pixel box, a frame of 2 leaves exactly the 24 pixels of the image, and a frame of 1
  // leaves a pixel of face around it.
  const int32_t frame = selected ? 2 : 1;
  canvas.Brush()->SetColor(t.BtnFace);
  canvas.FillRect({r.Left + frame, r.Top + frame, r.Right - frame, r.Bottom - frame});
  if (const int image = ImageOf(c->ClassType()); image >= 0)
    FIconImages->Draw(&canvas, (r.Width() - 24) / 2, (r.Height() - 24) / 2, image);
  // The canvas lets go of the device context before EndPaint gives it back.
  canvas.SetHandle(HDC());
}

void TGrabHandles::IconMessage(size_t Which, HWND Window, TMessage& M) {
  switch (M.Msg) {
  case WM_PAINT:
    PaintIcon(Which, Window);
    return;
  case WM_ERASEBKGND:
    M.Result = 1; // the paint covers all of it
    return;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK: {
    if (Which >= FIcons.size()) return;
    TPoint p = LParamToPoint(M.LParam);
    ClientToScreen(Window, p);
    const TShiftState s = KeysToShiftState(M.WParam);
    FDesigner.PressIcon(FIcons[Which].Component, p, s.Contains(ssShift), s.Contains(ssCtrl));
    return;
  }
  default:
    DefWindowProc(Window, M);
  }
}

// The order counts when windows are reused: each group is raised to the top in turn, so handles
// end above icon boxes, and those above outlines. Without a form window all three lists come out
// empty and the old marks are destroyed.
void TGrabHandles::Update() {
  const HWND form = FormWindow();
  UpdateOutlines(form);
  UpdateIcons(form);
  std::vector<THandle> wanted;
  std::vector<TRect> places;
  if (form) {
    std::vector<TControl*> controls = FDesigner.SelectedControls();
    for (TControl* c : controls) {
      // Left and Top are measured in the parent, so a control without one gets no handles.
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
  // Compares control and index but not position, so moving or resizing the selected controls keeps
  // the windows, and with them the mouse capture of a drag in progress.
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
    // Eight handles mean one control, sixteen mean two. Going between one and several changes the
    // count and forces a rebuild, so the colour set here stays true.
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
      // The handle is only 6 pixels wide; with the capture it keeps getting the moves and the
      // release once the pointer has left it.
      SetCapture(Window);
      FDesigner.StartSizing(FHandles[Which].Control, FHandles[Which].Index, p);
    }
    return;
  }
  case WM_MOUSEMOVE:
  case WM_LBUTTONUP:
    // Without the capture no sizing began here, as when the pointer merely passes over or a grey
    // handle was pressed, and the message is dropped.
    if (GetCapture() == Window) {
      // The position is relative to the handle, which itself moves with the control; screen
      // coordinates give the drag a fixed base.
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
      // Handles four apart lie opposite each other and share a shape: 2 (top right) and 6 (bottom
      // left) both show crSizeNESW. The result of 1 says the cursor is set.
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
  // A band dragged straight down has no width; at least one pixel each way keeps it visible as a
  // line.
  const TRect r = Bounds(tl.X, tl.Y, std::max(R.Width(), 1), std::max(R.Height(), 1));
  const TRect sides[4] = {{r.Left, r.Top, r.Right, r.Top + 1},
                          {r.Left, r.Bottom - 1, r.Right, r.Bottom},
                          {r.Left, r.Top, r.Left + 1, r.Bottom},
                          {r.Right - 1, r.Top, r.Right, r.Bottom}};
  for (int i = 0; i < 4; ++i) {
    // Windows are made on the first call of a drag and moved on later ones; this also replaces one
    // that has been destroyed meanwhile.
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
    // Forgetting the handle makes the next ShowBand create the window anew.
    w = nullptr;
  }
}

// Also run by the destructor: the icon and handle windows call back into this object and must not
// outlive it. Windows that are already gone are skipped, and the palette images stay cached for
// the next Update.
void TGrabHandles::Clear() {
  HideBand();
  for (const TIcon& i : FIcons)
    if (IsWindow(i.Window)) DestroyWindow(i.Window);
  FIcons.clear();
  for (HWND w : FOutlines)
    if (IsWindow(w)) DestroyWindow(w);
  FOutlines.clear();
  for (const THandle& h : FHandles)
    if (IsWindow(h.Window)) DestroyWindow(h.Window);
  FHandles.clear();
}

} // namespace Designer
