// The designer's model of a designed form through injected input: placing, selecting,
// moving and resizing, keys, delete, cut, copy and paste, undo and redo, saving.
#include "DesignerTestSupport.h"

#include "PaletteArt.h"

#include "platform/classes/FormFiles.h"
#include "platform/classes/Resources.h"
#include "platform/classes/FormText.h"
#include "platform/controls/Clipbrd.h"
#include "platform/design/PropEdit.h"
#include "platform/dialogs/Dialogs.h"
#include "quorelreg/ChannelEdit.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace Designer::Testing {
namespace {

using Quorel::TButtonLayer;
using Quorel::TLayer;

// Placing is armed by SetPlacing and used up by one press, which is why Placing() is null after
// the first click and each later placement arms the designer again.
TEST_F(DesignerTest, APressPlacesTheChosenClass) {
  // A click gives the class's own size (a layer has none: it gets 100 x 100), on the grid.
  D->SetPlacing(TLayer::StaticClass());
  // Both coordinates round to the nearest multiple of 8, not down: 13 becomes 16 and 21 becomes
  // 24. Truncation would give (8, 16).
  Click(OnForm(13, 21));
  ASSERT_EQ(Form()->ControlCount(), 1);
  auto* layer = As<TLayer>(Form()->Controls(0));
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->Name(), "Layer1");
  EXPECT_EQ(layer->Caption(), ""); // layers do not take their name as caption
  EXPECT_EQ(layer->BoundsRect(), Bounds(16, 24, 100, 100));
  EXPECT_TRUE(layer->InState(csDesigning));
  EXPECT_EQ(D->Selection(), std::vector<TComponent*>{layer});
  EXPECT_EQ(D->Placing(), nullptr);

  // A drag gives the rectangle; a press on a layer puts the new control on it.
  D->SetPlacing(TButton::StaticClass());
  // The corners are taken in the layer's own coordinates and each one is rounded: 10 to 8, 70 to
  // 72 and 50 to 48. That gives the rectangle (8, 8, 72, 48), whatever size a button has by
  // itself.
  DragFromTo(On(layer, 10, 10), On(layer, 70, 50));
  ASSERT_EQ(layer->ControlCount(), 1);
  auto* button = As<TButton>(layer->Controls(0));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->Name(), "Button1");
  EXPECT_EQ(button->Caption(), "Button1");
  EXPECT_EQ(button->BoundsRect(), TRect(8, 8, 72, 48));
  // Parent and owner differ here: the layer holds the button on screen, but the form owns it.
  // Lookups by name through the form's FindComponent depend on this.
  EXPECT_EQ(button->Owner(), Form());

  // A label is no container: what is placed on it goes on its parent.
  auto* label = Place<TLabel>(Bounds(200, 200, 40, 16));
  D->SetPlacing(TButton::StaticClass());
  Click(On(label, 10, 5));
  // A newly placed control goes to the end of the parent's list, so the last index is the one just
  // made.
  EXPECT_EQ(Form()->Controls(Form()->ControlCount() - 1)->Name(), "Button2");
  EXPECT_EQ(Form()->Controls(Form()->ControlCount() - 1)->Parent(), Form());

  EXPECT_THROW(D->SetPlacing(TForm::StaticClass()), EInvalidOperation);
  EXPECT_THROW(D->SetPlacing(TComponent::StaticClass()), EInvalidOperation);
  // This class derives from TButton and has a factory, so it could be created. What sets it apart
  // is that it is never registered, and a form file names its classes by registered name.
  static const TClassInfo unknown{"TUnknownControl", TButton::StaticClass(),
                                  &NewComponentOf<TButton>};
  EXPECT_THROW(D->SetPlacing(&unknown), EInvalidOperation) << "its form could not be read again";
}

