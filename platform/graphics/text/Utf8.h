#pragma once
// Decoding of caption bytes: UTF-8 where the bytes are UTF-8, single Windows-1252
// characters where they are not.

#include <string>
#include <string_view>

namespace Platform::Text {

// Every byte ends up in exactly one character; nothing is dropped or replaced by U+FFFD,
// because a byte that is not UTF-8 is most likely a character of the old single-byte code
// page.
[[nodiscard]] std::u32string DecodeText(std::string_view Bytes);

// Valid UTF-8 for any input; code points that cannot be encoded (surrogates, values past
// U+10FFFF) become U+FFFD.
[[nodiscard]] std::string EncodeUtf8(std::u32string_view Codes);

} // namespace Platform::Text
