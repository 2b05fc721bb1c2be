#include "platform/graphics/text/Utf8.h"

#include <gtest/gtest.h>

using namespace Platform::Text;

TEST(Utf8, BytesThatAreNotUtf8StandForSingleByteCharacters) {
  struct Case {
    const char* Bytes;
    std::u32string Codes;
  } cases[] = {
      {"Abc", U"Abc"},
      {"caf\xC3\xA9", U"caf\u00E9"},
      {"\xE2\x82\xAC 5", U"\u20AC 5"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"caf\xE9", U"caf\u00E9"},                         // a Latin-1 byte as form files keep it
      {"\x80 \x85 \x9F", U"\u20AC \u2026 \u0178"},       // the printable block of the old code page
      {"\x81\x8D", U"\u0081\u008D"},                     // bytes that block leaves undefined
      {"\xC0\x80", U"\u00C0\u20AC"},                     // an overlong NUL is two characters
      {"\xE0\x80\xAF", U"\u00E0\u20AC\u00AF"},           // overlong three-byte form
      {"\xED\xA0\x80", U"\u00ED\u00A0\u20AC"},           // a surrogate is not UTF-8
      {"\xF4\x90\x80\x80", U"\u00F4\u0090\u20AC\u20AC"}, // past U+10FFFF
      {"\xE2\x82", U"\u00E2\u201A"},                     // cut short at the end
      {"\xC3(", U"\u00C3("},                             // cut short by an ASCII byte
      {"\xFF\xFE", U"\u00FF\u00FE"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeText(c.Bytes), c.Codes) << c.Bytes;
  }
  EXPECT_EQ(DecodeText(std::string_view("a\0b", 3)), std::u32string(U"a\0b", 3));
}

TEST(Utf8, EncodingGivesValidUtf8ThatDecodesBack) {
  const std::u32string codes = U"A\u00E9\u20AC\U0001F600\u0081";
  EXPECT_EQ(EncodeUtf8(codes), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC2\x81");
  EXPECT_EQ(DecodeText(EncodeUtf8(codes)), codes);
  EXPECT_EQ(EncodeUtf8(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}
