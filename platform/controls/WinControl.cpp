// TWinControl: the window, the child lists, alignment and painting.

#include "platform/classes/SysUtils.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Controls.h"

#include <algorithm>
#include <unordered_map>

namespace Platform {

namespace {

// Maps each live window to its control. An entry is added when the control learns its handle and
// erased when the window goes, so FindControl returns null for windows that belong to no control.
std::unordered_map<HWND, TWinControl*>& Registry() {
  static std::unordered_map<HWND, TWinControl*> r;
  return r;
}

} // namespace

TWinControl* FindControl(HWND Window) {
  auto it = Registry().find(Window);
  return it == Registry().end() ? nullptr : it->second;
}

PLATFORM_PUBLISHED_CLASS_IMPL(TWinControl, TControl, nullptr) {
  P.Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder)
      .Stored(&TWinControl::IsTabOrderStored);
  P.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false);
  P.Event("OnEnter", &TWinControl::OnEnter);
  P.Event("OnExit", &TWinControl::OnExit);
  P.Event("OnKeyDown", &TWinControl::OnKeyDown);
  P.Event("OnKeyPress", &TWinControl::OnKeyPress);
  P.Event("OnKeyUp", &TWinControl::OnKeyUp);
}

// The brush holds the background colour WMEraseBkgnd fills with; CMColorChanged keeps it in step
// with Color.
TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  FBrush = std::make_unique<TBrush>();
  FBrush->SetColor(Color());
}

TWinControl::~TWinControl() {
  Destroying();
  // Children are freed here whoever owns them. Each is removed before it is deleted, so its own
  // destructor finds no parent to leave and this list never holds a freed control.
  while (ControlCount() > 0) {
    TControl* c = Controls(ControlCount() - 1);
    RemoveControl(c);
    delete c;
  }
  // Leave the parent while this is still a windowed control to it.
  SetParent(nullptr);
  DestroyHandle();
}

// Graphic controls come first, then windowed ones, as one index range. With 2 graphic and 3
// windowed children, index 3 is FWinControls[1].
TControl* TWinControl::Controls(int Index) const {
  const int n = static_cast<int>(FControls.size());
  if (Index < 0 || Index >= ControlCount())
    throw EInvalidOperation("List index out of bounds (" + std::to_string(Index) + ")");
  return Index < n ? FControls[Index] : FWinControls[Index - n];
}

