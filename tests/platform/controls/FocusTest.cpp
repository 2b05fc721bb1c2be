// Keyboard focus and the dialog keys through injected input: the tab order with hidden,
// disabled and nested controls, the focus moving off a control that goes away, Space and
// Return on the focused button, the arrows among a group of buttons, the default and cancel
// buttons, accelerators, and the tab order in form files.

#include "ControlTestSupport.h"

#include "platform/classes/FormFiles.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"

#include <map>

namespace Platform::Testing {
namespace {

class FocusTest : public ControlTest {
protected:
  TButton* Button(const char* Name, TWinControl* Parent, int32_t Top) {
    auto* b = new TButton(Form.get());
    b->SetName(Name);
    b->SetCaption(std::string("&") + Name);
    b->SetParent(Parent);
    b->SetBounds(5, Top, 60, 20);
    b->OnClick = [this, b](TObject*) { ++Clicks[b->Name()]; };
    return b;
  }
  // The name of the control with the focus, "" for none, "(form)" for the form.
  std::string FocusName() {
    TWinControl* c = FindControl(GetFocus());
    return !c ? "" : c == Form.get() ? "(form)" : c->Name();
  }
  void Key(uint16_t VK) {
    Backend->KeyDown(VK);
    Backend->KeyUp(VK);
    Process();
  }
  void ShiftTab() {
    Backend->KeyDown(VK_SHIFT);
    Key(VK_TAB);
    Backend->KeyUp(VK_SHIFT);
    Process();
  }
  void Alt(uint16_t VK) {
    Backend->KeyDown(VK_MENU);
    Key(VK);
    Backend->KeyUp(VK_MENU);
    Process();
  }
  std::map<std::string, int> Clicks;
};

TEST_F(FocusTest, TabFollowsTheTabOrderPassingOverHiddenDisabledAndNoStopControls) {
  Form->SetName("Form1");
  auto* a = Button("A", Form.get(), 0);
  Button("B", Form.get(), 20)->SetVisible(false);
  Button("C", Form.get(), 40)->SetEnabled(false);
  auto* panel = new TPanel(Form.get());
  panel->SetParent(Form.get());
  panel->SetBounds(70, 0, 100, 100);
  Button("E", panel, 5);
  Button("F", panel, 30)->SetTabStop(false);
  auto* d = Button("D", Form.get(), 60);
  ShowForm();
  EXPECT_EQ(FocusName(), "A") << "showing the form focuses the first control Tab reaches";
  // The panel is before D in tab order, and its controls follow it.
  std::vector<std::string> forward;
  for (int i = 0; i < 4; ++i) {
    Key(VK_TAB);
    forward.push_back(FocusName());
  }
  EXPECT_EQ(forward, (std::vector<std::string>{"E", "D", "A", "E"}));
  ShiftTab();
  EXPECT_EQ(FocusName(), "A");
  ShiftTab();
  EXPECT_EQ(FocusName(), "D");

  d->SetTabOrder(0);
  EXPECT_EQ(d->TabOrder(), 0);
  EXPECT_EQ(a->TabOrder(), 1);
  Key(VK_TAB);
  EXPECT_EQ(FocusName(), "A");
  EXPECT_TRUE(Clicks.empty()) << "Tab presses nothing";
}

TEST_F(FocusTest, TheFocusMovesOnWhenTheFocusedControlGoesAway) {
  struct TCase {
    const char* Name;
    void (*Away)(TButton* Focused, TPanel* Panel);
    const char* Then;
  };
  const TCase cases[] = {
      {"hidden", [](TButton* B, TPanel*) { B->SetVisible(false); }, "Z"},
      {"disabled", [](TButton* B, TPanel*) { B->SetEnabled(false); }, "Z"},
      {"freed", [](TButton* B, TPanel*) { delete B; }, "Z"},
      {"its panel hidden", [](TButton*, TPanel* P) { P->SetVisible(false); }, "Z"},
      {"its panel freed", [](TButton*, TPanel* P) { delete P; }, "Z"},
      {"taken off the form", [](TButton* B, TPanel*) { B->SetParent(nullptr); }, "Z"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 50, 200, 150);
    auto* panel = new TPanel(Form.get());
    panel->SetParent(Form.get());
    panel->SetBounds(0, 0, 100, 100);
    auto* y = Button("Y", panel, 0);
    Button("Z", Form.get(), 110);
    ShowForm();
    ASSERT_EQ(FocusName(), "Y");
    c.Away(y, panel);
    Process();
    EXPECT_EQ(FocusName(), c.Then);
    EXPECT_EQ(Form->ActiveControl(), FindControl(GetFocus()));
    Key(VK_RETURN);
    EXPECT_EQ(Clicks["Z"], 1) << "the keys follow the focus";
    Clicks.clear();
  }
}

TEST_F(FocusTest, ALoneControlThatGoesAwayLeavesTheFocusWithTheForm) {
  auto* only = Button("Only", Form.get(), 0);
  ShowForm();
  ASSERT_EQ(FocusName(), "Only");
  only->SetEnabled(false);
  EXPECT_EQ(FocusName(), "(form)");
}

TEST_F(FocusTest, SpacePressesTheFocusedButtonUntilItComesUpAndReturnClicksAtOnce) {
  auto* a = Button("A", Form.get(), 0);
  Button("B", Form.get(), 30);
  ShowForm();
  Backend->KeyDown(VK_SPACE);
  Process();
  EXPECT_TRUE(a->DrawState().Contains(tsPressed));
  EXPECT_EQ(Clicks["A"], 0);
  Backend->KeyUp(VK_SPACE);
  Process();
  EXPECT_FALSE(a->DrawState().Contains(tsPressed));
  EXPECT_EQ(Clicks["A"], 1);
  Key(VK_RETURN);
  EXPECT_EQ(Clicks["A"], 2);
  // Space let go elsewhere (the focus moved meanwhile) clicks nothing.
  Backend->KeyDown(VK_SPACE);
  Key(VK_TAB);
  Backend->KeyUp(VK_SPACE);
  Process();
  EXPECT_EQ(Clicks["A"], 2);
  EXPECT_EQ(Clicks["B"], 0);
  EXPECT_FALSE(a->DrawState().Contains(tsPressed));
}

TEST_F(FocusTest, ArrowsWalkTheButtonsOfOneGroupAndTabStillFollowsTheTabOrder) {
  // A panel holding a row A B C over a row D E (E disabled), and F below D with a field
  // beside it; a button G beside the panel, on the form.
  auto* panel = new TPanel(Form.get());
  panel->SetParent(Form.get());
  panel->SetBounds(0, 0, 150, 100);
  const struct {
    const char* Name;
    int32_t X, Y;
  } grid[] = {{"A", 0, 0}, {"B", 50, 0}, {"C", 100, 0}, {"D", 0, 30}, {"E", 50, 30}, {"F", 0, 60}};
  for (const auto& g : grid) Button(g.Name, panel, 0)->SetBounds(g.X, g.Y, 40, 20);
  As<TButton>(Form->FindComponent("E"))->SetEnabled(false);
  auto* field = new TEdit(Form.get());
  field->SetName("Field");
  field->SetParent(panel);
  field->SetBounds(60, 60, 80, 20);
  Button("G", Form.get(), 0)->SetLeft(160);
  ShowForm();
  ASSERT_EQ(FocusName(), "A");
  const struct {
    uint16_t Key;
    const char* Then;
  } steps[] = {
      {VK_RIGHT, "B"}, {VK_RIGHT, "C"}, {VK_RIGHT, "C"}, // the end of the row: no wrapping
      {VK_DOWN, "C"},                                    // no button under C: the field is none
      {VK_LEFT, "B"},  {VK_DOWN, "B"},                   // E is disabled
      {VK_LEFT, "A"},  {VK_DOWN, "D"},  {VK_RIGHT, "D"}, {VK_DOWN, "F"}, {VK_UP, "D"}, {VK_UP, "A"},
  };
  for (const auto& s : steps) {
    Key(s.Key);
    EXPECT_EQ(FocusName(), s.Then) << "after key " << s.Key;
  }
  EXPECT_TRUE(Clicks.empty());
  // Tab still follows the tab order from where the arrows left the focus.
  Key(VK_TAB);
  EXPECT_EQ(FocusName(), "B");
  ShiftTab();
  EXPECT_EQ(FocusName(), "A");
  // The field keeps its arrows for its caret.
  field->SetText("ab");
  field->SetFocus();
  Process();
  Key(VK_LEFT);
  EXPECT_EQ(FocusName(), "Field");
  Key(VK_TAB);
  EXPECT_EQ(FocusName(), "G");
  Key(VK_LEFT);
  EXPECT_EQ(FocusName(), "G") << "a button alone in its group";
}

TEST_F(FocusTest, ReturnPressesTheDefaultButtonAndEscapeTheCancelButton) {
  auto* probe = new TProbe(Form.get());
  probe->SetName("Probe");
  probe->SetParent(Form.get());
  probe->SetBounds(100, 0, 50, 50);
  probe->SetTabStop(true);
  auto* ok = Button("OK", Form.get(), 0);
  ok->SetDefault(true);
  auto* cancel = Button("Cancel", Form.get(), 30);
  cancel->SetCancel(true);
  auto* other = Button("Other", Form.get(), 60);
  Form->SetActiveControl(probe);
  ShowForm();
  ASSERT_EQ(FocusName(), "Probe");
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  EXPECT_EQ(Clicks, (std::map<std::string, int>{{"OK", 1}, {"Cancel", 1}}));
  // A focused button takes Return itself.
  Clicks.clear();
  Form->SetActiveControl(other);
  Key(VK_RETURN);
  EXPECT_EQ(Clicks, (std::map<std::string, int>{{"Other", 1}}));
  // A disabled default button takes nothing; a handler that clears the key keeps it.
  Clicks.clear();
  Form->SetActiveControl(probe);
  ok->SetEnabled(false);
  Key(VK_RETURN);
  probe->OnKeyDown = [](TObject*, uint16_t& K, TShiftState) { K = 0; };
  Key(VK_ESCAPE);
  EXPECT_TRUE(Clicks.empty());
}

// Hears Return and frees Victim, without acting on the key itself.
class TFreeingControl : public TCustomControl {
public:
  explicit TFreeingControl(TComponent* AOwner) : TCustomControl(AOwner) {}
  TControl* Victim = nullptr;

protected:
  void CMDialogKey(TMessage&) override {
    delete Victim;
    Victim = nullptr;
  }
};

TEST_F(FocusTest, AControlFreedWhileTheFormPassesAKeyAroundIsNotAskedAfterwards) {
  auto* freeing = new TFreeingControl(Form.get());
  freeing->SetParent(Form.get());
  freeing->Victim = Button("Victim", Form.get(), 0);
  auto* ok = Button("OK", Form.get(), 30);
  ok->SetDefault(true);
  ShowForm();
  Form->SetActiveControl(ok);
  Form->SetActiveControl(nullptr);
  freeing->SetFocus();
  Key(VK_RETURN);
  EXPECT_EQ(Form->FindComponent("Victim"), nullptr);
  EXPECT_EQ(Clicks["OK"], 1) << "the controls after it still hear the key";
}

TEST_F(FocusTest, EscapeEndsAModalFormThroughItsCancelButton) {
  auto* ok = Button("OK", Form.get(), 0);
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  auto* cancel = Button("Cancel", Form.get(), 30);
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  for (auto [key, want] : {std::pair{VK_ESCAPE, mrCancel}, std::pair{VK_RETURN, mrOk}}) {
    Backend->After(10, [this, key = key] {
      Backend->KeyDown(key);
      Backend->KeyUp(key);
    });
    EXPECT_EQ(Form->ShowModal(), want);
  }
}

// The keys typed after a modal window closes go on where they went before it opened.
TEST_F(FocusTest, TheFocusComesBackWhenAModalWindowCloses) {
  auto* edit = new TEdit(Form.get());
  edit->SetParent(Form.get());
  edit->SetBounds(10, 60, 100, 24);
  ShowForm();
  Form->SetActiveControl(edit);
  Process();
  ASSERT_EQ(GetFocus(), edit->Handle());
  const std::function<void()> modals[] = {
      [] { (void)Application().MessageBox("Go on?", "Question", MB_OKCANCEL); },
      [] {
        TForm dialog(nullptr);
        dialog.SetBounds(10, 10, 100, 60);
        auto* cancel = new TButton(&dialog);
        cancel->SetParent(&dialog);
        cancel->SetModalResult(mrCancel);
        cancel->SetCancel(true);
        (void)dialog.ShowModal();
      },
  };
  for (const auto& modal : modals) {
    Backend->After(10, [this] {
      Backend->KeyDown(VK_ESCAPE);
      Backend->KeyUp(VK_ESCAPE);
    });
    modal();
    Process();
    EXPECT_EQ(GetFocus(), edit->Handle());
  }
  Backend->TypeChar('k');
  Process();
  EXPECT_EQ(edit->Text(), "k");
}

TEST_F(FocusTest, AltAndAnAcceleratorPressItsButtonOrFocusItsLabelsControl) {
  auto* open = Button("Open", Form.get(), 0);
  auto* save = Button("Save", Form.get(), 30);
  save->SetCaption("Sa&ve && quit");
  auto* target = Button("Target", Form.get(), 60);
  auto* label = new TLabel(Form.get());
  label->SetParent(Form.get());
  label->SetCaption("&Name:");
  label->SetBounds(100, 0, 40, 15);
  label->SetFocusControl(target);
  ShowForm();
  Key(VK_TAB);
  ASSERT_EQ(FocusName(), "Save");
  Alt('O');
  EXPECT_EQ(FocusName(), "Open");
  EXPECT_EQ(Clicks["Open"], 1);
  Alt('V');
  EXPECT_EQ(Clicks["Save"], 1);
  Alt('Q'); // "&&" is a plain '&', so "&& quit" marks no Q
  Alt('N');
  EXPECT_EQ(FocusName(), "Target");
  EXPECT_EQ(Clicks["Target"], 0) << "a label's accelerator only focuses";
  open->SetEnabled(false);
  Alt('O');
  Key('O'); // without Alt a letter is a letter
  EXPECT_EQ(Clicks, (std::map<std::string, int>{{"Open", 1}, {"Save", 1}, {"Target", 0}}));
  delete target;
  Alt('N');
  EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST_F(FocusTest, KeyPreviewLetsTheFormHearKeysFirst) {
  Button("A", Form.get(), 0);
  std::vector<std::string> heard;
  Form->OnKeyDown = [&](TObject*, uint16_t& K, TShiftState) {
    heard.push_back("form " + std::to_string(K));
    if (K == 'X') K = 0;
  };
  ShowForm();
  Key('Y');
  EXPECT_TRUE(heard.empty()) << "without KeyPreview the focused button has the keys";
  Form->SetKeyPreview(true);
  Key('X');
  Key(VK_RETURN);
  EXPECT_EQ(heard, (std::vector<std::string>{"form 88", "form 13"}));
  EXPECT_EQ(Clicks["A"], 1);
}

// Quick clicks are all clicks: the second press of a pair is a double-click to the window
// system, and still a press of the button.
TEST_F(FocusTest, QuickClicksOnAButtonAreEachAClickAndShowThePress) {
  auto* b = Button("B", Form.get(), 10);
  int doubles = 0;
  b->OnDblClick = [&](TObject*) { ++doubles; };
  ShowForm();
  for (int i = 0; i < 4; ++i) {
    Backend->MoveMouse(At(b, 20, 10));
    Backend->PressButton();
    Process();
    EXPECT_TRUE(b->DrawState().Contains(tsPressed)) << "press " << i;
    const TWindowImage img = CaptureWindow(b->Handle());
    EXPECT_EQ(img.At(30, 10), PxOf(ThemeColors().FacePressed)) << "press " << i;
    Backend->ReleaseButton();
    Backend->Advance(100);
  }
  EXPECT_EQ(Clicks["B"], 4);
  EXPECT_EQ(doubles, 2);
}

TEST_F(FocusTest, FormFilesKeepATabOrderThatDiffersFromTheControlsPlaces) {
  Form->SetName("Form1");
  Button("First", Form.get(), 0);
  Button("Second", Form.get(), 30);
  Button("Third", Form.get(), 60);
  const std::string plain = WriteComponentToText(Form.get());
  EXPECT_EQ(plain.find("TabOrder"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("TabStop"), std::string::npos) << plain;
  As<TWinControl>(Form->FindComponent("Third"))->SetTabOrder(0);
  As<TWinControl>(Form->FindComponent("First"))->SetTabStop(false);
  const std::string text = WriteComponentToText(Form.get());
  TForm copy(nullptr);
  ReadComponentFromText(text, &copy);
  std::vector<TWinControl*> order;
  copy.GetTabOrderList(order);
  std::vector<std::string> names;
  for (TWinControl* c : order) names.push_back(c->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Third", "First", "Second"})) << text;
  EXPECT_FALSE(As<TWinControl>(copy.FindComponent("First"))->TabStop());
  EXPECT_EQ(WriteComponentToText(&copy), text);
}

TEST_F(FocusTest, FieldsListsAndCheckBoxesTakeTheirPlaceInTheTabOrderAndTheirKeys) {
  Form->SetName("Form1");
  auto* edit = new TEdit(Form.get());
  edit->SetName("Edit");
  edit->SetParent(Form.get());
  auto* list = new TListBox(Form.get());
  list->SetName("List");
  list->SetParent(Form.get());
  list->SetBounds(0, 30, 100, 60);
  for (const char* s : {"one", "two", "three"}) list->AddItem(s);
  auto* box = new TCheckBox(Form.get());
  box->SetName("Box");
  box->SetParent(Form.get());
  box->SetBounds(0, 95, 100, 17);
  box->SetCaption("&Wrap");
  int toggles = 0;
  box->OnClick = [&](TObject*) { ++toggles; };
  auto* ok = Button("Ok", Form.get(), 120);
  ok->SetDefault(true);
  ShowForm();
  EXPECT_EQ(FocusName(), "Edit");
  std::vector<std::string> order;
  for (int i = 0; i < 4; ++i) {
    Key(VK_TAB);
    order.push_back(FocusName());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"List", "Box", "Ok", "Edit"}));

  // Typing in the field, then Return: the field keeps the text, the default button clicks.
  Backend->TypeChar('a');
  Backend->TypeChar('b');
  Key(VK_RETURN);
  EXPECT_EQ(edit->Text(), "ab");
  EXPECT_EQ(Clicks["Ok"], 1);

  Key(VK_TAB);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(list->ItemIndex(), 1);
  Key(VK_UP);
  EXPECT_EQ(list->ItemIndex(), 0);
  EXPECT_EQ(FocusName(), "List") << "arrows move the selection, not the focus";

  // Space toggles the box once it comes up, however long the key repeats.
  Key(VK_TAB);
  Backend->KeyDown(VK_SPACE);
  Backend->KeyDown(VK_SPACE);
  Process();
  EXPECT_FALSE(box->Checked());
  Backend->KeyUp(VK_SPACE);
  Process();
  EXPECT_TRUE(box->Checked());
  // Its accelerator focuses and toggles it from anywhere on the form.
  edit->SetFocus();
  Alt('W');
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(FocusName(), "Box");
  EXPECT_EQ(toggles, 2);

  // A form file leaves out the new default.
  const std::string text = WriteComponentToText(Form.get());
  EXPECT_EQ(text.find("TabStop"), std::string::npos) << text;
}

} // namespace
} // namespace Platform::Testing
