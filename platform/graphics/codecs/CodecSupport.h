#pragma once
// Shared by the decoders: the one place where a picture's size becomes a buffer, and the
// one way a decoder reports a file it cannot read.

#include "platform/graphics/codecs/Codecs.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform::Codecs::Detail {

// Raises EInvalidGraphic as "Invalid <Kind> image: <Reason>".
[[noreturn]] void Fail(const char* Kind, const std::string& Reason);

// The pixel count of a Width x Height picture, computed without overflow; refuses negative
// sizes and anything above MaxPixels, so callers may size buffers from it without checks.
[[nodiscard]] size_t CheckedPixelCount(int64_t Width, int64_t Height, const char* Kind);

// A picture of that size with zero-filled pixels (transparent black).
[[nodiscard]] TImage AllocateImage(int64_t Width, int64_t Height, bool HasAlpha, const char* Kind);

// Encoders take only pictures whose buffer matches their size.
void CheckImage(const TImage& Image, const char* Kind);

} // namespace Platform::Codecs::Detail
