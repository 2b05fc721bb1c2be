// The reference generator against a class table of its own: one property of every kind,
// declared defaults and none, a range, a refused one and an event, and the paragraphs a
// header gives (or does not give) its classes.
#include "Reference.h"

#include "platform/classes/TypInfo.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

using namespace Platform;

namespace {

// Builds a small set of published classes and checks the HTML and the paragraphs the reference
// generator makes from them. TSample has a property of each kind with its own mix of default,
// range and stored rule, and TSwatch serves as its nested object and as a class without a factory.
// Page writes one class page to a string and Row cuts a property's cells out of it, so most checks
// compare plain words and not markup. The last two tests cover reading paragraphs from header text
// and writing the index.
enum class TTint { tnPlain, tnWarm, tnCool, tnDeep };
using enum TTint;
// The names stand in the order of the enumerators, as the pages print these names for values, sets
// and ranges.
PLATFORM_ENUM_NAMES(TTint, "tnPlain", "tnWarm", "tnCool", "tnDeep");
using TTints = TSet<TTint>;

class TSwatch : public TPersistent {
  PLATFORM_PUBLISHED_CLASS(TSwatch)
public:
  int32_t Size = 0;
  int32_t Depth = 2;
};
// The nullptr means there is no factory, so the generator cannot create a TSwatch to look at.
// Depth has no declared default, and its page can therefore say only "none", although a new one
// holds 2.
PLATFORM_PUBLISHED_CLASS_IMPL(TSwatch, TPersistent, nullptr) {
  P.Integer("Size", &TSwatch::Size).Default(0);
  P.Integer("Depth", &TSwatch::Depth);
}

class TSample : public TComponent {
  PLATFORM_PUBLISHED_CLASS(TSample)
public:
  using TComponent::TComponent;
  [[nodiscard]] TSwatch* Swatch() { return &FSwatch; }

