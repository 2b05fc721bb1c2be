#pragma once
// Colour reduction for colour channels: a picture becomes at most 256 palette entries
// and one index a pixel.
//
// Guarantees:
// - A picture with 256 distinct colours or fewer keeps every colour exactly; the palette
//   lists them in the order they first appear (rows top-down, pixels left to right).
// - Otherwise the palette comes from median cut (the box of colours with the largest
//   squared error is cut along its channel of largest error, where the two halves' errors
//   add up to the least) refined by a few rounds of k-means, and each pixel takes its
//   nearest entry (squared RGB distance, the lower index on a tie). No dithering: channels are
//   masks and glyphs, where a noise pattern would show as speckle under the blending.
// - The result depends only on the pixels. Alpha is ignored.
// - Unused palette entries are black.

#include "platform/graphics/codecs/Codecs.h"

namespace QuorelTool {

struct TQuantized {
  Platform::Codecs::TPaletteImage Image;
  int Entries = 0;          // palette entries in use
  int64_t SourceColors = 0; // distinct colours of the picture
};

[[nodiscard]] TQuantized QuantizeColors(const Platform::Codecs::TImage& Picture);

} // namespace QuorelTool