// A control counts as containing itself; null gives false.
bool TWinControl::ContainsControl(const TControl* Control) const {
  for (const TControl* c = Control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TWinControl::InsertControl(TControl* AControl) {
  AControl->FParent = this;
  AControl->UpdateAnchorRules();
  // A windowed child goes into two lists, one for stacking and one for tab order, and
  // RemoveControl has to take it out of both.
  if (auto* w = As<TWinControl>(AControl)) {
    FWinControls.push_back(w);
    FTabList.push_back(w);
  } else
    FControls.push_back(AControl);
  if (AControl->FParentColor) AControl->Perform(CM_PARENTCOLORCHANGED);
  if (AControl->FParentFont) AControl->Perform(CM_PARENTFONTCHANGED);
  if (AControl->FParentShowHint) AControl->Perform(CM_PARENTSHOWHINTCHANGED);
  if (auto* w = As<TWinControl>(AControl)) {
    // If this control has no window yet, the child waits: CreateHandle makes the children's
    // windows along with its own.
    if (HandleAllocated() && !w->HandleAllocated()) w->CreateHandle();
  } else {
    AControl->Invalidate();
  }
  Realign();
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (AControl->FParent != this) return;
  // Searched from the end, where the controls freed first (the last placed) are: a parent
  // freeing a million controls would otherwise scan its list a million times.
  auto drop = [](auto& List, auto* Item) {
    auto it = std::find(List.rbegin(), List.rend(), Item);
    // A reverse iterator's base() points one element past the one it names, hence the step with
    // next. For the last of three items, next(it).base() is the position of index 2.
    if (it != List.rend()) List.erase(std::next(it).base());
  };
  if (auto* w = As<TWinControl>(AControl)) {
    // The focus goes on to the next control while the leaving one still has its window.
    w->ReleaseFocus(true);
    w->DestroyHandle();
    drop(FWinControls, w);
    drop(FTabList, w);
  } else {
    AControl->Invalidate();
    drop(FControls, AControl);
  }
  // The hover pointer must not outlast the child, or the next mouse move would send CM_MOUSELEAVE
  // to a control that may be freed.
  if (FMouseInside == AControl) FMouseInside = nullptr;
  AControl->FParent = nullptr;
  Realign();
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled) const {
  // Runs backwards because later controls are drawn over earlier ones, and windowed controls,
  // which lie above the graphic ones, have the highest indexes. The first hit is therefore the
  // topmost.
  for (int i = ControlCount() - 1; i >= 0; --i) {
    TControl* c = Controls(i);
    if (c->DesignVisible() && (c->Enabled() || AllowDisabled) && c->BoundsRect().Contains(Pos))
      return c;
  }
  return nullptr;
}

// Asking the parent for Handle creates its window if needed, so creating one control's window can
// create those of the whole chain above it.
HWND TWinControl::ParentWindow() {
  if (!FParent) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  return FParent->Handle();
}

void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Bounds = BoundsRect();
  Params.Caption = FText;
  Params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  if (FParent) Params.Style |= WS_CHILD;
  if (DesignVisible()) Params.Style |= WS_VISIBLE;
  if (!Enabled()) Params.Style |= WS_DISABLED;
  if (FControlStyle.Contains(csDoubleClicks)) Params.ClassStyle |= CS_DBLCLKS;
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  TCreateParams p;
  p.Parent = ParentWindow();
  CreateParams(p);
  std::weak_ptr<int> alive = FAlive;
  // Messages arrive while CreateWindowEx is still running, so the first one records the handle;
  // handlers run during creation can then already use FHandle and FindControl.
  p.Proc = [this, alive](HWND H, TMessage& M) {
    // The window may outlive the control by a message or two while it is destroyed.
    if (alive.expired()) return DefWindowProc(H, M);
    if (!FHandle) {
      FHandle = H;
      Registry()[H] = this;
    }
    WindowProc(M);
  };
  HWND h = CreateWindowEx(p);
  // Covers a window that sent nothing through the procedure while it was created. IsWindow keeps a
  // window that was destroyed during creation from being recorded.
  if (!FHandle && IsWindow(h)) {
    FHandle = h;
    Registry()[h] = this;
  }
  // Children get their windows in list order, so the window stacking follows the list.
  for (TWinControl* c : std::vector<TWinControl*>(FWinControls))
    if (!c->HandleAllocated()) c->CreateHandle();
}

// Reading the handle creates the window on demand. Code that only wants to know whether there is
// one should use HandleAllocated.
HWND TWinControl::Handle() {
  if (!FHandle) CreateHandle();
  return FHandle;
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  FControlState.Include(csDestroyingHandle);
  // Kept in a local because WMNCDestroy sets FHandle to null during DestroyWindow.
  HWND h = FHandle;
  DestroyWindow(h);
  // WM_NCDESTROY has let go of the windows of this control and its children.
  Registry().erase(h);
  FHandle = nullptr;
  FControlState.Exclude(csDestroyingHandle);
}

void TWinControl::UpdateShowing() {
  if (FHandle) {
    ShowWindow(FHandle, DesignVisible() ? SW_SHOWNA : SW_HIDE);
  } else if (DesignVisible() && FParent && FParent->HandleAllocated()) {
    CreateHandle();
  }
}

void TWinControl::Loaded() {
  TControl::Loaded();
  FixupTabList();
  // Realign only notes a request while csLoading is set, so the layout is asked for again here,
  // after the inherited part.
  Realign();
}

void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Only children owned by Root are reported; a child with another owner is skipped even though
    // it sits in this control.
    if (c->Owner() == Root) Proc(c);
  }
}

void TWinControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  // Limits are applied before the comparison below, so a request that is cut back to the present
  // size changes nothing.
  ConstrainSize(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool sized = AWidth != FWidth || AHeight != FHeight;
  if (FHandle) {
    // The window system reports the new place back through WM_WINDOWPOSCHANGED.
    SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    // Without a window there is no WM_WINDOWPOSCHANGED, so the fields are set and the children
    // realigned here, as WMWindowPosChanged does otherwise.
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (sized) Realign();
  }
  UpdateAnchorRules();
  RequestAlign();
}

