#include "platform/controls/Forms.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/SysUtils.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Menus.h"
#include "platform/controls/MessageForm.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/Units.h"
#include "platform/graphics/SurfaceLimits.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace Platform {

void RegisterKnownBackends();

// Form files name these classes; they are known once the application or any form exists.
static void RegisterStandardClasses() {
  static const bool done = [] {
    RegisterClasses({TForm::StaticClass(), TPanel::StaticClass(), TLabel::StaticClass(),
                     TButton::StaticClass(), TTimer::StaticClass(), TPopupMenu::StaticClass(),
                     TToolBar::StaticClass(), TToolButton::StaticClass(), TImageList::StaticClass(),
                     TEdit::StaticClass(), TCheckBox::StaticClass(), TListBox::StaticClass()});
    return true;
  }();
  (void)done;
}

// Forms ---------------------------------------------------------------------------------

void TCustomForm::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  ConstrainSize(AWidth, AHeight);
  if (!WindowFits(AWidth, AHeight))
    throw EInvalidOperation("form too large: " + std::to_string(AWidth) + " x " +
                            std::to_string(AHeight) + ", " + WindowLimitText());
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

PLATFORM_PUBLISHED_CLASS_IMPL(TCustomForm, TWinControl, &NewComponentOf<TCustomForm>) {
  // Only a control the form was told to focus first; the focus of the moment is no setting.
  P.Component("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl)
      .Stored([](TCustomForm& F) { return F.FActiveControlSet && F.FActiveControl; });
  P.Enum("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle)
      .Default(bsSizeable);
  P.Integer("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth)
      .Range(-MaxFormCoordinate, MaxFormCoordinate);
  P.Integer("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight)
      .Range(-MaxFormCoordinate, MaxFormCoordinate);
  P.Color("Color", &TCustomForm::Color, &TCustomForm::SetColor).Default(clBtnFace);
  // A form has no parent to take anything from, and its client size says its size.
  auto never = [](TCustomForm&) { return false; };
  P.Boolean("ParentColor", &TCustomForm::ParentColor, &TCustomForm::SetParentColor).Stored(never);
  P.Boolean("ParentFont", &TCustomForm::ParentFont, &TCustomForm::SetParentFont).Stored(never);
  P.Integer("Width", &TCustomForm::Width, &TCustomForm::SetWidth).Stored(never);
  P.Integer("Height", &TCustomForm::Height, &TCustomForm::SetHeight).Stored(never);
  P.Object("Font", &TCustomForm::Font);
  P.Boolean("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false);
  P.Integer("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch)
      .Default(96)
      .Range(1, 9600);
  P.Enum("Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDesigned);
  P.Boolean("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(true);
  P.Boolean("ScaleBitmaps", &TCustomForm::ScaleBitmaps, &TCustomForm::SetScaleBitmaps)
      .Default(false);
  P.Boolean("Visible", &TCustomForm::Visible, &TCustomForm::SetVisible).Default(false);
  P.Event("OnShow", &TCustomForm::OnShow);
  P.Event("OnHide", &TCustomForm::OnHide);
  P.Event("OnClose", &TCustomForm::OnClose);
  P.Event("OnCloseQuery", &TCustomForm::OnCloseQuery);
}
PLATFORM_CLASS_IMPL(TForm, TCustomForm, &NewComponentOf<TForm>)

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  RegisterKnownBackends();
  RegisterStandardClasses();
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FVisible = false;
  SetBounds(0, 0, 320, 240);
  SetColor(clBtnFace);
  SetParentFont(false);
  // A form is laid out at its own resolution, fonts included, and scaled from there to the
  // screen's; a new font says the screen's, which scaling would then count twice.
  Font()->SetPixelsPerInch(FPixelsPerInch);
  Font()->SetSize(8);
  Screen().FForms.push_back(this);
}

TCustomForm::~TCustomForm() {
  Destroying();
  auto& f = Screen().FForms;
  f.erase(std::remove(f.begin(), f.end(), this), f.end());
  if (Application().FMainForm == this) Application().FMainForm = nullptr;
}

void TCustomForm::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  TWinControl::GetChildren(Proc, Root);
  // Components that are not controls (timers, menus) belong to the form file too.
  if (Root == this)
    for (int i = 0; i < ComponentCount(); ++i) {
      TComponent* c = Components(i);
      if (!As<TControl>(c) || !static_cast<TControl*>(c)->Parent()) Proc(c);
    }
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style &= ~WS_CHILD;
  Params.Style |= WS_POPUP;
  // The desktop draws the frame; only its kind comes from here.
  if (FBorderStyle != bsNone) Params.Style |= WS_CAPTION;
  if (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin) Params.Style |= WS_THICKFRAME;
  // Tool windows get the desktop's utility frame, smaller where the desktop has one.
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin)
    Params.ExStyle |= WS_EX_TOOLWINDOW;
}

void TCustomForm::PlaceOnScreen() {
  // A form larger than the screen (one scaled up for it, say) keeps its top-left corner, and
  // with it the caption bar, on the screen.
  auto onScreen = [this] {
    SetBounds(std::max(0, (Screen().Width() - Width()) / 2),
              std::max(0, (Screen().Height() - Height()) / 2), Width(), Height());
  };
  TCustomForm* centre = nullptr;
  switch (FPosition) {
  case poScreenCenter:
  case poDesktopCenter:
    onScreen();
    return;
  case poMainFormCenter:
    centre = Application().MainForm();
    break;
  case poOwnerFormCenter:
    centre = As<TCustomForm>(Owner());
    break;
  default:
    return;
  }
  if (!centre || centre == this) {
    onScreen();
    return;
  }
  SetBounds(centre->Left() + (centre->Width() - Width()) / 2,
            centre->Top() + (centre->Height() - Height()) / 2, Width(), Height());
}

void TCustomForm::UpdateShowing() {
  if (Visible()) {
    std::weak_ptr<int> alive = FAlive;
    DoShow();
    if (alive.expired()) return;
    if (!HandleAllocated()) {
      // A form shown by its own file (Visible = True) scales once the file is read.
      if (!InState(csLoading)) ScaleToScreen();
      PlaceOnScreen();
      CreateHandle(); // made visible
    } else {
      ShowWindow(FHandle, SW_SHOW);
    }
    FocusOnShow();
  } else if (HandleAllocated()) {
    ShowWindow(FHandle, SW_HIDE);
    DoHide();
  }
}

// Through copies, as the controls' events are: a handler may replace or clear its own
// event, or free the form, and the running callable must outlive the call.
void TCustomForm::SetPixelsPerInch(int32_t Value) {
  if (Value < 1) return;
  FPixelsPerInch = Value;
  Font()->SetPixelsPerInch(Value);
}

void TCustomForm::ChangeScale(int32_t M, int32_t D) {
  if (M == D || D <= 0) return;
  DisableAlign();
  try {
    const int32_t w = MulDiv(Width(), M, D), h = MulDiv(Height(), M, D);
    // The limits before the size, or they would hold the form to its old one.
    Constraints()->ChangeScale(M, D);
    SetBounds(Left(), Top(), w, h);
    Font()->SetHeight(MulDiv(Font()->Height(), M, D));
    ScaleControls(M, D);
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
}

void TCustomForm::ScaleToScreen() {
  const int32_t screen = Screen().PixelsPerInch();
  if (!FScaled || screen <= 0 || screen == FPixelsPerInch) return;
  ChangeScale(screen, FPixelsPerInch);
  FPixelsPerInch = screen;
  Font()->SetPixelsPerInch(screen);
}

void TCustomForm::Loaded() {
  TWinControl::Loaded();
  ScaleToScreen();
}

int32_t ControlPixelsPerInch(const TControl* Control) {
  const TCustomForm* f = GetParentForm(Control);
  return f ? f->PixelsPerInch() : 96;
}

void TCustomForm::DoShow() {
  if (TNotifyEvent h = OnShow) h(this);
}

void TCustomForm::DoHide() {
  if (TNotifyEvent h = OnHide) h(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (TCloseEvent h = OnClose) h(this, Action);
}

bool TCustomForm::CloseQuery() {
  bool can = true;
  if (TCloseQueryEvent h = OnCloseQuery) h(this, can);
  return can;
}

void TCustomForm::Close() {
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  std::weak_ptr<int> alive = FAlive;
  if (!CloseQuery() || alive.expired()) return;
  TCloseAction action = caHide;
  DoClose(action);
  // A form its own handler freed is closed for good.
  if (alive.expired() || action == caNone) return;
  if (Application().MainForm() == this) {
    Application().Terminate();
  } else if (action == caFree) {
    Release();
  } else {
    Hide();
  }
}

void TCustomForm::Release() {
  // The form goes only after the message under way (perhaps its own) is done.
  PostMessage(Handle(), CM_RELEASE);
}

void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  std::weak_ptr<int> alive = FAlive;
  if (CloseQuery() && !alive.expired()) {
    action = caHide;
    DoClose(action);
  }
  if (alive.expired()) return;
  if (action == caNone) FModalResult = mrNone;
}

TModalResult TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || FFormState.Contains(fsModal))
    throw EInvalidOperation("Cannot make a visible window modal");
  if (HWND c = GetCapture()) SendMessage(c, WM_CANCELMODE);
  ReleaseCapture();
  // The focus goes back where it was when the form is done; it is taken before the other
  // windows are disabled, which takes it from them.
  const HWND focus = GetFocus();
  std::vector<HWND> disabled;
  for (HWND h : GetTopLevelWindows())
    if (h != (HandleAllocated() ? FHandle : nullptr) && IsWindowVisible(h) && IsWindowEnabled(h)) {
      EnableWindow(h, false);
      disabled.push_back(h);
    }
  FFormState.Include(fsModal);
  std::weak_ptr<int> alive = FAlive;
  auto restore = [&] {
    for (HWND h : disabled) EnableWindow(h, true);
    if (!alive.expired()) {
      FFormState.Exclude(fsModal);
      Hide();
    }
    if (IsWindow(focus) && IsWindowVisible(focus) && IsWindowEnabled(focus))
      ::Platform::SetFocus(focus);
  };
  TModalResult result = mrNone;
  try {
    Show();
    FModalResult = mrNone;
    do {
      Application().HandleMessage();
      if (alive.expired()) break;
      if (Application().Terminated())
        FModalResult = mrCancel;
      else if (FModalResult != mrNone)
        CloseModal();
    } while (FModalResult == mrNone);
    if (!alive.expired()) result = FModalResult;
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return result;
}

void TCustomForm::Dispatch(TMessage& M) {
  switch (M.Msg) {
  case WM_CLOSE:
    WMClose(M);
    break;
  case CM_RELEASE:
    CMRelease(M);
    break;
  default:
    TWinControl::Dispatch(M);
    break;
  }
}

void TCustomForm::WMClose(TMessage&) {
  Close();
}

void TCustomForm::CMRelease(TMessage&) {
  delete this;
}

void TForm::Show() {
  std::weak_ptr<int> alive = FAlive;
  SetVisible(true);
  if (!alive.expired()) BringToFront(); // OnShow may have freed the form
}

TCustomForm* GetParentForm(TControl* Control) {
  while (Control && Control->Parent()) Control = Control->Parent();
  return As<TCustomForm>(Control);
}

const TCustomForm* GetParentForm(const TControl* Control) {
  return GetParentForm(const_cast<TControl*>(Control));
}

// The cursor of the control under the mouse; here because it asks the screen.
void TWinControl::WMSetCursor(TMessage& M) {
  if (reinterpret_cast<HWND>(M.WParam) == FHandle &&
      static_cast<int16_t>(M.LParam & 0xFFFF) == HTCLIENT) {
    TCursor c = Screen().Cursor();
    if (c == crDefault) {
      TPoint p;
      GetCursorPos(p);
      TControl* under = ControlAtPos(ScreenToClient(p));
      if (under && !As<TWinControl>(under)) c = under->Cursor();
      if (c == crDefault) c = Cursor();
    }
    if (c != crDefault) {
      ::Platform::SetCursor(Screen().Cursors(c));
      M.Result = 1;
      return;
    }
  }
  DefaultHandler(M);
}

// The screen -----------------------------------------------------------------------------

PLATFORM_CLASS_IMPL(TScreen, TComponent, nullptr)

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

HCURSOR TScreen::Cursors(TCursor Index) const {
  for (auto& [i, c] : FCustom)
    if (i == Index) return c;
  uintptr_t id = IDC_ARROW;
  switch (Index) {
  case crNone:
    return nullptr;
  case crCross:
    id = IDC_CROSS;
    break;
  case crIBeam:
    id = IDC_IBEAM;
    break;
  case crSizeNESW:
    id = IDC_SIZENESW;
    break;
  case crSizeNS:
  case crVSplit:
    id = IDC_SIZENS;
    break;
  case crSizeNWSE:
    id = IDC_SIZENWSE;
    break;
  case crSizeWE:
  case crHSplit:
    id = IDC_SIZEWE;
    break;
  case crUpArrow:
    id = IDC_UPARROW;
    break;
  case crHourGlass:
  case crSQLWait:
    id = IDC_WAIT;
    break;
  case crNo:
  case crNoDrop:
    id = IDC_NO;
    break;
  case crAppStart:
    id = IDC_APPSTARTING;
    break;
  case crHelp:
    id = IDC_HELP;
    break;
  case crHandPoint:
    id = IDC_HAND;
    break;
  case crDrag:
    id = IDC_DRAG;
    break;
  case crMultiDrag:
    id = IDC_MULTIDRAG;
    break;
  case crSizeAll:
    id = IDC_SIZEALL;
    break;
  default:
    break;
  }
  return LoadCursor(nullptr, id);
}

void TScreen::SetCursors(TCursor Index, HCURSOR Cursor) {
  for (auto& [i, c] : FCustom)
    if (i == Index) {
      c = Cursor;
      return;
    }
  FCustom.push_back({Index, Cursor});
}

void TScreen::SetCursor(TCursor Value) {
  FCursor = Value;
  if (Value != crDefault) {
    ::Platform::SetCursor(Cursors(Value));
    return;
  }
  // Back to the controls' own cursors: ask the window under the mouse again.
  TPoint p;
  if (!GetCursorPos(p)) return;
  THitTestResult h = HitTest(p);
  if (h.Window)
    SendMessage(h.Window, WM_SETCURSOR, reinterpret_cast<WPARAM>(h.Window),
                MakeLParam(h.HitCode, WM_MOUSEMOVE));
}

static int32_t ScreenCap(int32_t Index) {
  HDC dc = GetDC(nullptr);
  const int32_t v = GetDeviceCaps(dc, Index);
  ReleaseDC(nullptr, dc);
  return v;
}

int32_t TScreen::Width() const {
  return ScreenCap(HORZRES);
}
int32_t TScreen::Height() const {
  return ScreenCap(VERTRES);
}
int32_t TScreen::PixelsPerInch() const {
  return ScreenCap(LOGPIXELSY);
}

// The application ----------------------------------------------------------------------

PLATFORM_CLASS_IMPL(TApplication, TComponent, nullptr)

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  RegisterKnownBackends();
  // A program may read its first form file before it makes any form.
  RegisterStandardClasses();
}

TApplication::~TApplication() {
  Finalize();
}

void TApplication::Initialize() {
  InitializeUnits();
}

void TApplication::Run() {
  if (!FMainForm) return;
  FMainForm->SetVisible(true);
  do {
    HandleMessage();
  } while (!FTerminated);
}

bool TApplication::ProcessMessage() {
  TMsg m;
  if (!PeekMessage(m, PM_REMOVE)) return false;
  if (m.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  try {
    DispatchMessage(m);
  } catch (const std::exception& e) {
    HandleException(e);
  }
  return true;
}

void TApplication::ProcessMessages() {
  while (ProcessMessage()) {
  }
}

void TApplication::HandleMessage() {
  if (ProcessMessage()) return;
  try {
    Backend().WaitForEvent(NextTimerDue());
  } catch (const ENoDisplay& E) {
    // Nothing could ever end this loop, the main one or a modal form's: the program says
    // why and stops, rather than wait (or spin on its timers) for a user who cannot
    // reach it.
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, E.what());
    Finalize();
    std::exit(1);
  }
}

void TApplication::Terminate() {
  PostQuitMessage(0);
}

void TApplication::Finalize() {
  if (FFinalized) return;
  FFinalized = true;
  // The forms go first: their controls may still need what the units hold.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  FinalizeUnits();
}

// The form the user is working in: the top-most one that is shown and enabled (with a modal
// form open, the main form is disabled behind it).
static HWND ActiveFormWindow() {
  std::vector<HWND> tops = GetTopLevelWindows();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it)
    if (IsWindowVisible(*it) && IsWindowEnabled(*it) && As<TCustomForm>(FindControl(*it)))
      return *it;
  return nullptr;
}

int32_t TApplication::MessageBox(const std::string& Text, const std::string& Caption, UINT Flags) {
  HWND owner = ActiveFormWindow();
  if (!owner && FMainForm && FMainForm->HandleAllocated()) owner = FMainForm->Handle();
  return ShowMessageBox(owner, Text, Caption, Flags);
}

void TApplication::HandleException(const std::exception& E) {
  if (OnException) {
    OnException(this, E);
    return;
  }
  // The report belongs over the form the user was working in: with a modal form open the
  // main form is disabled behind it. Without a title the box says which program failed.
  HWND owner = ActiveFormWindow();
  const std::string caption = !FTitle.empty() ? FTitle : program_invocation_short_name;
  ShowMessageBox(owner, E.what(), caption, MB_OK | MB_ICONERROR);
}

TApplication& Application() {
  static TApplication* app = new TApplication(nullptr);
  return *app;
}

TScreen& Screen() {
  static TScreen* screen = new TScreen(nullptr);
  return *screen;
}

} // namespace Platform
