// Size constraints: whatever changes a control's size, the program, its anchors, its
// alignment, scaling or the desktop resizing its form, keeps it within its limits; a form
// tells the desktop its limits; form files keep the limits that are set.

#include "ControlTestSupport.h"

#include "platform/classes/FormFiles.h"

namespace Platform::Testing {
namespace {

class ConstraintsTest : public ControlTest {
protected:
  static void Limit(TControl* C, int32_t MinW, int32_t MinH, int32_t MaxW, int32_t MaxH) {
    C->Constraints()->SetMinWidth(MinW);
    C->Constraints()->SetMinHeight(MinH);
    C->Constraints()->SetMaxWidth(MaxW);
    C->Constraints()->SetMaxHeight(MaxH);
  }
  // What the desktop does when the user drags the form's frame.
  void DesktopResize(int32_t W, int32_t H) {
    SetWindowPos(Form->Handle(), nullptr, 0, 0, W, H, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Process();
  }
};

TEST_F(ConstraintsTest, EveryWayOfSizingAControlKeepsWithinItsLimits) {
  ShowForm(); // 200 x 150
  // Windowed and painted by the parent alike; with and without a window.
  auto* panel = new TPanel(Form.get());
  auto* label = new TLabel(Form.get());
  label->SetAutoSize(false);
  for (TControl* c : {static_cast<TControl*>(panel), static_cast<TControl*>(label)}) {
    SCOPED_TRACE(c->ClassName());
    c->SetParent(Form.get());
    c->SetBounds(10, 10, 60, 40);
    Limit(c, 50, 30, 80, 60);
    struct TCase {
      int32_t W, H;
      TRect Want;
    };
    for (const TCase& k :
         {TCase{10, 10, Bounds(10, 10, 50, 30)}, TCase{500, 500, Bounds(10, 10, 80, 60)},
          TCase{-5, 45, Bounds(10, 10, 50, 45)}, TCase{70, 20, Bounds(10, 10, 70, 30)}}) {
      c->SetBounds(10, 10, k.W, k.H);
      EXPECT_EQ(c->BoundsRect(), k.Want) << k.W << " x " << k.H;
    }
    // Stretched by its anchors, the parent growing and shrinking past both limits.
    c->SetBounds(10, 10, 60, 40);
    c->SetAnchors({akLeft, akTop, akRight, akBottom});
    Form->SetBounds(Form->Left(), Form->Top(), 400, 400);
    EXPECT_EQ(c->BoundsRect(), Bounds(10, 10, 80, 60));
    Form->SetBounds(Form->Left(), Form->Top(), 100, 100);
    EXPECT_EQ(c->BoundsRect(), Bounds(10, 10, 50, 30));
    Form->SetBounds(Form->Left(), Form->Top(), 200, 150);
    EXPECT_EQ(c->BoundsRect(), Bounds(10, 10, 60, 40)) << "the anchors' distances are kept";
    // Aligned to the whole client area.
    c->SetAlign(alClient);
    EXPECT_EQ(c->BoundsRect(), Bounds(0, 0, 80, 60));
    c->SetParent(nullptr);
  }
  delete panel;
  delete label;
  Process();
  EXPECT_EQ(CaptureWindow(Form->Handle()), RenderFromScratch(Form->Handle()));
}

TEST_F(ConstraintsTest, NewLimitsTakeHoldAtOnceAndTheNewestOfTwoContraryOnesWins) {
  auto* panel = new TPanel(Form.get());
  panel->SetParent(Form.get());
  panel->SetBounds(10, 10, 60, 40);
  panel->Constraints()->SetMaxWidth(30);
  EXPECT_EQ(panel->Width(), 30);
  panel->Constraints()->SetMinHeight(55);
  EXPECT_EQ(panel->Height(), 55);
  // A minimum above the maximum raises it; a maximum below the minimum lowers it.
  panel->Constraints()->SetMinWidth(45);
  EXPECT_EQ(panel->Constraints()->MaxWidth(), 45);
  EXPECT_EQ(panel->Width(), 45);
  panel->Constraints()->SetMaxHeight(20);
  EXPECT_EQ(panel->Constraints()->MinHeight(), 20);
  EXPECT_EQ(panel->Height(), 20);
  panel->Constraints()->SetMinWidth(-10);
  EXPECT_EQ(panel->Constraints()->MinWidth(), 0);
  // 0 lifts a limit.
  Limit(panel, 0, 0, 0, 0);
  panel->SetBounds(0, 0, 5000, 1);
  EXPECT_EQ(panel->BoundsRect(), Bounds(0, 0, 5000, 1));
}

TEST_F(ConstraintsTest, TheDesktopIsToldTheFormsLimitsAndItsResizesAreHeldToThem) {
  Limit(Form.get(), 150, 120, 300, 0);
  ShowForm();
  const TTopLevelState* st = Backend->TopLevelState(Form->Handle());
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->MinSize, (TPoint{150, 120}));
  EXPECT_EQ(st->MaxSize, (TPoint{300, 0}));
  DesktopResize(100, 90);
  EXPECT_EQ(Form->BoundsRect(), Bounds(100, 50, 150, 120));
  EXPECT_EQ(Backend->TopLevelState(Form->Handle())->Bounds, Bounds(100, 50, 150, 120));
  DesktopResize(1000, 1000);
  EXPECT_EQ(Form->BoundsRect(), Bounds(100, 50, 300, 1000));
  // Limits changed while the form is shown reach the desktop, and the form follows them.
  Form->Constraints()->SetMaxHeight(400);
  Form->Constraints()->SetMinWidth(0);
  Process();
  st = Backend->TopLevelState(Form->Handle());
  EXPECT_EQ(st->MinSize, (TPoint{0, 120}));
  EXPECT_EQ(st->MaxSize, (TPoint{300, 400}));
  EXPECT_EQ(st->Bounds, Bounds(100, 50, 300, 400));
  EXPECT_EQ(CaptureWindow(Form->Handle()), RenderFromScratch(Form->Handle()));
}

TEST_F(ConstraintsTest, ScaledToTheScreenTheLimitsScaleWithTheLayout) {
  Form->SetBounds(100, 50, 200, 150);
  Limit(Form.get(), 200, 150, 0, 0);
  auto* panel = new TPanel(Form.get());
  panel->SetParent(Form.get());
  panel->SetBounds(10, 10, 60, 40);
  Limit(panel, 60, 40, 60, 40);
  Backend->SetPixelsPerInch(192);
  ShowForm();
  Backend->SetPixelsPerInch(96);
  EXPECT_EQ(Form->BoundsRect(), Bounds(100, 50, 400, 300));
  EXPECT_EQ(Backend->TopLevelState(Form->Handle())->MinSize, (TPoint{400, 300}));
  EXPECT_EQ(panel->BoundsRect(), Bounds(20, 20, 120, 80)) << "neither held to its old size";
  EXPECT_EQ(panel->Constraints()->MaxWidth(), 120);
}

TEST_F(ConstraintsTest, FormFilesKeepTheLimitsThatAreSetAndRefuseNegativeOnes) {
  Form->SetName("Form1");
  auto* panel = new TPanel(Form.get());
  panel->SetName("Panel1");
  panel->SetParent(Form.get());
  auto* plain = new TPanel(Form.get());
  plain->SetName("Plain");
  plain->SetParent(Form.get());
  panel->SetBounds(0, 0, 80, 40);
  panel->Constraints()->SetMinWidth(70);
  panel->Constraints()->SetMaxHeight(50);
  const std::string text = WriteComponentToText(Form.get());
  EXPECT_NE(text.find("Constraints.MinWidth = 70"), std::string::npos) << text;
  EXPECT_NE(text.find("Constraints.MaxHeight = 50"), std::string::npos) << text;
  EXPECT_EQ(text.find("Constraints.MaxWidth"), std::string::npos) << text;
  EXPECT_EQ(text.find("Constraints", text.find("object Plain")), std::string::npos) << text;

  TForm copy(nullptr);
  ReadComponentFromText(text, &copy);
  auto* read = As<TControl>(copy.FindComponent("Panel1"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Constraints()->MinWidth(), 70);
  EXPECT_EQ(read->Constraints()->MaxHeight(), 50);
  EXPECT_EQ(read->BoundsRect(), Bounds(0, 0, 80, 40));

  // A limit written before the size it limits holds the size read after it.
  TForm held(nullptr);
  ReadComponentFromText("object F: TForm\n  Constraints.MinWidth = 300\n  ClientWidth = 100\nend\n",
                        &held);
  EXPECT_EQ(held.Width(), 300);
  TForm bad(nullptr);
  EXPECT_THROW(ReadComponentFromText("object F: TForm\n  Constraints.MinWidth = -1\nend\n", &bad),
               Exception);
  EXPECT_EQ(bad.Constraints()->MinWidth(), 0);
}

} // namespace
} // namespace Platform::Testing
