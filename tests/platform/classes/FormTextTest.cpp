// The text form syntax on its own: how values are spelled, and that printing and parsing
// give each other back.
#include "platform/classes/FormText.h"

#include <gtest/gtest.h>

using namespace Platform;

// Each row is checked both ways: the value must print as the quoted form, and that form must parse
// back to the value. An apostrophe is doubled and a control character leaves the quotes as a
// decimal code.
TEST(FormText, StringsQuoteAndEscapeSoTheyReadBackExactly) {
  struct {
    // A std::string because one row holds a NUL: its length of 3 is given explicitly, or the value
    // would end after the a.
    std::string Value;
    const char* Quoted;
  } const cases[] = {
      {"", "''"},
      {"It's", "'It''s'"},
      {"It's\r\nx", "'It''s'#13#10'x'"},
      {"\t", "#9"},
      {std::string("a\0b", 3), "'a'#0'b'"},
      {"\x7F", "#127"},
      {"caf\xC3\xA9", "'caf\xC3\xA9'"}, // UTF-8 stays as it is
      {"''", "''''''"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuoteFormString(c.Value), c.Quoted);
    // The parser gets the table's spelling, not the printer's result, so a mistake shared by both
    // cannot cancel out.
    TFormObject o = ParseFormText(std::string("object A\n  S = ") + c.Quoted + "\nend\n");
    ASSERT_EQ(o.Properties.size(), 1u);
    EXPECT_EQ(o.Properties[0].Value.Kind, fvString);
    EXPECT_EQ(o.Properties[0].Value.Text, c.Value) << c.Quoted;
  }
}

TEST(FormText, CharacterCodesAboveAsciiStandForUnicodeCharacters) {
  // Each code is a code point stored as UTF-8: 233 takes two bytes, $20AC three and $1F600 four.
  // Pieces join when they touch or through a plus sign.
  TFormObject o = ParseFormText("object A\n  S = #233#$20AC'x' + #$1F600\nend\n");
  EXPECT_EQ(o.Properties[0].Value.Text, "\xC3\xA9\xE2\x82\xAC"
                                        "x\xF0\x9F\x98\x80");
}

TEST(FormText, BinaryBlocksWrapAtAFixedWidth) {
  TFormObject o;
  o.Name = "A";
  o.ClassName = "TA";
  // One byte more than the 32 that fit on a line, so the last one wraps and the closing brace
  // follows it directly.
  std::vector<uint8_t> bytes(33);
  // The cast keeps the low eight bits: i = 16 gives 0x100, stored as 00, and the last, i = 32,
  // gives 0x110, stored as 10.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0xF0 + i);
  o.Properties.push_back({"Mask.Data", TFormValue::Binary(bytes), {}});
  o.Properties.push_back({"Empty", TFormValue::Binary({}), {}});
  const std::string text = PrintFormText(o);
  EXPECT_EQ(text, "object A: TA\n"
                  "  Mask.Data = {\n"
                  "    F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF000102030405060708090A0B0C0D0E0F\n"
                  "    10}\n"
                  "  Empty = {}\n"
                  "end\n");
  TFormObject back = ParseFormText(text);
  EXPECT_EQ(back.Properties[0].Value.Bytes, bytes);
  EXPECT_TRUE(back.Properties[1].Value.Bytes.empty());
}

