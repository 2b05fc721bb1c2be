// The standard controls in every state they show, compared with golden pictures. Each state
// is reached the way a user reaches it (the mouse over the button, a press held on it, the
// focus given to it) on a form of its own, and the pictures are laid side by side.

#include "ControlTestSupport.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "tests/support/Golden.h"

#include <functional>

namespace Platform::Testing {
namespace {

// Pictures side by side, top-aligned, on white.
Codecs::TImage SideBySide(const std::vector<TWindowImage>& Parts) {
  // The first pass only measures: widths add up and the tallest part sets the height, so two parts
  // of 95 by 37 make a strip of 190 by 37. The buffer can then be allocated once. An empty list
  // leaves an image without pixels.
  Codecs::TImage img;
  for (const TWindowImage& p : Parts) {
    img.Width += p.Width;
    img.Height = std::max(img.Height, p.Height);
  }
  // Filling all four bytes with 255 gives opaque white. The copy below writes three bytes per
  // pixel and relies on this for the fourth, and a part shorter than the strip keeps white beneath
  // it.
  img.Pixels.assign(static_cast<size_t>(img.Width) * static_cast<size_t>(img.Height) * 4, 255);
  int32_t left = 0;
  for (const TWindowImage& p : Parts) {
    for (int32_t y = 0; y < p.Height; ++y)
      for (int32_t x = 0; x < p.Width; ++x) {
        const uint32_t v = p.At(x, y);
        // The offset is row times strip width plus column, times four bytes. In a strip 190 wide
        // with a part starting at 95, its pixel 2, 1 lands at (190 + 97) * 4 = 1148. The casts
        // make the multiplication run in size_t.
        uint8_t* d = &img.Pixels[(static_cast<size_t>(y) * static_cast<size_t>(img.Width) +
                                  static_cast<size_t>(left + x)) *
                                 4];
        d[0] = static_cast<uint8_t>(v);
        d[1] = static_cast<uint8_t>(v >> 8);
        d[2] = static_cast<uint8_t>(v >> 16);
      }
    left += p.Width;
  }
  return img;
}

// The base makes a form, but ButtonIn replaces it for each picture, so no state leaks from one
// case into the next through the control.
class ThemeTest : public HeadlessFormTest {
protected:
  ThemeTest() : HeadlessFormTest(Bounds(0, 0, 100, 40)) {}

  // Drive runs on a form that is already shown and brings the button into the state. Name only
  // labels a failed repaint comparison.
  struct TCase {
    const char* Name;
    std::function<void(TButton* B, Headless::THeadlessBackend& T)> Drive;
  };

