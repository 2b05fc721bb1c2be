#pragma once
// The size a picture file says it has, read from its first bytes, so that a dialog can
// tell before decoding whether a preview is worth the memory.

#include "platform/classes/Types.h"

#include <optional>
#include <string>

namespace Platform {

// Width and height from the header of a BMP, PNG or JPEG file; nothing for another kind
// of file, one too short to say, or one that cannot be opened.
[[nodiscard]] std::optional<TPoint> ReadPictureSize(const std::string& FileName);

} // namespace Platform
