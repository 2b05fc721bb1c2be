#pragma once
// The pointer's shape as an X server shows it now (XFixes), for telling shapes apart.

#include <cstdint>
#include <string>
#include <vector>

namespace E2E {

struct TCursorShape {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t HotX = 0;
  int32_t HotY = 0;
  std::vector<uint32_t> Pixels; // ARGB, rows top-down
  friend bool operator==(const TCursorShape&, const TCursorShape&) = default;
};

// Raises std::runtime_error when the display cannot be opened or has no XFixes.
[[nodiscard]] TCursorShape ReadCursor(const std::string& Display);

} // namespace E2E
