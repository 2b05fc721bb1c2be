#pragma once
// The pointer's shape as an X server shows it now (XFixes), for telling shapes apart, and
// the server's resources as a desktop sets them.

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

// Gives the server resources (what xrdb loads, "Xft.dpi:\t192\n" say), as a desktop does
// when it starts, for as long as the object lives: the server forgets them when its last
// client leaves, so the object stays connected.
class TServerResources {
public:
  explicit TServerResources(const std::string& Display);
  ~TServerResources();
  void Set(const std::string& Resources);
  TServerResources(const TServerResources&) = delete;
  TServerResources& operator=(const TServerResources&) = delete;

private:
  void* FDisplay;
};

} // namespace E2E
