// Writes the palette images into a folder, one file per class named after it in capitals
// (TLAYER.dib ...), as the resource compiler takes them. regenerate.sh runs it.
#include "PaletteArt.h"

#include <cctype>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-palette-bitmaps FOLDER\n");
    return 2;
  }
  for (const std::string& name : PaletteArt::ClassNames()) {
    std::string upper;
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string path = std::string(argv[1]) + "/" + upper + ".dib";
    const auto bytes = PaletteArt::PaletteBitmap(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f)) {
      std::fprintf(stderr, "make-palette-bitmaps: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
