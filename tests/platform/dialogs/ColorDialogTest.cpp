// The colour dialog: hue, saturation and lightness, the grid and the fields through
// injected input, scripted answers, and how the open editor looks.

#include "DialogTestSupport.h"

#include "platform/dialogs/ColorDialogForm.h"
#include "tests/support/Golden.h"

namespace Platform::Testing {
namespace {

// Checks the conversion in both directions on a scale of 0 to 240. Greys have no hue of their own
// and come out as 160 with saturation 0. For 0x8080FF, red is 255 and the other two are 128, so
// the lightness is (255 + 128) / 510 * 240, which rounds to 180.
TEST(ColorSpaceTest, HueSaturationAndLightnessOnTheClassicScale) {
  const struct {
    TColor RGB;
    THSL HSL;
  } rows[] = {
      {clRed, {0, 240, 120}},     {clLime, {80, 240, 120}}, {clBlue, {160, 240, 120}},
      {clWhite, {160, 0, 240}},   {clBlack, {160, 0, 0}},   {clGray, {160, 0, 120}},
      {clYellow, {40, 240, 120}}, {clNavy, {160, 240, 60}}, {0x8080FF, {0, 240, 180}},
  };
  for (auto& r : rows) {
    EXPECT_EQ(RGBToHSL(r.RGB), r.HSL) << std::hex << r.RGB;
    EXPECT_EQ(HSLToRGB(r.HSL), r.RGB) << std::hex << r.RGB;
  }
  // Every colour comes back close: hue, saturation and lightness each round to steps of
  // 1/240, which together leave a channel at most 5 levels off.
  int worst = 0;
  // Steps of 3 reach both 0 and 255 and give 86 levels a channel, about 636,000 colours, instead
  // of all 16 million.
  for (int r = 0; r < 256; r += 3)
    for (int g = 0; g < 256; g += 3)
      for (int b = 0; b < 256; b += 3) {
        const TColor c = static_cast<TColor>(r | (g << 8) | (b << 16));
        const TColor back = HSLToRGB(RGBToHSL(c));
        for (int shift : {0, 8, 16})
          worst = std::max(worst, std::abs(((c >> shift) & 0xFF) - ((back >> shift) & 0xFF)));
      }
  EXPECT_LE(worst, 5);
}

class ColorDialogTest : public DialogTest {
protected:
  // The cast is unchecked, and the tests call this only from callbacks that run while the dialog
  // is open.
  TColorDialogForm* F(TColorDialog& D) { return static_cast<TColorDialogForm*>(D.Form()); }
  // Selects the old text first so that the typed text replaces it instead of adding to it.
  void TypeInto(TEdit* E, const std::string& S) {
    E->SetFocus();
    E->SelectAll();
    Type(S);
  }
};

TEST_F(ColorDialogTest, GridFieldBarAndTextFieldsAllShowOneColour) {
  TColorDialog d(nullptr);
  d.SetColor(clNavy);
  d.SetOptions({cdAnyColor});
  // The callback only records what it sees; the checks follow after Execute has returned.
  bool closedAtFirst = false, openedByButton = false;
  std::string red, hex;
  THSL afterField, afterBar;
  TColor afterHex = 0;
  // Scheduled before Execute, because Execute does not return until the dialog closes. The
  // callback then runs while the dialog is up.
  Backend->After(10, [&] {
    TColorDialogForm* f = F(d);
    closedAtFirst = !f->EditorOpen() && !f->Field->Visible();
    Backend->Click(f->DefineButton->ClientToScreen({10, 10}));
    Backend->ProcessMessages();
    openedByButton = f->EditorOpen() && f->Field->Visible();
    // The grid's first cell, then the field's middle and the bar's top.
    Backend->Click(f->Grid->ClientToScreen({10, 10}));
    Backend->ProcessMessages();
    red = f->RedEdit->Text();
    // Each pixel here is worth 1.5 steps: 80 across gives hue 120, and 40 down from the top gives
    // saturation 240 - 60 = 180.
    Backend->Click(f->Field->ClientToScreen({1 + 80, 1 + 40}));
    Backend->ProcessMessages();
    afterField = f->CurrentHSL();
    Backend->Click(f->Bar->ClientToScreen({5, 1}));
    Backend->ProcessMessages();
    afterBar = f->CurrentHSL();
    // Hex text is written red first, while TColor keeps red in the lowest byte, so 3366cc becomes
    // 0xCC6633.
    TypeInto(f->HexEdit, "#3366cc");
    Backend->ProcessMessages();
    afterHex = f->Current();
    // 200 is C8, so only the middle pair changes and the hex field follows to 33C8CC.
    TypeInto(f->GreenEdit, "200");
    Backend->ProcessMessages();
    hex = f->HexEdit->Text();
    TypeInto(f->BlueEdit, "x"); // no number: the colour stays
    Backend->ProcessMessages();
    Backend->Click(f->OkButton->ClientToScreen({10, 10}));
  });
  ASSERT_TRUE(d.Execute());
  EXPECT_TRUE(closedAtFirst);
  EXPECT_TRUE(openedByButton);
  EXPECT_EQ(red, std::to_string(BasicColors()[0] & 0xFF));
  EXPECT_EQ(afterField.H, 120);
  EXPECT_EQ(afterField.S, 180);
  EXPECT_EQ(afterBar.L, 240);
  EXPECT_EQ(afterHex, static_cast<TColor>(0xCC6633));
  EXPECT_EQ(hex, "33C8CC");
  EXPECT_EQ(d.Color(), static_cast<TColor>(0xCCC833));
}

TEST_F(ColorDialogTest, CancelKeepsTheColourAndScriptedAnswersAreTaken) {
  TColorDialog d(nullptr);
  d.SetColor(clRed);
  d.SetOptions({cdFullOpen});
  bool open = false;
  Backend->After(10, [&] {
    open = F(d)->EditorOpen();
    // Picks another colour before cancelling, so that keeping clRed means something.
    Backend->Click(F(d)->Grid->ClientToScreen({10, 10}));
    Backend->Click(F(d)->CancelButton->ClientToScreen({10, 10}));
  });
  EXPECT_FALSE(d.Execute());
  EXPECT_TRUE(open);
  EXPECT_EQ(d.Color(), clRed);
  QueueDialogAnswer(TDialogAnswer::Colour(clTeal));
  QueueDialogAnswer(TDialogAnswer::Cancel());
  // An answer of the wrong kind for a colour dialog: Execute returns false, the colour stays, and
  // the record carries a refusal text.
  QueueDialogAnswer(TDialogAnswer::File("x.bmp"));
  EXPECT_TRUE(d.Execute());
  EXPECT_EQ(d.Color(), clTeal);
  EXPECT_FALSE(d.Execute());
  EXPECT_FALSE(d.Execute());
  EXPECT_EQ(d.Color(), clTeal);
  // One run by injected input and three by queued answers, recorded in order from index 0.
  ASSERT_EQ(ExecutedDialogs().size(), 4u);
  EXPECT_TRUE(ExecutedDialogs()[1].Scripted);
  EXPECT_FALSE(ExecutedDialogs()[3].Refusal.empty());
}

TEST_F(ColorDialogTest, TheOpenEditorLooksAsDesigned) {
  TColorDialog d(nullptr);
  d.SetColor(static_cast<TColor>(0x2080E0));
  d.SetOptions({cdFullOpen, cdAnyColor});
  TWindowImage img;
  Backend->After(10, [&] {
    img = CaptureWindow(F(d)->Handle());
    // The window as it was painted step by step must match a full repaint, or some part of it was
    // left stale.
    EXPECT_EQ(img, RenderFromScratch(F(d)->Handle()));
    // The dialog has to be closed from inside the callback, or Execute would never return.
    Key(VK_ESCAPE);
    F(d)->Close();
  });
  EXPECT_FALSE(d.Execute());
  Codecs::TImage out;
  out.Width = img.Width, out.Height = img.Height;
  // Splits each pixel into bytes, lowest first, and sets the fourth to 255 so that the image is
  // fully opaque.
  for (uint32_t p : img.Pixels)
    out.Pixels.insert(out.Pixels.end(), {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                                         static_cast<uint8_t>(p >> 16), 255});
  EXPECT_GOLDEN(out, "color_dialog_full_open");
}

} // namespace
} // namespace Platform::Testing
