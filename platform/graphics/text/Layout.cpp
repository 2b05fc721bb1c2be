// DrawText's layout: lines, prefixes, word breaks and alignment inside a rectangle. The
// rules are listed with LayoutText in TextEngine.h.

#include "platform/graphics/text/FontFace.h"
#include "platform/graphics/text/Shape.h"
#include "platform/graphics/text/Utf8.h"

#include <algorithm>

namespace Platform::Text {

namespace {

// Marks "no position"; as the largest size_t it can't be a real index into a text.
constexpr size_t None = static_cast<size_t>(-1);

struct TParagraph {
  std::u32string Codes;
  size_t Underlined = None; // the character a '&' prefix marks
};

struct TLineRange {
  size_t From = 0;
  size_t To = 0;
};

bool IsBlank(char32_t C) {
  return C == U' ' || C == U'\t';
}

// CR, LF and the pair CR LF each count as one break. A break at the very end adds no empty line,
// but one in the middle does: "a\n\nb" gives "a", "" and "b".
std::vector<std::u32string> SplitAtBreaks(const std::u32string& Codes) {
  std::vector<std::u32string> out;
  std::u32string line;
  for (size_t i = 0; i < Codes.size(); ++i) {
    const char32_t c = Codes[i];
    if (c == U'\r' || c == U'\n') {
      out.push_back(std::move(line));
      line.clear();
      if (c == U'\r' && i + 1 < Codes.size() && Codes[i + 1] == U'\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  // Empty text still yields one empty line, so the result is never empty.
  if (!line.empty() || out.empty()) out.push_back(std::move(line));
  return out;
}

// Underlined indexes the stripped text, not the input, and a later prefix replaces an earlier one.
// "a&b&&c" becomes "ab&c" with Underlined at 1; the doubled '&' is a literal and marks nothing.
TParagraph StripPrefixes(const std::u32string& Codes) {
  TParagraph p;
  p.Codes.reserve(Codes.size());
  for (size_t i = 0; i < Codes.size(); ++i) {
    if (Codes[i] != U'&') {
      p.Codes.push_back(Codes[i]);
      continue;
    }
    if (i + 1 == Codes.size()) break; // prefixes nothing
    if (Codes[i + 1] != U'&') p.Underlined = p.Codes.size();
    p.Codes.push_back(Codes[++i]);
  }
  return p;
}

// Greedy filling: a line ends at the last blank run before the character that would
// cross Width, and the next line starts with the word after that run.
std::vector<TLineRange> BreakWords(const TFontFace& Face, const std::u32string& Codes,
                                   int32_t Width, bool ExpandTabs) {
  std::vector<TLineRange> lines;
  size_t start = 0;
  for (;;) {
    int32_t pen = 0;
    // wordEnd is the first blank of the latest run and wordStart the first character after it.
    // With every character 1 wide and Width 5, "ab cd ef" crosses at 'e': the line is {0, 5} and
    // the next starts at 6.
    size_t wordEnd = None, wordStart = None;
    bool broken = false;
    for (size_t j = start; j < Codes.size(); ++j) {
      const char32_t c = Codes[j];
      const bool afterBlank = j > start && IsBlank(Codes[j - 1]);
      // Blanks never trigger a break, so they may run past Width. Blanks that open a line set no
      // wordEnd, which prevents an empty line from being cut there.
      if (IsBlank(c)) {
        if (j > start && !afterBlank) wordEnd = j;
      } else {
        if (afterBlank && wordEnd != None) wordStart = j;
        const int32_t next = Advance(Face, c, pen, ExpandTabs);
        // Without an earlier break point the word runs on past Width instead of being split. When
        // there is one, wordStart has already been set and lies beyond start, so the outer loop
        // advances.
        if (next > Width && wordEnd != None) {
          lines.push_back({start, wordEnd});
          start = wordStart;
          broken = true;
          break;
        }
      }
      pen = Advance(Face, c, pen, ExpandTabs);
    }
    if (!broken) {
      lines.push_back({start, Codes.size()});
      return lines;
    }
  }
}

// Rounds towards minus infinity, where plain division would round towards zero: -3 gives -2, not
// -1. Differences are negative when a line is larger than its rectangle.
int32_t FloorHalf(int64_t V) {
  return static_cast<int32_t>(V >= 0 ? V / 2 : -((-V + 1) / 2));
}

} // namespace

TTextLayout LayoutText(const TFontFace& Face, std::string_view Text, const TRect& Rect,
                       uint32_t Format) {
  const bool single = (Format & DT_SINGLELINE) != 0;
  const bool tabs = (Format & DT_EXPANDTABS) != 0;
  const std::u32string codes = DecodeText(Text);

  std::vector<TParagraph> paragraphs;
  // In single-line mode the text isn't split, so CR and LF stay in it as ordinary characters.
  for (auto& raw : single ? std::vector<std::u32string>{codes} : SplitAtBreaks(codes)) {
    if (Format & DT_NOPREFIX)
      paragraphs.push_back({std::move(raw), None});
    else
      paragraphs.push_back(StripPrefixes(raw));
  }

  const int32_t lineHeight = Face.Metrics().Height;
  TTextLayout layout;
  int32_t widest = 0;
  for (const auto& paragraph : paragraphs) {
    const std::u32string& p = paragraph.Codes;
    // An empty paragraph still gives one empty range on either path, so it keeps its line height.
    const std::vector<TLineRange> ranges = (Format & DT_WORDBREAK) && !single
                                               ? BreakWords(Face, p, Rect.Width(), tabs)
                                               : std::vector<TLineRange>{{0, p.size()}};
    for (const auto& range : ranges) {
      const std::u32string_view codesOfLine =
          std::u32string_view(p).substr(range.From, range.To - range.From);
      TLaidOutLine line;
      line.Text = EncodeUtf8(codesOfLine);
      line.Width = Measure(Face, codesOfLine, tabs);
      line.ExpandTabs = tabs;
      if (Format & DT_CENTER)
        line.X = Rect.Left + FloorHalf(int64_t{Rect.Width()} - line.Width);
      else if (Format & DT_RIGHT)
        line.X = Rect.Right - line.Width;
      else
        line.X = Rect.Left;
      // The marked index counts from the paragraph's start, so only the line whose range holds it
      // gets an underline.
      if (paragraph.Underlined != None && paragraph.Underlined >= range.From &&
          paragraph.Underlined < range.To) {
        const size_t at = paragraph.Underlined - range.From;
        // Both ends are measured from the start of the line, since a tab's width can depend on the
        // pen position before it.
        line.UnderlineFrom = line.X + Measure(Face, codesOfLine.substr(0, at), tabs);
        line.UnderlineTo = line.X + Measure(Face, codesOfLine.substr(0, at + 1), tabs);
      }
      widest = std::max(widest, line.Width);
      layout.Lines.push_back(std::move(line));
    }
  }

  int32_t top = Rect.Top;
  // Vertical alignment applies to single-line text only; otherwise lines start at the top of the
  // rectangle.
  if (single) {
    if (Format & DT_VCENTER)
      top = Rect.Top + FloorHalf(int64_t{Rect.Height()} - lineHeight);
    else if (Format & DT_BOTTOM)
      top = Rect.Bottom - lineHeight;
  }
  for (size_t i = 0; i < layout.Lines.size(); ++i)
    layout.Lines[i].Y = top + static_cast<int32_t>(i) * lineHeight;

  // The bounds are anchored at the rectangle's top left whatever the alignment; their size is the
  // widest line by the stacked line heights.
  layout.Bounds = TRect(Rect.Left, Rect.Top, Rect.Left + widest,
                        Rect.Top + static_cast<int32_t>(layout.Lines.size()) * lineHeight);
  return layout;
}

} // namespace Platform::Text
