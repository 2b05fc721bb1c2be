/*
 * Parses form text into a tree of TFormObject and prints such a tree back as text. TLexer cuts the
 * text into tokens in one forward pass, counting lines as it goes; TParser pulls them one at a
 * time and descends recursively through objects, properties and values. An error at any point
 * raises EParserError with a position, so no partial tree is returned. PrintObject, PrintValue and
 * QuoteFormString write the same grammar, and a change to one side has to be matched on the other.
 */
#include "platform/classes/FormText.h"

#include "platform/classes/TypInfo.h"

#include <cctype>
#include <limits>

namespace Platform {

EParserError::EParserError(const std::string& Reason, int Line, int Column)
    : EReadError("Line " + std::to_string(Line) + ", column " + std::to_string(Column) + ": " +
                 Reason),
      FReason(Reason), FLine(Line), FColumn(Column) {}

namespace {

enum class TTok { tEOF, tIdent, tInteger, tString, tBinary, tSymbol };

// Kind decides which of Text, Int and Bytes is filled; the others keep their defaults. Pos is
// where the token's first character stands.
struct TToken {
  TTok Kind = TTok::tEOF;
  std::string Text; // identifier, string value, or the symbol
  int64_t Int = 0;
  std::vector<uint8_t> Bytes;
  TFormPos Pos;
};

// ASCII only, as identifiers are; the C library's classes would ask the locale each time.
bool IsIdentStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsIdentChar(char c) {
  return IsIdentStart(c) || (c >= '0' && c <= '9');
}
// The -1 for anything but a hexadecimal digit is what ends the digit loops.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Does not check Code itself: LexString refuses surrogates and values above 0x10FFFF beforehand.
// For example, 0x20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& S, uint32_t Code) {
  if (Code < 0x80) {
    S += static_cast<char>(Code);
  } else if (Code < 0x800) {
    S += static_cast<char>(0xC0 | (Code >> 6));
    S += static_cast<char>(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    S += static_cast<char>(0xE0 | (Code >> 12));
    S += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    S += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    S += static_cast<char>(0xF0 | (Code >> 18));
    S += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
    S += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    S += static_cast<char>(0x80 | (Code & 0x3F));
  }
}

class TLexer {
public:
  explicit TLexer(std::string_view Text) : FText(Text) {
    // Editors that save UTF-8 may put a byte-order mark first; it is no part of the form,
    // and columns count from after it.
    if (FText.starts_with("\xEF\xBB\xBF")) FPos = FLineStart = 3;
  }

  // At the end of the text this returns tEOF, however often it is called.
  TToken Next() {
    SkipBlanks();
    TToken t;
    t.Pos = Here();
    if (FPos >= FText.size()) return t;
    char c = FText[FPos];
    if (IsIdentStart(c)) {
      t.Kind = TTok::tIdent;
      // Identifier characters include no line breaks, so FPos may advance here without Take.
      // Anything that could end a line must go through Take, or later positions would be off.
      const size_t start = FPos;
      while (FPos < FText.size() && IsIdentChar(FText[FPos])) ++FPos;
      t.Text.assign(FText.substr(start, FPos - start));
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '$' ||
               ((c == '-' || c == '+') && FPos + 1 < FText.size() &&
                (std::isdigit(static_cast<unsigned char>(FText[FPos + 1])) ||
                 FText[FPos + 1] == '$'))) {
      // A sign belongs to a number only if a digit or '$' follows it directly. Otherwise '+'
      // becomes the joining symbol and '-' is refused.
      LexInteger(t);
    } else if (c == '\'' || c == '#') {
      LexString(t);
    } else if (c == '{') {
      LexBinary(t);
    } else if (c == ':' || c == '=' || c == '[' || c == ']' || c == ',' || c == '.' || c == '+' ||
               c == '(' || c == ')') {
      t.Kind = TTok::tSymbol;
      t.Text = std::string(1, Take());
    } else {
      Fail(std::string("Unexpected character '") + Printable(c) + "'", t.Pos);
    }
    return t;
  }

  // Static so that the parser can raise errors at positions it has kept.
  [[noreturn]] static void Fail(const std::string& Reason, TFormPos P) {
    throw EParserError(Reason, P.Line, P.Column);
  }

private:
  static std::string Printable(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    // Other bytes are shown by number, such as #200, since half a UTF-8 sequence would garble the
    // message.
    if (u >= 32 && u < 127) return std::string(1, c);
    std::string code(1, '#');
    code += std::to_string(u);
    return code;
  }

  // Columns start at 1 and count bytes, so a two-byte UTF-8 letter moves the column by two.
  TFormPos Here() const { return {FLine, static_cast<int>(FPos - FLineStart) + 1}; }

