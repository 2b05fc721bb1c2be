// The Object Inspector driven as a person drives it: clicks and keys on the headless
// screen, with the designed form beside it.
#include "DesignerTestSupport.h"
#include "ObjectInspector.h"

#include "channels/Channel.h"
#include "platform/controls/Menus.h"
#include "platform/dialogs/Dialogs.h"
#include "quorelreg/ChannelEdit.h"

#include <cstdio>

namespace Designer::Testing {
namespace {

using Quorel::TLayer;

// Adds an inspector to the designer fixture and offers helpers that work through the mouse and
// keyboard only. A test picks a row with ClickRow, then changes its value with TypeValue or
// ChooseFromList, which both act on whichever row is selected.
class ObjectInspectorTest : public DesignerTest {
protected:
  // The base fixture goes first because Setup needs the designer it creates.
  void SetUp() override {
    DesignerTest::SetUp();
    Inspector = std::make_unique<TObjectInspector>(nullptr);
    Inspector->SetBounds(520, 100, 280, 460);
    Inspector->Setup(*D);
    Inspector->Show();
    Process();
  }
  // The reverse order of SetUp: the inspector works on *D, so it has to be gone before the base
  // class destroys the designer. Dialog answers that no dialog took are dropped, or the next test
  // would receive them.
  void TearDown() override {
    Inspector.reset();
    ClearDialogAnswers();
    DesignerTest::TearDown();
  }
  // Clicks the row's name, which selects it.
  int ClickRow(const std::string& Path) {
    // A path names nested rows with dots, as in Font.Style.fsBold. FindRow gives -1 for a row that
    // does not exist or whose parent is closed, so parents have to be opened first.
    const int r = Inspector->FindRow(Path);
    EXPECT_GE(r, 0) << Path;
    if (r < 0) return r;
    TListBox* g = Inspector->Grid();
    g->SetTopIndex(r); // scrolled into view as a person would
    Process();
    const TRect ir = g->ItemRect(r);
    // The name starts one indent to the right of the row's expand box, and 20 more pixels land
    // well inside it. A click further left would hit the box and open or close the row instead of
    // just selecting it.
    Click(On(g, ir.Left + TObjectInspector::Indent * (Inspector->RowDepth(r) + 1) + 20,
             ir.Top + ir.Height() / 2));
    EXPECT_EQ(Inspector->SelectedRow(), r);
    return r;
  }
  // Opens a closed row or closes an open one. It takes an index, not a path, and indexes of rows
  // further down shift when a row above them opens or closes.
  void ClickBox(int Row) {
    TListBox* g = Inspector->Grid();
    g->SetTopIndex(Row);
    Process();
    const TRect ir = g->ItemRect(Row);
    Click(On(g, ir.Left + Inspector->RowDepth(Row) * TObjectInspector::Indent + 6,
             ir.Top + ir.Height() / 2));
  }
  // Types Text over the selected row's value and presses Return.
  void TypeValue(const std::string& Text) {
    TEdit* e = Inspector->ValueEdit();
    ASSERT_TRUE(e->Visible());
    // The click gives the edit the focus, so the keys that follow go to its text and Delete does
    // not remove the selected component. Clearing first also lets an empty Text be entered as an
    // empty value.
    Click(On(e, 4, e->Height() / 2));
    Key('A', {VK_CONTROL});
    Key(VK_DELETE);
    for (unsigned char ch : Text) Backend->TypeChar(ch);
    Process();
    Key(VK_RETURN);
  }
  void ChooseFromList(const std::string& Value) {
    TButton* b = Inspector->ListButton();
    ASSERT_TRUE(b->Visible());
    Click(On(b, 5, 5));
    TListBox* l = Inspector->ValueList();
    ASSERT_TRUE(l->Visible());
    const int i = l->IndexOf(Value);
    ASSERT_GE(i, 0) << Value;
    // An entry outside the visible part of the list has no place on screen to click, so it is
    // scrolled into view before its rectangle is asked for.
    l->SetTopIndex(i);
    Process();
    const TRect ir = l->ItemRect(i);
    Click(On(l, ir.Left + 5, ir.Top + ir.Height() / 2));
  }
  std::vector<std::string> TopLevelNames() const {
    std::vector<std::string> out;
    // Rows of open sub-properties are left out: they stand below their parent and would break the
    // order by name.
    for (int i = 0; i < Inspector->RowCount(); ++i)
      if (Inspector->RowDepth(i) == 0) out.push_back(Inspector->RowName(i));
    return out;
  }
  std::unique_ptr<TObjectInspector> Inspector;
};

TEST_F(ObjectInspectorTest, ShowsTheSelectionsPropertiesSortedByName) {
  auto* layer = Place<TLayer>(Bounds(16, 16, 120, 80));
  Process();
  const std::vector<std::string> names = TopLevelNames();
  auto lower = [](std::string S) {
    for (char& c : S) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return S;
  };
  // Compared in lower case, so that capitals do not sort ahead of small letters.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [&](const std::string& A, const std::string& B) {
    return lower(A) < lower(B);
  }));
  EXPECT_NE(std::find(names.begin(), names.end(), "Mask"), names.end());
  EXPECT_EQ(Inspector->RowValue(Inspector->FindRow("Mask")), "(None)");
  EXPECT_EQ(Inspector->RowValue(Inspector->FindRow("Left")), "16");
  EXPECT_FALSE(Inspector->RowExpandable(Inspector->FindRow("Mask")));
  EXPECT_TRUE(Inspector->RowExpandable(Inspector->FindRow("Font")));

  // The component list names the form first, then what it owns; a click selects.
  TListBox* list = Inspector->ComponentList();
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Items(0), "Form1: TForm");
  EXPECT_EQ(list->Items(1), "Layer1: TLayer");
  EXPECT_EQ(list->ItemIndex(), 1);
  Click(On(list, 10, list->ItemRect(0).Top + 5));
  EXPECT_EQ(D->Selection(), std::vector<TComponent*>{Form()});
  EXPECT_EQ(Inspector->RowValue(Inspector->FindRow("Caption")), "Form1");
  // The rows were rebuilt for the form, which has no Mask property.
  EXPECT_EQ(Inspector->FindRow("Mask"), -1);
  D->Select(layer);
  Process();
  // The link works both ways: above, a click in the list changed the designer's selection; here, a
  // selection made in the designer moves the list's current item.
  EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(ObjectInspectorTest, TypedValuesAreWrittenAtOnceAndBadOnesReported) {
  auto* layer = Place<TLayer>(Bounds(16, 16, 120, 80));
  Process();
  ClickRow("Caption");
  TypeValue("Hello");
  EXPECT_EQ(layer->Caption(), "Hello");
  EXPECT_TRUE(D->IsModified());
  ClickRow("Left");
  TypeValue("40");
  EXPECT_EQ(layer->Left(), 40);
  EXPECT_EQ(Inspector->ValueEdit()->Text(), "40");

  const std::string before = D->FormText();
  // Emptied so that the count of one below stands for this refusal alone.
  Backend->ClearMessageBoxes();
  TypeValue("forty");
  ASSERT_EQ(Backend->MessageBoxes().size(), 1u) << "the refusal is reported";
  EXPECT_EQ(layer->Left(), 40);
  EXPECT_EQ(D->FormText(), before);
  EXPECT_EQ(Inspector->ValueEdit()->Text(), "40") << "the field shows the value again";
  EXPECT_TRUE(Inspector->Visible());

  // Escape puts back what was typed over, without writing.
  Click(On(Inspector->ValueEdit(), 4, 5));
  Key('A', {VK_CONTROL});
  // Ctrl+A selected the old text, so the 9 replaces it. Escape comes before Return, and until
  // Return the text exists in the edit only.
  Backend->TypeChar('9');
  Process();
  Key(VK_ESCAPE);
  EXPECT_EQ(Inspector->ValueEdit()->Text(), "40");
  EXPECT_EQ(layer->Left(), 40);

  // Moving the control on the form shows in the inspector, and undo in both.
  D->NudgeSelection(8, 0, false);
  Process();
  EXPECT_EQ(Inspector->ValueEdit()->Text(), "48");
  // Undo gives a new form, so the layer pointer is not used past this point. The inspector has to
  // find the restored component and show its value in the same row.
  D->Undo();
  Process();
  EXPECT_EQ(Inspector->RowValue(Inspector->FindRow("Left")), "40");
  EXPECT_EQ(Inspector->RowName(Inspector->SelectedRow()), "Left") << "the row stays selected";
}

