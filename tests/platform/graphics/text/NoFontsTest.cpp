// A machine without fonts: fontconfig is pointed at a configuration with no font folders
// before anything in this process asks it for a face.

#include "platform/graphics/text/TextEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Platform::Text;

TEST(NoFonts, AFaceThatCannotBeLoadedIsAClearError) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("quorel-nofonts-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto config = dir / "fonts.conf";
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>"
                        << (dir / "cache").string() << "</cachedir></fontconfig>\n";
  ::setenv("FONTCONFIG_FILE", config.c_str(), 1);

  for (int attempt = 0; attempt < 2; ++attempt) { // a failure is not remembered as a face
    try {
      (void)GetFace({"MS Sans Serif", -13});
      ADD_FAILURE() << "a face came out of an empty font configuration";
    } catch (const EFontError& E) {
      EXPECT_STREQ(E.what(), "No font could be loaded for \"MS Sans Serif\" (tried \"MS Sans "
                             "Serif\", \"DejaVu Sans\", \"sans-serif\")");
    }
  }
  std::filesystem::remove_all(dir);
}