  // A line ends with LF, CR LF or a lone CR, as files from any system have them.
  char Take() {
    char c = FText[FPos++];
    // The CR of a CR LF pair does not count; its LF does, so the pair makes one new line.
    if (c == '\n' || (c == '\r' && (FPos >= FText.size() || FText[FPos] != '\n'))) {
      ++FLine;
      FLineStart = FPos;
    }
    return c;
  }

  void SkipBlanks() {
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        Take();
      else
        break;
    }
  }

  void LexInteger(TToken& T) {
    T.Kind = TTok::tInteger;
    bool negative = false;
    // The sign comes before the '$': -$10 is -16.
    if (FText[FPos] == '-' || FText[FPos] == '+') negative = Take() == '-';
    bool hex = FPos < FText.size() && FText[FPos] == '$';
    if (hex) Take();
    // Accumulated as a magnitude so that the most negative value still fits.
    uint64_t magnitude = 0;
    // The negative side reaches one further: 2^63 against 2^63 - 1.
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    const uint64_t base = hex ? 16 : 10;
    int digits = 0;
    while (FPos < FText.size()) {
      int d =
          hex ? HexValue(FText[FPos])
              : (std::isdigit(static_cast<unsigned char>(FText[FPos])) ? FText[FPos] - '0' : -1);
      if (d < 0) break;
      // Tested before multiplying, so magnitude never passes the limit. At the last digit of
      // 9223372036854775807 the bound is 922337203685477580, which magnitude just meets; a final 8
      // lowers it to ...579 and fails.
      if (magnitude > (limit - static_cast<uint64_t>(d)) / base)
        Fail("Integer value out of range", T.Pos);
      magnitude = magnitude * base + static_cast<uint64_t>(d);
      Take();
      ++digits;
    }
    if (digits == 0) Fail("Invalid integer", T.Pos);
    // Text glued to the digits, as in 12ab, is an error here rather than a second token. A '.'
    // with no digit after it is left for the parser to refuse.
    if (FPos < FText.size() && (IsIdentChar(FText[FPos]) || FText[FPos] == '.')) {
      if (FText[FPos] == '.' && FPos + 1 < FText.size() &&
          std::isdigit(static_cast<unsigned char>(FText[FPos + 1])))
        Fail("Floating-point values are not supported", T.Pos);
      if (FText[FPos] != '.') Fail("Invalid integer", T.Pos);
    }
    // Negating as unsigned lets 2^63 become the lowest int64_t without signed overflow.
    T.Int = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  }

  // One string token: quoted runs and character codes that touch each other.
  void LexString(TToken& T) {
    T.Kind = TTok::tString;
    // 'It''s'#13#10'x' is one token. A blank ends the token, so 'a' 'b' are two, which is how list
    // items are told apart.
    while (FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#')) {
      // Kept for each run, so an error points at the quote or '#' concerned rather than at the
      // start of the token.
      TFormPos start = Here();
      if (Take() == '\'') {
        for (;;) {
          if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r')
            Fail("Unterminated string", start);
          char c = Take();
          if (c == '\'') {
            // A doubled quote stands for one quote; a single one closes the run.
            if (FPos < FText.size() && FText[FPos] == '\'') {
              Take();
              T.Text += '\'';
              continue;
            }
            break;
          }
          T.Text += c;
        }
      } else {
        bool hex = FPos < FText.size() && FText[FPos] == '$';
        if (hex) Take();
        uint32_t code = 0;
        int digits = 0;
        while (FPos < FText.size()) {
          int d = hex ? HexValue(FText[FPos])
                      : (std::isdigit(static_cast<unsigned char>(FText[FPos])) ? FText[FPos] - '0'
                                                                               : -1);
          if (d < 0) break;
          code = code * (hex ? 16 : 10) + static_cast<uint32_t>(d);
          // Checked at every digit, which keeps code small enough that the next multiplication
          // fits in 32 bits.
          if (code > 0x10FFFF) Fail("Invalid character code", start);
          Take();
          ++digits;
        }
        // Surrogates are not characters of their own and have no valid UTF-8 form.
        if (digits == 0 || (code >= 0xD800 && code <= 0xDFFF))
          Fail("Invalid character code", start);
        AppendUtf8(T.Text, code);
      }
    }
  }

  void LexBinary(TToken& T) {
    T.Kind = TTok::tBinary;
    Take();
    // The first digit of a pair waits here, -1 meaning none. Blanks may even split a pair: {4 1}
    // gives the byte 0x41.
    int high = -1;
    for (;;) {
      if (FPos >= FText.size()) Fail("Unterminated binary block", T.Pos);
      char c = FText[FPos];
      if (c == '}') {
        Take();
        break;
      }
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        Take();
        continue;
      }
      int d = HexValue(c);
      if (d < 0)
        Fail(std::string("Invalid character '") + Printable(c) + "' in binary block", Here());
      Take();
      if (high < 0) {
        high = d;
      } else {
        T.Bytes.push_back(static_cast<uint8_t>(high << 4 | d));
        high = -1;
      }
    }
    if (high >= 0) Fail("Odd number of hexadecimal digits in binary block", T.Pos);
  }