// Follows a rename to everything that depends on the name: the caption, the component list and
// references in the form text. Then each kind of refusal is tried, and none may leave a trace.
TEST_F(ObjectInspectorTest, TheNameRowRenamesAndRefusesWithTheOldNameKept) {
  auto* button = Place<TButton>(Bounds(16, 16, 75, 25));
  auto* layer = Place<TLayer>(Bounds(16, 120, 120, 80));
  layer->SetCaption("Layer");
  // A reference by pointer: the form file writes whatever the menu is called now.
  auto* menu = new TPopupMenu(Form());
  menu->SetName("Menu1");
  button->SetPopupMenu(menu);
  D->Select(layer);
  Process();
  ClickRow("Name");
  TypeValue("Backdrop");
  EXPECT_EQ(layer->Name(), "Backdrop");
  EXPECT_EQ(layer->Caption(), "Layer") << "a caption of its own stays";
  D->Select(button);
  Process();
  ClickRow("Name");
  EXPECT_EQ(Inspector->ValueEdit()->Text(), "Button1");
  TypeValue("Backdrop2");
  EXPECT_EQ(button->Caption(), "Backdrop2") << "a caption that was the name follows it";
  EXPECT_EQ(Inspector->ComponentList()->Items(1), "Backdrop2: TButton");
  // The menu was attached to the button before this rename. The text shows the new name because
  // the reference is resolved when the form is written.
  D->RenameComponent(menu, "Actions");
  EXPECT_NE(D->FormText().find("PopupMenu = Actions"), std::string::npos);

  struct TRefusal {
    const char* Typed;
    const char* Message;
  };
  const TRefusal refusals[] = {
      {"2nd", "'2nd' is not a valid component name"},
      {"my layer", "'my layer' is not a valid component name"},
      {"backdrop", "A component named backdrop already exists"},
      {"FORM1", "A component named FORM1 already exists"},
      {"", "A component on a designed form needs a name"},
  };
  // Each refusal leaves the Name row selected and the old name in place, so every round starts
  // from the same state and only the typed text differs. Names clash without regard to case:
  // backdrop collides with Backdrop, FORM1 with Form1.
  for (const TRefusal& r : refusals) {
    const std::string before = D->FormText();
    Backend->ClearMessageBoxes();
    TypeValue(r.Typed);
    ASSERT_EQ(Backend->MessageBoxes().size(), 1u) << r.Typed;
    EXPECT_EQ(Backend->MessageBoxes()[0].Text, r.Message);
    EXPECT_EQ(button->Name(), "Backdrop2");
    EXPECT_EQ(D->FormText(), before);
    EXPECT_EQ(Inspector->ValueEdit()->Text(), "Backdrop2");
  }
  // Another case of its own name is a rename, and one undo step brings the old back.
  TypeValue("BACKDROP2");
  // Since case is ignored in clashes, the button must not be compared with itself, or changing the
  // case of its own name would be refused as a duplicate.
  EXPECT_EQ(button->Name(), "BACKDROP2");
  D->Undo();
  ASSERT_NE(Form()->FindComponent("Backdrop2"), nullptr);
  EXPECT_EQ(Form()->FindComponent("Backdrop2")->Name(), "Backdrop2");

  // With several selected there is no Name row.
  D->Select(Form()->FindComponent("Backdrop"), true);
  Process();
  EXPECT_EQ(Inspector->FindRow("Name"), -1);
}