// Checks two things for the palette: which classes the Standard page offers and in what order, and
// that the bitmap stored for each entry is byte for byte what PaletteArt draws. A change to the
// drawing code therefore fails here until the resources are made again.
TEST_F(DesignerTest, ThePlatformsComponentsHavePagesOfTheirOwn) {
  const auto page = FindPalettePage("Standard");
  ASSERT_TRUE(page);
  ASSERT_EQ(page->Entries.size(), 7u);
  EXPECT_EQ(page->Entries[0].Class, TPanel::StaticClass());
  EXPECT_EQ(page->Entries[1].Class, TLabel::StaticClass());
  EXPECT_EQ(page->Entries[2].Class, TButton::StaticClass());
  std::vector<TPaletteEntry> entries;
  for (const char* name : {"Standard", "System", "Dialogs"}) {
    const auto p = FindPalettePage(name);
    ASSERT_TRUE(p) << name;
    entries.insert(entries.end(), p->Entries.begin(), p->Entries.end());
  }
  for (const TPaletteEntry& e : entries) {
    // The bitmap's resource name is the class name in capitals, so TPanel is looked up as TPANEL.
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    std::string name = e.Class->Name;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto res = FindResource(HInstance, TResourceKey::FromName(name), RT_BITMAP);
    ASSERT_TRUE(res) << name;
    const auto drawn = PaletteArt::PaletteBitmap(e.Class->Name);
    // std::equal below takes its length from the drawn bitmap and reads that many bytes from the
    // resource, so the resource's size is asserted before the contents are compared.
    ASSERT_EQ(res->size(), 1640u);
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), res->begin()))
        << name << ": run resources/regenerate.sh";
  }
}

// Selection() keeps the order in which controls were picked, and the comparisons here are of whole
// vectors, so a change of order fails as much as a wrong member does.
TEST_F(DesignerTest, ClicksShiftAndRubberBandSelect) {
  auto* a = Place<TLayer>(Bounds(16, 16, 40, 40));
  auto* b = Place<TLayer>(Bounds(96, 16, 40, 40));
  auto* c = Place<TLayer>(Bounds(16, 160, 40, 40));
  // A colourless layer without a mask lets the mouse through at run time; designed, it
  // is picked anywhere.
  Click(On(a, 20, 20));
  EXPECT_EQ(D->Selection(), std::vector<TComponent*>{a});
  // Shift stays down over both clicks, and each one toggles its control: b is added to a, then a
  // second press on a takes it out and leaves b. Without the KeyUp that follows, the later plain
  // clicks would count as Shift clicks too.
  Backend->KeyDown(VK_SHIFT);
  Click(On(b, 5, 5));
  EXPECT_EQ(D->Selection(), (std::vector<TComponent*>{a, b}));
  Click(On(a, 5, 5));
  Backend->KeyUp(VK_SHIFT);
  EXPECT_EQ(D->Selection(), std::vector<TComponent*>{b});
  // The eight handles of one selected control are black; several get grey ones.
  EXPECT_EQ(D->GrabHandles().Handles().size(), 8u);

  // Bare form is hit at this point, so the form itself becomes the selection. The selection is
  // then not empty, yet there are no handles, since the form gets none.
  Click(OnForm(300, 250));
  EXPECT_EQ(D->Selection(), std::vector<TComponent*>{Form()});
  EXPECT_TRUE(D->GrabHandles().Handles().empty());

  // The band touches a and b, not c.
  DragFromTo(OnForm(10, 10), OnForm(100, 30));
  // Touching is enough, the control need not lie inside: the band ends at x = 100 and b begins at
  // 96, so only 4 pixels of b are covered. c begins at y = 160, far below the band's end at 30.
  EXPECT_EQ(D->Selection(), (std::vector<TComponent*>{a, b}));
  EXPECT_EQ(D->GrabHandles().Handles().size(), 16u);
  Backend->KeyDown(VK_SHIFT);
  // Drawn from bottom right to top left, so the band has to be put in order before it is tested.
  // It reaches c, which covers 16 to 56 by 160 to 200, and Shift appends c to what was selected.
  DragFromTo(OnForm(300, 250), OnForm(20, 170));
  Backend->KeyUp(VK_SHIFT);
  EXPECT_EQ(D->Selection(), (std::vector<TComponent*>{a, b, c}));
  // A band over nothing selects the form.
  DragFromTo(OnForm(200, 100), OnForm(250, 150));
  EXPECT_EQ(D->Selection(), std::vector<TComponent*>{Form()});
}

