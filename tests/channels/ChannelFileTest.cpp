/*
 * Loads bitmap fixtures and embedded resources into channels and compares them with a pattern
 * computed from pixel coordinates. Successful loads go through ExpectPattern, which looks at
 * colours, and through Pixels, which compares the stored bytes. The failing loads check the error
 * together with the state left behind: a file that opens but cannot be used leaves the channel
 * inactive, while a missing source leaves it as it was.
 */
#include "channels/Channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Channels;
using Platform::TPoint;
using Bytes = std::vector<uint8_t>;

namespace {

std::string Fixture(const char* Name) {
  return std::string(QUOREL_TEST_DATA) + "/fixtures/" + Name;
}

// The colour make-fixtures.sh gives pixel (x, y), y counted from the top, as blue,
// green, red.
Bytes PatternColour(int X, int Y) {
  // Red depends on x alone and green on y alone, so no two pixels of the 7 x 5 pattern share a
  // colour. Pixel (2, 1) is blue 27, green 52, red 73.
  return {static_cast<uint8_t>((7 * X + 13 * Y) % 256), static_cast<uint8_t>(50 * Y + 2),
          static_cast<uint8_t>(36 * X + 1)};
}

// Every pixel, looked up in the palette, must be the colour the script drew there: this
// pins the row order, the padding and the palette layout at once.
void ExpectPattern(const TChannel& C, const std::string& What) {
  ASSERT_TRUE(C.Active()) << What;
  ASSERT_EQ(C.Size(), TPoint(7, 5)) << What;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      // Seek counts rows from 1, hence y + 1. The byte it points to is an index into palette
      // entries of four bytes, the last of which must be zero.
      const uint8_t* entry = C.Palette() + 4 * *C.Seek(x, y + 1);
      ASSERT_EQ(Bytes(entry, entry + 3), PatternColour(x, y)) << What << " at " << x << "," << y;
      ASSERT_EQ(entry[3], 0) << What;
    }
}

Bytes Pixels(const TChannel& C) {
  return Bytes(C.Bits(), C.Bits() + C.DataSize());
}

} // namespace

TEST(ChannelFile, LoadsBitmapsWrittenByAnotherProgram) {
  for (const char* name : {"pattern-info.bmp", "pattern-core.bmp"}) {
    int calls = 0;
    TChannel colour(cmColorChannel);
    colour.OnChange = [&](Platform::TObject*) { ++calls; };
    colour.LoadFromFile(Fixture(name));
    ExpectPattern(colour, name);
    EXPECT_EQ(calls, 1) << name;

    TChannel alpha(cmAlphaChannel);
    alpha.LoadFromFile(Fixture(name));
    EXPECT_EQ(Pixels(alpha), Pixels(colour)) << name << ": the bytes are the same in both modes";
    EXPECT_EQ(Bytes(alpha.Palette(), alpha.Palette() + 1024), Bytes(1024, 0)) << name;
  }
}

TEST(ChannelFile, SavedFixtureLoadsBackEqual) {
  TChannel c(cmColorChannel);
  c.LoadFromFile(Fixture("pattern-core.bmp"));
  auto path = testing::TempDir() + "quorel_pattern_copy.bmp";
  c.SaveToFile(path);
  TChannel back(cmColorChannel);
  back.LoadFromFile(path);
  ExpectPattern(back, "saved copy");
  EXPECT_EQ(Pixels(back), Pixels(c));
  // Reached even when ExpectPattern fails, because a fatal assertion there returns only from the
  // helper.
  std::remove(path.c_str());
}

// The size left behind shows how far loading got: a refused bit count comes after the header's
// size was taken, while the first file is refused with the size still 0 x 0.
TEST(ChannelFile, UnloadableFixturesRaiseWithTheirSize) {
  struct {
    const char* Name;
    const char* Message;
    TPoint Size;
  } rows[] = {
      {"pattern-v5.bmp", SInvalidStream, {0, 0}},
      {"few-4bit.bmp", SChannelBitCount, {5, 3}},
      {"pattern-24bit.bmp", SChannelBitCount, {7, 5}},
  };
  for (auto& r : rows) {
    TChannel c(cmColorChannel);
    try {
      c.LoadFromFile(Fixture(r.Name));
      ADD_FAILURE() << r.Name << ": no error";
    } catch (const EChannelError& e) {
      EXPECT_STREQ(e.what(), r.Message) << r.Name;
    }
    EXPECT_FALSE(c.Active()) << r.Name;
    EXPECT_EQ(c.Size(), r.Size) << r.Name;
  }
}

TEST(ChannelFile, MissingFileOrResourceLeavesChannelUntouched) {
  int calls = 0;
  TChannel c(cmColorChannel);
  c.SetSize({2, 2});
  c.SetActive(true);
  c.Bits()[0] = 77;
  // Attached after the setup, so only notifications from the failing calls are counted.
  c.OnChange = [&](Platform::TObject*) { ++calls; };
  EXPECT_THROW(c.LoadFromFile(Fixture("no-such.bmp")), Platform::EFOpenError);
  EXPECT_THROW(c.LoadFromResourceName("NOSUCH"), Platform::EResNotFound);
  EXPECT_THROW(c.LoadFromResourceID(102), Platform::EResNotFound);
  EXPECT_THROW(c.SaveToFile("/nonexistent/dir/x.bmp"), Platform::EFCreateError);
  ASSERT_TRUE(c.Active());
  EXPECT_EQ(c.Bits()[0], 77);
  EXPECT_EQ(calls, 0);
}

TEST(ChannelResource, LoadsByNameAndById) {
  TChannel byName(cmColorChannel);
  byName.LoadFromResourceName("pattern");
  ExpectPattern(byName, "resource PATTERN");
  TChannel byId(cmColorChannel);
  byId.LoadFromResourceID(101);
  ExpectPattern(byId, "resource 101");

  TChannel fromFile(cmColorChannel);
  fromFile.LoadFromFile(Fixture("pattern-info.bmp"));
  // Stricter than ExpectPattern, which would accept other indices that lead to the same colours.
  EXPECT_EQ(Pixels(byName), Pixels(fromFile));
}
