// Text fields, check boxes and list boxes through injected keys, characters, the mouse
// and the clipboard.

#include "ControlTestSupport.h"

#include "platform/controls/Clipbrd.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"

namespace Platform::Testing {
namespace {

// Drives a text field, a check box and a list box the way a user would: input is injected into the
// backend, Process delivers it, and the control's state is read back. Each fixture builds its
// control and shows the form in SetUp. Event handlers record into Changes, Clicks and Double, so
// the tests can tell how often an event fired as well as what the control ended up holding. Text
// positions and lengths in the field count UTF-8 bytes, while editing moves by whole characters.
class EditTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    Edit = new TEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 150, 21);
    Edit->OnChange = [this](TObject*) { ++Changes; };
    ShowForm();
    // Focus comes last, once the form is shown, so that what Type and Key inject goes to the
    // field.
    Edit->SetFocus();
  }
  // Sends characters without key presses, so this covers text input and Key covers the editing
  // keys.
  void Type(const std::u32string& S) {
    for (char32_t c : S) Backend->TypeChar(c);
    Process();
  }
  // Held keys go down before K and come up after it, so the modifiers are in force for the whole
  // press.
  void Key(uint16_t K, std::initializer_list<uint16_t> Held = {}) {
    for (uint16_t h : Held) Backend->KeyDown(h);
    Backend->KeyDown(K);
    Backend->KeyUp(K);
    for (uint16_t h : Held) Backend->KeyUp(h);
    Process();
  }
  TEdit* Edit = nullptr;
  int Changes = 0;
};

TEST_F(EditTest, TypingAndEditingKeysWorkOnWholeCharacters) {
  Type(U"grün é");
  EXPECT_EQ(Edit->Text(), "grün é");
  EXPECT_EQ(Changes, 6);
  // Six characters but eight bytes, as ü and é take two each. Moving left over é therefore goes
  // from 8 to 6.
  EXPECT_EQ(Edit->SelStart(), 8); // bytes
  Key(VK_LEFT);
  EXPECT_EQ(Edit->SelStart(), 6);
  Key(VK_BACK); // the space
  EXPECT_EQ(Edit->Text(), "grüné");
  Key(VK_HOME);
  Key(VK_RIGHT, {VK_SHIFT});
  Key(VK_RIGHT, {VK_SHIFT});
  Key(VK_RIGHT, {VK_SHIFT});
  EXPECT_EQ(Edit->SelText(), "grü");
  // The first letter replaces the selection and the second is inserted after it.
  Type(U"Fl");
  EXPECT_EQ(Edit->Text(), "Flné");
  Key(VK_END, {VK_SHIFT});
  EXPECT_EQ(Edit->SelText(), "né");
  Key(VK_DELETE);
  EXPECT_EQ(Edit->Text(), "Fl");
  // Ctrl moves by a word, here from 2 back to 0.
  Key(VK_LEFT, {VK_CONTROL});
  EXPECT_EQ(Edit->SelStart(), 0);
  // Control characters are keys, not text; a read-only field takes no typing.
  Type(U"\b\r\t");
  EXPECT_EQ(Edit->Text(), "Fl");
  Edit->SetReadOnly(true);
  Type(U"x");
  Key(VK_DELETE);
  EXPECT_EQ(Edit->Text(), "Fl");
}

TEST_F(EditTest, ClipboardKeysCopyCutAndPasteOneLineWithinMaxLength) {
  Type(U"hello world");
  Key('A', {VK_CONTROL});
  EXPECT_EQ(Edit->SelLength(), 11);
  Key('C', {VK_CONTROL});
  EXPECT_EQ(Clipboard().AsText(), "hello world");
  Key(VK_END);
  // Selects the last word backwards, leaving the space before it for the cut to keep.
  Key(VK_LEFT, {VK_SHIFT, VK_CONTROL});
  Key('X', {VK_CONTROL});
  EXPECT_EQ(Edit->Text(), "hello ");
  EXPECT_EQ(Clipboard().AsText(), "world");
  Clipboard().SetAsText("big\nsecond line");
  // A single-line field takes the pasted text only up to the line break.
  Key('V', {VK_CONTROL});
  EXPECT_EQ(Edit->Text(), "hello big");
  // "hello big" is 9 bytes, which leaves 2, exactly what ü needs.
  Edit->SetMaxLength(11);
  Clipboard().SetAsText("ünïcode");
  Key('V', {VK_CONTROL});
  EXPECT_EQ(Edit->Text(), "hello bigü"); // ï would need 12 bytes: cut before it
}

TEST_F(EditTest, TheMousePlacesTheCaretDragsASelectionAndDoubleClickTakesAWord) {
  Edit->SetText("alpha beta gamma");
  Backend->Click(At(Edit, 4, 10)); // before the first letter
  Process();
  EXPECT_EQ(Edit->SelStart(), 0);
  EXPECT_EQ(Edit->SelLength(), 0);
  Backend->MoveMouse(At(Edit, 4, 10));
  Backend->PressButton();
  // x 300 is beyond the 150-pixel field, so the drag must keep tracking outside it; the selection
  // ends at the text's 16 bytes.
  Backend->MoveMouse(At(Edit, 300, 10)); // far right, the whole text
  Backend->ReleaseButton();
  Process();
  EXPECT_EQ(Edit->SelLength(), 16);
  // Lets the double-click time run out, so the earlier presses don't pair with the next click.
  Backend->Sleep(1000);
  TRect r;
  (void)r;
  // A double click in the middle word.
  const TPoint mid = At(Edit, 4 + 45, 10);
  Backend->Click(mid);
  Backend->Click(mid);
  Process();
  EXPECT_EQ(Edit->SelText(), "beta");
  // The one change comes from SetText; selecting with the mouse adds none.
  EXPECT_EQ(Changes, 1);
}