  // Each case on a fresh form; the form's picture once the state is reached, checked against
  // a repaint of the whole form from scratch.
  TWindowImage ButtonIn(const TCase& C, int32_t PixelsPerInch) {
    // The resolution is set before the form is shown, because showing is what scales it. The
    // bounds below are written for 96, so at 192 the button at 10, 6 of 75 by 25 becomes one at
    // 20, 12 of 150 by 50.
    Backend->SetPixelsPerInch(PixelsPerInch);
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 95, 37);
    auto* b = new TButton(Form.get());
    b->SetParent(Form.get());
    b->SetBounds(10, 6, 75, 25);
    b->SetCaption("&Open");
    b->SetTabStop(false); // or showing the form would focus it
    ShowForm();
    // Input comes after ShowForm, when the button has its final place and size. Process then lets
    // the input and the painting it causes finish before the capture.
    C.Drive(b, *Backend);
    Process();
    const TWindowImage img = CaptureWindow(Form->Handle());
    // A state change that repaints too little leaves old pixels behind, and those show up here
    // even if the golden picture was recorded with them.
    EXPECT_EQ(img, RenderFromScratch(Form->Handle())) << C.Name;
    // The mouse goes up and away, so the next case starts from nothing.
    Backend->ReleaseButton();
    // This point is off the form at both scales, since 95 by 37 grows to 190 by 74 at most. The
    // release before it also runs for cases that never pressed.
    Backend->MoveMouse({900, 900});
    Process();
    return img;
  }
};

// The order of the table is the order of the pictures in the strip, so adding or moving a case
// changes both golden files.
TEST_F(ThemeTest, ButtonStates) {
  const TCase cases[] = {
      {"normal", [](TButton*, Headless::THeadlessBackend&) {}},
      {"hover", [](TButton* B, Headless::THeadlessBackend& T) { T.MoveMouse(At(B, 30, 10)); }},
      {"pressed",
       [](TButton* B, Headless::THeadlessBackend& T) {
         // The point 30, 10 is inside the button at both scales, 75 by 25 and 150 by 50, so it
         // needs no scaling.
         T.MoveMouse(At(B, 30, 10));
         T.PressButton();
       }},
      {"pressed, dragged off",
       [](TButton* B, Headless::THeadlessBackend& T) {
         T.MoveMouse(At(B, 30, 10));
         // The press is left held for the capture; ButtonIn releases it afterwards.
         T.PressButton();
         // Measured from the current height, the point is below the button at either scale: 35 at
         // 96 and 60 at 192.
         T.MoveMouse(At(B, 30, B->Height() + 10));
       }},
      {"focused", [](TButton* B, Headless::THeadlessBackend&) { B->SetFocus(); }},
      {"disabled under the mouse",
       [](TButton* B, Headless::THeadlessBackend& T) {
         // Disabled before the mouse arrives, so the picture shows what a disabled button does
         // with a mouse over it, not a hover left from when it was enabled.
         B->SetEnabled(false);
         T.MoveMouse(At(B, 30, 10));
       }},
      {"default", [](TButton* B, Headless::THeadlessBackend&) { B->SetDefault(true); }},
      {"default, hover",
       [](TButton* B, Headless::THeadlessBackend& T) {
         B->SetDefault(true);
         T.MoveMouse(At(B, 30, 10));
       }},
      {"default, focused",
       [](TButton* B, Headless::THeadlessBackend&) {
         B->SetDefault(true);
         B->SetFocus();
       }},
  };
  // Laid out at 96 pixels per inch, shown at 96 and on a screen of twice that.
  for (auto [ppi, name] :
       {std::pair{96, "controls_button_states"}, std::pair{192, "controls_button_states_2x"}}) {
    std::vector<TWindowImage> parts;
    for (const TCase& c : cases) parts.push_back(ButtonIn(c, ppi));
    EXPECT_GOLDEN(SideBySide(parts), name);
  }
}

// The parameter is the screen's pixels per inch. Each value runs as a test of its own with a new
// fixture, so these tests use the fixture's form directly.
class ThemePanelTest : public ThemeTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ThemePanelTest, PanelsAndLabels) {
  Backend->SetPixelsPerInch(GetParam());
  Form->SetBounds(0, 0, 260, 90);
  Form->SetColor(clBtnFace);
  // Panels 76 wide at 8, 92 and 176 leave gaps of 8 and end at 252, 8 short of the form's 260. The
  // panel is returned so that a call can go on to change it.
  auto panel = [&](TBevelCut Outer, TBevelCut Inner, int32_t X, const char* Text) {
    auto* p = new TPanel(Form.get());
    p->SetParent(Form.get());
    p->SetBounds(X, 8, 76, 40);
    p->SetBevelOuter(Outer);
    p->SetBevelInner(Inner);
    p->SetCaption(Text);
    return p;
  };
  panel(bvRaised, bvNone, 8, "Raised");
  panel(bvLowered, bvNone, 92, "Lowered");
  panel(bvRaised, bvLowered, 176, "Both")->SetEnabled(false);
  // Only the place is set here. The labels start under the first two panels, at 60, clear of the
  // panels' lower edge at 48.
  auto label = [&](int32_t X, const char* Text) {
    auto* l = new TLabel(Form.get());
    l->SetParent(Form.get());
    l->SetLeft(X);
    l->SetTop(60);
    l->SetCaption(Text);
    return l;
  };
  label(8, "&Name:");
  label(92, "Disabled")->SetEnabled(false);
  ShowForm();
  const TWindowImage img = CaptureWindow(Form->Handle());
  EXPECT_EQ(img, RenderFromScratch(Form->Handle()));
  // With a single part SideBySide adds no padding and serves only to turn the captured pixels into
  // an image.
  EXPECT_GOLDEN(SideBySide({img}),
                GetParam() == 96 ? "controls_panels_labels" : "controls_panels_labels_2x");
}

// A further scale would need a golden name of its own, because the test gives every value other
// than 96 the 2x picture.
INSTANTIATE_TEST_SUITE_P(Scales, ThemePanelTest, ::testing::Values(96, 192));

// Fields, lists and check boxes, each state on a form of its own as with the buttons: a row
// per control, a picture per state.
class ThemeFieldTest : public ThemeTest {
protected:
  // Drive takes the common base class so that one Row can serve edits, lists and check boxes. A
  // case that needs more casts to the type its own maker creates.
  struct TFieldCase {
    const char* Name;
    std::function<void(TWinControl* C, Headless::THeadlessBackend& T)> Drive;
  };
  using TMake = std::function<TWinControl*(TForm* F)>;