TEST_F(ObjectInspectorTest, ValueListsAndReadOnlyRows) {
  auto* layer = Place<TLayer>(Bounds(16, 16, 120, 80));
  Process();
  ClickRow("CaptionFX");
  EXPECT_FALSE(Inspector->EllipsisButton()->Visible());
  ChooseFromList("tfxShadow");
  EXPECT_EQ(layer->CaptionFX(), Quorel::tfxShadow);
  EXPECT_FALSE(Inspector->ValueList()->Visible());
  EXPECT_EQ(Inspector->ValueEdit()->Text(), "tfxShadow");

  // A double click on the value steps to the next entry.
  ClickRow("Visible");
  TEdit* e = Inspector->ValueEdit();
  // The backend is called directly because the fixture's Click advances the clock after each
  // press, and two such clicks would not make a double click. The Advance below keeps the next
  // click from joining this pair.
  Backend->Click(On(e, 4, 5));
  Backend->Click(On(e, 4, 5));
  Process();
  Backend->Advance(1000);
  ClickRow("Color");
  ChooseFromList("clRed");
  EXPECT_EQ(layer->Color(), clRed);

  ClickRow("Font");
  EXPECT_TRUE(Inspector->ValueEdit()->ReadOnly());
  EXPECT_EQ(Inspector->ValueEdit()->Text(), "(TFont)");
}

