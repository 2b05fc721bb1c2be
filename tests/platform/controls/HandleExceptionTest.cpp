// An exception that leaves a handler inside the message loop is reported and the loop goes
// on; one that leaves ShowModal itself reaches its caller.

#include "ControlTestSupport.h"

namespace Platform::Testing {
namespace {

// Throws from event handlers and looks at where the exception ends up: in a message box, in
// Application().OnException, or at the caller of ShowModal. The backend records the boxes, so
// their number, text and owner can be checked afterwards. The application object is shared beyond
// a single test, so the fixture clears OnException before the base class tears down; a handler
// left behind would refer to locals of a finished test.
class HandleExceptionTest : public ControlTest {
protected:
  void TearDown() override {
    Application().OnException = nullptr;
    ControlTest::TearDown();
  }
};

TEST_F(HandleExceptionTest, AFailingHandlerInAModalFormIsShownAndTheFormStaysOpen) {
  ShowForm();
  TForm dialog(nullptr);
  dialog.SetCaption("Channel Editor");
  dialog.SetBounds(150, 100, 120, 80);
  auto* bad = new TButton(&dialog);
  bad->SetParent(&dialog);
  bad->SetBounds(10, 10, 60, 25);
  bad->OnClick = [](TObject*) { throw Exception("Channels support 256-colors bitmaps only!"); };
  auto* ok = new TButton(&dialog);
  ok->SetParent(&dialog);
  ok->SetBounds(10, 40, 60, 25);
  ok->SetModalResult(mrOk);
  bool openAfter = false;
  Backend->After(10, [&] {
    // Two failures in a row: the second box can only appear if the loop survived the first
    // exception.
    Backend->Click(At(bad, 5, 5));
    Backend->Click(At(bad, 5, 5));
  });
  Backend->After(20, [&] {
    // Sampled after both failures and before the OK click, since ShowModal hides the form on its
    // way out.
    openAfter = dialog.Visible() && dialog.FormState().Contains(fsModal);
    Backend->Click(At(ok, 5, 5));
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_TRUE(openAfter);
  ASSERT_EQ(Backend->MessageBoxes().size(), 2u);
  const auto& box = Backend->MessageBoxes()[0];
  EXPECT_EQ(box.Text, "Channels support 256-colors bitmaps only!");
  // The mask keeps only the icon bits, so the choice of buttons does not affect the comparison.
  EXPECT_EQ(box.Flags & 0xF0, static_cast<UINT>(MB_ICONERROR));
  // Over the form the user was working in, not the disabled main form behind it.
  EXPECT_EQ(box.Owner, dialog.Handle());
  EXPECT_FALSE(box.Caption.empty());
}

TEST_F(HandleExceptionTest, OnExceptionTakesTheReportInstead) {
  ShowForm();
  std::vector<std::string> seen;
  Application().OnException = [&](TObject* Sender, const std::exception& E) {
    EXPECT_EQ(Sender, &Application());
    seen.push_back(E.what());
  };
  Form->OnClick = [](TObject*) { throw EInvalidOperation("no"); };
  Backend->Click(At(Form.get(), 5, 5));
  Application().ProcessMessages();
  EXPECT_EQ(seen, (std::vector<std::string>{"no"}));
  EXPECT_TRUE(Backend->MessageBoxes().empty());
}

TEST_F(HandleExceptionTest, AnExceptionLeavingShowModalItselfReachesTheCaller) {
  ShowForm();
  TForm dialog(nullptr);
  // Raised while ShowModal is still showing the form, not by a message its loop dispatches, so it
  // is not reported in a box.
  dialog.OnShow = [](TObject*) { throw Exception("cannot show"); };
  EXPECT_THROW(dialog.ShowModal(), Exception);
  // The modal state must be undone on this path too, or the main form would stay disabled with no
  // dialog left to close.
  EXPECT_FALSE(dialog.FormState().Contains(fsModal));
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
  EXPECT_TRUE(Backend->MessageBoxes().empty());
}

} // namespace
} // namespace Platform::Testing