// The grid applies to one control and the rest follow by the same distance, so a moved group keeps
// its layout even when some members are off the grid.
TEST_F(DesignerTest, DraggingMovesTheSelectionOnTheGrid) {
  auto* a = Place<TButton>(Bounds(16, 16, 75, 25));
  auto* b = Place<TButton>(Bounds(21, 64, 75, 25)); // off the grid
  D->Select(a);
  D->Select(b, true);
  DragFromTo(On(a, 10, 10), On(a, 10 + 13, 10 + 29)); // snaps to (32, 48) for a
  EXPECT_EQ(a->BoundsRect(), Bounds(32, 48, 75, 25));
  // a goes from (16, 16) to (29, 45), which rounds to (32, 48), a step of (16, 32). Added to b's
  // (21, 64) this gives (37, 96). b keeps its offset of 5 from the grid instead of being rounded
  // itself.
  EXPECT_EQ(b->BoundsRect(), Bounds(37, 96, 75, 25)); // the same step
  // Without the grid it moves by what the mouse moved.
  D->SetSnapToGrid(false);
  D->Select(a);
  DragFromTo(On(a, 10, 10), On(a, 15, 7));
  EXPECT_EQ(a->BoundsRect(), Bounds(37, 45, 75, 25));
  // A press that hardly moves is a click: nothing moves, nothing is recorded.
  const std::string before = D->FormText();
  // Snapping is off, so a move of 2 pixels would show if it were carried out. The control stays
  // put because the distance is too small to count as a drag, not because the grid pulled it back.
  DragFromTo(On(a, 10, 10), On(a, 12, 8));
  EXPECT_EQ(a->BoundsRect(), Bounds(37, 45, 75, 25));
  EXPECT_EQ(D->FormText(), before);
  // This also proves that the short press left no undo step: had it been recorded, this undo would
  // take back that step and the button would still be at (37, 45).
  D->Undo(); // the pixel move
  a = As<TButton>(Form()->FindComponent("Button1")); // the undo gave a new form
  ASSERT_TRUE(a);
  EXPECT_EQ(a->BoundsRect(), Bounds(32, 48, 75, 25));
  EXPECT_TRUE(D->CanRedo());
}

// Compares the painted form with stored pictures, once with a single control selected and once
// with two. The other tests only count handles or read their windows; how they look beside nested
// controls is held here.
TEST_F(DesignerTest, SelectionsShowTheirHandles) {
  auto* panel = Place<TPanel>(Bounds(16, 16, 200, 136));
  auto* layer = Place<TLayer>(Bounds(16, 16, 168, 96), panel);
  layer->SetColor(clNone);
  layer->SetCaption("Layer");
  layer->SetCaptionFX(Quorel::tfxShadow);
  Place<TButton>(Bounds(8, 56, 75, 25), layer);
  auto* label = Place<TLabel>(Bounds(240, 24, 0, 0));
  auto* button = Place<TButton>(Bounds(240, 56, 75, 25));
  D->Select(layer);
  // The messages have to be processed before the image is taken, so that it shows the painting
  // that the new selection caused.
  Process();
  EXPECT_GOLDEN(ToImage(Backend->PresentedImage(Form()->Handle())), "designer_single_selection");
  D->Select(label);
  D->Select(button, true);
  Process();
  EXPECT_GOLDEN(ToImage(Backend->PresentedImage(Form()->Handle())), "designer_multiple_selection");
}