TEST_F(ObjectInspectorTest, SubPropertiesExpandAndWriteTheirObject) {
  auto* layer = Place<TLayer>(Bounds(16, 16, 120, 80));
  Process();
  const int font = Inspector->FindRow("Font");
  // Opening Font inserts its rows below it, so the index font stays valid. The same holds for
  // style, which is read only after Font is open.
  ClickBox(font);
  ASSERT_TRUE(Inspector->RowExpanded(font));
  ASSERT_GE(Inspector->FindRow("Font.Height"), 0);
  EXPECT_EQ(Inspector->RowDepth(Inspector->FindRow("Font.Height")), 1);
  ClickRow("Font.Height");
  TypeValue("-20");
  EXPECT_EQ(layer->Font()->Height(), -20);

  const int style = Inspector->FindRow("Font.Style");
  ClickRow("Font.Style");
  Key(VK_RIGHT); // as the "+" does
  ASSERT_TRUE(Inspector->RowExpanded(style));
  ClickRow("Font.Style.fsBold");
  ChooseFromList("True");
  EXPECT_TRUE(layer->Font()->Style().Contains(fsBold));
  // The set is edited one element at a time as True or False, and the parent row's text is made
  // anew from the result.
  EXPECT_EQ(Inspector->RowValue(style), "[fsBold]");

  // What is open stays open over another selection and back.
  D->Select(Form());
  Process();
  D->Select(layer);
  Process();
  // The path is found at all only because Font is open again too, so both levels were remembered
  // while the form, another component, was selected.
  EXPECT_TRUE(Inspector->RowExpanded(Inspector->FindRow("Font.Style")));
  ClickBox(Inspector->FindRow("Font"));
  EXPECT_EQ(Inspector->FindRow("Font.Height"), -1);
  EXPECT_FALSE(Inspector->RowExpanded(Inspector->FindRow("Font")));
}

TEST_F(ObjectInspectorTest, TheMasksEllipsisOpensTheChannelEditorOnTheLayersOwnMask) {
  auto* layer = Place<TLayer>(Bounds(16, 16, 120, 80));
  layer->SetColor(clNone);
  Process();
  const std::string file = testing::TempDir() + "inspector-mask.bmp";
  {
    Channels::TChannel c(Channels::cmAlphaChannel);
    c.SetSize({32, 24});
    c.SetActive(true);
    c.SaveToFile(file);
  }
  ClickRow("Mask");
  TButton* ellipsis = Inspector->EllipsisButton();
  ASSERT_TRUE(ellipsis->Visible());
  EXPECT_FALSE(Inspector->ListButton()->Visible());
  // Only a visible dialog counts, so the check after the click can tell a closed one from an open
  // one even if the form object still exists.
  auto dialog = [] {
    for (int i = 0; i < Screen().FormCount(); ++i)
      if (auto* d = As<QuorelReg::TChannelEdit>(Screen().Forms(i)); d && d->Visible()) return d;
    return static_cast<QuorelReg::TChannelEdit*>(nullptr);
  };
  bool own = false;
  std::string during;
  TWindowImage before, after;
  Backend->After(10, [&] {
    QuorelReg::TChannelEdit* d = dialog();
    ASSERT_TRUE(d);
    // The same pointer, not equal content: the dialog edits the layer's own channel, which is why
    // the designed form can show an import before the dialog is closed.
    own = d->Channel() == layer->Mask();
    before = Backend->PresentedImage(Form()->Handle());
    QueueDialogAnswer(TDialogAnswer::File(file));
    d->SBOpenClick(nullptr);
  });
  // A callback of its own, later than the import, so that the form's repaint is handled in
  // between. Taken in the first callback, the image might still show the old mask.
  Backend->After(20, [&] {
    // The designed form has painted the new mask while the dialog is still open.
    after = Backend->PresentedImage(Form()->Handle());
    during = Inspector->RowValue(Inspector->FindRow("Mask"));
    dialog()->Close();
  });
  // Both callbacks are queued before this click, as the dialog it opens has to be found, used and
  // closed by them.
  Click(On(ellipsis, 5, 5));
  Backend->Advance(100);
  EXPECT_TRUE(own);
  EXPECT_NE(before, after);
  EXPECT_EQ(during, "(32 x 24)");
  EXPECT_EQ(Inspector->RowValue(Inspector->FindRow("Mask")), "(32 x 24)");
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(D->IsModified());
  EXPECT_TRUE(D->CanUndo());
  std::remove(file.c_str());
}

TEST_F(ObjectInspectorTest, TheDesignerWindowsWithTheInspector) {
  auto* layer = Place<TLayer>(Bounds(16, 16, 168, 96));
  layer->SetCaption("Layer");
  Place<TButton>(Bounds(240, 56, 75, 25));
  D->Select(layer);
  Process();
  ClickBox(Inspector->FindRow("Font"));
  // Comes last because it decides both the scroll position and the selected row in the picture.
  // CaptionFX has a value list, so the list button is part of what is compared.
  ClickRow("CaptionFX");
  Process();
  EXPECT_GOLDEN(ToImage(Backend->PresentedImage(Inspector->Handle())), "designer_inspector");
}

} // namespace
} // namespace Designer::Testing
