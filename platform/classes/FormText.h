#pragma once
// The text form file: a tree of objects with their property values, parsed from text and
// printed back. This layer knows the syntax only; TReader and TWriter (Filer.h) give it
// meaning.
//
//   object Form1: TForm1
//     Caption = 'It''s'#13#10'x'
//     Font.Height = -11
//     Font.Style = [fsBold, fsItalic]
//     OnClick = Form1Click
//     Mask.Data = {
//       28000000...}
//     object Button1: TButton
//     end
//   end
//
// - `object Name: TClass` or `inherited Name: TClass` opens an object (`object TClass`
//   for one without a name), `end` closes it; its properties come before or between its
//   nested objects.
// - Values: integers (decimal, or hexadecimal after `$`, with an optional sign),
//   identifiers (dotted for references to components of other owners), strings, sets of
//   identifiers in brackets, lists of strings in parentheses (`Items.Strings = ('a' 'b')`),
//   and binary data as hexadecimal digits in braces.
// - Strings are runs of quoted text (a quote doubled inside) and `#n` / `#$hh` character
//   codes, written next to each other; `+` joins the pieces of a long string. A code
//   above 127 stands for that Unicode character, stored as UTF-8; text between quotes is
//   taken byte for byte, so UTF-8 passes through.
// - Identifiers, keywords and `True`/`False` compare without regard to case.
// - Lines and columns count from 1; a column counts bytes.
//
// Bad text raises EParserError naming the line and column: of the offending token, or of
// the opening quote or brace of an unterminated string or binary block and of a block with
// an odd number of digits.

#include "platform/classes/SysUtils.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// A form file that cannot be read: bad syntax, or a value that does not fit the
// component it is meant for. Message() reads "Line 3, column 7: " + Reason().
class EParserError : public EReadError {
public:
  EParserError(const std::string& Reason, int Line, int Column);
  [[nodiscard]] int Line() const { return FLine; }
  [[nodiscard]] int Column() const { return FColumn; }
  [[nodiscard]] const std::string& Reason() const { return FReason; }

private:
  std::string FReason;
  int FLine;
  int FColumn;
};

struct TFormPos {
  int Line = 0;
  int Column = 0;
  friend bool operator==(const TFormPos&, const TFormPos&) = default;
};

// Objects nested deeper than this (the root counting as 1) are refused.
inline constexpr int MaxFormDepth = 64;
// Hexadecimal digits per line of a printed binary block.
inline constexpr int BinaryLineDigits = 64;

enum class TFormValueKind { fvInteger, fvIdent, fvString, fvSet, fvBinary, fvList };
using enum TFormValueKind;

struct TFormValue {
  TFormValueKind Kind = fvInteger;
  int64_t Integer = 0;
  std::string Text;               // an identifier (dotted ones joined by '.') or a string
  std::vector<std::string> Items; // set elements, or the strings of a list
  std::vector<uint8_t> Bytes;     // binary data
  TFormPos Pos;

  static TFormValue Int(int64_t V) { return {fvInteger, V, {}, {}, {}, {}}; }
  static TFormValue Ident(std::string V) { return {fvIdent, 0, std::move(V), {}, {}, {}}; }
  static TFormValue Str(std::string V) { return {fvString, 0, std::move(V), {}, {}, {}}; }
  static TFormValue SetOf(std::vector<std::string> V) {
    return {fvSet, 0, {}, std::move(V), {}, {}};
  }
  static TFormValue Binary(std::vector<uint8_t> V) {
    return {fvBinary, 0, {}, {}, std::move(V), {}};
  }
  static TFormValue List(std::vector<std::string> V) {
    return {fvList, 0, {}, std::move(V), {}, {}};
  }
};

struct TFormProperty {
  std::string Path; // "Caption", "Font.Height", "Mask.Data"
  TFormValue Value;
  TFormPos Pos;
};

struct TFormObject {
  bool Inherited = false;
  std::string Name;
  std::string ClassName;
  TFormPos Pos;
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
};

[[nodiscard]] TFormObject ParseFormText(std::string_view Text);
[[nodiscard]] std::string PrintFormText(const TFormObject& Root);

// The quoted form of a string value, as the printer writes it ('' for the empty string).
[[nodiscard]] std::string QuoteFormString(std::string_view S);

} // namespace Platform
