// A machine whose only font is a serif face: every request, sans or not, must still come
// out as that face rather than fail. fontconfig is pointed at a folder holding just that
// file before anything in this process asks it for a face.

#include "platform/graphics/text/TextEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Platform::Text;

TEST(LoneFace, EveryRequestFallsBackToTheOnlyFaceThere) {
  namespace fs = std::filesystem;
  const fs::path serif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
  ASSERT_TRUE(fs::exists(serif));
  const auto dir = fs::temp_directory_path() / ("quorel-loneface-" + std::to_string(::getpid()));
  fs::create_directories(dir / "fonts");
  fs::create_symlink(serif, dir / "fonts" / "DejaVuSerif.ttf");
  std::ofstream(dir / "fonts.conf")
      << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (dir / "fonts").string()
      << "</dir><cachedir>" << (dir / "cache").string() << "</cachedir></fontconfig>\n";
  ::setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1);

  for (const char* name : {"MS Sans Serif", "DejaVu Sans", "Courier New", "Nonsense"}) {
    SCOPED_TRACE(name);
    auto face = GetFace({name, -13, true});
    const TFaceInfo info = Describe(*face);
    EXPECT_EQ(info.Family, "DejaVu Serif");
    EXPECT_TRUE(info.SynthesizedBold) << "the bold request is met by emboldening";
    EXPECT_EQ(Metrics(*face).Height, 15);
  }
  fs::remove_all(dir);
}
