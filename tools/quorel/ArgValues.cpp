/*
 * Turns the words of a command line into numbers, points, sizes and channel modes, raising
 * EUsageError for what does not fit. Points and sizes are split at their separator first, and
 * ParseInteger then checks the parts, so its rules for digits and range hold for them too.
 */
#include "tools/quorel/ArgValues.h"

#include "platform/graphics/SurfaceLimits.h"
#include "tools/quorel/Commands.h"

#include <charconv>

namespace QuorelTool {

namespace {

constexpr int32_t CoordinateLimit = 100000;

// Empty parts are kept: "1,,2" gives three parts and an empty text gives one. The count stays
// honest, and ParseInteger refuses the empty part.
std::vector<std::string> Split(const std::string& Text, char Sep) {
  std::vector<std::string> parts(1);
  for (char c : Text) {
    if (c == Sep)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

} // namespace

int64_t ParseInteger(const std::string& Option, const std::string& Text, int64_t Min, int64_t Max) {
  int64_t v = 0;
  const char* end = Text.data() + Text.size();
  auto [p, ec] = std::from_chars(Text.data(), end, v);
  // For a number too large for int64_t, from_chars still moves p past the digits, so it gets
  // through here and is reported as out of range. "12a" stops at the a and is refused here, as are
  // a leading plus sign or space.
  if (Text.empty() || ec == std::errc::invalid_argument || p != end)
    throw EUsageError(Option + ": '" + Text + "' is not a number");
  if (ec == std::errc::result_out_of_range || v < Min || v > Max)
    throw EUsageError(Option + ": " + Text + " is not within " + std::to_string(Min) + ".." +
                      std::to_string(Max));
  return v;
}

std::vector<int32_t> ParseCoordinates(const std::string& Option, const std::string& Text,
                                      size_t Count) {
  std::vector<std::string> parts = Split(Text, ',');
  if (parts.size() != Count) {
    std::string form = Count == 2 ? "X,Y" : "X1,Y1,X2,Y2";
    throw EUsageError(Option + ": '" + Text + "' is not " + form);
  }
  std::vector<int32_t> values;
  for (auto& p : parts)
    values.push_back(
        static_cast<int32_t>(ParseInteger(Option, p, -CoordinateLimit, CoordinateLimit)));
  return values;
}

Platform::TPoint ParsePoint(const std::string& Option, const std::string& Text) {
  std::vector<int32_t> v = ParseCoordinates(Option, Text, 2);
  return {v[0], v[1]};
}

Platform::TPoint ParseSize(const std::string& Option, const std::string& Text) {
  std::vector<std::string> parts = Split(Text, 'x');
  if (parts.size() != 2) throw EUsageError(Option + ": '" + Text + "' is not WxH");
  // A form is a window, and windows keep within the platform's limit.
  const auto w = ParseInteger(Option, parts[0], 1, Platform::MaxWindowSide);
  const auto h = ParseInteger(Option, parts[1], 1, Platform::MaxWindowSide);
  // Both sides can be within their limit and still be too large together, hence the second check
  // on the pair.
  if (!Platform::WindowFits(w, h))
    throw EUsageError(Option + ": " + Text + " is " + std::to_string(w * h) +
                      " pixels; a form takes " + Platform::WindowLimitText());
  return {static_cast<int32_t>(w), static_cast<int32_t>(h)};
}

const std::string& OptionValue(const std::vector<std::string>& Args, size_t& I) {
  if (I + 1 >= Args.size()) throw EUsageError(Args[I] + " needs a value");
  return Args[++I];
}

TModeArgs ParseModeArgs(const std::vector<std::string>& Args) {
  TModeArgs r;
  bool options = true;
  for (size_t i = 0; i < Args.size(); ++i) {
    const std::string& a = Args[i];
    std::string value;
    if (options && a == "--") {
      options = false;
      continue;
    }
    if (options && a == "--mode") {
      if (i + 1 == Args.size()) throw EUsageError("--mode needs a value (alpha or color)");
      value = Args[++i];
    } else if (options && a.starts_with("--mode=")) {
      value = a.substr(7);
    } else if (options && a.size() > 1 && a[0] == '-') {
      throw EUsageError("unknown option '" + a + "'");
    } else {
      r.Files.push_back(a);
      continue;
    }
    // An empty mode is never stored, since the check below refuses it, so a non-empty one means
    // that --mode came before, even with the same value.
    if (!r.Mode.empty()) throw EUsageError("--mode given twice");
    if (value != "alpha" && value != "color")
      throw EUsageError("unknown mode '" + value + "' (alpha or color)");
    r.Mode = value;
  }
  return r;
}

} // namespace QuorelTool
