// Controls in form files: nested by parent, defaults left out, read back as they were.

#include "ControlTestSupport.h"

#include "platform/classes/FormFiles.h"
#include "platform/controls/ListBox.h"

namespace Platform::Testing {
namespace {

using FormFileTest = ControlTest;

// Builds small component trees in memory, writes them out as form text and reads that text into a
// fresh form. The checks work in both directions: fragments of the text show what was stored or
// left out, the accessors of the read components show what came back, and writing the second form
// again must give the same text. The last test feeds the reader text put together by hand, to see
// that a refused value leaves the target form unchanged.
TEST_F(FormFileTest, ControlsNestUnderTheirParentsAndLeaveDefaultsOut) {
  Form->SetName("Form1");
  auto* panel = new TPanel(Form.get());
  panel->SetName("Panel1");
  panel->SetParent(Form.get());
  panel->SetBounds(8, 8, 100, 50);
  panel->SetAlign(alTop);
  auto* label = new TLabel(Form.get());
  label->SetName("Label1");
  label->SetParent(panel);
  label->SetCaption("Hello");
  auto* button = new TButton(Form.get());
  button->SetName("Button1");
  button->SetParent(Form.get());
  button->SetModalResult(mrOk);
  button->SetColor(clRed);
  const std::string text = WriteComponentToText(Form.get());
  EXPECT_NE(text.find("object Panel1: TPanel"), std::string::npos) << text;
  EXPECT_NE(text.find("Align = alTop"), std::string::npos) << text;
  EXPECT_NE(text.find("object Label1: TLabel"), std::string::npos) << text;
  EXPECT_NE(text.find("Caption = 'Hello'"), std::string::npos) << text;
  EXPECT_NE(text.find("ModalResult = 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Color = clRed"), std::string::npos) << text;
  // The label sits inside the panel's block.
  EXPECT_LT(text.find("object Panel1"), text.find("object Label1"));
  EXPECT_LT(text.find("object Label1"), text.find("object Button1"));
  // Defaults and parent-given values stay out.
  EXPECT_EQ(text.find("Visible = True"), std::string::npos) << text;
  // SetColor turned ParentColor off on the button, yet the text has no line for it. Reading Color
  // back must have the same effect, which the ParentColor check on the copy confirms.
  EXPECT_EQ(text.find("ParentColor"), std::string::npos) << text;
  EXPECT_EQ(text.find("BevelOuter"), std::string::npos) << text;

  TForm copy(nullptr);
  ReadComponentFromText(text, &copy);
  auto* p2 = As<TPanel>(copy.FindComponent("Panel1"));
  auto* l2 = As<TLabel>(copy.FindComponent("Label1"));
  auto* b2 = As<TButton>(copy.FindComponent("Button1"));
  // Stops the test here if a lookup or cast gave null, since the checks below dereference all
  // three.
  ASSERT_TRUE(p2 && l2 && b2);
  EXPECT_EQ(p2->Parent(), &copy);
  EXPECT_EQ(l2->Parent(), p2);
  EXPECT_EQ(l2->Caption(), "Hello");
  EXPECT_EQ(p2->BoundsRect(), panel->BoundsRect());
  EXPECT_EQ(b2->ModalResult(), mrOk);
  EXPECT_EQ(b2->Color(), clRed);
  EXPECT_FALSE(b2->ParentColor());
  // Equal text also covers stored properties that are not compared one by one above.
  EXPECT_EQ(WriteComponentToText(&copy), text);
}

TEST_F(FormFileTest, AListBoxKeepsItsItems) {
  Form->SetName("Form1");
  auto* list = new TListBox(Form.get());
  list->SetName("List1");
  list->SetParent(Form.get());
  EXPECT_EQ(WriteComponentToText(Form.get()).find("Items"), std::string::npos)
      << "no items, nothing stored";
  // A plain string, one with a quote that the text doubles, and an empty one at the end, which
  // must still count as an item.
  list->SetItems({"Alpha", "It's", ""});
  const std::string text = WriteComponentToText(Form.get());
  EXPECT_NE(text.find("    Items.Strings = (\n      'Alpha'\n      'It''s'\n      '')\n"),
            std::string::npos)
      << text;
  TForm copy(nullptr);
  ReadComponentFromText(text, &copy);
  auto* back = As<TListBox>(copy.FindComponent("List1"));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Count(), 3);
  EXPECT_EQ(back->Items(1), "It's");
  EXPECT_EQ(back->Items(2), "");
  EXPECT_EQ(WriteComponentToText(&copy), text);
}

// Coordinates beyond any screen would overflow the rectangle arithmetic: the reader
// refuses them where they stand and the form keeps its place.
TEST_F(FormFileTest, CoordinatesBeyondAnyScreenAreRefused) {
  TForm form(nullptr);
  form.SetBounds(10, 20, 200, 100);
  const char* rows[] = {"  Left = 2147483000\n", "  Top = -16777217\n",
                        "  ClientWidth = 99999999\n"};
  for (const char* row : rows) {
    const std::string text = std::string("object Form1: TForm\n") + row + "end\n";
    try {
      ReadComponentFromText(text, &form);
      ADD_FAILURE() << "accepted " << row;
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find("Line 2"), std::string::npos) << e.what();
    }
    EXPECT_EQ(form.BoundsRect(), Bounds(10, 20, 200, 100)) << row;
  }
  // 16777216 is 2 to the 24th and is still accepted, while -16777217 above is one step further
  // from zero and is refused.
  ReadComponentFromText("object Form1: TForm\n  Left = 16777216\nend\n", &form);
  EXPECT_EQ(form.Left(), 16777216);
}

} // namespace
} // namespace Platform::Testing
