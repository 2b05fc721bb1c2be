#pragma once
// The picture of a class on the palette and on its icon box on a designed form.

#include "platform/classes/Object.h"
#include "platform/graphics/codecs/Codecs.h"

namespace Designer {

// The palette image of a class (the RT_BITMAP resource named after it in capitals), with
// the bottom-left pixel's colour transparent; an empty image when the class has none.
[[nodiscard]] Platform::Codecs::TImage PaletteImage(Platform::TClass C);

// The arrow of the palette's first button, which goes back to selecting: a pointer, black
// with a white edge, on a clear 24 x 24 image.
[[nodiscard]] Platform::Codecs::TImage SelectArrowImage();

} // namespace Designer
