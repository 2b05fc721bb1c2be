#pragma once
// The class reference pages: what a class publishes, read from its property table, and
// the paragraph its header gives it. A page is written from the code on every docs build,
// so a property added to a table shows without anyone writing it twice.
//
// A class's paragraph is the block of `///` lines right above its `class TName` line;
// `//` comments stay notes for whoever works on the code. Text in backticks becomes code.

#include "platform/classes/Object.h"

#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace DocGen {

// Class name -> paragraph, for every class in Header that has one.
[[nodiscard]] std::map<std::string, std::string> ReadClassParagraphs(std::istream& Header);

struct TRefClass {
  Platform::TClass Class = nullptr;
  std::string Group;     // the heading it is listed under on the index
  std::string Paragraph; // from its header
};

// One class's page. Classes in Known are linked where they appear (an ancestor, the class
// of a sub-object or a referenced component).
void WriteClassPage(std::ostream& Os, const TRefClass& C, const std::vector<TRefClass>& Known);
void WriteIndexPage(std::ostream& Os, const std::vector<TRefClass>& Classes);

[[nodiscard]] std::string HtmlEscape(const std::string& S);
// Escaped, with `code` spans.
[[nodiscard]] std::string HtmlText(const std::string& S);

} // namespace DocGen
