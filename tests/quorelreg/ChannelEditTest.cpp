// The Channel Editor's states and handlers, driven through real clicks on its tool bar
// with the file and colour dialogs answered by script.

#include "ChannelEditTestSupport.h"

#include "platform/controls/HintWindow.h"
#include "platform/graphics/codecs/Codecs.h"
#include "tests/platform/dialogs/DialogTestSupport.h"

namespace QuorelReg::Testing {
namespace {

// Which parts of the dialog show and act.
struct TState {
  // StateOf and the expected values fill these by position, so a reordered field silently changes
  // what every expectation means. The first four say what is visible, Save and Clear what is
  // enabled, and FilterDown whether the switch is pressed.
  bool Image, Button, Filter, Colour, Save, Clear, FilterDown;
  friend bool operator==(const TState&, const TState&) = default;
  // Lets a failed comparison print the named parts instead of raw bytes.
  friend std::ostream& operator<<(std::ostream& O, const TState& S) {
    return O << "Image " << S.Image << ", Button " << S.Button << ", SBFilter " << S.Filter
             << ", SBColor " << S.Colour << ", SBSave " << S.Save << ", SBClear " << S.Clear
             << ", down " << S.FilterDown;
  }
};

// Takes a snapshot by value, so a state read inside a modal loop can still be compared after the
// dialog has closed.
TState StateOf(const TChannelEdit& D) {
  return {D.Image->Visible(),  D.Button->Visible(),  D.SBFilter->Visible(), D.SBColor->Visible(),
          D.SBSave->Enabled(), D.SBClear->Enabled(), D.SBFilter->Down()};
}

TEST_F(ChannelEditTest, TheMaskOfALayerShowsInTheImageAsAFilter) {
  auto mask = RingMask();
  TLayer* layer = AddLayer(mask.get());
  Edit(layer->Mask());
  EXPECT_EQ(Dialog->Channel(), layer->Mask()) << "the component's own object, not a copy";
  // The image view with its switch and colour button, both channel actions enabled, and the switch
  // pressed, which means the filter view.
  EXPECT_EQ(StateOf(*Dialog), (TState{true, false, true, true, true, true, true}));
  EXPECT_EQ(Dialog->Image->Color(), clNone);
  // The preview holds a copy of its own.
  EXPECT_NE(Dialog->Image->Mask(), layer->Mask());
  // The objects differ, so equality is judged by what they write to a stream.
  EXPECT_EQ(StreamOf(*Dialog->Image->Mask()), StreamOf(*layer->Mask()));
  // The view not in use holds no channel data.
  EXPECT_FALSE(Dialog->Button->Glyph()->Active());
}

TEST_F(ChannelEditTest, TheGlyphOfAButtonLayerShowsInTheButtonWithoutTheSwitch) {
  auto glyph = QuarterGlyph();
  TButtonLayer* button = AddButtonLayer(glyph.get());
  Edit(button->Glyph());
  // The switch stays pressed although it is hidden; only its visibility follows the kind of
  // channel.
  EXPECT_EQ(StateOf(*Dialog), (TState{false, true, false, false, true, true, true}));
  EXPECT_EQ(StreamOf(*Dialog->Button->Glyph()), StreamOf(*button->Glyph()));
  EXPECT_FALSE(Dialog->Image->Mask()->Active());
  // The hidden switch takes no room: the buttons before it keep their places.
  EXPECT_EQ(Dialog->SBClear->Left(), 46);
}

TEST_F(ChannelEditTest, AnEmptyChannelCanOnlyBeImportedAndAnImportEnablesTheRest) {
  TLayer* layer = AddLayer(nullptr);
  Edit(layer->Mask());
  // Save and Clear have nothing to work on, while the view and its switches already follow the
  // channel's mode.
  EXPECT_EQ(StateOf(*Dialog), (TState{true, false, true, true, false, false, true}));
  EXPECT_TRUE(Dialog->SBOpen->Enabled());

  const TPoint middle = layer->ClientToScreen({40, 40});
  EXPECT_EQ(ScreenAt(middle), PxOf(clYellow)) << "without a mask the layer shows its fill";

  auto ring = RingMask(32);
  ring->SaveToFile(File("ring.bmp"));
  // The answer has to be queued before the click, because the handler runs the file dialog during
  // it.
  QueueDialogAnswer(TDialogAnswer::File(File("ring.bmp")));
  Click(Dialog->SBOpen);
  EXPECT_EQ(StateOf(*Dialog), (TState{true, false, true, true, true, true, true}));
  EXPECT_EQ(StreamOf(*layer->Mask()), StreamOf(*ring))
      << "the file went into the component's channel";
  EXPECT_EQ(StreamOf(*Dialog->Image->Mask()), StreamOf(*ring));
  EXPECT_EQ(layer->Mask()->Mode(), Channels::cmAlphaChannel) << "the channel keeps its mode";
  EXPECT_EQ(ScreenAt(middle), PxOf(clGray)) << "the component repainted: its mask's clear middle";
}

TEST_F(ChannelEditTest, ImportingIntoAGlyphGivesAnIndexedPictureWithItsColours) {
  TButtonLayer* button = AddButtonLayer(nullptr);
  Edit(button->Glyph());
  auto glyph = QuarterGlyph(24);
  glyph->SaveToFile(File("glyph.bmp"));
  QueueDialogAnswer(TDialogAnswer::File(File("glyph.bmp")));
  Click(Dialog->SBOpen);
  // Comparing both the component's glyph and the preview's shows that the import reached the
  // channel being edited and that the preview was refreshed from it.
  EXPECT_EQ(StreamOf(*button->Glyph()), StreamOf(*glyph));
  EXPECT_EQ(StreamOf(*Dialog->Button->Glyph()), StreamOf(*glyph));
  EXPECT_EQ(StateOf(*Dialog), (TState{false, true, false, false, true, true, true}));
}

TEST_F(ChannelEditTest, ClearEmptiesTheComponentsChannelAtOnceAndTheComponentRepaints) {
  auto mask = MakeMask(80, 80, [](int, int) { return uint8_t{0}; }); // nothing of the fill shows
  TLayer* layer = AddLayer(mask.get());
  Edit(layer->Mask());
  const TPoint middle = layer->ClientToScreen({40, 40});
  EXPECT_EQ(ScreenAt(middle), PxOf(clGray)) << "the form shows through the clear mask";

  Click(Dialog->SBClear);
  // The check reads the layer's mask directly: the dialog edits that object in place, so there is
  // no step that applies or takes back the change.
  EXPECT_FALSE(layer->Mask()->Active()) << "the component's own channel is empty";
  EXPECT_FALSE(Dialog->Image->Mask()->Active()) << "and so is the preview";
  EXPECT_EQ(StateOf(*Dialog), (TState{true, false, true, true, false, false, true}));
  EXPECT_EQ(ScreenAt(middle), PxOf(clYellow)) << "without its mask the layer shows its fill";
}

TEST_F(ChannelEditTest, RedReleasesTheFilterAndTheFilterButtonTogglesBetweenTheTwo) {
  auto mask = RingMask();
  Edit(AddLayer(mask.get())->Mask());
  QueueDialogAnswer(TDialogAnswer::Colour(clRed));
  Click(Dialog->SBColor);
  // Choosing a colour leaves the filter view by itself, without a click on the switch.
  EXPECT_FALSE(Dialog->SBFilter->Down());
  EXPECT_EQ(Dialog->Image->Color(), clRed);
  EXPECT_EQ(Dialog->ColorSelect->Color(), clRed);

  Click(Dialog->SBFilter);
  EXPECT_TRUE(Dialog->SBFilter->Down());
  EXPECT_EQ(Dialog->Image->Color(), clNone) << "back to the filter view";
  Click(Dialog->SBFilter);
  EXPECT_FALSE(Dialog->SBFilter->Down());
  EXPECT_EQ(Dialog->Image->Color(), clRed) << "the last chosen colour comes back";
  // The one recorded dialog is the colour dialog from the first click; both later clicks reuse the
  // colour it kept.
  EXPECT_TRUE(ExecutedDialogs().size() == 1) << "the switch asks for nothing";
}

TEST_F(ChannelEditTest, ReleasingTheFilterBeforeAnyColourPaintsTheMaskInBlack) {
  auto mask = RingMask();
  Edit(AddLayer(mask.get())->Mask());
  Click(Dialog->SBFilter);
  EXPECT_FALSE(Dialog->SBFilter->Down());
  // The colour comes from ColorSelect, which starts as black when nothing has been chosen.
  EXPECT_EQ(Dialog->Image->Color(), clBlack);
}

TEST_F(ChannelEditTest, ExportWritesTheChannelAndChangesNothing) {
  auto mask = RingMask(24);
  TLayer* layer = AddLayer(mask.get());
  Edit(layer->Mask());
  // The count is taken after the dialog has the channel, so the comparison at the end covers the
  // export alone.
  const int32_t counted = layer->ChangeCount();
  QueueDialogAnswer(TDialogAnswer::File(File("out"))); // the default extension is added
  Click(Dialog->SBSave);
  // Reading the written file into a fresh channel proves the contents of the file, not just that
  // one was made.
  Channels::TChannel back(Channels::cmAlphaChannel);
  back.LoadFromFile(File("out.bmp"));
  EXPECT_EQ(StreamOf(back), StreamOf(*mask));
  EXPECT_EQ(StreamOf(*layer->Mask()), StreamOf(*mask));
  EXPECT_EQ(layer->ChangeCount(), counted) << "an export does not touch the component";
}

// Cancelling leaves the channel, the preview, the switch and the colour as they were.
TEST_F(ChannelEditTest, CancellingAnyDialogChangesNothing) {
  auto mask = RingMask();
  TLayer* layer = AddLayer(mask.get());
  Edit(layer->Mask());
  // These are the three buttons that open a dialog; Clear and the filter switch act without
  // asking.
  for (TToolButton* b : {Dialog->SBOpen, Dialog->SBSave, Dialog->SBColor}) {
    SCOPED_TRACE(b->Name());
    // The button under the mouse looks hot in both pictures.
    Backend->MoveMouse(At(b, b->Width() / 2, b->Height() / 2));
    // The hot look has to be painted before the first picture is taken, or the comparison below
    // would see a difference that the mouse made.
    Process();
    const TWindowImage before = Shown(Dialog.get());
    QueueDialogAnswer(TDialogAnswer::Cancel());
    Click(b);
    EXPECT_EQ(StreamOf(*layer->Mask()), StreamOf(*mask));
    EXPECT_EQ(StateOf(*Dialog), (TState{true, false, true, true, true, true, true}));
    EXPECT_EQ(Dialog->Image->Color(), clNone);
    EXPECT_EQ(Dialog->ColorSelect->Color(), clBlack);
    EXPECT_EQ(Shown(Dialog.get()), before);
  }
  // Proves that the three dialogs really ran; without it the unchanged state would also pass if
  // the clicks did nothing.
  ASSERT_EQ(ExecutedDialogs().size(), 3u);
  for (const TDialogRecord& r : ExecutedDialogs()) EXPECT_FALSE(r.Result);
  EXPECT_TRUE(std::filesystem::is_empty(Dir)) << "nothing was written";
}

TEST_F(ChannelEditTest, TheDialogsHaveTheirTitlesFiltersAndOptions) {
  auto mask = RingMask();
  Edit(AddLayer(mask.get())->Mask());
  // The member named Dialog hides the fixture's only inside the struct. The rows below are still
  // filled from the fixture's dialog, and f.Dialog is the file dialog. ClassName tells the real
  // class behind the base pointer.
  struct {
    TOpenDialog* Dialog;
    const char* Class;
    const char* Title;
    TOpenOptions Options;
  } files[] = {
      {Dialog->OpenChannel, "TOpenPictureDialog", "Import Channel (Palette Bitmat)",
       TOpenOptions{ofHideReadOnly, ofFileMustExist}},
      {Dialog->SaveChannel, "TSavePictureDialog", "Export Channel (Palette Bitmap)",
       TOpenOptions{ofHideReadOnly, ofShareAware}},
  };
  for (auto& f : files) {
    SCOPED_TRACE(f.Title);
    EXPECT_EQ(f.Dialog->ClassName(), f.Class);
    EXPECT_EQ(f.Dialog->Title(), f.Title);
    EXPECT_EQ(f.Dialog->Filter(), "Bitmaps (*.bmp)|*.bmp");
    EXPECT_EQ(f.Dialog->DefaultExt(), "bmp");
    EXPECT_EQ(f.Dialog->Options(), f.Options);
  }
  EXPECT_EQ(Dialog->ColorSelect->Options(), TColorDialogOptions{cdAnyColor});
  EXPECT_EQ(Dialog->ColorSelect->Color(), clBlack);

  // What the user sees over each dialog when the buttons open them.
  for (TToolButton* b : {Dialog->SBOpen, Dialog->SBSave}) {
    // Cancelling lets the handler run up to the dialog without loading or writing a channel.
    QueueDialogAnswer(TDialogAnswer::Cancel());
    Click(b);
  }
  ASSERT_EQ(ExecutedDialogs().size(), 2u);
  // Records are kept in the order the dialogs ran, so 0 is the import and 1 the export.
  EXPECT_EQ(ExecutedDialogs()[0].Title, "Import Channel (Palette Bitmat)");
  EXPECT_EQ(ExecutedDialogs()[1].Title, "Export Channel (Palette Bitmap)");
}

// The import fails inside the dialog's own modal loop: the platform shows the message, the
// dialog stays open, and the preview and buttons already show the channel the failed load
// left empty.
TEST_F(ChannelEditTest, AFailedImportIsShownAndThePreviewAndButtonsFollowTheEmptiedChannel) {
  auto mask = RingMask();
  TLayer* layer = AddLayer(mask.get());
  // The dialog gets its channel but is left for ShowModal to show, as the failure has to happen
  // inside that loop.
  ShowForm();
  Dialog->SetChannel(layer->Mask());

  Codecs::TImage picture;
  picture.Width = picture.Height = 4;
  picture.Pixels.assign(4 * 4 * 4, 200);
  // A 24-bit file has no palette indexes, so the channel refuses it and the load throws.
  WriteFile("true-colour.bmp", Codecs::EncodeBmp24(picture));
  // Both start out false, so the checks after the loop fail if the second callback never ran.
  TState after{};
  bool openAfter = false;
  // ShowModal does not return until the dialog closes, so the click and the look at its outcome
  // are scheduled beforehand: the click at 10, the look and the closing at 20. The point (11, 11)
  // is about the middle of a button of 23 by 22.
  Backend->After(10, [&] {
    QueueDialogAnswer(TDialogAnswer::File(File("true-colour.bmp")));
    Backend->Click(At(Dialog->SBOpen, 11, 11));
  });
  Backend->After(20, [&] {
    after = StateOf(*Dialog);
    openAfter = Dialog->Visible();
    Dialog->Close();
  });
  EXPECT_EQ(Dialog->ShowModal(), mrCancel);

  ASSERT_EQ(Backend->MessageBoxes().size(), 1u);
  EXPECT_EQ(Backend->MessageBoxes()[0].Text, "Channels support 256-colors bitmaps only!");
  EXPECT_TRUE(openAfter) << "the dialog stayed open after the message";
  EXPECT_FALSE(layer->Mask()->Active()) << "the load emptied the channel";
  // The state was captured before Close, so no later refresh can account for it.
  EXPECT_EQ(after, (TState{true, false, true, true, false, false, true}))
      << "Export and Clear are off at once, not at the next refresh";
  EXPECT_FALSE(Dialog->Image->Mask()->Active()) << "the preview no longer shows the old mask";
}

// Painting waits for the loop; the message box must not stand over the old picture.
TEST_F(ChannelEditTest, TheDialogShowsTheEmptiedChannelBeforeTheErrorIsReported) {
  auto mask = RingMask();
  TLayer* layer = AddLayer(mask.get());
  Channels::TChannel empty(Channels::cmAlphaChannel);
  TWindowImage want;
  {
    // A second dialog on an empty channel supplies the expected picture. The block destroys it
    // before the tested dialog opens, and the channel, declared outside, outlives it.
    TChannelEdit fresh(nullptr);
    fresh.SetChannel(&empty);
    fresh.Show();
    Process();
    want = Shown(&fresh);
  }
  ShowForm();
  Dialog->SetChannel(layer->Mask());
  Codecs::TImage picture;
  picture.Width = picture.Height = 2;
  // 2 x 2 pixels of four bytes each.
  picture.Pixels.assign(16, 90);
  WriteFile("true-colour.bmp", Codecs::EncodeBmp24(picture));
  TWindowImage atReport;
  // Takes the picture at the moment the error is reported, before control returns to the loop and
  // pending painting could be done there.
  Application().OnException = [&](TObject*, const std::exception&) {
    atReport = Shown(Dialog.get());
  };
  Backend->After(10, [&] {
    QueueDialogAnswer(TDialogAnswer::File(File("true-colour.bmp")));
    Backend->Click(At(Dialog->SBOpen, 11, 11));
  });
  Backend->After(20, [&] {
    Backend->MoveMouse({5, 5}); // the import button is no longer hot in the end
    Dialog->Close();
  });
  (void)Dialog->ShowModal();
  // The handler refers to locals of this test, so it is removed before any assertion can leave the
  // function early.
  Application().OnException = nullptr;
  // The import button is still under the mouse at the report; the rest must be the empty view.
  ASSERT_EQ(atReport.Width, want.Width);
  // Both pictures are indexed with want.Width below, so their sizes have to agree first.
  ASSERT_EQ(atReport.Height, want.Height);
  // Counting gives a single failure with a total instead of one for each differing pixel.
  size_t differ = 0;
  // Row 24 is the first below the tool bar, which keeps the hot import button out of the
  // comparison.
  for (int32_t y = 24; y < want.Height; ++y)
    for (int32_t x = 0; x < want.Width; ++x) {
      const size_t i = static_cast<size_t>(y) * want.Width + x;
      differ += atReport.Pixels[i] != want.Pixels[i];
    }
  EXPECT_EQ(differ, 0u) << "the preview still showed the old mask when the error was reported";
  for (TToolButton* b : {Dialog->SBSave, Dialog->SBClear}) {
    SCOPED_TRACE(b->Name());
    // Covers just the two buttons' own pixels: columns 23 to 45 for SBSave and 46 to 68 for
    // SBClear, in rows 0 to 21.
    for (int32_t y = 0; y < 22; ++y)
      for (int32_t x = b->Left(); x < b->Left() + 23; ++x) {
        const size_t i = static_cast<size_t>(y) * want.Width + x;
        ASSERT_EQ(atReport.Pixels[i], want.Pixels[i]) << "drawn disabled already, at " << x;
      }
  }
}

TEST_F(ChannelEditTest, AFailedExportIsShownAndTheChannelStaysAsItWas) {
  auto mask = RingMask(16);
  TLayer* layer = AddLayer(mask.get());
  ShowForm();
  Dialog->SetChannel(layer->Mask());
  // A name longer than any the file system keeps passes the dialog, which asks only
  // whether the folder takes new files, and fails when the file is made.
  const std::string name = std::string(300, 'x') + ".bmp";
  // As with the failed import, the click has to come from inside the modal loop, with the closing
  // scheduled after it.
  Backend->After(10, [&] {
    QueueDialogAnswer(TDialogAnswer::File(File(name)));
    Backend->Click(At(Dialog->SBSave, 11, 11));
  });
  Backend->After(20, [&] { Dialog->Close(); });
  (void)Dialog->ShowModal();
  // If no message appeared, the dialog may have turned the name down itself, so its recorded
  // refusal is printed.
  ASSERT_EQ(Backend->MessageBoxes().size(), 1u) << ExecutedDialogs().at(0).Refusal;
  EXPECT_NE(Backend->MessageBoxes()[0].Text.find("File name too long"), std::string::npos)
      << Backend->MessageBoxes()[0].Text;
  EXPECT_EQ(StreamOf(*layer->Mask()), StreamOf(*mask));
  EXPECT_EQ(StateOf(*Dialog), (TState{true, false, true, true, true, true, true}));
}

// The hint of the tool button the mouse rests on, or "" when no hint window shows.
std::string ShownHint() {
  // Being active is not enough: the window must also be visible, so a hint window that exists but
  // is hidden does not count.
  for (HWND h : GetTopLevelWindows())
    if (auto* w = As<THintWindow>(FindControl(h)); w && w->Active() && IsWindowVisible(h))
      return w->Caption();
  return {};
}

TEST_F(ChannelEditTest, ToolButtonsShowTheirHintsWhenTheMouseRests) {
  auto mask = RingMask();
  Edit(AddLayer(mask.get())->Mask());
  // SBColor has no hint, and its empty string is also what ShownHint gives when no window shows.
  for (auto [b, hint] : {std::pair{Dialog->SBOpen, "Import Channel"},
                         {Dialog->SBSave, "Export Channel"},
                         {Dialog->SBClear, "Clear Channel"},
                         {Dialog->SBFilter, "Filter / Mask"},
                         {Dialog->SBColor, ""}}) {
    SCOPED_TRACE(b->Name());
    Backend->MoveMouse({5, 5});
    // Leaving the buttons and letting time pass clears the previous hint, so a text found below
    // belongs to this button. The backend's clock is moved by hand, so nothing really waits.
    Backend->Advance(3000);
    Backend->MoveMouse(At(b, 11, 11));
    // Long enough at rest for the hint to come up.
    Backend->Advance(600);
    EXPECT_EQ(ShownHint(), hint);
  }
}

TEST_F(ChannelEditTest, TheGlyphPreviewLightsUpUnderTheMouseAndFadesAfterIt) {
  auto glyph = QuarterGlyph();
  Edit(AddButtonLayer(glyph.get())->Glyph());
  TButtonLayer* preview = Dialog->Button;
  // At rest the preview has its GlyphInactive level; under the mouse it reaches GlyphActive, 255.
  EXPECT_EQ(preview->Power(), 64);
  Backend->MoveMouse(At(preview, preview->Width() / 2, preview->Height() / 2));
  Process();
  EXPECT_EQ(preview->Power(), 255);
  Backend->MoveMouse(At(preview, 2, 2)); // beside the glyph: the mouse falls through
  Process();
  // The way back down is gradual, so the clock has to run on before the resting level is checked,
  // whereas the rise was complete after Process alone.
  Backend->Advance(1000);
  EXPECT_EQ(preview->Power(), 64);
}

} // namespace
} // namespace QuorelReg::Testing