  std::string_view FText;
  size_t FPos = 0;
  // Offset of the current line's first byte, from which Here derives the column.
  size_t FLineStart = 0;
  int FLine = 1;
};

// Recursive descent with one token of lookahead. FTok is the first token not yet consumed: a parse
// method begins with it on its own first token and leaves it on the one after its last.
class TParser {
public:
  explicit TParser(std::string_view Text) : FLex(Text) { Advance(); }

  TFormObject ParseForm() {
    TFormObject root = ParseObject(1);
    // A form is a single root object; anything but blanks after its 'end' is an error.
    if (FTok.Kind != TTok::tEOF) TLexer::Fail("End of text expected", FTok.Pos);
    return root;
  }

private:
  void Advance() { FTok = FLex.Next(); }
  bool IsSymbol(char c) const { return FTok.Kind == TTok::tSymbol && FTok.Text[0] == c; }
  bool IsKeyword(const char* K) const {
    return FTok.Kind == TTok::tIdent && SameIdent(FTok.Text, K);
  }
  [[noreturn]] void Expected(const std::string& What) const {
    TLexer::Fail(What + " expected" + (FTok.Kind == TTok::tEOF ? " but the text ends" : ""),
                 FTok.Pos);
  }
  std::string TakeIdent(const char* What) {
    if (FTok.Kind != TTok::tIdent) Expected(What);
    // Copied before Advance overwrites FTok.
    std::string s = FTok.Text;
    Advance();
    return s;
  }
  std::string TakeDotted(const char* What) {
    std::string s = TakeIdent(What);
    // Blanks around the dots are dropped by the lexer, so "Font . Height" yields Font.Height.
    while (IsSymbol('.')) {
      Advance();
      s += '.' + TakeIdent("Identifier");
    }
    return s;
  }

  TFormObject ParseObject(int Depth) {
    TFormObject o;
    o.Pos = FTok.Pos;
    if (IsKeyword("inherited"))
      o.Inherited = true;
    else if (!IsKeyword("object"))
      Expected("'object' or 'inherited'");
    // Depth is 1 for the root. The limit bounds the recursion, so deeply nested text gives an
    // error instead of exhausting the stack.
    if (Depth > MaxFormDepth)
      TLexer::Fail("Objects nested more than " + std::to_string(MaxFormDepth) + " levels deep",
                   o.Pos);
    Advance();
    // Only the next token tells what this is: before a ':' it is the component's name, otherwise
    // the class name, and Name stays empty.
    std::string first = TakeIdent("Component name or class name");
    if (IsSymbol(':')) {
      Advance();
      o.Name = first;
      o.ClassName = TakeIdent("Class name");
    } else {
      o.ClassName = first;
    }
    for (;;) {
      // The keywords are ordinary identifiers to the lexer and are tested first, so a property
      // path cannot begin with one of them.
      if (IsKeyword("end")) {
        Advance();
        return o;
      }
      if (IsKeyword("object") || IsKeyword("inherited")) {
        // The nested call consumes the child's own 'end'. Children and properties may alternate in
        // the text, but their order relative to each other is not kept.
        o.Children.push_back(ParseObject(Depth + 1));
        continue;
      }
      if (FTok.Kind != TTok::tIdent) Expected("Property name or 'end'");
      TFormProperty p;
      p.Pos = FTok.Pos;
      p.Path = TakeDotted("Property name");
      if (!IsSymbol('=')) Expected("'='");
      Advance();
      p.Value = ParseValue();
      o.Properties.push_back(std::move(p));
    }
  }

  // A string and the pieces '+' joins to it.
  std::string TakeString() {
    std::string text = FTok.Text;
    Advance();
    // Lets a long string span lines: 'ab' + 'cd' is abcd. After a '+' another string must follow.
    while (IsSymbol('+')) {
      Advance();
      if (FTok.Kind != TTok::tString) Expected("String");
      text += FTok.Text;
      Advance();
    }
    return text;
  }