TEST_F(DesignerTest, HandlesResizeFromTheirEdge) {
  auto* a = Place<TButton>(Bounds(16, 16, 80, 24));
  // A reference, not a copy: after each resize the same name gives the designer's current handles,
  // which is what handleAt and the last check rely on.
  const auto& handles = D->GrabHandles().Handles();
  ASSERT_EQ(handles.size(), 8u);
  // Reads the handle's window rectangle at the moment of the call, in the screen coordinates that
  // the mouse functions take. A point must be fetched again once a resize has moved its handle.
  // The 2 pixels put it inside the handle rather than on its corner.
  auto handleAt = [&](int Index) {
    TRect r;
    GetWindowRect(handles[static_cast<size_t>(Index)].Window, r);
    return TPoint{r.Left + 2, r.Top + 2};
  };
  // Each handle shows which way it sizes.
  Backend->MoveMouse(handleAt(hiTop));
  Process();
  EXPECT_EQ(Backend->Cursor(), scSizeNS);
  const TPoint br = handleAt(hiBottomRight);
  Backend->MoveMouse(br);
  Process();
  EXPECT_EQ(Backend->Cursor(), scSizeNWSE);
  DragFromTo(br, {br.X + 30, br.Y + 11}); // right edge 96 + 30 → 128, bottom 40 + 11 → 48
  EXPECT_EQ(a->BoundsRect(), TRect(16, 16, 128, 48));
  const TPoint tl = handleAt(hiTopLeft);
  DragFromTo(tl, {tl.X + 14, tl.Y - 9}); // left 16 + 14 → 32, top 16 - 9 → 8
  EXPECT_EQ(a->BoundsRect(), TRect(32, 8, 128, 48));
  // Dragged past the opposite edge, the rectangle turns round.
  const TPoint l = handleAt(hiLeft);
  // The left edge goes from 32 to 152, beyond the right edge at 128. The two swap roles, so the
  // result runs from 128 to 152 and the width stays positive.
  DragFromTo(l, {l.X + 120, l.Y});
  EXPECT_EQ(a->BoundsRect(), TRect(128, 8, 152, 48));
  EXPECT_EQ(handles.size(), 8u);
}

TEST_F(DesignerTest, ArrowKeysMoveAndResize) {
  auto* a = Place<TButton>(Bounds(13, 16, 75, 25));
  const struct {
    uint16_t Key;
    std::initializer_list<uint16_t> Held;
    TRect After;
  } cases[] = {
      {VK_RIGHT, {}, Bounds(16, 16, 75, 25)},               // onto the grid
      {VK_RIGHT, {}, Bounds(24, 16, 75, 25)},               // a grid step
      {VK_UP, {}, Bounds(24, 8, 75, 25)},
      {VK_LEFT, {VK_CONTROL}, Bounds(23, 8, 75, 25)},       // a pixel
      {VK_DOWN, {VK_CONTROL}, Bounds(23, 9, 75, 25)},
      {VK_RIGHT, {VK_SHIFT}, Bounds(23, 9, 81, 25)},        // right edge 98 → 104
      {VK_DOWN, {VK_SHIFT}, Bounds(23, 9, 81, 31)},         // bottom 34 → 40
      {VK_LEFT, {VK_SHIFT, VK_CONTROL}, Bounds(23, 9, 80, 31)},
  };
  // The cases are one sequence on one button, not separate trials: each After starts from the
  // rectangle the row before it left, so rows cannot be reordered or removed alone. No Select is
  // needed, as Place leaves the new control selected.
  for (const auto& c : cases) {
    Key(c.Key, c.Held);
    EXPECT_EQ(a->BoundsRect(), c.After) << "key " << c.Key;
  }
  // Each key is a step of its own.
  for (size_t i = 0; i < std::size(cases); ++i) D->Undo();
  // Looked up by name because undo replaces the form, which leaves the pointer a behind. With one
  // undo for each case the button is back at its off-grid left edge of 13.
  EXPECT_EQ(As<TControl>(Form()->FindComponent("Button1"))->BoundsRect(), Bounds(13, 16, 75, 25));
}