void TWinControl::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  if (FHandle) SetWindowText(FHandle, Value);
  Perform(CM_TEXTCHANGED);
}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  (void)AControl;
  AdjustClientRect(Rect);
  // Each pass takes its strip from what the earlier ones left. In a 200 x 100 area, an alTop child
  // 20 high leaves 200 x 80, an alLeft child 50 wide then gets 50 x 80, and an alClient child gets
  // 150 x 80 at (50, 20). Within one alignment, list order decides who is nearer the edge.
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (int i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      if (c->Align() != a || !c->DesignVisible()) continue;
      const int32_t w = c->Width(), h = c->Height();
      switch (a) {
      case alTop:
        c->SetBounds(Rect.Left, Rect.Top, Rect.Width(), h);
        Rect.Top += h;
        break;
      case alBottom:
        c->SetBounds(Rect.Left, Rect.Bottom - h, Rect.Width(), h);
        Rect.Bottom -= h;
        break;
      case alLeft:
        c->SetBounds(Rect.Left, Rect.Top, w, Rect.Height());
        Rect.Left += w;
        break;
      case alRight:
        c->SetBounds(Rect.Right - w, Rect.Top, w, Rect.Height());
        Rect.Right -= w;
        break;
      case alClient:
        // Rect is not reduced, so several alClient children all get the same rectangle.
        c->SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
        break;
      case alNone:
        break;
      }
    }
  }
}

void TWinControl::Realign() {
  // Placing children can lead back here through their size changes; FAligning stops that
  // recursion. A request that cannot run now is remembered in csAlignmentNeeded.
  if (FAlignLevel > 0 || FAligning || InState(csLoading) || InState(csDestroying)) {
    FControlState.Include(csAlignmentNeeded);
    return;
  }
  FControlState.Exclude(csAlignmentNeeded);
  FAligning = true;
  try {
    AnchorControls();
    TRect r = ClientRect();
    AlignControls(nullptr, r);
  } catch (...) {
    // Left set, the flag would turn every later Realign into a mere note.
    FAligning = false;
    throw;
  }
  FAligning = false;
}

