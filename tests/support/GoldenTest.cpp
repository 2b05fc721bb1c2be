/*
 * Checks the golden comparison with a 3 x 2 picture: it must match its own golden, fail with the
 * position named after one pixel changes, and fail when no golden exists.
 */
#include "tests/support/Golden.h"

#include <gtest/gtest.h>

using Platform::Codecs::TImage;

namespace {
TImage Checker() {
  TImage img;
  img.Width = 3;
  img.Height = 2;
  for (int i = 0; i < 6; ++i) {
    uint8_t v = (i % 2) ? 255 : 0;
    img.Pixels.insert(img.Pixels.end(), {v, uint8_t(40 * i), uint8_t(255 - v), 255});
  }
  return img;
}
} // namespace

TEST(Golden, ExactMatchPassesAndOneChangedPixelIsNamed) {
  TImage img = Checker();
  EXPECT_GOLDEN(img, "support_checker");
  if (std::getenv("QUOREL_UPDATE_GOLDEN")) return;
  // This pixel has index 5, so its green is 40 * 5 = 200 and becomes 201, a difference of one
  // step.
  img.Pixels[(1 * 3 + 2) * 4 + 1] ^= 1; // pixel (2, 1), green
  auto r = QuorelTest::MatchesGolden(img, "support_checker");
  ASSERT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("1 pixels differ"), std::string::npos) << r.message();
  EXPECT_NE(std::string(r.message()).find("first at (2, 1)"), std::string::npos) << r.message();
}

TEST(Golden, MissingGoldenFails) {
  if (std::getenv("QUOREL_UPDATE_GOLDEN")) GTEST_SKIP() << "updating goldens";
  EXPECT_FALSE(QuorelTest::MatchesGolden(Checker(), "no_such_golden"));
}
