#include "PaletteImage.h"

#include "platform/classes/Resources.h"

#include <cctype>

namespace Designer {

using namespace Platform;

Codecs::TImage PaletteImage(TClass C) {
  std::string name = C->Name;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto res = FindResource(HInstance, TResourceKey::FromName(name), RT_BITMAP);
  if (!res || res->size() < 40) return {};
  // A bitmap resource is the file without its 14-byte header; the pixels follow the info
  // header and the colour table.
  const uint32_t colours = 256;
  const uint32_t offset = 14 + 40 + colours * 4;
  std::vector<uint8_t> file = {'B', 'M'};
  auto put32 = [&](uint32_t V) {
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(V >> (8 * i)));
  };
  put32(static_cast<uint32_t>(14 + res->size()));
  put32(0);
  put32(offset);
  file.insert(file.end(), res->begin(), res->end());
  Codecs::TImage img = Codecs::DecodeBmp(file);
  // The face colour around the picture lets the button show through, as the bottom-left
  // pixel of a palette image says.
  if (img.Width > 0 && img.Height > 0) {
    const size_t bl = static_cast<size_t>(img.Height - 1) * img.Width * 4;
    const uint8_t key[3] = {img.Pixels[bl], img.Pixels[bl + 1], img.Pixels[bl + 2]};
    for (size_t i = 0; i + 3 < img.Pixels.size(); i += 4)
      if (img.Pixels[i] == key[0] && img.Pixels[i + 1] == key[1] && img.Pixels[i + 2] == key[2])
        img.Pixels[i + 3] = 0;
  }
  return img;
}

Codecs::TImage SelectArrowImage() {
  Codecs::TImage img;
  img.Width = img.Height = 24;
  img.HasAlpha = true;
  img.Pixels.assign(24 * 24 * 4, 0);
  // The pointer's outline, as the classic arrow cursor: down the left edge, in to the
  // tail, out along it and back up to the tip.
  static const double shape[][2] = {{7, 3}, {7, 19}, {11, 15}, {14, 21}, {16.5, 20}, {13.5, 14}, {19, 14}};
  constexpr size_t n = sizeof(shape) / sizeof(shape[0]);
  auto inside = [&](double X, double Y) {
    bool in = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
      if ((shape[i][1] > Y) != (shape[j][1] > Y) &&
          X < (shape[j][0] - shape[i][0]) * (Y - shape[i][1]) / (shape[j][1] - shape[i][1]) + shape[i][0])
        in = !in;
    return in;
  };
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const double cx = x + 0.5, cy = y + 0.5;
      uint8_t* p = &img.Pixels[static_cast<size_t>(y * 24 + x) * 4];
      if (inside(cx, cy)) {
        // A pixel whose neighbours are all inside is the black body; the rest its edge.
        const bool body = inside(cx - 1, cy) && inside(cx + 1, cy) && inside(cx, cy - 1) && inside(cx, cy + 1);
        const uint8_t v = body ? 0 : 255;
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
      }
    }
  return img;
}

} // namespace Designer