void TWinControl::EnableAlign() {
  // Calls nest: only the one that brings the level back to 0 aligns, and only if a request came in
  // meanwhile. A surplus call at level 0 does nothing.
  if (FAlignLevel > 0 && --FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::ChangeScale(int32_t M, int32_t D) {
  if (M == D || D <= 0) return;
  // Holds back alignment until this control and its children have all been scaled by M / D, so
  // that the layout does not run on a mix of old and new sizes. The catch branch restores the
  // level as well.
  DisableAlign();
  try {
    TControl::ChangeScale(M, D);
    ScaleControls(M, D);
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
}

void TWinControl::ScaleControls(int32_t M, int32_t D) {
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->ChangeScale(M, D);
}

void TWinControl::Invalidate() {
  // An opaque control covers its whole area itself, so its background is not erased first, which
  // avoids flicker.
  if (FHandle) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::PaintTo(HDC DC, int32_t X, int32_t Y) {
  TDCSaver save(DC);
  TPoint org;
  GetWindowOrgEx(DC, &org);
  // Moves the origin so that the control's (0, 0) lands at X, Y. From origin 0 and X = 10 it
  // becomes -10; a child at Left 5 makes it -15 and so appears at 15. The clip that follows is in
  // these shifted coordinates, so it has to come second.
  SetWindowOrgEx(DC, org.X - X, org.Y - Y, nullptr);
  IntersectClipRect(DC, 0, 0, FWidth, FHeight);
  FControlState.Include(csPaintCopy);
  try {
    Perform(WM_ERASEBKGND, static_cast<WPARAM>(DC.Id), static_cast<LPARAM>(DC.Id));
    Perform(WM_PAINT, static_cast<WPARAM>(DC.Id), 0);
  } catch (...) {
    FControlState.Exclude(csPaintCopy);
    throw;
  }
  FControlState.Exclude(csPaintCopy);
  // Windowed children are painted last, over this control's own surface and graphic children, as
  // they lie on screen.
  for (TWinControl* c : std::vector<TWinControl*>(FWinControls))
    if (c->DesignVisible()) c->PaintTo(DC, c->Left(), c->Top());
}

void TWinControl::PaintHandler(HDC DC, const TRect& ClipBox) {
  (void)ClipBox;
  // The control's own surface goes first, so the graphic children appear on top of it.
  PaintWindow(DC);
  PaintControls(DC);
}

void TWinControl::PaintWindow(HDC DC) {
  (void)DC;
}

void TWinControl::PaintControls(HDC DC) {
  // Works on a copy, since a paint handler may change the list while it is being walked.
  for (TControl* c : std::vector<TControl*>(FControls)) {
    if (!c->DesignVisible() || !RectVisible(DC, c->BoundsRect())) continue;
    TDCSaver save(DC);
    TPoint org;
    GetWindowOrgEx(DC, &org);
    SetWindowOrgEx(DC, org.X - c->Left(), org.Y - c->Top(), nullptr);
    IntersectClipRect(DC, 0, 0, c->Width(), c->Height());
    c->Perform(WM_PAINT, static_cast<WPARAM>(DC.Id), 0);
  }
}

void TWinControl::NotifyChildren(UINT Msg) {
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Perform(Msg);
}

// Graphic controls have no window, so their parent receives their mouse messages and passes them
// on; true means a child took this one. A graphic child with the capture gets it wherever the
// pointer is. When this control, a windowed child or another parent's control has the capture, the
// message stays here.
bool TWinControl::ForwardToGraphicChild(TMessage& M) {
  const TPoint p = LParamToPoint(M.LParam);
  TControl* cap = GetCaptureControl();
  TControl* target = nullptr;
  if (cap && cap != this) {
    if (cap->Parent() != this || As<TWinControl>(cap)) return false;
    target = cap;
  } else if (!cap) {
    TControl* c = ControlAtPos(p);
    if (c && !As<TWinControl>(c)) target = c;
  }
  if (!target) return false;
  // The position is made relative to the child: (35, 12) over a child at (30, 10) arrives as (5,
  // 2).
  M.Result =
      target->Perform(M.Msg, M.WParam, PointToLParam({p.X - target->Left(), p.Y - target->Top()}));
  return true;
}

void TWinControl::TrackGraphicHover(TControl* Now) {
  if (Now == FMouseInside) return;
  TControl* old = FMouseInside;
  // Set before either handler runs, so a nested mouse move compares against the new state and does
  // not send the leave message twice.
  FMouseInside = Now;
  // The leaving control's handlers may free this control, or the one the mouse went to
  // (which then is no longer FMouseInside).
  std::weak_ptr<int> alive = FAlive;
  if (old) old->Perform(CM_MOUSELEAVE);
  if (alive.expired()) return;
  if (Now && FMouseInside == Now) Now->Perform(CM_MOUSEENTER);
}

void TWinControl::WndProc(TMessage& M) {
  if (M.Msg >= WM_MOUSEMOVE && M.Msg <= WM_MBUTTONDBLCLK) {
    std::weak_ptr<int> alive = FAlive;
    // Hover is left alone while a control has the capture, so dragging out of a pressed graphic
    // control does not send it CM_MOUSELEAVE from here.
    if (M.Msg == WM_MOUSEMOVE && !GetCaptureControl()) {
      TControl* c = ControlAtPos(LParamToPoint(M.LParam));
      TrackGraphicHover(c && !As<TWinControl>(c) ? c : nullptr);
      if (alive.expired()) return;
    }
    // A message a graphic child took ends here; this control's own mouse handling does not see it.
    if (ForwardToGraphicChild(M)) return;
  }
  TControl::WndProc(M);
}

void TWinControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
  case WM_PAINT:
    WMPaint(M);
    break;
  case WM_ERASEBKGND:
    WMEraseBkgnd(M);
    break;
  case WM_NCHITTEST:
    WMNCHitTest(M);
    break;
  case WM_WINDOWPOSCHANGING:
    WMWindowPosChanging(M);
    break;
  case WM_WINDOWPOSCHANGED:
    WMWindowPosChanged(M);
    break;
  case WM_GETMINMAXINFO:
    WMGetMinMaxInfo(M);
    break;
  case WM_SETCURSOR:
    WMSetCursor(M);
    break;
  case WM_KEYDOWN:
    WMKeyDown(M);
    break;
  case WM_KEYUP:
    WMKeyUp(M);
    break;
  case WM_CHAR:
    WMChar(M);
    break;
  case WM_SETFOCUS:
    WMSetFocus(M);
    break;
  case WM_KILLFOCUS:
    WMKillFocus(M);
    break;
  case WM_NCDESTROY:
    WMNCDestroy(M);
    break;
  case CM_SHOWINGCHANGED:
    CMShowingChanged(M);
    break;
  case CM_SHOWHINTCHANGED:
    // Children that follow their parent's ShowHint hear of every change of it.
    NotifyChildren(CM_PARENTSHOWHINTCHANGED);
    break;
  default:
    TControl::Dispatch(M);
    break;
  }
}

void TWinControl::DefaultHandler(TMessage& M) {
  // Without a window there is no default processing, and M.Result stays as it was.
  if (FHandle) DefWindowProc(FHandle, M);
}

void TWinControl::WMPaint(TMessage& M) {
  // A nonzero WParam is a device context supplied by the sender, as PaintTo and PaintControls do.
  // Its clip box stands in for the update rectangle, and BeginPaint is not used.
  if (M.WParam) {
    HDC dc(static_cast<uint32_t>(M.WParam));
    TRect box;
    GetClipBox(dc, box);
    PaintHandler(dc, box);
    return;
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(FHandle, ps);
  try {
    PaintHandler(dc, ps.rcPaint);
  } catch (...) {
    // Each BeginPaint needs its EndPaint, also when a paint handler raises.
    EndPaint(FHandle, ps);
    throw;
  }
  EndPaint(FHandle, ps);
}

void TWinControl::WMEraseBkgnd(TMessage& M) {
  FillRect(HDC(static_cast<uint32_t>(M.WParam)), ClientRect(), FBrush->Handle());
  // Nonzero reports the background as erased.
  M.Result = 1;
}

void TWinControl::WMNCHitTest(TMessage& M) {
  DefaultHandler(M);
}

void TWinControl::WMWindowPosChanging(TMessage& M) {
  // The desktop resizing a form comes this way, past SetBounds.
  auto* wp = reinterpret_cast<TWindowPos*>(M.LParam);
  // With SWP_NOSIZE the cx and cy fields carry no new size, so they are not constrained.
  if (!(wp->flags & SWP_NOSIZE)) ConstrainSize(wp->cx, wp->cy);
  DefaultHandler(M);
}

void TWinControl::WMWindowPosChanged(TMessage& M) {
  const auto* wp = reinterpret_cast<const TWindowPos*>(M.LParam);
  // Compared before the fields are overwritten. A pure move does not realign the children, since
  // their positions are relative to this control.
  const bool sized = wp->cx != FWidth || wp->cy != FHeight;
  FLeft = wp->x;
  FTop = wp->y;
  FWidth = wp->cx;
  FHeight = wp->cy;
  if (sized) Realign();
  DefaultHandler(M);
}

void TWinControl::WMNCDestroy(TMessage& M) {
  HWND h = FHandle;
  // DefaultHandler needs FHandle, so the handle is cleared only afterwards. A later call to Handle
  // can then create a new window.
  DefaultHandler(M);
  Registry().erase(h);
  FHandle = nullptr;
}

void TWinControl::CMVisibleChanged(TMessage& M) {
  (void)M;
  // The focus is given up before UpdateShowing hides the window.
  if (!Visible()) ReleaseFocus(false);
  UpdateShowing();
}

void TWinControl::CMShowingChanged(TMessage& M) {
  (void)M;
}

void TWinControl::CMColorChanged(TMessage& M) {
  // The brush changes before anyone else is told, so a repaint caused by the messages below
  // already uses the new colour.
  FBrush->SetColor(Color());
  NotifyChildren(CM_PARENTCOLORCHANGED);
  TControl::CMColorChanged(M);
}

void TWinControl::CMFontChanged(TMessage& M) {
  TControl::CMFontChanged(M);
  // Children hear of it only after this control has dealt with its own change.
  NotifyChildren(CM_PARENTFONTCHANGED);
}

void TWinControl::CMEnabledChanged(TMessage& M) {
  // As with hiding, the focus leaves before the window is disabled.
  if (!Enabled()) ReleaseFocus(false);
  if (FHandle) EnableWindow(FHandle, Enabled());
  TControl::CMEnabledChanged(M);
}

void TWinControl::CMMouseLeave(TMessage& M) {
  // Once the mouse is outside, no further move arrives to end the hover of a graphic child, so it
  // is ended here.
  TrackGraphicHover(nullptr);
  TControl::CMMouseLeave(M);
}

} // namespace Platform
