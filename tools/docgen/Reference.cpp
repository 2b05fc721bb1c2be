/*
 * Turns property tables and header comments into the HTML of the class reference.
 * ReadClassParagraphs collects the descriptions first; the caller pairs them with classes as
 * TRefClass records, and WriteClassPage and WriteIndexPage print those. For a class page, the
 * small helpers above the public functions turn one property at a time into the text of its table
 * cells, partly from the table and partly from a new instance of the class. Text is escaped where
 * it is put into HTML, so a helper that returns plain text must not reach the stream without
 * passing through HtmlEscape or Code.
 */
#include "Reference.h"

#include "platform/classes/TypInfo.h"

#include <memory>
#include <regex>
#include <sstream>

using namespace Platform;

namespace DocGen {

namespace {

// The carriage return counts as blank, so a header with CRLF line ends reads the same as one
// without.
std::string Trim(const std::string& S) {
  size_t b = S.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = S.find_last_not_of(" \t\r");
  return S.substr(b, e - b + 1);
}

bool IsKnown(const std::vector<TRefClass>& Known, TClass C) {
  for (const TRefClass& k : Known)
    if (k.Class == C) return true;
  return false;
}

// Gives finished HTML, empty for a null class. The link target must stay the file name that main
// gives a class's page; a class outside Known has no such page and is shown as plain code.
std::string ClassLink(const std::vector<TRefClass>& Known, TClass C) {
  if (!C) return "";
  std::string name = HtmlEscape(C->Name);
  if (IsKnown(Known, C)) return "<a href=\"" + name + ".html\"><code>" + name + "</code></a>";
  return "<code>" + name + "</code>";
}

// Names is indexed by the ordinal itself, counted from zero and not from MinValue. An ordinal
// without a name is shown as its number.
std::string NameOf(const TPropInfo& P, int64_t Ordinal) {
  if (Ordinal >= 0 && static_cast<size_t>(Ordinal) < P.Names.size())
    return P.Names[static_cast<size_t>(Ordinal)];
  return std::to_string(Ordinal);
}

// Bit i stands for Names[i]: with names A, B and C, the value 5 has bits 0 and 2 set and gives [A,
// C]. Stopping before bit 63 keeps the shift out of the sign bit. The comma depends on the text
// being longer than the opening bracket.
std::string SetText(const TPropInfo& P, int64_t Bits) {
  std::string out = "[";
  for (size_t i = 0; i < P.Names.size() && i < 63; ++i)
    if (Bits & (int64_t{1} << i)) out += (out.size() > 1 ? ", " : "") + P.Names[i];
  return out + "]";
}

std::string OrdinalText(const TPropInfo& P, int64_t V) {
  switch (P.Kind) {
  case tkBoolean:
    return V ? "True" : "False";
  case tkEnumeration:
    return NameOf(P, V);
  case tkSet:
    return SetText(P, V);
  default:
    // A registered identifier wins over a number. FindIntegerIdents and ToIdent may both come back
    // empty, and then a colour falls to hexadecimal (255 gives $FF) and other kinds to decimal.
    if (!P.IdentType.empty())
      if (const TIntegerIdents* ids = FindIntegerIdents(P.IdentType))
        if (auto name = ids->ToIdent(V)) return *name;
    if (P.Kind == tkColor) {
      std::ostringstream hex;
      hex << "$" << std::uppercase << std::hex << V;
      return hex.str();
    }
    return std::to_string(V);
  }
}

// Returns finished HTML, so names taken from the table are escaped here and the caller writes the
// result as it is.
std::string TypeText(const TPropInfo& P, const std::vector<TRefClass>& Known) {
  switch (P.Kind) {
  case tkInteger: {
    std::string t = P.IdentType.empty() ? "Integer" : HtmlEscape(P.IdentType);
    bool full = P.MinValue == std::numeric_limits<int32_t>::min() &&
                P.MaxValue == std::numeric_limits<int32_t>::max();
    // The range is shown when it is narrower than the whole of int32_t. A minimum above the
    // maximum is taken as no range and left out.
    if (!full && P.MinValue <= P.MaxValue)
      t += " (" + std::to_string(P.MinValue) + ".." + std::to_string(P.MaxValue) + ")";
    return t;
  }
  case tkBoolean:
    return "Boolean";
  case tkEnumeration: {
    std::string t = "one of ";
    // Walks MinValue to MaxValue, not Names, so an enumeration limited to part of its names lists
    // just the values it accepts.
    for (int64_t v = P.MinValue; v <= P.MaxValue; ++v)
      t += (v > P.MinValue ? ", " : "") + std::string("<code>") + HtmlEscape(NameOf(P, v)) +
           "</code>";
    return t;
  }
  case tkSet: {
    std::string t = "set of ";
    for (size_t i = 0; i < P.Names.size(); ++i)
      t += (i ? ", " : "") + std::string("<code>") + HtmlEscape(P.Names[i]) + "</code>";
    return t;
  }
  case tkString:
    return "String";
  case tkColor:
    return "TColor";
  case tkClass:
    return ClassLink(Known, P.ValueClass) + " (its own properties)";
  case tkComponent:
    return "reference to a " + ClassLink(Known, P.ValueClass);
  case tkMethod:
    return "event";
  }
  return "";
}

std::string Code(const std::string& S) {
  return "<code>" + HtmlEscape(S) + "</code>";
}

// New: an instance made by the class's factory, or nullptr for an abstract class. Where
// the table declares no default, what a new instance holds is the next best answer.
std::string DefaultText(const TPropInfo& P, TObject* New) {
  if (P.IsOrdinal()) {
    if (P.OrdDefault) return Code(OrdinalText(P, *P.OrdDefault));
    // A missing default is stated as none even when an instance can be asked, because the value it
    // holds is no declared default and StoredText will say the property is always stored.
    return New ? "none (a new one has " + Code(OrdinalText(P, P.GetOrd(*New))) + ")" : "none";
  }
  if (P.Kind == tkString) {
    std::string now = New ? P.GetStr(*New) : std::string();
    if (now.empty()) return "empty";
    // A text of 60 bytes becomes its first 45 and three dots, 48 in all, while one of exactly 48
    // stays whole. The cut comes before the escaping, so it cannot split an HTML entity.
    if (now.size() > 48) now = now.substr(0, 45) + "...";
    return "empty (a new one has " + Code(now) + ")";
  }
  if (P.Kind == tkComponent) return "none assigned";
  return "";
}

// The writer's rule for the property, in words (TypInfo.h states it for the code).
std::string StoredText(const TPropInfo& P, TObject* New) {
  std::string rule;
  if (P.IsOrdinal())
    rule = P.OrdDefault ? "when not the default" : "always";
  else if (P.Kind == tkString)
    rule = "when not empty";
  else if (P.Kind == tkClass)
    rule = "when any of its properties is stored";
  else
    rule = "when assigned";
  // Without a Stored function the rule for the kind stands alone. With one, the new instance is
  // asked; a no replaces the rule, since the rule by itself would suggest that the property is
  // written.
  if (!P.Stored) return rule;
  if (!New) return rule + ", as the class decides";
  if (!P.Stored(*New)) return "as the class decides (not on a new instance)";
  return rule + ", as the class decides (yes on a new instance)";
}

} // namespace

// Reads line by line, gathering a run of /// lines into block and joining them with single spaces.
// The first line after the run decides: a class line files the block under its name, and whatever
// that line is, the block is then dropped. If a name turns up twice with a paragraph, the later
// one replaces the earlier.
std::map<std::string, std::string> ReadClassParagraphs(std::istream& Header) {
  // The line may hold no semicolon, so a forward declaration such as class TFoo; does not match,
  // while class TFoo : public TBar { gives TFoo. The name must begin with T.
  static const std::regex classLine(R"(^\s*class\s+(T\w+)\b[^;]*$)");
  std::map<std::string, std::string> out;
  std::string block;
  bool inBlock = false;
  for (std::string line; std::getline(Header, line);) {
    std::string t = Trim(line);
    if (t.rfind("///", 0) == 0) {
      std::string text = Trim(t.substr(3));
      // A bare /// line adds no text but keeps the run going, so the lines on both sides of it
      // join into one paragraph.
      if (!text.empty()) block += (block.empty() ? "" : " ") + text;
      inBlock = true;
      continue;
    }
    std::smatch m;
    if (inBlock && std::regex_match(line, m, classLine) && !block.empty()) out[m[1]] = block;
    // This also runs for blank lines and template lines, so anything between the paragraph and its
    // class line loses the paragraph.
    block.clear();
    inBlock = false;
  }
  return out;
}

// Works in a single pass over the input, so the ampersands it writes are not escaped again. The
// single quote is left as it is, so attribute values built from the result need double quotes.
std::string HtmlEscape(const std::string& S) {
  std::string out;
  for (char c : S) {
    switch (c) {
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '&':
      out += "&amp;";
      break;
    case '"':
      out += "&quot;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

// Backticks take turns opening and closing a code span. The pieces between them are escaped one by
// one, because escaping the finished string would destroy the tags added here. A span left open is
// closed at the end.
std::string HtmlText(const std::string& S) {
  std::string out;
  bool code = false;
  size_t from = 0;
  for (size_t i = S.find('`'); i != std::string::npos; i = S.find('`', from)) {
    out += HtmlEscape(S.substr(from, i - from)) + (code ? "</code>" : "<code>");
    code = !code;
    from = i + 1;
  }
  // When the text ends in a backtick, from equals the size, for which substr gives an empty
  // string.
  out += HtmlEscape(S.substr(from));
  if (code) out += "</code>";
  return out;
}

// Leaves the body open, and the page writers close it. The links go one folder up, so the
// reference has to sit in a folder directly below the one with style.css and the main index.
static void Head(std::ostream& Os, const std::string& Title) {
  Os << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
     << HtmlEscape(Title) << "</title>\n<link rel=\"stylesheet\" href=\"../style.css\">\n"
     << "</head>\n<body>\n<nav><a href=\"../index.html\">Quorel</a> · <a href=\"index.html\">"
        "Reference</a></nav>\n";
}

void WriteClassPage(std::ostream& Os, const TRefClass& C, const std::vector<TRefClass>& Known) {
  const TPropTable& table = GetPropTable(C.Class);
  Head(Os, std::string(C.Class->Name) + " — Quorel reference");
  Os << "<h1><code>" << HtmlEscape(C.Class->Name) << "</code></h1>\n";
  std::string chain;
  for (TClass a = C.Class->Parent; a; a = a->Parent)
    chain += (chain.empty() ? "" : " → ") + ClassLink(Known, a);
  if (!chain.empty()) Os << "<p class=\"ancestry\">Inherits from " << chain << "</p>\n";
  Os << "<p>" << HtmlText(C.Paragraph) << "</p>\n";

  // The instance lives until the page is written, since the default and stored columns both ask
  // it. Without a factory, fresh stays null and both helpers answer from the table alone.
  std::unique_ptr<TObject> instance;
  if (C.Class->Factory) instance.reset(C.Class->Create(nullptr));
  TObject* fresh = instance.get();

  std::vector<const TPropInfo*> props, events;
  // These pointers point into the table, which is held by reference, and keep its order within
  // both lists.
  for (const TPropInfo& p : table.Props) (p.Kind == tkMethod ? events : props).push_back(&p);

  Os << "<h2>Published properties</h2>\n";
  if (props.empty()) {
    Os << "<p>None.</p>\n";
  } else {
    Os << "<table>\n<tr><th>Name</th><th>Type</th><th>Default</th><th>Stored in form "
          "files</th><th>Declared by</th></tr>\n";
    for (const TPropInfo* p : props)
      Os << "<tr><td><code>" << HtmlEscape(p->Name) << "</code></td><td>" << TypeText(*p, Known)
         << "</td><td>" << DefaultText(*p, fresh) << "</td><td>" << StoredText(*p, fresh)
         << "</td><td>" << ClassLink(Known, p->Declarer) << "</td></tr>\n";
    Os << "</table>\n";
  }
  Os << "<h2>Events</h2>\n";
  if (events.empty()) {
    Os << "<p>None.</p>\n";
  } else {
    Os << "<p>A form file stores an event by the name of the form's method it is bound to; a "
          "handler assigned from code is not stored.</p>\n<table>\n<tr><th>Name</th><th>Declared "
          "by</th></tr>\n";
    for (const TPropInfo* p : events)
      Os << "<tr><td><code>" << HtmlEscape(p->Name) << "</code></td><td>"
         << ClassLink(Known, p->Declarer) << "</td></tr>\n";
    Os << "</table>\n";
  }
  Os << "</body>\n</html>\n";
}

void WriteIndexPage(std::ostream& Os, const std::vector<TRefClass>& Classes) {
  Head(Os, "Quorel reference");
  Os << "<h1>Reference</h1>\n<p>Every class a form file may hold, with the properties it "
        "publishes, their defaults and when a form file stores them.</p>\n";
  std::string group;
  for (const TRefClass& c : Classes) {
    // A heading is written whenever the group differs from the one before, so classes of one group
    // must stand together in the list or their heading appears again.
    if (c.Group != group) {
      if (!group.empty()) Os << "</dl>\n";
      group = c.Group;
      Os << "<h2>" << HtmlEscape(group) << "</h2>\n<dl>\n";
    }
    // The first stop followed by a space, where the stop is not part of an ellipsis.
    size_t stop = c.Paragraph.find(". ");
    // In "Waits... then draws. More", the first match is the last dot of the ellipsis; the dot
    // before it rules it out, and the search goes on to the stop after "draws". With no stop
    // found, the whole paragraph is used.
    while (stop != std::string::npos && stop > 0 && c.Paragraph[stop - 1] == '.')
      stop = c.Paragraph.find(". ", stop + 1);
    std::string first = stop == std::string::npos ? c.Paragraph : c.Paragraph.substr(0, stop + 1);
    Os << "<dt>" << ClassLink(Classes, c.Class) << "</dt><dd>" << HtmlText(first) << "</dd>\n";
  }
  if (!group.empty()) Os << "</dl>\n";
  Os << "</body>\n</html>\n";
}

} // namespace DocGen