TEST_F(EditTest, ACheckBoxTogglesOnClickAndSpaceButNotWhenWrittenByCode) {
  auto* box = new TCheckBox(Form.get());
  box->SetParent(Form.get());
  box->SetBounds(10, 40, 120, 17);
  box->SetCaption("Open as read-only");
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  Process();
  Backend->Click(At(box, 5, 8));
  Process();
  EXPECT_TRUE(box->Checked());
  // The click also moved the focus here from the field, which is what sends the Space below to the
  // box.
  EXPECT_TRUE(box->Focused());
  Key(VK_SPACE);
  EXPECT_FALSE(box->Checked());
  box->SetChecked(true);
  // One click from the mouse and one from Space; SetChecked raises none.
  EXPECT_EQ(clicks, 2);
}

class ListBoxTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    List = new TListBox(Form.get());
    List->SetParent(Form.get());
    List->SetItemHeight(16);
    List->SetBounds(10, 10, 120, 84); // five rows of 16 inside the 2-pixel frame
    for (const char* s :
         {"apple", "banana", "cherry", "date", "elder", "fig", "grape", "hazel", "iris", "juniper"})
      List->AddItem(s);
    // The handlers store the item index at the moment of the event, so the vectors are a history
    // of selections.
    List->OnClick = [this](TObject*) { Clicks.push_back(List->ItemIndex()); };
    List->OnDblClick = [this](TObject*) { Double.push_back(List->ItemIndex()); };
    ShowForm();
  }
  void Key(uint16_t K) {
    Backend->KeyDown(K);
    Backend->KeyUp(K);
    Process();
  }
  TListBox* List = nullptr;
  std::vector<int> Clicks, Double;
};

TEST_F(ListBoxTest, KeysMoveTheSelectionAndScrollItIntoView) {
  EXPECT_EQ(List->VisibleRows(), 5);
  EXPECT_TRUE(List->ScrollBarShown());
  // Past the 2-pixel frame and the first 16-pixel row, 5 pixels into the second: index 1.
  Backend->Click(At(List, 20, 2 + 16 + 5));
  Process();
  EXPECT_EQ(List->ItemIndex(), 1);
  Key(VK_DOWN);
  // Down goes to 2, then Page Down moves four rows, one less than a page, to 6. The list scrolls
  // just enough to make 6 the last of five rows, so the top is 2.
  Key(VK_NEXT);
  EXPECT_EQ(List->ItemIndex(), 6);
  EXPECT_EQ(List->TopIndex(), 2);
  Key(VK_END);
  EXPECT_EQ(List->ItemIndex(), 9);
  // Ten items less five visible rows gives 5, the highest top index.
  EXPECT_EQ(List->TopIndex(), 5);
  Key(VK_HOME);
  // A typed letter jumps to the item starting with it, "grape" at 6.
  Backend->TypeChar('g');
  Process();
  EXPECT_EQ(List->ItemIndex(), 6);
  EXPECT_EQ(Clicks, (std::vector<int>{1, 2, 6, 9, 0, 6}));
  List->SetItemIndex(3); // code: no click
  EXPECT_EQ(Clicks.size(), 6u);
}

TEST_F(ListBoxTest, WheelAndScrollBarScrollAndADoubleClickReportsTheItem) {
  List->SetFocus();
  Backend->Wheel(-120);
  Process();
  // One wheel notch of 120 scrolls three rows; the next two would reach 9 but stop at 5.
  EXPECT_EQ(List->TopIndex(), 3);
  Backend->Wheel(-240);
  Process();
  EXPECT_EQ(List->TopIndex(), 5); // no further than the last page
  // The up arrow of the scroll bar, then the track below the thumb.
  const int32_t barX = 120 - 2 - 8;
  Backend->Click(At(List, barX, 2 + 4));
  Process();
  EXPECT_EQ(List->TopIndex(), 4);
  Backend->Click(At(List, barX, 2 + 4 + 20));
  Process();
  EXPECT_LT(List->TopIndex(), 4);
  // Dragging the thumb to the bottom.
  List->SetTopIndex(0);
  Process();
  // With the top index back at 0 the thumb is at the top of its track, where this press takes hold
  // of it.
  Backend->MoveMouse(At(List, barX, 2 + 16 + 3));
  Backend->PressButton();
  Backend->MoveMouse(At(List, barX, 84));
  Backend->ReleaseButton();
  Process();
  EXPECT_EQ(List->TopIndex(), 5);
  // Wheel and scroll bar move the view without selecting, so no click is reported.
  EXPECT_TRUE(Clicks.empty());
  Backend->Sleep(1000);
  // This y falls in the third visible row, index 2; with the top at 5 that is item 7.
  Backend->Click(At(List, 20, 2 + 2 * 16 + 4));
  Backend->Click(At(List, 20, 2 + 2 * 16 + 4));
  Process();
  EXPECT_EQ(Double, (std::vector<int>{7}));
}

} // namespace
} // namespace Platform::Testing