TEST_F(DesignerTest, DeleteUndoAndRedoByKey) {
  auto* layer = Place<TLayer>(Bounds(16, 16, 160, 120));
  Place<TButton>(Bounds(8, 8, 75, 25), layer);
  const std::string placed = D->FormText();
  D->Select(layer);
  Key(VK_DELETE);
  EXPECT_EQ(Form()->ComponentCount(), 0) << "what sits on a deleted control goes with it";
  EXPECT_EQ(D->Selection(), std::vector<TComponent*>{Form()});
  // Undo steps exist at this point, yet the form counts as unmodified: what matters is whether its
  // content equals the starting state, not whether anything was done.
  EXPECT_FALSE(D->IsModified()) << "the form is as new again";

  Key('Z', {VK_CONTROL});
  EXPECT_EQ(D->FormText(), placed);
  ASSERT_EQ(D->Selection().size(), 1u);
  EXPECT_EQ(D->Selection().front()->Name(), "Layer1");
  EXPECT_TRUE(D->Selection().front()->InState(csDesigning));
  Key('Y', {VK_CONTROL});
  EXPECT_EQ(Form()->ComponentCount(), 0);
  // Were Shift ignored, this would be a plain undo and the layer and its button would return,
  // making the count 2.
  Key('Z', {VK_CONTROL, VK_SHIFT}); // nothing more to redo
  EXPECT_EQ(Form()->ComponentCount(), 0);
  // Three undos for three steps: the delete, placing the button, and placing the layer. After them
  // the history is empty.
  Key('Z', {VK_CONTROL});
  Key('Z', {VK_CONTROL});
  Key('Z', {VK_CONTROL});
  EXPECT_EQ(Form()->ComponentCount(), 0) << "back to the new form";
  EXPECT_FALSE(D->CanUndo());
  EXPECT_FALSE(D->IsModified());
}

TEST_F(DesignerTest, CopyAndPasteAsFormText) {
  auto* layer = Place<TLayer>(Bounds(16, 16, 160, 120));
  layer->SetCaption("Top");
  Place<TButton>(Bounds(8, 8, 75, 25), layer);
  D->Select(layer);
  Key('C', {VK_CONTROL});
  // The layer's own text, with what sits on it, as the form writer gives it.
  const TFormObject form = ParseFormText(D->FormText());
  ASSERT_EQ(form.Children.size(), 1u);
  // The clipboard holds the layer as a root object of its own, so the text can be pasted anywhere
  // and not only into the form it came from.
  EXPECT_EQ(Clipboard().AsText(), PrintFormText(form.Children[0]));

  D->Select(Form());
  Key('V', {VK_CONTROL});
  ASSERT_EQ(Form()->ControlCount(), 2);
  // Names in the pasted text that are already in use get the next free number, for the layer and
  // for the button on it alike. Caption and position are kept, so the copy lies exactly over the
  // original.
  auto* copy = As<TLayer>(Form()->FindComponent("Layer2"));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Caption(), "Top");
  EXPECT_EQ(copy->BoundsRect(), Bounds(16, 16, 160, 120));
  ASSERT_EQ(copy->ControlCount(), 1);
  EXPECT_EQ(copy->Controls(0)->Name(), "Button2");
  EXPECT_EQ(D->Selection(), std::vector<TComponent*>{copy});

  // Pasted with a container selected, it goes on the container.
  Key('V', {VK_CONTROL});
  // The first paste left Layer2 selected, so this second one lands on it, beside Button2. The
  // pasted layer is Layer3, since 1 and 2 are taken.
  copy = As<TLayer>(Form()->FindComponent("Layer2"));
  ASSERT_EQ(copy->ControlCount(), 2);
  EXPECT_EQ(copy->Controls(1)->Name(), "Layer3");

  // Cut is copy and delete; text that is no form text changes nothing.
  D->Select(Form()->FindComponent("Layer1"));
  Key('X', {VK_CONTROL});
  EXPECT_EQ(Form()->FindComponent("Layer1"), nullptr);
  const std::string before = D->FormText();
  EXPECT_THROW(D->Paste("object Broken: TNoSuchClass\nend\n"), EParserError);
  // A try block rather than EXPECT_THROW, because the exception's line number has to be read. The
  // unclosed string is on the third line of the text, after the object line and Left.
  try {
    D->Paste("object Layer9: TLayer\n  Left = 1\n  Caption = 'open\nend\n");
    ADD_FAILURE() << "bad text pasted";
  } catch (const EParserError& E) {
    EXPECT_EQ(E.Line(), 3) << E.Message(); // the line in the pasted text
  }
  // The second text has a valid object line and a valid Left before its error. That nothing
  // changed shows a paste is all or nothing, with no half-read Layer9 left on the form.
  EXPECT_EQ(D->FormText(), before);
}

