/*
 * Compares a picture pixel by pixel with a stored PNG and turns the outcome into a googletest
 * result. When the environment asks for an update, the picture is written as the new golden and
 * passes without comparison. Otherwise the golden's existence, its size and its pixels are checked
 * in that order, and the first check to fail ends the comparison. Every failure saves the actual
 * picture in the working directory, and differing pixels add a diff picture.
 */
#include "tests/support/Golden.h"

#include "platform/classes/Streams.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace QuorelTest {

using Platform::Codecs::TImage;

namespace {

std::vector<uint8_t> ReadFile(const std::string& Path) {
  Platform::TMemoryStream m;
  m.LoadFromFile(Path);
  return m.Bytes();
}

void WriteFile(const std::string& Path, const std::vector<uint8_t>& Bytes) {
  Platform::TFileStream f(Path, Platform::fmCreate);
  f.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
}

std::string GoldenPath(const std::string& Name) {
  return std::string(QUOREL_GOLDEN_DIR) + "/" + Name + ".png";
}

bool UpdateRequested() {
  const char* v = std::getenv("QUOREL_UPDATE_GOLDEN");
  // Unset, empty and "0" all mean compare; any other value means update.
  return v && *v && std::string(v) != "0";
}

// Golden pixels dimmed to a third, differing pixels pure red.
TImage DiffImage(const TImage& Golden, const TImage& Actual) {
  TImage d;
  d.Width = Golden.Width;
  d.Height = Golden.Height;
  d.Pixels.resize(Golden.Pixels.size());
  // Actual is indexed by the golden's extent, so both pictures must have the same size, which the
  // caller checks first.
  for (size_t i = 0; i < Golden.Pixels.size(); i += 4) {
    bool same = Golden.Pixels[i] == Actual.Pixels[i] &&
                Golden.Pixels[i + 1] == Actual.Pixels[i + 1] &&
                Golden.Pixels[i + 2] == Actual.Pixels[i + 2];
    for (int c = 0; c < 3; ++c)
      d.Pixels[i + c] = same ? static_cast<uint8_t>(Golden.Pixels[i + c] / 3) : (c == 2 ? 255 : 0);
    d.Pixels[i + 3] = 255;
  }
  return d;
}

} // namespace

TImage LoadPng(const std::string& Path) { return Platform::Codecs::DecodePng(ReadFile(Path)); }

testing::AssertionResult MatchesGolden(const TImage& Actual, const std::string& Name) {
  const std::string path = GoldenPath(Name);
  if (UpdateRequested()) {
    TImage opaque = Actual;
    opaque.HasAlpha = false;
    WriteFile(path, Platform::Codecs::EncodePng(opaque));
    return testing::AssertionSuccess() << "golden " << path << " written";
  }
  auto fail = [&](const std::string& why) {
    const std::string out = Name + ".actual.png";
    TImage opaque = Actual;
    opaque.HasAlpha = false;
    WriteFile(out, Platform::Codecs::EncodePng(opaque));
    return testing::AssertionFailure()
           << why << " (actual picture written to "
           << std::filesystem::absolute(out).string() << ")";
  };
  if (!std::filesystem::exists(path))
    return fail("golden " + path + " is missing; create it with QUOREL_UPDATE_GOLDEN=1");
  TImage golden = LoadPng(path);
  if (golden.Width != Actual.Width || golden.Height != Actual.Height) {
    std::ostringstream s;
    s << "size " << Actual.Width << "x" << Actual.Height << " differs from the golden's "
      << golden.Width << "x" << golden.Height;
    return fail(s.str());
  }
  int64_t differing = 0;
  int32_t firstX = -1, firstY = -1;
  for (int32_t y = 0; y < golden.Height; ++y)
    for (int32_t x = 0; x < golden.Width; ++x) {
      // Four bytes per pixel: in a picture 3 wide, pixel (2, 1) starts at (1 * 3 + 2) * 4 = 20.
      // The cast keeps the product from overflowing 32 bits.
      size_t i = (static_cast<size_t>(y) * golden.Width + x) * 4;
      if (golden.Pixels[i] != Actual.Pixels[i] || golden.Pixels[i + 1] != Actual.Pixels[i + 1] ||
          golden.Pixels[i + 2] != Actual.Pixels[i + 2]) {
        // The count is tested before it rises, so only the first difference in row order, topmost
        // and then leftmost, is remembered.
        if (differing++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
    }
  if (differing == 0) return testing::AssertionSuccess();
  WriteFile(Name + ".diff.png", Platform::Codecs::EncodePng(DiffImage(golden, Actual)));
  size_t i = (static_cast<size_t>(firstY) * golden.Width + firstX) * 4;
  std::ostringstream s;
  // The int conversions make the stream print the bytes as numbers instead of characters.
  s << differing << " pixels differ from " << path << "; first at (" << firstX << ", " << firstY
    << "): golden BGR " << int(golden.Pixels[i]) << "," << int(golden.Pixels[i + 1]) << ","
    << int(golden.Pixels[i + 2]) << ", actual " << int(Actual.Pixels[i]) << ","
    << int(Actual.Pixels[i + 1]) << "," << int(Actual.Pixels[i + 2]) << "; diff in " << Name
    << ".diff.png";
  return fail(s.str());
}

} // namespace QuorelTest
