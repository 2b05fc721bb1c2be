#pragma once
// Shared by the text tests: the pinned face, and a coverage collector that checks the
// sink's promise (no pixel reported twice) on everything it receives.

#include "platform/graphics/text/FontMatch.h"
#include "platform/graphics/text/TextEngine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace TextTest {

using namespace Platform;
using namespace Platform::Text;

// Expected numbers in these tests are for this file, the sans face the system ships.
inline const char* PinnedFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline std::shared_ptr<const TFontFace> Pinned(int32_t Height, bool Underline = false,
                                               bool StrikeOut = false) {
  auto face = GetFace({"DejaVu Sans", Height, false, false, Underline, StrikeOut});
  EXPECT_EQ(Describe(*face).FileName, PinnedFile) << "fontconfig no longer finds the pinned face";
  return face;
}

class TCoverage {
public:
  [[nodiscard]] TCoverageSink Sink() {
    return [this](int32_t X, int32_t Y, int32_t Count, const uint8_t* Coverage) {
      EXPECT_GT(Count, 0);
      for (int32_t i = 0; i < Count; ++i) {
        EXPECT_TRUE(FPixels.emplace(std::pair{Y, X + i}, Coverage[i]).second)
            << "pixel (" << X + i << ", " << Y << ") reported twice";
      }
    };
  }
  [[nodiscard]] int At(int32_t X, int32_t Y) const {
    auto it = FPixels.find({Y, X});
    return it == FPixels.end() ? 0 : it->second;
  }
  [[nodiscard]] const std::map<std::pair<int32_t, int32_t>, int>& Pixels() const { return FPixels; }
  [[nodiscard]] TRect Extent() const {
    TRect r;
    for (const auto& [yx, c] : FPixels)
      r = r.United(TRect(yx.second, yx.first, yx.second + 1, yx.first + 1));
    return r;
  }
  // One line per row of the area, values as 3-digit columns; reads well in a failure.
  [[nodiscard]] std::string Text(const TRect& Area) const {
    std::string out;
    for (int32_t y = Area.Top; y < Area.Bottom; ++y) {
      for (int32_t x = Area.Left; x < Area.Right; ++x) {
        char cell[8];
        std::snprintf(cell, sizeof cell, "%4d", At(x, y));
        out += cell;
      }
      out += '\n';
    }
    return out;
  }

private:
  std::map<std::pair<int32_t, int32_t>, int> FPixels; // (y, x) -> coverage
};

} // namespace TextTest
