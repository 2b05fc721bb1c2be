#pragma once
// Option values of the commands, each refused with EUsageError naming the option when it
// does not read as what it must be.

#include "platform/classes/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QuorelTool {

// A decimal integer in Min..Max, nothing before or after it.
[[nodiscard]] int64_t ParseInteger(const std::string& Option, const std::string& Text, int64_t Min,
                                   int64_t Max);
// "X,Y", each a coordinate within +-100000.
[[nodiscard]] Platform::TPoint ParsePoint(const std::string& Option, const std::string& Text);
// Count comma-separated coordinates ("X1,Y1,X2,Y2" for four).
[[nodiscard]] std::vector<int32_t> ParseCoordinates(const std::string& Option,
                                                    const std::string& Text, size_t Count);
// "WxH", each 1..16384.
[[nodiscard]] Platform::TPoint ParseSize(const std::string& Option, const std::string& Text);

// The value of an option at Args[I] ("--size 10x10"): moves I to it, or raises when the
// option is the last word.
const std::string& OptionValue(const std::vector<std::string>& Args, size_t& I);

// The words of a channel command: its file names in order, and the --mode VALUE or
// --mode=VALUE given anywhere among them, alpha or color (empty when none was given);
// "--" ends the options, for file names that begin with a dash ("-" alone is a name).
struct TModeArgs {
  std::vector<std::string> Files;
  std::string Mode;
};
[[nodiscard]] TModeArgs ParseModeArgs(const std::vector<std::string>& Args);

} // namespace QuorelTool
