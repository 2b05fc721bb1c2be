#pragma once
// The clipboard: text shared with other programs through the backend (the desktop's
// clipboard under SDL; one kept for the process in headless runs).

#include <string>

namespace Platform {

class TClipboard {
public:
  [[nodiscard]] std::string AsText() const;
  void SetAsText(const std::string& Value);
  [[nodiscard]] bool HasText() const { return !AsText().empty(); }
};

[[nodiscard]] TClipboard& Clipboard();

} // namespace Platform