TEST(FormText, TreesPrintAndParseBackWithPositions) {
  const std::string text = "object Form1: TForm1\n"
                           "  Left = -2147483648\n"
                           "  Color = clNone\n"
                           "  Font.Style = [fsBold, fsItalic]\n"
                           "  Set = []\n"
                           "  Ref = Other.Button1\n"
                           "  Items.Strings = (\n"
                           "    'one'\n"
                           "    'It''s')\n"
                           "  None = ()\n"
                           "  object TTimer\n"
                           "  end\n"
                           "  inherited Button1: TButton\n"
                           "    Caption = 'OK'\n"
                           "  end\n"
                           "end\n";
  TFormObject o = ParseFormText(text);
  // The text is already in the printer's own layout, so it must come back character for character.
  EXPECT_EQ(PrintFormText(o), text);
  EXPECT_EQ(o.Properties[0].Value.Integer, INT32_MIN);
  EXPECT_EQ(o.Properties[2].Value.Items, (std::vector<std::string>{"fsBold", "fsItalic"}));
  EXPECT_EQ(o.Properties[4].Value.Text, "Other.Button1");
  EXPECT_EQ(o.Properties[5].Value.Kind, fvList);
  EXPECT_EQ(o.Properties[5].Value.Items, (std::vector<std::string>{"one", "It's"}));
  EXPECT_TRUE(o.Properties[6].Value.Items.empty());
  ASSERT_EQ(o.Children.size(), 2u);
  // A single word after "object" is the class, and the name stays empty.
  EXPECT_EQ(o.Children[0].Name, "");
  EXPECT_EQ(o.Children[0].ClassName, "TTimer");
  EXPECT_TRUE(o.Children[1].Inherited);
  EXPECT_EQ(o.Children[1].Pos, (TFormPos{13, 3}));
  EXPECT_EQ(o.Children[1].Properties[0].Value.Pos, (TFormPos{14, 15}));

  // Hexadecimal and signed spellings, and the extremes of 64 bits.
  TFormObject n = ParseFormText("OBJECT A\n  X = $7FFFFFFFFFFFFFFF\n  Y = -9223372036854775808\n"
                                "  Z = +$1f\nEND");
  EXPECT_EQ(n.Properties[0].Value.Integer, INT64_MAX);
  // The digits alone are one more than INT64_MAX, so the sign has to count before the range is
  // judged.
  EXPECT_EQ(n.Properties[1].Value.Integer, INT64_MIN);
  EXPECT_EQ(n.Properties[2].Value.Integer, 31);
}

// Files from other editors and systems: a UTF-8 byte-order mark first, and lines that end
// with LF, CR LF or a lone CR. Positions count the same in each.
TEST(FormText, ByteOrderMarksAndEveryLineEndReadWithTheSamePositions) {
  struct {
    const char* What;
    std::string Text;
  } const cases[] = {
      {"LF", "object A\n  X = 1\n  Y = 'b\n"},
      {"CR LF", "object A\r\n  X = 1\r\n  Y = 'b\r\n"},
      {"lone CR", "object A\r  X = 1\r  Y = 'b\r"},
      {"mark and LF", "\xEF\xBB\xBFobject A\n  X = 1\n  Y = 'b\n"},
      {"mark and lone CR", "\xEF\xBB\xBFobject A\r  X = 1\r  Y = 'b\r"},
  };
  for (const auto& c : cases) {
    try {
      (void)ParseFormText(c.Text);
      ADD_FAILURE() << c.What << ": read an unterminated string";
    } catch (const EParserError& e) {
      EXPECT_EQ(e.Reason(), "Unterminated string") << c.What;
      EXPECT_EQ(e.Line(), 3) << c.What;
      // The error points at the opening quote, not at the line end where the string breaks off:
      // two spaces, Y, a space, the equals sign and a space put it in column 7.
      EXPECT_EQ(e.Column(), 7) << c.What;
    }
    // Cutting before the Y line keeps the mark and the line ends under test, and "end" closes the
    // object with no line end after it.
    const std::string good = c.Text.substr(0, c.Text.find("  Y")) + "end";
    TFormObject o = ParseFormText(good);
    EXPECT_EQ(o.Pos, (TFormPos{1, 1})) << c.What;
    ASSERT_EQ(o.Properties.size(), 1u) << c.What;
    EXPECT_EQ(o.Properties[0].Pos, (TFormPos{2, 3})) << c.What;
  }
  // Only at the very start is the mark a mark.
  EXPECT_THROW((void)ParseFormText("object A\n  \xEF\xBB\xBFX = 1\nend\n"), EParserError);
}
