#pragma once
// `quorel channel import`: any BMP, PNG or JPEG picture as an 8-bit palette bitmap that a
// channel loads, so masks and glyphs can be drawn with any image program.

#include "platform/graphics/codecs/Codecs.h"

#include <ostream>
#include <string>

namespace QuorelTool {

enum class TImportMode { imAlpha, imColor };
using enum TImportMode;

// Reads a BMP, PNG or JPEG file, told apart by its first bytes. Raises EJobFailed naming
// the file for anything else and for a picture the decoders refuse or that is empty.
[[nodiscard]] Platform::Codecs::TImage ReadPicture(const std::string& FileName);

// Alpha levels on a grey-ramp palette (entry i is grey i), so the file also looks right
// in an image viewer. A level is the pixel's alpha when the picture has alpha, otherwise
// its Rec. 601 luma in integers, (299 R + 587 G + 114 B + 500) / 1000, which leaves
// every grey as it is.
[[nodiscard]] Platform::Codecs::TPaletteImage AlphaLevels(const Platform::Codecs::TImage& Picture);

[[nodiscard]] uint8_t Luma(uint8_t R, uint8_t G, uint8_t B);

// Reads In, converts it and writes the bitmap to Out as WriteOutput does (Stdout for "-");
// returns the line the command prints. The colour mode takes the colours as stored and
// leaves alpha aside (QuantizeColors): a glyph's mask comes from importing the same
// picture in alpha mode.
std::string ImportChannel(const std::string& In, const std::string& Out, TImportMode Mode,
                          std::ostream& Stdout);

} // namespace QuorelTool