  int32_t Count = 3;
  // No default is declared for this one, so the 7 on the page can come only from a newly created
  // instance.
  int32_t Left = 7;
  uint8_t Level = 200;
  bool Shown = true;
  TTint Tint = tnWarm;
  TTints Tints{tnWarm, tnDeep};
  std::string Title = "untitled";
  int32_t Paint = 0xFF;
  // The initial 5 differs from the declared default 0 on purpose: the page has to show the
  // declared one.
  int32_t Secret = 5;
  TComponent* Partner = nullptr;
  TNotifyEvent OnChange;

private:
  // Held by value, so the pointer Swatch() returns is valid as long as the sample is.
  TSwatch FSwatch;
};
PLATFORM_PUBLISHED_CLASS_IMPL(TSample, TComponent, &NewComponentOf<TSample>) {
  P.Integer("Count", &TSample::Count, &TSample::Count).Default(3);
  P.Integer("Left", &TSample::Left);
  P.Integer("Level", &TSample::Level).Default(200);
  P.Boolean("Shown", &TSample::Shown).Default(true);
  // The range cuts the four tints to two, so the page must list tnWarm and tnCool and leave out
  // tnPlain and tnDeep.
  P.Enum("Tint", &TSample::Tint, &TSample::Tint).Range(tnWarm, tnCool).Default(tnWarm);
  P.Set("Tints", &TSample::Tints, &TSample::Tints).Default({tnWarm, tnDeep});
  P.String("Title", &TSample::Title);
  P.Color("Paint", &TSample::Paint).Default(0xFF);
  // The Stored rule refuses always, even though 5 is not the default, so the page must name the
  // class's decision and not the usual "when not the default".
  P.Integer("Secret", &TSample::Secret).Default(0).Stored([](const TSample&) { return false; });
  P.Object("Swatch", &TSample::Swatch);
  P.Component("Partner", &TSample::Partner);
  P.Event("OnChange", &TSample::OnChange);
}

// Known is the list of classes that have a page of their own, which decides whether a class name
// becomes a link.
std::string Page(const DocGen::TRefClass& C, const std::vector<DocGen::TRefClass>& Known) {
  std::ostringstream os;
  DocGen::WriteClassPage(os, C, Known);
  return os.str();
}

// The cells of the property's row, tags removed.
std::vector<std::string> Row(const std::string& Html, const std::string& Name) {
  std::smatch m;
  // The dot does not match a line break, so the whole row must stand on one line of the HTML. The
  // name cell is matched but not returned, and a property without a row gives an empty list.
  if (!std::regex_search(Html, m, std::regex("<tr><td><code>" + Name + "</code></td>(.*)</tr>")))
    return {};
  // The row is copied into a string that outlives the loop, since the regex iterators point into
  // it.
  std::string row = m[1];
  std::vector<std::string> cells;
  static const std::regex cell("<td>(.*?)</td>");
  for (auto it = std::sregex_iterator(row.begin(), row.end(), cell); it != std::sregex_iterator();
       ++it)
    cells.push_back(std::regex_replace((*it)[1].str(), std::regex("<[^>]+>"), ""));
  return cells;
}

TEST(DocGenReference, EachKindOfPropertyShowsItsTypeDefaultAndStoredRule) {
  DocGen::TRefClass sample{TSample::StaticClass(), "Samples", "A sample."};
  std::string html = Page(sample, {sample});
  struct {
    const char* Name;
    std::vector<std::string> Cells; // type, default, stored, declared by
  } rows[] = {
      {"Count", {"Integer", "3", "when not the default", "TSample"}},
      {"Left", {"Integer", "none (a new one has 7)", "always", "TSample"}},
      {"Level", {"Integer (0..255)", "200", "when not the default", "TSample"}},
      {"Shown", {"Boolean", "True", "when not the default", "TSample"}},
      {"Tint", {"one of tnWarm, tnCool", "tnWarm", "when not the default", "TSample"}},
      {"Tints",
       {"set of tnPlain, tnWarm, tnCool, tnDeep", "[tnWarm, tnDeep]", "when not the default",
        "TSample"}},
      {"Title", {"String", "empty (a new one has untitled)", "when not empty", "TSample"}},
      {"Paint", {"TColor", "$FF", "when not the default", "TSample"}},
      {"Secret", {"Integer", "0", "as the class decides (not on a new instance)", "TSample"}},
      {"Swatch",
       {"TSwatch (its own properties)", "", "when any of its properties is stored", "TSample"}},
      {"Partner", {"reference to a TComponent", "none assigned", "when assigned", "TSample"}},
  };
  for (auto& r : rows) EXPECT_EQ(Row(html, r.Name), r.Cells) << r.Name;

  // The event is listed as an event, not as a property.
  EXPECT_EQ(Row(html, "OnChange"), std::vector<std::string>{"TSample"});
  EXPECT_EQ(html.find("<td>event</td>"), std::string::npos);
  EXPECT_NE(html.find("<h2>Events</h2>"), std::string::npos);
}

TEST(DocGenReference, ClassesOnThePageLinkOnlyWhenTheyHaveAPage) {
  DocGen::TRefClass sample{TSample::StaticClass(), "Samples", "Holds a `TSwatch` & more."};
  DocGen::TRefClass swatch{TSwatch::StaticClass(), "Samples", "A swatch."};
  std::string html = Page(sample, {sample, swatch});
  EXPECT_NE(html.find("<a href=\"TSwatch.html\"><code>TSwatch</code></a> (its own"),
            std::string::npos);
  EXPECT_NE(html.find("<code>TComponent</code> → "), std::string::npos); // no page: no link
  EXPECT_NE(html.find("<p>Holds a <code>TSwatch</code> &amp; more.</p>"), std::string::npos);

  DocGen::TRefClass abstract{TSwatch::StaticClass(), "Samples", "A swatch."};
  // Known holds the class itself here. The row shows "none" with no value from a new instance,
  // unlike Left in the first test.
  EXPECT_EQ(Row(Page(abstract, {abstract}), "Depth"),
            (std::vector<std::string>{"Integer", "none", "always", "TSwatch"}))
      << "without a factory there is no new instance to ask";
}

TEST(DocGenReference, ParagraphsAreTheTripleSlashBlocksRightAboveAClass) {
  std::istringstream header(R"(// A note for developers.
/// Draws things
/// well.
///
/// And more.
class TDrawn : public TPersistent {
};
/// Named in a forward declaration only.
class TForward;
/// Parted from its class by a note.
// A note.
class TParted {};
    /// Indented, inside a namespace.
    class TIndented final : public TDrawn {
class TBare {};
)");
  auto found = DocGen::ReadClassParagraphs(header);
  // Lines are joined by single spaces and the empty /// line leaves no trace. TForward, TParted
  // and TBare are missing because a forward declaration, a plain comment in between or no
  // paragraph at all gives no entry.
  EXPECT_EQ(found, (std::map<std::string, std::string>{
                       {"TDrawn", "Draws things well. And more."},
                       {"TIndented", "Indented, inside a namespace."},
                   }));
}

TEST(DocGenReference, IndexListsEachGroupWithTheFirstSentence) {
  std::vector<DocGen::TRefClass> all{
      {TSample::StaticClass(), "Samples", "First `a ... b` sentence. Second one."},
      {TSwatch::StaticClass(), "Parts", "Only sentence, without a stop"},
  };
  std::ostringstream os;
  DocGen::WriteIndexPage(os, all);
  std::string html = os.str();
  // The fragment runs on into the next heading, so it also fixes the order of the groups: Samples
  // before Parts, as in the list and not by the alphabet.
  EXPECT_NE(
      html.find("<h2>Samples</h2>\n<dl>\n<dt><a href=\"TSample.html\"><code>TSample</code>"
                "</a></dt><dd>First <code>a ... b</code> sentence.</dd>\n</dl>\n<h2>Parts</h2>"),
      std::string::npos)
      << html;
  // Without a full stop to cut at, the whole paragraph is used.
  EXPECT_NE(html.find("<dd>Only sentence, without a stop</dd>"), std::string::npos);
}

} // namespace
