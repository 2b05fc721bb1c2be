// Tool bars: button layout, the button states through injected input, check buttons and
// Down, and how a flat tool bar looks.

#include "ControlTestSupport.h"

#include "platform/classes/FormFiles.h"
#include "platform/controls/ComCtrls.h"
#include "platform/graphics/Bitmap.h"
#include "tests/support/Golden.h"

namespace Platform::Testing {
namespace {

// Builds a flat bar of six buttons, with a separator at index 3 and a check button at index 4. The
// form is not shown here, so a test can still choose the resolution or change buttons first.
class ToolBarTest : public HeadlessFormTest {
protected:
  ToolBarTest() : HeadlessFormTest(Bounds(100, 50, 245, 120)) {}

  void SetUp() override {
    HeadlessFormTest::SetUp();
    Form->SetColor(clBtnFace);
    Icons = new TImageList(Form.get());
    // Five icons: a dark square, a ring, a cross, a bar and a dot, each in its own colour.
    TBitmap strip;
    strip.SetSize(80, 16);
    TCanvas* c = strip.Canvas();
    // Fuchsia is the colour AddMasked is given below, so whatever the icons leave uncovered
    // becomes transparent.
    c->Brush()->SetColor(clFuchsia);
    c->FillRect({0, 0, 80, 16});
    const TColor colours[] = {clNavy, clMaroon, clGreen, clTeal, clPurple};
    for (int i = 0; i < 5; ++i) {
      c->Brush()->SetColor(colours[i]);
      const int x = i * 16;
      // Each square is inset one pixel more on both sides than the last, so the widths run 12, 10,
      // 8, 6, 4 and the icons differ in shape as well as colour.
      c->FillRect({x + 2 + i, 2, x + 14 - i, 14});
      c->Brush()->SetColor(clYellow);
      c->FillRect({x + 6, 6, x + 10, 10});
    }
    Icons->AddMasked(&strip, clFuchsia);
    Bar = new TToolBar(Form.get());
    Bar->SetParent(Form.get());
    Bar->SetHeight(24);
    Bar->SetFlat(true);
    Bar->SetEdgeBorders({ebBottom});
    Bar->SetImages(Icons);
    const TToolButtonStyle styles[] = {tbsButton,    tbsButton, tbsButton,
                                       tbsSeparator, tbsCheck,  tbsButton};
    for (int i = 0; i < 6; ++i) {
      auto* b = new TToolButton(Form.get());
      b->SetParent(Bar);
      b->SetStyle(styles[i]);
      // The separator takes no image, so the buttons after it use one less than their own index: 4
      // gets image 3 and 5 gets image 4.
      if (i != 3) b->SetImageIndex(i < 3 ? i : i - 1);
      // Down is read inside the handler, which lets a test tell whether it changed before or after
      // the click was reported.
      b->OnClick = [this, b](TObject*) { Clicks.push_back({b, b->Down()}); };
      B[i] = b;
    }
  }