  TFormValue ParseValue() {
    TFormValue v;
    v.Pos = FTok.Pos;
    switch (FTok.Kind) {
    case TTok::tInteger:
      v.Kind = fvInteger;
      v.Integer = FTok.Int;
      Advance();
      return v;
    case TTok::tString:
      v.Kind = fvString;
      v.Text = TakeString();
      return v;
    case TTok::tIdent:
      v.Kind = fvIdent;
      // What the identifier refers to is not decided here; only its dotted text is kept.
      v.Text = TakeDotted("Value");
      return v;
    case TTok::tBinary:
      v.Kind = fvBinary;
      // The bytes can be moved out because Advance replaces FTok next.
      v.Bytes = std::move(FTok.Bytes);
      Advance();
      return v;
    default:
      break;
    }
    if (IsSymbol('(')) {
      v.Kind = fvList;
      Advance();
      // Items follow each other without commas. The end of the text is not a string, so an
      // unclosed list raises instead of looping.
      while (!IsSymbol(')')) {
        if (FTok.Kind != TTok::tString) Expected("String or ')'");
        v.Items.push_back(TakeString());
      }
      Advance();
      return v;
    }
    if (!IsSymbol('[')) Expected("Value");
    v.Kind = fvSet;
    Advance();
    // The empty set is handled apart because the loop below demands an element each time, which
    // also refuses [a,].
    if (IsSymbol(']')) {
      Advance();
      return v;
    }
    for (;;) {
      v.Items.push_back(TakeIdent("Set element"));
      if (IsSymbol(']')) {
        Advance();
        return v;
      }
      if (!IsSymbol(',')) Expected("',' or ']'");
      Advance();
    }
  }

  TLexer FLex;
  TToken FTok;
};

const char HexDigits[] = "0123456789ABCDEF";

// Writes no line break after the value. Indent is the property's own; list items and binary lines
// go two spaces deeper.
void PrintValue(std::string& Out, const TFormValue& V, const std::string& Indent) {
  switch (V.Kind) {
  case fvInteger:
    Out += std::to_string(V.Integer);
    break;
  case fvIdent:
    Out += V.Text;
    break;
  case fvString:
    Out += QuoteFormString(V.Text);
    break;
  case fvSet:
    Out += '[';
    for (size_t i = 0; i < V.Items.size(); ++i) Out += (i ? ", " : "") + V.Items[i];
    Out += ']';
    break;
  case fvList:
    Out += '(';
    // The line break keeps neighbouring items apart: touching, 'a''b' would read back as one
    // string.
    for (const std::string& item : V.Items) Out += '\n' + Indent + "  " + QuoteFormString(item);
    Out += ')';
    break;
  case fvBinary:
    Out += '{';
    for (size_t i = 0; i < V.Bytes.size(); ++i) {
      // Two digits make a byte, hence half of BinaryLineDigits per line. An empty block prints as
      // {}.
      if (i % (BinaryLineDigits / 2) == 0) Out += '\n' + Indent + "  ";
      Out += HexDigits[V.Bytes[i] >> 4];
      Out += HexDigits[V.Bytes[i] & 15];
    }
    Out += '}';
    break;
  }
}

// Depth only sets the indentation and starts at 0, unlike ParseObject's. Properties are written
// before children, wherever they stood in a parsed text.
void PrintObject(std::string& Out, const TFormObject& O, int Depth) {
  const std::string indent(static_cast<size_t>(Depth) * 2, ' ');
  Out += indent + (O.Inherited ? "inherited " : "object ");
  Out += O.Name.empty() ? O.ClassName : O.Name + ": " + O.ClassName;
  Out += '\n';
  for (const TFormProperty& p : O.Properties) {
    Out += indent + "  " + p.Path + " = ";
    PrintValue(Out, p.Value, indent + "  ");
    Out += '\n';
  }
  for (const TFormObject& c : O.Children) PrintObject(Out, c, Depth + 1);
  Out += indent + "end\n";
}

} // namespace

std::string QuoteFormString(std::string_view S) {
  if (S.empty()) return "''";
  std::string out;
  // True while a quote is open. It's followed by LF comes out as 'It''s'#10, which LexString reads
  // back as one token. A digit after a control character opens a new quote, so it cannot run into
  // the code.
  bool quoted = false;
  for (char c : S) {
    unsigned char u = static_cast<unsigned char>(c);
    // Control characters go out as codes so that a value never spans lines; bytes above
    // 127 stay as they are, which keeps UTF-8 text readable and exact.
    if (u < 32 || u == 127) {
      if (quoted) out += '\'';
      quoted = false;
      out += '#';
      out += std::to_string(u);
      continue;
    }
    if (!quoted) out += '\'';
    quoted = true;
    out += c;
    if (c == '\'') out += '\'';
  }
  if (quoted) out += '\'';
  return out;
}

TFormObject ParseFormText(std::string_view Text) {
  // Tokens copy what they take from Text, so it need only last for this call.
  return TParser(Text).ParseForm();
}

std::string PrintFormText(const TFormObject& Root) {
  std::string out;
  PrintObject(out, Root, 0);
  return out;
}

} // namespace Platform