TEST_F(DesignerTest, SavedFormIsWhatTheFormWriterGives) {
  auto* layer = Place<TLayer>(Bounds(16, 16, 160, 120));
  auto* button = Place<TButtonLayer>(Bounds(8, 8, 40, 40), layer);
  button->SetGlyphInactive(100);
  Place<TButton>(Bounds(200, 16, 75, 25));
  const std::string file = testing::TempDir() + "designer-saved.qfm";
  D->SaveToFile(file);
  EXPECT_FALSE(D->IsModified());
  // Opened as binary so that line ends are compared as written, without translation.
  std::ifstream in(file, std::ios::binary);
  std::stringstream saved;
  saved << in.rdbuf();
  EXPECT_EQ(saved.str(), WriteComponentToText(Form()));

  // An application reads it back to the same text; so does the designer.
  std::unique_ptr<TComponent> app(ReadComponentResFile(file));
  EXPECT_FALSE(app->InState(csDesigning));
  EXPECT_EQ(WriteComponentToText(app.get()), saved.str());
  auto again = TFormDesigner::FromFile(file);
  EXPECT_EQ(again->FormText(), saved.str());
  EXPECT_TRUE(again->Form()->FindComponent("ButtonLayer1")->InState(csDesigning));
  EXPECT_FALSE(again->IsModified());
  std::remove(file.c_str());

  // The file was removed just above, so this is the case of a missing file, which has an exception
  // class of its own.
  EXPECT_THROW((void)TFormDesigner::FromFile(file), EFOpenError);
  // Neither a folder nor an empty file is a form; each says so.
  const std::string empty = testing::TempDir() + "designer-empty.qfm";
  std::ofstream(empty).close();
  const struct {
    std::string File;
    const char* Says;
  } bad[] = {{testing::TempDir(), "Is a directory"},
             {empty, "Line 1, column 1: 'object' or 'inherited' expected"}};
  for (const auto& b : bad) {
    try {
      (void)TFormDesigner::FromFile(b.File);
      ADD_FAILURE() << b.File << " was read as a form";
    } catch (const Exception& E) {
      EXPECT_NE(E.Message().find(b.Says), std::string::npos) << E.Message();
    }
  }
  std::remove(empty.c_str());
  // The text parses and TLayer is a registered class; it is refused because the root object has to
  // be a form.
  EXPECT_THROW((void)TFormDesigner::FromText("object Form1: TLayer\nend\n"), EInvalidOperation);
}