  // Make creates and fills the control but leaves the parent to this method. Otherwise the steps
  // are those of ButtonIn: resolution, form, show, drive, capture, and the mouse put away.
  TWindowImage ControlIn(const TMake& Make, const TFieldCase& C, int32_t PixelsPerInch) {
    Backend->SetPixelsPerInch(PixelsPerInch);
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 150, 76);
    Form->SetColor(clBtnFace);
    // Something else to hold the focus, so a control is focused only where a case says.
    auto* other = new TButton(Form.get());
    other->SetParent(Form.get());
    other->SetBounds(-10, -10, 1, 1); // out of sight
    TWinControl* c = Make(Form.get());
    c->SetParent(Form.get());
    ShowForm();
    // Showing the form may already have focused the control under test, so the focus is moved away
    // explicitly before Drive runs.
    other->SetFocus();
    C.Drive(c, *Backend);
    Process();
    const TWindowImage img = CaptureWindow(Form->Handle());
    EXPECT_EQ(img, RenderFromScratch(Form->Handle())) << C.Name;
    Backend->ReleaseButton();
    Backend->MoveMouse({900, 900});
    Process();
    return img;
  }
  // Every case runs twice, once per scale, so a Drive must not carry anything over from its last
  // run. The 192 strip gets the golden name with _2x added.
  void Row(const char* Golden, const TMake& Make, const std::vector<TFieldCase>& Cases) {
    for (auto [ppi, suffix] : {std::pair{96, ""}, std::pair{192, "_2x"}}) {
      std::vector<TWindowImage> parts;
      for (const TFieldCase& c : Cases) parts.push_back(ControlIn(Make, c, ppi));
      EXPECT_GOLDEN(SideBySide(parts), std::string(Golden) + suffix);
    }
  }
  // The centre comes from the current size, so it holds at both scales: 65, 12 for an edit of 130
  // by 24, and 130, 24 once that is doubled. The signature is that of Drive, so a case can name it
  // directly.
  static void Hover(TWinControl* C, Headless::THeadlessBackend& T) {
    T.MoveMouse(At(C, C->Width() / 2, C->Height() / 2));
  }
};

TEST_F(ThemeFieldTest, EditStates) {
  auto make = [](TForm* F) -> TWinControl* {
    auto* e = new TEdit(F);
    e->SetBounds(10, 10, 130, 24);
    e->SetText("Layer caption");
    return e;
  };
  Row("controls_edit_states", make,
      {{"normal", [](TWinControl*, Headless::THeadlessBackend&) {}},
       {"hover", Hover},
       {"focused, a word selected",
        [](TWinControl* C, Headless::THeadlessBackend&) {
          auto* e = static_cast<TEdit*>(C);
          e->SetFocus();
          // The selection follows the focus, so whatever taking the focus does to it is
          // overwritten. Six characters skip "Layer " and the next seven are "caption".
          e->SetSelStart(6);
          e->SetSelLength(7);
        }},
       {"disabled", [](TWinControl* C, Headless::THeadlessBackend&) { C->SetEnabled(false); }}});
}

TEST_F(ThemeFieldTest, ListBoxStates) {
  auto make = [](TForm* F) -> TWinControl* {
    auto* l = new TListBox(F);
    l->SetBounds(10, 4, 130, 68);
    for (const char* s : {"aFrame", "aCenter", "aTile", "aLeftUp", "aStretch"}) l->AddItem(s);
    // Selected after the items are added, so that index 1, "aCenter", exists. Every state in the
    // row shows this selection.
    l->SetItemIndex(1);
    return l;
  };
  Row("controls_listbox_states", make,
      {{"normal, a selection without the focus", [](TWinControl*, Headless::THeadlessBackend&) {}},
       {"hover", Hover},
       {"focused", [](TWinControl* C, Headless::THeadlessBackend&) { C->SetFocus(); }},
       {"disabled", [](TWinControl* C, Headless::THeadlessBackend&) { C->SetEnabled(false); }}});
}

TEST_F(ThemeFieldTest, CheckBoxStates) {
  auto make = [](TForm* F) -> TWinControl* {
    auto* b = new TCheckBox(F);
    b->SetBounds(10, 28, 130, 20);
    b->SetCaption("&Tile the mask");
    return b;
  };
  // Checking by code instead of a click leaves the mouse and the focus where they were, so each
  // case adds only what it names. The cases hold this lambda by reference, which is sound because
  // Row runs them all before it returns.
  auto checked = [](TWinControl* C) { static_cast<TCheckBox*>(C)->SetChecked(true); };
  Row("controls_checkbox_states", make,
      {{"unchecked", [](TWinControl*, Headless::THeadlessBackend&) {}},
       {"hover", Hover},
       {"pressed",
        [](TWinControl* C, Headless::THeadlessBackend& T) {
          Hover(C, T);
          T.PressButton();
        }},
       {"checked", [&](TWinControl* C, Headless::THeadlessBackend&) { checked(C); }},
       {"checked, hover",
        [&](TWinControl* C, Headless::THeadlessBackend& T) {
          checked(C);
          Hover(C, T);
        }},
       {"checked, focused",
        [&](TWinControl* C, Headless::THeadlessBackend&) {
          checked(C);
          C->SetFocus();
        }},
       {"checked, disabled", [&](TWinControl* C, Headless::THeadlessBackend&) {
          checked(C);
          C->SetEnabled(false);
        }}});
}

} // namespace
} // namespace Platform::Testing
