#pragma once
// The palette images: one 24 x 24 picture per class on a palette page (the design
// package's three layer controls, and the platform's own controls on the designer's page),
// stored as an RT_BITMAP resource (a 40-byte info header, a 256-entry colour table and
// 576 bytes of bottom-up 8-bit pixels: 1,640 bytes). The pictures are drawn here, so
// that the committed files can be made again and checked against this code.

#include <cstdint>
#include <string>
#include <vector>

namespace PaletteArt {

inline constexpr int ImageSize = 24;
inline constexpr size_t ResourceBytes = 40 + 256 * 4 + ImageSize * ImageSize;

// The class names that have a picture, in palette order.
[[nodiscard]] std::vector<std::string> ClassNames();
// The resource bytes of ClassName's picture; an unknown name gets an empty vector.
[[nodiscard]] std::vector<uint8_t> PaletteBitmap(const std::string& ClassName);

} // namespace PaletteArt