  TImageList* Icons = nullptr;
  TToolBar* Bar = nullptr;
  TToolButton* B[6] = {};
  std::vector<std::pair<TToolButton*, bool>> Clicks; // the button, and Down as OnClick saw it
};

TEST_F(ToolBarTest, ButtonsLineUpLeftToRightAndHiddenOnesTakeNoRoom) {
  EXPECT_EQ(Bar->BoundsRect(), Bounds(0, 0, 245, 24));
  // Buttons are 23 wide and the separator 8: it starts at 69, the next button at 77 and the last
  // at 100. The height of 22 is the bar's 24 less 2 for the bottom edge.
  const int32_t lefts[] = {0, 23, 46, 69, 77, 100};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(B[i]->Left(), lefts[i]) << i;
    EXPECT_EQ(B[i]->Top(), 0) << i;
    EXPECT_EQ(B[i]->Width(), i == 3 ? 8 : 23) << i;
    EXPECT_EQ(B[i]->Height(), 22) << i;
  }
  B[1]->Hide();
  EXPECT_EQ(B[2]->Left(), 23);
  EXPECT_EQ(B[5]->Left(), 77);
  B[1]->Show();
  // A left and a top edge push the buttons in by 2 each way. The check button then comes after
  // three buttons of 30 and the separator's 8, at 100.
  Bar->SetEdgeBorders({ebLeft, ebTop});
  Bar->SetButtonWidth(30);
  EXPECT_EQ(B[0]->BoundsRect(), Bounds(2, 2, 30, 22));
  EXPECT_EQ(B[4]->Left(), 2 + 3 * 30 + 8);
}

TEST_F(ToolBarTest, ACheckButtonFlipsDownBeforeItsClickAndDownWrittenByCodeClicksNothing) {
  ShowForm();
  Backend->Click(At(B[4], 5, 5));
  Process();
  ASSERT_EQ(Clicks.size(), 1u);
  EXPECT_EQ(Clicks[0], std::make_pair(B[4], true));
  Backend->Click(At(B[4], 5, 5));
  Process();
  ASSERT_EQ(Clicks.size(), 2u);
  EXPECT_FALSE(Clicks[1].second);
  // The second click left Down false, so this is a real change and would be counted if writing
  // Down clicked.
  B[4]->SetDown(true);
  B[0]->SetDown(true);
  Process();
  EXPECT_EQ(Clicks.size(), 2u);
  // A plain button clicks without touching Down.
  Backend->Click(At(B[0], 5, 5));
  Process();
  ASSERT_EQ(Clicks.size(), 3u);
  // Down is still true from the code above; the click neither cleared it nor flipped it.
  EXPECT_EQ(Clicks[2], std::make_pair(B[0], true));
}

TEST_F(ToolBarTest, PressReleaseAndDisabledButtonsFollowTheStateTable) {
  ShowForm();
  Backend->MoveMouse(At(B[1], 4, 4));
  Process();
  EXPECT_TRUE(B[1]->Hot());
  EXPECT_FALSE(B[0]->Hot());
  Backend->PressButton();
  Process();
  EXPECT_TRUE(B[1]->Pressed());
  // B[1] starts at 23, so this point is at 63 in the bar, over B[2], which covers 46 to 69. The
  // release there must click neither button.
  Backend->MoveMouse(At(B[1], 40, 4)); // off it, still pressed
  Process();
  EXPECT_FALSE(B[1]->Pressed());
  Backend->ReleaseButton();
  Process();
  EXPECT_TRUE(Clicks.empty());
  EXPECT_FALSE(B[1]->Hot());

  // Off and back on before the release: a click.
  Backend->MoveMouse(At(B[1], 4, 4));
  Backend->PressButton();
  Backend->MoveMouse(At(B[1], 40, 4));
  Backend->MoveMouse(At(B[1], 6, 6));
  Process();
  EXPECT_TRUE(B[1]->Pressed());
  Backend->ReleaseButton();
  Process();
  ASSERT_EQ(Clicks.size(), 1u);
  EXPECT_EQ(Clicks[0].first, B[1]);

  // Disabled: no hot look, no click; the separator never clicks.
  B[2]->SetEnabled(false);
  // Clicks already holds one entry from the step above, so the count must stay at one.
  Backend->Click(At(B[2], 5, 5));
  Backend->Click(At(B[3], 4, 5));
  Process();
  EXPECT_FALSE(B[2]->Hot());
  EXPECT_EQ(Clicks.size(), 1u);
}

TEST_F(ToolBarTest, AButtonFreedByItsOwnClickIsNotTouchedAfterwards) {
  ShowForm();
  // The handler belongs to the button it deletes, so it does nothing afterwards. B[0] dangles from
  // here on, which is why the checks go through the bar.
  B[0]->OnClick = [this](TObject*) { delete B[0]; };
  Backend->Click(At(B[0], 5, 5));
  Process();
  EXPECT_EQ(Bar->ButtonCount(), 5);
  EXPECT_EQ(Bar->Buttons(0)->Left(), 0);
}

TEST_F(ToolBarTest, FormFilesKeepTheBarItsButtonsAndTheirImages) {
  Form->SetName("Form1");
  Icons->SetName("ToolImages");
  Bar->SetName("ToolBar");
  const char* names[] = {"SBOpen", "SBSave", "SBClear", "ToolButton1", "SBFilter", "SBColor"};
  for (int i = 0; i < 6; ++i) B[i]->SetName(names[i]);
  B[0]->SetHint("Import Channel");
  // Only the bar is told to show hints; the button read back below reports it too, having taken it
  // from the bar.
  Bar->SetShowHint(true);
  const std::string text = WriteComponentToText(Form.get());
  for (const char* row :
       {"EdgeBorders = [ebBottom]", "Flat = True", "Images = ToolImages", "Style = tbsSeparator",
        "Style = tbsCheck", "ImageIndex = 4", "ShowHint = True", "Hint = 'Import Channel'"})
    EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
  // Values left at their defaults are not written, so neither the width of 23 nor the alignment
  // appears.
  EXPECT_EQ(text.find("ButtonWidth"), std::string::npos) << text;
  EXPECT_EQ(text.find("Align = "), std::string::npos) << text;

  TForm copy(nullptr);
  ReadComponentFromText(text, &copy);
  auto* bar = As<TToolBar>(copy.FindComponent("ToolBar"));
  ASSERT_TRUE(bar);
  // The file names the image list, and the name must lead to the copy's own list, not the one on
  // the original form.
  EXPECT_EQ(bar->Images(), copy.FindComponent("ToolImages"));
  ASSERT_EQ(bar->ButtonCount(), 6);
  EXPECT_EQ(bar->Buttons(4)->Name(), "SBFilter");
  EXPECT_EQ(bar->Buttons(4)->Left(), 77);
  EXPECT_TRUE(bar->Buttons(0)->ShowHint());
  // The image list goes first: the bar forgets it.
  delete copy.FindComponent("ToolImages");
  EXPECT_EQ(bar->Images(), nullptr);
}

class ToolBarLookTest : public ToolBarTest, public ::testing::WithParamInterface<int32_t> {};

// Laid out at 96, shown at 96 and on a screen of twice that.
TEST_P(ToolBarLookTest, AFlatBarShowsHotDownAndDisabledButtons) {
  // The scale factor, 1 or 2. The mouse position and the picture height are in screen pixels and
  // are multiplied by it.
  const int32_t k = GetParam() / 96;
  Backend->SetPixelsPerInch(GetParam());
  // Each state gets a button of its own: B[4] down, B[2] disabled, B[1] hot under the mouse.
  B[4]->SetDown(true);
  B[2]->SetEnabled(false);
  ShowForm();
  Backend->MoveMouse(At(B[1], 10 * k, 10 * k));
  Process();
  const TWindowImage img = CaptureWindow(Form->Handle());
  EXPECT_EQ(img, RenderFromScratch(Form->Handle()));
  Codecs::TImage out;
  // Only the top of the form is kept: the bar's 24 rows and 6 of the form below, doubled at 192,
  // so the bottom edge is in the picture.
  out.Width = img.Width, out.Height = 30 * k;
  for (int y = 0; y < out.Height; ++y)
    for (int x = 0; x < out.Width; ++x) {
      const uint32_t p = img.At(x, y);
      out.Pixels.insert(out.Pixels.end(), {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                                           static_cast<uint8_t>(p >> 16), 255});
    }
  EXPECT_GOLDEN(out, k == 1 ? "toolbar_flat_states" : "toolbar_flat_states_2x");
}

// Values must be multiples of 96, because the factor is a whole-number division: 144 would give 1
// and be compared with the unscaled picture.
INSTANTIATE_TEST_SUITE_P(Scales, ToolBarLookTest, ::testing::Values(96, 192));

} // namespace
} // namespace Platform::Testing
