#pragma once
// Golden images: whole-window pictures compared exactly with PNGs under tests/golden/.
//
// A missing golden fails; it is never created on the fly. After a deliberate change of
// the picture, regenerate with QUOREL_UPDATE_GOLDEN=1 (see tests/golden/README.md) and
// look at every image that changed before committing it.
//
// On a mismatch the actual picture and a diff (differing pixels red over a dimmed copy
// of the golden) are written next to the test binary as <name>.actual.png and
// <name>.diff.png, and the failure names the first differing pixel.

#include "platform/graphics/codecs/Codecs.h"

#include <gtest/gtest.h>

#include <string>

namespace QuorelTest {

// Compares Actual with tests/golden/<Name>.png. Alpha is not compared: goldens are
// pictures of opaque windows.
[[nodiscard]] testing::AssertionResult MatchesGolden(const Platform::Codecs::TImage& Actual,
                                                     const std::string& Name);

// Loads a PNG fixture (tests use it to read goldens or pictures of their own).
[[nodiscard]] Platform::Codecs::TImage LoadPng(const std::string& Path);

} // namespace QuorelTest

#define EXPECT_GOLDEN(image, name) EXPECT_TRUE(::QuorelTest::MatchesGolden((image), (name)))