// Property editors receive the designer when they are made, and through it a value set in an
// editor both reaches the component and becomes an undo step.
TEST_F(DesignerTest, EditorsWriteThroughAndRecordASteps) {
  auto* layer = Place<TLayer>(Bounds(16, 16, 160, 120));
  const std::vector<TPersistent*> on{layer};
  auto caption = CreatePropertyEditor(D.get(), on, *GetPropTable(*layer).FindProp("Caption"));
  caption->SetValue("Hello");
  EXPECT_EQ(layer->Caption(), "Hello");
  EXPECT_TRUE(D->CanUndo());
  auto mask = CreatePropertyEditor(D.get(), on, *GetPropTable(*layer).FindProp("Mask"));
  EXPECT_EQ(mask->ClassType(), QuorelReg::TChannelProperty::StaticClass());
  Channels::TChannel c(Channels::cmAlphaChannel);
  c.SetSize({32, 24});
  c.SetActive(true);
  mask->SetObjectValue(&c);
  EXPECT_EQ(mask->GetValue(), "(32 x 24)");
  EXPECT_NE(D->FormText().find("Mask.Data"), std::string::npos);
  // One undo takes back the mask alone. The caption set before it remains, so the two edits are
  // separate steps.
  D->Undo();
  layer = As<TLayer>(Form()->FindComponent("Layer1"));
  EXPECT_FALSE(layer->Mask()->Active());
  EXPECT_EQ(layer->Caption(), "Hello");
}

TEST_F(DesignerTest, TheChannelEditorRepaintsTheDesignedFormAsItImports) {
  auto* layer = Place<TLayer>(Bounds(16, 16, 160, 120));
  const std::string file = testing::TempDir() + "designer-mask.bmp";
  {
    Channels::TChannel ring(Channels::cmAlphaChannel);
    ring.SetSize({32, 24});
    ring.SetActive(true);
    // Seek takes rows from 1 but columns from 0, hence the uneven loop bounds. The largest value
    // is 31 * 8 = 248, which fits a byte.
    for (int y = 1; y <= 24; ++y)
      for (int x = 0; x < 32; ++x) *ring.Seek(x, y) = static_cast<uint8_t>(x * 8);
    ring.SaveToFile(file);
  }
  auto mask = CreatePropertyEditor(D.get(), {layer}, *GetPropTable(*layer).FindProp("Mask"));
  bool formRepainted = false;
  // Queued before Edit is called, because Edit does not return while the dialog is open. The
  // callback runs inside that call, imports the file and closes the dialog.
  Backend->After(10, [&] {
    QuorelReg::TChannelEdit* dialog = nullptr;
    for (int i = 0; i < Screen().FormCount(); ++i)
      if (auto* d = As<QuorelReg::TChannelEdit>(Screen().Forms(i))) dialog = d;
    ASSERT_TRUE(dialog);
    (void)Backend->TakePresented();
    // The answer has to be waiting before the click, since the click handler asks for the file at
    // once. The presented areas were emptied just before, so what is found afterwards was painted
    // by the import.
    QueueDialogAnswer(TDialogAnswer::File(file));
    dialog->SBOpenClick(nullptr);
    Process();
    for (auto& [window, rects] : Backend->TakePresented())
      formRepainted = formRepainted || window == Form()->Handle();
    dialog->Close();
  });
  mask->Edit();
  std::remove(file.c_str());
  EXPECT_TRUE(formRepainted) << "the designed form shows the new mask while the dialog is open";
  EXPECT_EQ(mask->GetValue(), "(32 x 24)");
  EXPECT_TRUE(D->IsModified());
  D->Undo();
  EXPECT_FALSE(As<TLayer>(Form()->FindComponent("Layer1"))->Mask()->Active());
}

// On a designed form a click selects and does nothing else, and timers do not run. Click advances
// the clock by 1000 and the line after it by 200, so a running timer with an interval of 10 would
// have ticked many times.
TEST_F(DesignerTest, DesignedControlsKeepStill) {
  auto* button = Place<TButtonLayer>(Bounds(16, 16, 40, 40));
  auto* timer = new TTimer(Form());
  int ticks = 0;
  timer->SetInterval(10);
  timer->SetOnTimer([&](TObject*) { ++ticks; });
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  Click(On(button, 5, 5));
  Backend->Advance(200);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->Power(), button->GlyphInactive());
  EXPECT_EQ(D->Selection(), std::vector<TComponent*>{button});
}

} // namespace
} // namespace Designer::Testing
