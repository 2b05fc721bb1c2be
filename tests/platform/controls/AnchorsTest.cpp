// Anchors: a control keeps its distances to the anchored edges of its parent as the parent
// is resized, stretches between two, keeps its relative centre between none, and comes back
// to where it was when the parent does.

#include "ControlTestSupport.h"

#include "platform/classes/FormFiles.h"

namespace Platform::Testing {
namespace {

class AnchorsTest : public ControlTest {
protected:
  // The form's client area is 200 x 150; the control sits at (20, 30) and is 60 x 40.
  template <class T> T* Place(TAnchors Anchors, TWinControl* Parent = nullptr) {
    auto* c = new T(Form.get());
    c->SetParent(Parent ? Parent : Form.get());
    if constexpr (std::is_same_v<T, TLabel>) c->SetAutoSize(false);
    c->SetBounds(20, 30, 60, 40);
    c->SetAnchors(Anchors);
    return c;
  }
  void Resize(int32_t W, int32_t H) {
    Form->SetBounds(Form->Left(), Form->Top(), W, H);
    Process();
  }
};

TEST_F(AnchorsTest, EachAxisKeepsItsAnchoredDistancesOrItsRelativeCentre) {
  struct TCase {
    TAnchors Anchors;
    TRect At300x250;
  };
  const TCase cases[] = {
      {{akLeft, akTop}, Bounds(20, 30, 60, 40)},
      {{akRight, akBottom}, Bounds(120, 130, 60, 40)},
      {{akLeft, akTop, akRight, akBottom}, Bounds(20, 30, 160, 140)},
      // Centre (50, 50) of 200 x 150 is (75, 83) of 300 x 250.
      {{}, Bounds(45, 63, 60, 40)},
      {{akLeft, akRight}, Bounds(20, 63, 160, 40)},
      {{akTop, akBottom}, Bounds(45, 30, 60, 140)},
      {{akRight, akTop}, Bounds(120, 30, 60, 40)},
  };
  ShowForm();
  for (const TCase& c : cases) {
    // Windowed and painted by the parent: both follow the same rules.
    TControl* controls[] = {Place<TPanel>(c.Anchors), Place<TLabel>(c.Anchors)};
    for (TControl* control : controls) {
      SCOPED_TRACE(control->ClassName() + " " + std::to_string(c.Anchors.Bits()));
      Resize(300, 250);
      EXPECT_EQ(control->BoundsRect(), c.At300x250);
      // Through a size that squeezes a stretched control to nothing, and back.
      Resize(10, 10);
      EXPECT_GE(control->Width(), 0);
      Resize(200, 150);
      EXPECT_EQ(control->BoundsRect(), Bounds(20, 30, 60, 40));
      delete control;
    }
  }
}

TEST_F(AnchorsTest, StretchedParentsCarryTheirChildrenAndTheScreenFollows) {
  ShowForm();
  auto* outer = Place<TPanel>({akLeft, akTop, akRight, akBottom});
  auto* inner = new TPatternControl(Form.get());
  inner->SetParent(outer);
  inner->SetBounds(40, 30, 16, 8);
  inner->SetColor(clRed);
  inner->SetAnchors({akRight, akBottom});
  Process();
  Resize(260, 170);
  EXPECT_EQ(outer->BoundsRect(), Bounds(20, 30, 120, 60));
  EXPECT_EQ(inner->BoundsRect(), Bounds(100, 50, 16, 8));
  EXPECT_EQ(CaptureWindow(Form->Handle()), RenderFromScratch(Form->Handle()));
}

TEST_F(AnchorsTest, APlacementGivesNewDistancesAndAlignmentWinsOverAnchors) {
  ShowForm();
  auto* moved = Place<TPanel>({akRight, akBottom});
  Resize(300, 250);
  moved->SetBounds(200, 100, 60, 40); // 40 from the right, 110 from the bottom now
  Resize(200, 150);
  EXPECT_EQ(moved->BoundsRect(), Bounds(100, 0, 60, 40));

  auto* aligned = Place<TPanel>({akRight, akBottom});
  aligned->SetAlign(alTop);
  Resize(300, 250);
  EXPECT_EQ(aligned->BoundsRect(), Bounds(0, 0, 300, 40));
}

TEST_F(AnchorsTest, AControlPlacedBeforeItsParentHadASizeStaysWhereItWasPut) {
  auto* panel = new TPanel(Form.get());
  panel->SetParent(Form.get());
  panel->SetBounds(0, 0, 0, 0);
  auto* c = Place<TLabel>({akRight, akBottom}, panel);
  panel->SetBounds(0, 0, 120, 100);
  EXPECT_EQ(c->BoundsRect(), Bounds(20, 30, 60, 40));
  panel->SetBounds(0, 0, 150, 110);
  EXPECT_EQ(c->BoundsRect(), Bounds(50, 40, 60, 40));
}

TEST_F(AnchorsTest, AScaledFormKeepsTheScaledDistances) {
  Form->SetName("Form1");
  auto* c = Place<TPanel>({akRight, akBottom});
  Backend->SetPixelsPerInch(192);
  ShowForm();
  ASSERT_EQ(c->BoundsRect(), Bounds(40, 60, 120, 80));
  Resize(500, 400); // 400 x 300 grew by 100 each way
  EXPECT_EQ(c->BoundsRect(), Bounds(140, 160, 120, 80));
}

TEST_F(AnchorsTest, FormFilesStoreAnchorsOnlyWhenTheyAreNotTheDefault) {
  Form->SetName("Form1");
  Place<TPanel>({akLeft, akTop})->SetName("Plain");
  Place<TPanel>({akRight, akBottom})->SetName("Corner");
  Place<TPanel>({})->SetName("Floating");
  const std::string text = WriteComponentToText(Form.get());
  EXPECT_EQ(text.find("Anchors", text.find("Plain")), text.find("Anchors = [akRight, akBottom]"))
      << text;
  EXPECT_NE(text.find("Anchors = []"), std::string::npos) << text;
  TForm copy(nullptr);
  ReadComponentFromText(text, &copy);
  EXPECT_EQ(As<TControl>(copy.FindComponent("Plain"))->Anchors(), TAnchors({akLeft, akTop}));
  EXPECT_EQ(As<TControl>(copy.FindComponent("Corner"))->Anchors(), TAnchors({akRight, akBottom}));
  EXPECT_EQ(As<TControl>(copy.FindComponent("Floating"))->Anchors(), TAnchors{});
  // Read at the size it was written for, the copy follows its anchors from there.
  copy.SetBounds(0, 0, 300, 250);
  EXPECT_EQ(As<TControl>(copy.FindComponent("Corner"))->BoundsRect(), Bounds(120, 130, 60, 40));
}

} // namespace
} // namespace Platform::Testing
