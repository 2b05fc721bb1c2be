// Forms scale to the screen's resolution: a form laid out at 96 pixels per inch and shown
// on a screen of 192 has every position, size and font height doubled; a form file says
// what it was laid out for; Scaled = False keeps the pixels.

#include "ControlTestSupport.h"

#include "platform/classes/FormFiles.h"

namespace Platform::Testing {
namespace {

class ScaleTest : public ControlTest {
protected:
  // A button, a label with a font of its own and a panel along the bottom, at 96.
  void Build() {
    Form->SetName("Form1");
    Form->SetBounds(100, 50, 200, 150);
    Button = new TButton(Form.get());
    Button->SetName("Button1");
    Button->SetParent(Form.get());
    Button->SetBounds(10, 10, 75, 25);
    Label = new TLabel(Form.get());
    Label->SetName("Label1");
    Label->SetParent(Form.get());
    Label->SetAutoSize(false);
    Label->SetBounds(10, 41, 60, 15);
    Label->Font()->SetHeight(-14);
    Panel = new TPanel(Form.get());
    Panel->SetName("Panel1");
    Panel->SetParent(Form.get());
    Panel->SetHeight(40);
    Panel->SetAlign(alBottom);
  }
  TButton* Button = nullptr;
  TLabel* Label = nullptr;
  TPanel* Panel = nullptr;
};

TEST_F(ScaleTest, AFormOf96ShownAt192HasEverythingDoubled) {
  Build();
  Backend->SetPixelsPerInch(192);
  ShowForm();
  EXPECT_EQ(Form->PixelsPerInch(), 192);
  EXPECT_EQ(Form->BoundsRect(), Bounds(100, 50, 400, 300)) << "the size doubles, not the place";
  EXPECT_EQ(Button->BoundsRect(), Bounds(20, 20, 150, 50));
  EXPECT_EQ(Label->BoundsRect(), Bounds(20, 82, 120, 30));
  EXPECT_EQ(Panel->BoundsRect(), Bounds(0, 220, 400, 80));
  EXPECT_EQ(Form->Font()->Height(), -22);
  EXPECT_EQ(Button->Font()->Height(), -22) << "the parent's font, doubled with it";
  EXPECT_TRUE(Button->ParentFont());
  EXPECT_EQ(Label->Font()->Height(), -28);
  // Once only: shown again, nothing moves.
  Form->Hide();
  Form->Show();
  Process();
  EXPECT_EQ(Button->BoundsRect(), Bounds(20, 20, 150, 50));
  EXPECT_EQ(CaptureWindow(Form->Handle()), RenderFromScratch(Form->Handle()));
}

TEST_F(ScaleTest, AFormMadeWhileTheScreenIsAt192ScalesItsDefaultFontOnce) {
  Backend->SetPixelsPerInch(192);
  Form = std::make_unique<TForm>(nullptr);
  Build();
  ShowForm();
  EXPECT_EQ(Form->Font()->Height(), -22) << "8 points at 96, doubled";
  EXPECT_EQ(Button->Font()->Height(), -22);
  EXPECT_EQ(Form->Font()->Size(), 8) << "counted at the form's resolution";
}

TEST_F(ScaleTest, ACentredFormScaledBeyondTheScreenKeepsItsCaptionOnIt) {
  Backend->SetScreen(32, 0, 1000, 700);
  Backend->SetPixelsPerInch(192);
  Form->SetBounds(0, 0, 800, 300);
  Form->SetPosition(poScreenCenter);
  ShowForm();
  EXPECT_EQ(Form->BoundsRect(), Bounds(0, 50, 1600, 600));
}

TEST_F(ScaleTest, AtTheFormsOwnResolutionOrWithoutScaledNothingMoves) {
  for (auto [screen, scaled] : {std::pair{96, true}, std::pair{192, false}}) {
    Form = std::make_unique<TForm>(nullptr);
    Build();
    Form->SetScaled(scaled);
    Backend->SetPixelsPerInch(screen);
    ShowForm();
    EXPECT_EQ(Form->PixelsPerInch(), 96);
    EXPECT_EQ(Button->BoundsRect(), Bounds(10, 10, 75, 25));
    EXPECT_EQ(Label->Font()->Height(), -14);
    for (HWND h : GetTopLevelWindows()) DestroyWindow(h);
  }
}

TEST_F(ScaleTest, AFormFileSaysTheResolutionItWasLaidOutFor) {
  Build();
  const std::string at96 = WriteComponentToText(Form.get());
  EXPECT_EQ(at96.find("PixelsPerInch"), std::string::npos) << "96 is the default";
  EXPECT_EQ(at96.find("Scaled"), std::string::npos);
  // The same form laid out at 192: read on a screen of 96 it comes back at half.
  Backend->SetPixelsPerInch(192);
  ShowForm();
  Form->Hide();
  const std::string at192 = WriteComponentToText(Form.get());
  EXPECT_NE(at192.find("PixelsPerInch = 192"), std::string::npos) << at192;
  Backend->SetPixelsPerInch(96);
  TForm copy(nullptr);
  ReadComponentFromText(at192, &copy);
  EXPECT_EQ(copy.PixelsPerInch(), 96);
  EXPECT_EQ(As<TControl>(copy.FindComponent("Button1"))->BoundsRect(), Bounds(10, 10, 75, 25));
  EXPECT_EQ(As<TControl>(copy.FindComponent("Label1"))->Font()->Height(), -14);
  EXPECT_EQ(copy.ClientWidth(), 200);
  EXPECT_EQ(WriteComponentToText(&copy), at96);
}

} // namespace
} // namespace Platform::Testing
