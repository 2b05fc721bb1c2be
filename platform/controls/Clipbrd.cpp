/*
 * Passes clipboard text straight to and from the backend, with one stateless TClipboard shared
 * through Clipboard().
 */
#include "platform/controls/Clipbrd.h"

#include "platform/windows/Backend.h"

namespace Platform {

std::string TClipboard::AsText() const {
  return Backend().ClipboardText();
}

void TClipboard::SetAsText(const std::string& Value) {
  Backend().SetClipboardText(Value);
}

TClipboard& Clipboard() {
  static TClipboard c;
  return c;
}

} // namespace Platform
