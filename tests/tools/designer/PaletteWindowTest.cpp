// The designer's palette window: a button per registered class in page order, each with
// its palette image; picking a class, and the question before unsaved changes are lost.
#include "DesignerTestSupport.h"
#include "PaletteWindow.h"

#include "platform/classes/FormFiles.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/dialogs/Dialogs.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace Designer::Testing {
namespace {

// Drives the palette window as a user would and checks the buttons shown, the class being placed,
// the files written and the questions asked. PaletteWindowTest sets a palette up on the inherited
// D and a file of this process; FileCommandsTest adds a scratch folder and an object inspector for
// New, Open, Save As and Run. Answers to message boxes and file dialogs are queued before the
// press or call that needs them, because the question is asked and answered inside that call.
// After New or Open the palette has a designer other than D, so the tests from then on go through
// Palette->Designer().
class PaletteWindowTest : public DesignerTest {
protected:
  // The base fixture goes first because Setup needs D. Process runs after Show so that the window
  // has handled its pending messages before a test clicks in it.
  void SetUp() override {
    DesignerTest::SetUp();
    Palette = std::make_unique<TPaletteWindow>(nullptr);
    Palette->Setup(*D, File);
    Palette->Show();
    Process();
  }
  // The palette goes before the base fixture takes down the D it was set up with. Queued answers
  // and the record of executed dialogs live outside the fixture, so they are cleared here or they
  // would reach the next test in the same process. Many tests write no file, so the result of
  // remove is ignored.
  void TearDown() override {
    Palette.reset();
    ClearDialogAnswers();
    ClearExecutedDialogs();
    std::remove(File.c_str());
    DesignerTest::TearDown();
  }
  // Of this process: ctest runs the fixture's tests side by side, and one's TearDown would
  // remove the file another has just saved.
  std::string File = testing::TempDir() + "palette-window-" + std::to_string(::getpid()) + ".qfm";
  std::unique_ptr<TPaletteWindow> Palette;
};

// What the tool bar shows now: "arrow", "|" for a divider, class names; with Images, each
// class button must have its palette image.
std::vector<std::string> ShownButtons(const TPaletteWindow& P, bool Images = true) {
  // Hidden buttons are skipped, so the list holds just what the current page shows. The separator
  // is tested before the class, and a button that is neither a separator nor tied to a class reads
  // as the arrow.
  std::vector<std::string> out;
  TToolBar* bar = P.ToolBar();
  for (int i = 0; i < bar->ButtonCount(); ++i) {
    TToolButton* b = bar->Buttons(i);
    if (!b->Visible()) continue;
    TClass c = P.ClassOf(b);
    out.push_back(b->IsSeparator() ? "|" : c ? c->Name : "arrow");
    if (c && Images) {
      EXPECT_GE(b->ImageIndex(), 0) << c->Name << " has its palette image";
    }
  }
  return out;
}

TEST_F(PaletteWindowTest, OneTabPerPageEachClassAButtonInOrder) {
  EXPECT_EQ(Palette->Tabs()->Tabs(),
            (std::vector<std::string>{"Quorel", "Standard", "System", "Dialogs"}));
  EXPECT_EQ(ShownButtons(*Palette),
            (std::vector<std::string>{"arrow", "|", "TLayer", "TImageLayer", "TButtonLayer"}));
  // A press on a tab shows its page.
  const std::vector<std::vector<std::string>> pages = {
      {"TPanel", "TLabel", "TButton", "TEdit", "TCheckBox", "TListBox", "TPopupMenu"},
      {"TTimer", "TImageList"},
      {"TOpenDialog", "TSaveDialog", "TOpenPictureDialog", "TSavePictureDialog", "TColorDialog"}};
  for (int tab = 1; tab <= 3; ++tab) {
    // The press lands 5 pixels inside the tab's left edge, so it hits the tab whatever the width
    // of its caption.
    Click(On(Palette->Tabs(), Palette->Tabs()->TabRect(tab).Left + 5, 8));
    EXPECT_EQ(Palette->Tabs()->TabIndex(), tab);
    std::vector<std::string> want = {"arrow", "|"};
    // The first tab was checked above and is not in pages, so tab 1 reads pages[0]. The arrow and
    // the divider are expected on every page before its classes.
    want.insert(want.end(), pages[static_cast<size_t>(tab - 1)].begin(),
                pages[static_cast<size_t>(tab - 1)].end());
    EXPECT_EQ(ShownButtons(*Palette), want);
  }
  const Codecs::TImage img = PaletteImage(Quorel::TLayer::StaticClass());
  ASSERT_EQ(img.Width, 24);
  ASSERT_EQ(img.Height, 24);
  // Pixels holds four bytes a pixel with alpha last, so index 3 is the alpha of the top left
  // corner.
  EXPECT_EQ(img.Pixels[3], 0) << "the face around the picture is transparent";
  // Row 12, column 12 of a 24 wide image is pixel 300, whose alpha is byte 300 * 4 + 3 = 1203. The
  // middle of the picture has to be opaque.
  EXPECT_EQ(img.Pixels[(12 * 24 + 12) * 4 + 3], 255);
}

TEST_F(PaletteWindowTest, ThePaletteWindow) {
  ASSERT_TRUE(Palette->ShowPage("Standard"));
  Click(On(Palette->ClassButton(TEdit::StaticClass()), 10, 10)); // down while it is placed
  // The mouse leaves the pressed button for another one, so the golden picture has one button down
  // and the pointer over a different one.
  Backend->MoveMouse(On(Palette->ClassButton(TListBox::StaticClass()), 10, 10));
  Process();
  EXPECT_GOLDEN(ToImage(Backend->PresentedImage(Palette->Handle())), "designer_palette");
  ASSERT_TRUE(Palette->ShowPage("Dialogs"));
  Process();
  EXPECT_GOLDEN(ToImage(Backend->PresentedImage(Palette->Handle())), "designer_palette_dialogs");
}

TEST_F(PaletteWindowTest, RegistrationsComingAndGoingRebuildThePalette) {
  ASSERT_TRUE(Palette->ShowPage("Standard"));
  // Both registrations belong to one group, so the single UnregisterGroup below takes back the new
  // page and the button added to an old page together.
  const int group = BeginRegistrationGroup();
  RegisterComponents("Extra", {TToolBar::StaticClass()});
  RegisterComponents("Quorel", {TToolButton::StaticClass()});
  EndRegistrationGroup();
  EXPECT_EQ(Palette->Tabs()->Tabs(),
            (std::vector<std::string>{"Quorel", "Standard", "System", "Dialogs", "Extra"}));
  EXPECT_EQ(Palette->Tabs()->Tabs()[static_cast<size_t>(Palette->Tabs()->TabIndex())], "Standard")
      << "the page shown stays";
  ASSERT_TRUE(Palette->ShowPage("Quorel"));
  // Images are not asked for here, because the list includes TToolButton, which is registered just
  // for this test.
  EXPECT_EQ(ShownButtons(*Palette, false),
            (std::vector<std::string>{"arrow", "|", "TLayer", "TImageLayer", "TButtonLayer",
                                      "TToolButton"}));
  // The class being placed goes with its page.
  ASSERT_TRUE(Palette->ShowPage("Extra"));
  Click(On(Palette->ClassButton(TToolBar::StaticClass()), 10, 10));
  EXPECT_EQ(D->Placing(), TToolBar::StaticClass());
  // Measured while the fifth tab is there, to compare with the width after the group has gone.
  const int32_t wide = Palette->Width();
  UnregisterGroup(group);
  EXPECT_EQ(Palette->Tabs()->Tabs(),
            (std::vector<std::string>{"Quorel", "Standard", "System", "Dialogs"}));
  EXPECT_EQ(Palette->Tabs()->TabIndex(), 0) << "a page that went gives way to the first";
  EXPECT_EQ(Palette->ClassButton(TToolBar::StaticClass()), nullptr);
  EXPECT_EQ(D->Placing(), nullptr);
  EXPECT_LT(Palette->Width(), wide) << "the window fits the palette left";
  Process();
  // With the class no longer being placed, a click on the form must create nothing. This would
  // catch a designer that still held the unregistered class.
  Click(OnForm(40, 40));
  EXPECT_EQ(Form()->ComponentCount(), 0);
}

TEST_F(PaletteWindowTest, APickedClassStaysDownUntilPlaced) {
  TToolButton* layerButton = Palette->ClassButton(Quorel::TLayer::StaticClass());
  Click(On(layerButton, 10, 10));
  EXPECT_EQ(D->Placing(), Quorel::TLayer::StaticClass());
  EXPECT_TRUE(layerButton->Down());
  // Button 0 is the arrow, which is down exactly when no class is picked: up here, and down again
  // once the layer has been placed.
  EXPECT_FALSE(Palette->ToolBar()->Buttons(0)->Down());
  Click(OnForm(40, 40));
  EXPECT_EQ(D->Placing(), nullptr);
  EXPECT_FALSE(layerButton->Down());
  EXPECT_TRUE(Palette->ToolBar()->Buttons(0)->Down());
  EXPECT_NE(Form()->FindComponent("Layer1"), nullptr);
}

TEST_F(PaletteWindowTest, UnsavedChangesAreAskedAbout) {
  EXPECT_TRUE(Palette->ConfirmClose()) << "nothing to lose";
  EXPECT_TRUE(Backend->MessageBoxes().empty());
  // Placing a button makes the form modified, which is what turns the silent ConfirmClose above
  // into one that asks.
  Place<TButton>(Bounds(8, 8, 75, 25));
  Backend->QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_FALSE(Palette->ConfirmClose());
  ASSERT_EQ(Backend->MessageBoxes().size(), 1u);
  EXPECT_EQ(Backend->MessageBoxes()[0].Text, "Save the changes to " + File + "?");
  Backend->QueueMessageBoxAnswer(IDNO);
  // No lets the close go on but does not mark the form as saved, so the next call asks again and
  // can be answered with Yes.
  EXPECT_TRUE(Palette->ConfirmClose());
  EXPECT_FALSE(std::ifstream(File).good()) << "no means nothing is written";
  Backend->QueueMessageBoxAnswer(IDYES);
  EXPECT_TRUE(Palette->ConfirmClose());
  std::ifstream saved(File);
  std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  // The file must hold the designer's own text exactly, and the form counts as unmodified once it
  // is written.
  EXPECT_EQ(text, D->FormText());
  EXPECT_FALSE(D->IsModified());
}

TEST_F(PaletteWindowTest, CtrlSOnTheFormSaves) {
  // The test connects the key itself: the handler gets the key code and the shift state, and calls
  // Save on the palette, which writes to File without a dialog.
  D->OnKeyDown = [this](uint16_t Key, TShiftState Shift) {
    if (Key == 'S' && Shift.Contains(ssCtrl)) Palette->Save();
  };
  Place<TButton>(Bounds(8, 8, 75, 25));
  Click(OnForm(300, 250)); // the keys go where the mouse last pressed
  Key('S', {VK_CONTROL});
  EXPECT_FALSE(D->IsModified());
  EXPECT_TRUE(std::ifstream(File).good());
}

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison with the form text and not as an exception.
std::string ReadFile(const std::string& Name) {
  std::ifstream in(Name);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Adds what the file commands need: a folder of their own, removed whole afterwards, and an
// inspector that the palette keeps pointed at the current form.
class FileCommandsTest : public PaletteWindowTest {
protected:
  void SetUp() override {
    PaletteWindowTest::SetUp();
    // The path ends in a slash, so tests append a file name directly. The process id keeps tests
    // that run side by side out of each other's folders.
    Dir = testing::TempDir() + "palette-files-" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(Dir);
    Inspector = std::make_unique<TObjectInspector>(nullptr);
    Palette->SetInspector(Inspector.get());
  }
  // The palette was given a bare pointer to the inspector, so it goes first. The base TearDown
  // resets the palette again, which does nothing on an empty pointer.
  void TearDown() override {
    Palette.reset();
    Inspector.reset();
    std::filesystem::remove_all(Dir);
    PaletteWindowTest::TearDown();
  }
  void Press(const std::string& Caption) {
    TButton* b = Palette->CommandButton(Caption);
    // A failed ASSERT leaves only this helper, not the test that called it. The caption is printed
    // so the failure says which button was not found.
    ASSERT_TRUE(b) << Caption;
    Click(On(b, 5, 5));
  }
  std::string Dir;
  std::unique_ptr<TObjectInspector> Inspector;
};

TEST_F(FileCommandsTest, SaveAsThenOpenGivesTheSameForm) {
  Place<TButton>(Bounds(8, 8, 75, 25));
  // The name is given without an extension on purpose, so that the file read below proves the
  // dialog added one.
  QueueDialogAnswer(TDialogAnswer::File(Dir + "first"));
  Press("Save As");
  const std::string saved = Dir + "first.qfm"; // the dialog's default extension
  EXPECT_EQ(ReadFile(saved), D->FormText());
  EXPECT_EQ(Palette->FileName(), saved);
  EXPECT_EQ(Palette->Caption(), "Quorel Designer - " + saved);
  EXPECT_FALSE(D->IsModified());

  Press("New");
  // New puts another designer in the palette, while D stays alive in the fixture and can still be
  // compared.
  EXPECT_NE(&Palette->Designer(), D.get());
  EXPECT_EQ(Palette->Designer().Form()->ComponentCount(), 0);
  EXPECT_EQ(Palette->FileName(), "");
  EXPECT_EQ(Palette->Caption(), "Quorel Designer - new form");

  QueueDialogAnswer(TDialogAnswer::File(saved));
  Press("Open");
  // Taken after Open, since the designer from before the press is no longer the current one.
  TFormDesigner& opened = Palette->Designer();
  EXPECT_EQ(opened.FormText(), ReadFile(saved));
  EXPECT_EQ(Palette->FileName(), saved);
  // Two entries: the form itself and the one button on it.
  EXPECT_EQ(Inspector->ComponentList()->Count(), 2) << "the inspector follows the form opened";

  // Save with a file writes there without asking.
  opened.NudgeSelection(8, 0, false);
  opened.Select(opened.Form()->FindComponent("Button1"));
  opened.NudgeSelection(8, 0, false);
  // Save As and Open have already been recorded, so the record is emptied for the check below to
  // speak of Ctrl+S alone.
  ClearExecutedDialogs();
  Key('S', {VK_CONTROL});
  EXPECT_TRUE(ExecutedDialogs().empty());
  EXPECT_EQ(ReadFile(saved), opened.FormText());
  // The button was placed at 8 and nudged by 8 while selected, giving 16. Had the first nudge,
  // made before Button1 was selected here, moved it as well, it would be at 24.
  EXPECT_NE(ReadFile(saved).find("Left = 16"), std::string::npos);
}

TEST_F(FileCommandsTest, CtrlSInTheInspectorSaves) {
  Place<TButton>(Bounds(8, 8, 75, 25));
  QueueDialogAnswer(TDialogAnswer::File(Dir + "kept"));
  Press("Save As");
  D->NudgeSelection(8, 0, false);
  ASSERT_TRUE(D->IsModified());
  Inspector->Show();
  // The press gives the inspector's list the keys, so Ctrl+S is typed in a window other than the
  // designed form.
  Click(On(Inspector->ComponentList(), 5, 5));
  Key('S', {VK_CONTROL});
  EXPECT_FALSE(D->IsModified());
  EXPECT_EQ(ReadFile(Dir + "kept.qfm"), D->FormText());
}

TEST_F(FileCommandsTest, UnsavedChangesAreAskedAboutBeforeNewAndOpen) {
  Place<TButton>(Bounds(8, 8, 75, 25));
  Backend->QueueMessageBoxAnswer(IDCANCEL);
  Press("New");
  EXPECT_EQ(&Palette->Designer(), D.get()) << "cancel keeps the form";
  Backend->QueueMessageBoxAnswer(IDCANCEL);
  Press("Open");
  // The question comes before the file dialog, so Cancel has to stop Open before a dialog is
  // executed.
  EXPECT_TRUE(ExecutedDialogs().empty()) << "no open dialog after cancel";
  EXPECT_EQ(&Palette->Designer(), D.get());

  // Yes saves to the form's file first.
  Backend->QueueMessageBoxAnswer(IDYES);
  Press("New");
  EXPECT_EQ(ReadFile(File), D->FormText());
  EXPECT_NE(&Palette->Designer(), D.get());

  // A new form has no file: Yes goes through the save dialog, and cancelling it keeps the
  // form; a name given there saves it, and then the new form comes.
  Palette->Designer().PlaceComponent(TButton::StaticClass(), nullptr, Bounds(8, 8, 75, 25));
  TFormDesigner* now = &Palette->Designer();
  // Two separate queues are filled: Yes answers the message box, and Cancel answers the save
  // dialog which that Yes leads to.
  Backend->QueueMessageBoxAnswer(IDYES);
  QueueDialogAnswer(TDialogAnswer::Cancel());
  Press("New");
  EXPECT_EQ(&Palette->Designer(), now);
  // Copied while this form is still the current one, since the next New replaces it before the
  // file is compared.
  const std::string text = now->FormText();
  Backend->QueueMessageBoxAnswer(IDYES);
  QueueDialogAnswer(TDialogAnswer::File(Dir + "kept.qfm"));
  Press("New");
  EXPECT_EQ(ReadFile(Dir + "kept.qfm"), text);
  EXPECT_NE(&Palette->Designer(), now);
}

TEST_F(FileCommandsTest, AFormThatCannotBeReadIsReportedAndTheDesignedOneStays) {
  const std::string bad = Dir + "bad.qfm";
  // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
  // before Open reads it. Left has no value and the object has no end.
  std::ofstream(bad) << "object Form1: TForm\n  Left = \n";
  Place<TButton>(Bounds(8, 8, 75, 25));
  // With the form saved there is no question about unsaved changes, so the one message box counted
  // below is the report of the unreadable file.
  D->SaveToFile(File);
  const std::string before = D->FormText();
  Backend->ClearMessageBoxes();
  QueueDialogAnswer(TDialogAnswer::File(bad));
  Press("Open");
  ASSERT_EQ(Backend->MessageBoxes().size(), 1u);
  // rfind with position 0 matches only at the start, so this checks that the message begins with
  // the file name and leaves the reader's wording open.
  EXPECT_EQ(Backend->MessageBoxes()[0].Text.rfind(bad + ": ", 0), 0u) << Backend->MessageBoxes()[0].Text;
  EXPECT_EQ(&Palette->Designer(), D.get());
  EXPECT_EQ(D->FormText(), before);

  QueueDialogAnswer(TDialogAnswer::File(Dir + "missing.qfm"));
  Press("Open");
  EXPECT_EQ(&Palette->Designer(), D.get()) << "the open dialog refuses a missing file";
}

TEST_F(FileCommandsTest, RunStartsAProcessOnTheFormAsDesignedNow) {
  const std::string out = Dir + "ran.qfm";
  // With sh -c, the first argument after the script becomes $0. RunForm adds the form file as that
  // argument, so the script copies the very file the run was given.
  Palette->RunCommand = {"sh", "-c", "cp \"$0\" " + out};
  Place<TButton>(Bounds(8, 8, 75, 25));
  const int pid = Palette->RunForm();
  int status = -1;
  // The copy is complete only when the shell has ended, so the test waits for exactly this process
  // before it reads the file.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(out), D->FormText()) << "unsaved changes are run too";
  EXPECT_TRUE(D->IsModified()) << "running saves nothing";

  // One name has a slash and is used as a path, the other is looked up on PATH. Both have to end
  // in the same message box.
  for (const std::string& missing : {Dir + "no-such-program", std::string("no-such-program-on-path")}) {
    Palette->RunCommand = {missing};
    Backend->ClearMessageBoxes();
    Press("Run");
    ASSERT_EQ(Backend->MessageBoxes().size(), 1u) << missing;
    EXPECT_EQ(Backend->MessageBoxes()[0].Text, "Cannot start " + missing + ": No such file or directory");
  }
}

// The copy a run reads outlives the designer that started it, and goes when the run ends.
TEST_F(FileCommandsTest, TheCopyARunReadsLivesAsLongAsTheRun) {
  const std::string out = Dir + "late.qfm", temp = Dir + "tmp/";
  std::filesystem::create_directories(temp);
  const char* oldTmp = std::getenv("TMPDIR");
  // The value is copied because setenv may invalidate the pointer getenv returned. After this,
  // oldTmp only tells whether the variable was set at all.
  const std::string saved = oldTmp ? oldTmp : "";
  ::setenv("TMPDIR", temp.c_str(), 1);
  // The sleep holds the copy back until after the palette has been destroyed below, so the run
  // really reads its file late.
  Palette->RunCommand = {"sh", "-c", "sleep 0.3; cp \"$0\" " + out};
  Place<TButton>(Bounds(8, 8, 75, 25));
  const std::string text = D->FormText();
  Key(VK_F9); // F9 runs as Ctrl+R does
  // TMPDIR can be put back as soon as F9 has been handled: the temporary copy is already made, as
  // the next check shows.
  if (oldTmp) ::setenv("TMPDIR", saved.c_str(), 1);
  else ::unsetenv("TMPDIR");
  ASSERT_FALSE(std::filesystem::is_empty(temp)) << "F9 started no run";
  Palette.reset(); // the designer goes at once
  // Waits until the copy has disappeared, at most 100 times 50 ms, which is 5 seconds against a
  // run of about 0.3.
  for (int i = 0; i < 100 && !std::filesystem::is_empty(temp); ++i) ::usleep(50 * 1000);
  // Collects children that have already ended, without blocking, so that none is left over for the
  // run started below.
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  EXPECT_EQ(ReadFile(out), text) << "the run read the form after the designer went";
  EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the copy is gone with the run";

  // A saved form runs from its own file, which stays.
  Palette = std::make_unique<TPaletteWindow>(nullptr);
  Palette->Setup(*D, Dir + "own.qfm");
  // Saving first leaves nothing unsaved, so the run can take own.qfm itself, and the last check
  // sees that the end of the run did not remove it.
  ASSERT_TRUE(Palette->Save());
  Palette->RunCommand = {"sh", "-c", "cp \"$0\" " + out};
  int status = -1;
  const int pid = Palette->RunForm();
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(std::filesystem::exists(Dir + "own.qfm"));
}

// A session as a person has it, by mouse and keys only: every step through the palette,
// the designed form and the file dialogs, and what is saved is the form writer's text.
TEST_F(FileCommandsTest, ASessionByMouseAndKeysSavesWhatTheWriterGives) {
  auto clickTab = [&](const char* Page) {
    const auto& tabs = Palette->Tabs()->Tabs();
    const int i = static_cast<int>(std::find(tabs.begin(), tabs.end(), Page) - tabs.begin());
    Click(On(Palette->Tabs(), Palette->Tabs()->TabRect(i).Left + 5, 8));
  };
  auto pick = [&](TClass C) { Click(On(Palette->ClassButton(C), 10, 10)); };
  // Gives a screen point 2 pixels inside a grab handle. The handles are asked for at each call,
  // because they move with the selected control.
  auto handle = [&](int Index) {
    TRect r;
    GetWindowRect(D->GrabHandles().Handles().at(static_cast<size_t>(Index)).Window, r);
    return TPoint{r.Left + 2, r.Top + 2};
  };

  // Place: a layer dragged out, a button clicked onto it, a timer on the System page.
  pick(Quorel::TLayer::StaticClass());
  DragFromTo(OnForm(16, 16), OnForm(200, 140));
  auto* layer = As<Quorel::TLayer>(Form()->FindComponent("Layer1"));
  ASSERT_TRUE(layer);
  // Corners snap to a grid of 8: 16 and 200 are on it already, and 140 goes up to 144.
  EXPECT_EQ(layer->BoundsRect(), TRect(16, 16, 200, 144));
  clickTab("Standard");
  pick(TButton::StaticClass());
  Click(On(layer, 20, 20));
  auto* button = As<TButton>(Form()->FindComponent("Button1"));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->Parent(), layer);
  clickTab("System");
  pick(TTimer::StaticClass());
  Click(OnForm(300, 200));
  ASSERT_NE(Form()->FindComponent("Timer1"), nullptr);

  // Select, move, resize.
  Click(On(button, 5, 5));
  EXPECT_EQ(D->Selection(), std::vector<TComponent*>{button});
  DragFromTo(On(button, 5, 5), On(button, 21, 13));
  // The click at 20, 20 in the layer put the button at 24, and the drag moves it by 21 - 5 = 16,
  // giving 40.
  EXPECT_EQ(button->Left(), 40);
  const TRect moved = button->BoundsRect();
  const TPoint br = handle(hiBottomRight);
  DragFromTo(br, {br.X + 16, br.Y + 8}); // right 115 + 16 and bottom 57 + 8, on the grid
  // The dragged corner comes to 131, 65 and snaps to 128, 64. The top left corner stays at 40, 32.
  EXPECT_EQ(button->BoundsRect(), TRect(40, 32, 128, 64));

  // Undo the resize, delete the button, paste the layer's copy, undo the paste, redo it.
  Key('Z', {VK_CONTROL});
  button = As<TButton>(Form()->FindComponent("Button1")); // undo reads the form anew
  ASSERT_TRUE(button);
  EXPECT_EQ(button->BoundsRect(), moved);
  Click(On(button, 5, 5));
  Key(VK_DELETE);
  EXPECT_EQ(Form()->FindComponent("Button1"), nullptr);
  // Undo has rebuilt the form, so the layer pointer from before it is stale and is looked up
  // again, as the button was.
  layer = As<Quorel::TLayer>(Form()->FindComponent("Layer1"));
  Click(On(layer, 100, 100));
  Key('C', {VK_CONTROL});
  // This press lands on the form outside the layer, which ends at 200, 144, so the paste is not
  // made with the mouse last pressed on the layer.
  Click(OnForm(390, 290));
  Key('V', {VK_CONTROL});
  ASSERT_NE(Form()->FindComponent("Layer2"), nullptr);
  Key('Z', {VK_CONTROL});
  EXPECT_EQ(Form()->FindComponent("Layer2"), nullptr);
  Key('Y', {VK_CONTROL});
  ASSERT_NE(Form()->FindComponent("Layer2"), nullptr);

  // Save through the dialog, then reload: the same text both ways.
  QueueDialogAnswer(TDialogAnswer::File(Dir + "session"));
  Key('S', {VK_CONTROL, VK_SHIFT});
  const std::string saved = Dir + "session.qfm";
  // Compared with the form writer's output directly, not with the designer's FormText, so the
  // expected text does not come from the designer.
  EXPECT_EQ(ReadFile(saved), WriteComponentToText(Form()));
  EXPECT_FALSE(D->IsModified());
  Press("New");
  QueueDialogAnswer(TDialogAnswer::File(saved));
  Press("Open");
  EXPECT_EQ(Palette->Designer().FormText(), ReadFile(saved));
  // A timer has no bounds, so its place on the form is kept in DesignInfo. The click at 300, 200
  // snapped to 304, 200, and that must survive saving and opening.
  EXPECT_EQ(Palette->Designer().Form()->FindComponent("Timer1")->DesignInfo(), TPoint(304, 200));
}

} // namespace
} // namespace Designer::Testing
