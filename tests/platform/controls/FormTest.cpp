// Forms, modal loops, closing, the application object and message boxes.

#include "ControlTestSupport.h"

#include "platform/controls/Menus.h"
#include "platform/graphics/SurfaceLimits.h"
#include "tests/support/LiveCount.h"

namespace Platform::Testing {
namespace {

using FormTest = ControlTest;

// Drives forms through a test backend that simulates input, windows, message boxes and a clock.
// ShowModal blocks until its loop ends, so the modal tests queue their clicks and closes with
// After beforehand, and these run inside the loop. Other tests call the form directly and use
// Process or ProcessMessages to let queued work happen. Results are read both from the form and
// from the window system, because the two must agree on visibility, enabled state and bounds.
TEST_F(FormTest, ShowModalRunsUntilAButtonGivesAResult) {
  ShowForm();
  TForm dialog(nullptr);
  dialog.SetBounds(10, 10, 100, 60);
  auto* ok = new TButton(&dialog);
  ok->SetModalResult(mrOk);
  ok->SetBounds(10, 10, 40, 20);
  ok->SetParent(&dialog);
  bool otherDisabled = false;
  Backend->After(100, [&] {
    // Read while the loop runs, because the form is enabled again by the time ShowModal returns.
    otherDisabled = !IsWindowEnabled(Form->Handle());
    // A click on the disabled form goes nowhere; the one on the button ends the loop.
    Backend->Click(At(Form.get(), 150, 100));
    Backend->Click(At(ok, 5, 5));
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_TRUE(otherDisabled);
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
  EXPECT_FALSE(dialog.Visible());
  EXPECT_FALSE(IsWindowVisible(dialog.Handle()));
  EXPECT_FALSE(dialog.FormState().Contains(fsModal));
}

TEST_F(FormTest, CloseEndsAModalLoopWithCancelUnlessCloseQueryRefuses) {
  TForm dialog(nullptr);
  int asked = 0;
  // The first call computes 1 > 1 and refuses, the second 2 > 1 and allows the close.
  dialog.OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = ++asked > 1; };
  Backend->After(10, [&] { dialog.Close(); });
  Backend->After(20, [&] { dialog.Close(); });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_EQ(asked, 2);
  // The clock stands at the second Close, so the first one did not end the loop and nothing waited
  // longer after the second.
  EXPECT_EQ(Backend->Now(), 20u);
}

TEST_F(FormTest, ShowModalRefusesAVisibleForm) {
  ShowForm();
  EXPECT_THROW(Form->ShowModal(), EInvalidOperation);
  EXPECT_TRUE(Form->Visible());
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
}

TEST_F(FormTest, CloseActionsHideOrFreeTheForm) {
  auto* f = new TForm(nullptr);
  f->Show();
  f->OnClose = [](TObject*, TCloseAction& A) { A = caHide; };
  f->Close();
  EXPECT_FALSE(f->Visible());
  bool destroyed = false;
  // A component owned by the form: it is deleted with its owner, and its destructor sets the
  // caller's flag. The flag must outlive the form, as it is held by reference.
  struct TWatch : TComponent {
    TWatch(TComponent* O, bool& D) : TComponent(O), FD(D) {}
    ~TWatch() override { FD = true; }
    bool& FD;
  };
  // No pointer is kept because the form owns the object and deletes it.
  new TWatch(f, destroyed);
  f->Show();
  f->OnClose = [](TObject*, TCloseAction& A) { A = caFree; };
  f->Close();
  EXPECT_FALSE(destroyed); // freed only once the queue gets to it
  Process();
  EXPECT_TRUE(destroyed);
}

// Each form event, with a handler that clears its own event or frees its form while it
// runs: the running callable lives to its end, and nothing of a freed form is touched
// afterwards (the sanitizers would see it).
TEST_F(FormTest, AHandlerMayClearItsOwnEventOrFreeItsForm) {
  // The order must match the names array, which is indexed by these values.
  enum TEvent { evShow, evHide, evClose, evCloseQuery };
  const char* const names[] = {"OnShow", "OnHide", "OnClose", "OnCloseQuery"};
  for (TEvent e : {evShow, evHide, evClose, evCloseQuery})
    for (bool free : {false, true}) {
      const std::string what = std::string(names[e]) + (free ? " frees" : " clears");
      auto* f = new TForm(nullptr);
      f->SetBounds(10, 10, 80, 60);
      // For OnShow the form has to stay hidden until the handler is set; the other events need a
      // visible form to hide or close.
      if (e != evShow) f->Show();
      int live = -1;
      // Every copy of this lambda carries its own TLiveCount, so the live count tells whether
      // copies of the callable still exist. The value -1 in live remains if the handler never ran,
      // and fails the check below.
      auto handler = [&live, free, e, token = TLiveCount()](TObject* Sender) {
        // Taken from the capture before anything is freed or cleared, so that writing the result
        // at the end does not read the closure again.
        int* out = &live;
        auto* form = static_cast<TForm*>(Sender);
        if (free)
          delete form;
        else if (e == evShow)
          form->OnShow = nullptr;
        else if (e == evHide)
          form->OnHide = nullptr;
        else if (e == evClose)
          form->OnClose = nullptr;
        else
          form->OnCloseQuery = nullptr;
        *out = TLiveCount::Live();
      };
      switch (e) {
      case evShow:
        f->OnShow = handler;
        f->Show();
        break;
      case evHide:
        f->OnHide = handler;
        f->Hide();
        break;
      case evClose:
        // OnClose passes a second argument, so the handler is wrapped; the wrapper's copy holds a
        // token too.
        f->OnClose = [handler](TObject* S, TCloseAction&) { handler(S); };
        f->Close();
        break;
      case evCloseQuery:
        f->OnCloseQuery = [handler](TObject* S, bool&) { handler(S); };
        f->Close();
        break;
      }
      Process();
      EXPECT_GE(live, 1) << what << ": the running handler was destroyed under it";
      // In the other cases the handler has already deleted the form.
      if (!free) delete f;
    }
  EXPECT_EQ(TLiveCount::Live(), 0);
}

TEST_F(FormTest, APopupHandlerMayClearItsOwnEvent) {
  TPopupMenu menu(nullptr);
  int live = -1;
  menu.OnPopup = [&menu, &live, token = TLiveCount()](TObject*) {
    int* out = &live;
    menu.OnPopup = nullptr;
    *out = TLiveCount::Live();
  };
  menu.Popup(3, 4);
  // The lambda was assigned from a temporary that is gone by now, so a count of at least 1 after
  // the event was cleared means that something kept the running callable alive.
  EXPECT_GE(live, 1);
  EXPECT_FALSE(menu.OnPopup);
}

TEST_F(FormTest, PositionCentresOnTheScreen) {
  Backend->SetScreen(32, 0, 800, 600);
  TForm f(nullptr);
  f.SetBounds(0, 0, 200, 100);
  f.SetPosition(poScreenCenter);
  f.Show();
  TRect r;
  GetWindowRect(f.Handle(), r);
  // Centred by (800 - 200) / 2 = 300 across and (600 - 100) / 2 = 250 down.
  EXPECT_EQ(r, Bounds(300, 250, 200, 100));
  EXPECT_EQ(f.ClientWidth(), 200);
  EXPECT_EQ(Backend->TopLevelState(f.Handle())->Caption, "");
  f.SetCaption("Quorel");
  EXPECT_EQ(Backend->TopLevelState(f.Handle())->Caption, "Quorel");
}

TEST_F(FormTest, ApplicationMessageBoxAndExceptionsFromHandlers) {
  EXPECT_EQ(Application().MessageBox("Text", "Caption", MB_OKCANCEL), IDOK);
  ASSERT_EQ(Backend->MessageBoxes().size(), 1u);
  EXPECT_EQ(Backend->MessageBoxes()[0].Caption, "Caption");
  // An exception leaving a handler is shown, and the loop goes on.
  auto* b = new TButton(Form.get());
  b->SetParent(Form.get());
  b->OnClick = [](TObject*) { throw EInvalidOperation("Broken handler"); };
  ShowForm();
  Backend->Click(At(b, 3, 3));
  // The exception must not come out of this call, or the test would end here.
  Application().ProcessMessages();
  ASSERT_EQ(Backend->MessageBoxes().size(), 2u);
  EXPECT_EQ(Backend->MessageBoxes()[1].Text, "Broken handler");
  EXPECT_EQ(Backend->MessageBoxes()[1].Flags, UINT{MB_OK | MB_ICONERROR});
}

TEST_F(FormTest, TerminateEndsRunAndCancelsAModalLoop) {
  TForm dialog(nullptr);
  // Nothing else closes the dialog, so without Terminate ending the loop ShowModal would not
  // return.
  Backend->After(30, [] { Application().Terminate(); });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_TRUE(Application().Terminated());
}

// Windows and forms beyond the platform's limit are refused before a framebuffer is asked
// for, and what was there stays; the limit holds for the window system's own calls too.
TEST_F(FormTest, SizesBeyondTheWindowLimitAreRefusedAndChangeNothing) {
  ShowForm();
  const TRect before = Form->BoundsRect();
  // The first row sits at the largest side with the greatest height the pixel limit allows. The
  // next two exceed one side by 1, and the fourth adds a single row of pixels, which takes the
  // area over the limit although the width is still allowed.
  struct {
    int32_t W, H;
    bool Fits;
  } const sizes[] = {
      {MaxWindowSide, MaxWindowPixels / MaxWindowSide, true},
      {MaxWindowSide + 1, 10, false},
      {10, MaxWindowSide + 1, false},
      {MaxWindowSide, MaxWindowPixels / MaxWindowSide + 1, false},
      {100000, 600, false},
  };
  for (const auto& s : sizes) {
    SCOPED_TRACE(std::to_string(s.W) + " x " + std::to_string(s.H));
    if (s.Fits) {
      // A separate form takes the size that fits, so the shared form keeps the bounds saved in
      // before.
      TForm big(nullptr);
      EXPECT_NO_THROW(big.SetBounds(0, 0, s.W, s.H));
      continue;
    }
    try {
      Form->SetBounds(0, 0, s.W, s.H);
      ADD_FAILURE() << "accepted";
    } catch (const EInvalidOperation& e) {
      EXPECT_EQ(e.Message(), "form too large: " + std::to_string(s.W) + " x " +
                                 std::to_string(s.H) + ", " + WindowLimitText());
    }
    EXPECT_EQ(Form->BoundsRect(), before);
    // The same size now goes straight to the window calls, without a form's own check in between.
    TCreateParams p;
    p.Bounds = Bounds(0, 0, s.W, s.H);
    EXPECT_THROW(CreateWindowEx(p), EInvalidOperation);
    EXPECT_THROW(SetWindowPos(Form->Handle(), nullptr, 0, 0, s.W, s.H, SWP_NOZORDER),
                 EInvalidOperation);
  }
  EXPECT_EQ(Form->BoundsRect(), before);
}

} // namespace
} // namespace Platform::Testing
