// Forms that read back: whatever the reader accepts, the writer writes so that reading it
// again gives the same components and the same text. The oracle (read, write, read,
// write: the two writes are equal) runs over the demo form and the fuzzers' form seeds,
// and two forms that once lost or refused their own values are checked by name.
#include "platform/backends/headless/Headless.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/FormFiles.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Forms.h"
#include "quorel/Quorel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace Quorel::Testing {
namespace {

using namespace Platform;

class FormRoundTrip : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Headless::Install();
    (void)Application();
    RegisterClasses(
        {TLayer::StaticClass(), TImageLayer::StaticClass(), TButtonLayer::StaticClass()});
  }
  static std::string Slurp(const std::filesystem::path& Path) {
    TMemoryStream m;
    m.LoadFromFile(Path.string());
    return {reinterpret_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size())};
  }
  static std::unique_ptr<TForm> Read(const std::string& Text) {
    auto form = std::make_unique<TForm>(nullptr);
    ReadComponentFromText(Text, form.get());
    return form;
  }
};

TEST_F(FormRoundTrip, WhatIsReadIsWrittenSoThatItReadsBackTheSame) {
  const std::filesystem::path source(QUOREL_SOURCE_DIR);
  std::vector<std::filesystem::path> files{source / "examples/demo/demo.qfm"};
  for (const auto& e : std::filesystem::directory_iterator(source / "fuzz/seeds/form_roundtrip"))
    files.push_back(e.path());
  int read = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    std::unique_ptr<TForm> first;
    try {
      first = Read(Slurp(file));
    } catch (const EReadError&) {
      continue; // seeds include forms that must be refused
    }
    ++read;
    const std::string once = WriteComponentToText(first.get());
    std::unique_ptr<TForm> second;
    ASSERT_NO_THROW(second = Read(once)) << once;
    EXPECT_EQ(WriteComponentToText(second.get()), once);
    EXPECT_EQ(second->ComponentCount(), first->ComponentCount());
  }
  EXPECT_GE(read, 6);
}

// A font of its own that equals the defaults is written in full: the reader starts a
// control's font as its parent's, so a value left out would come back as the parent's.
TEST_F(FormRoundTrip, AFontOfItsOwnKeepsValuesEqualToTheDefaults) {
  auto form = Read("object F: TForm\n  Font.Height = -12\n  Font.Style = [fsBold]\n"
                   "  object L: TLayer\n    Font.Height = -11\n    Font.Style = []\n"
                   "    ParentFont = False\n  end\n  object P: TLayer\n  end\nend\n");
  auto again = Read(WriteComponentToText(form.get()));
  auto* l = As<TLayer>(again->FindComponent("L"));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->Font()->Height(), -11);
  EXPECT_TRUE(l->Font()->Style().Empty());
  EXPECT_FALSE(l->ParentFont());
  auto* p = As<TLayer>(again->FindComponent("P"));
  EXPECT_EQ(p->Font()->Height(), -12) << "a font that follows its parent is not stored";
  EXPECT_EQ(WriteComponentToText(again.get()).find("P: TLayer\n  end"),
            WriteComponentToText(form.get()).find("P: TLayer\n  end"));
}

// A glyph whose header claims a side beyond any surface would size its button beyond what
// a form may give a control, so the writer's output would not read back: it is refused
// where it stands.
TEST_F(FormRoundTrip, AGlyphWiderThanAnySurfaceIsRefusedAtItsLine) {
  std::string data;
  const uint8_t head[16] = {40, 0, 0, 0, 0x05, 0, 0, 0x30, 0, 0, 0, 0, 0, 0, 8, 0}; // 805306373 x 0
  for (uint8_t b : head) {
    static const char* digits = "0123456789ABCDEF";
    data += digits[b >> 4];
    data += digits[b & 15];
  }
  data += std::string(2 * (24 + 1024), '0');
  try {
    Read("object F: TForm\n  object B: TButtonLayer\n    Glyph.Data = {" + data +
         "}\n  end\nend\n");
    FAIL() << "a 805306373 x 0 glyph was accepted";
  } catch (const EParserError& e) {
    EXPECT_EQ(e.Line(), 3);
    EXPECT_EQ(e.Column(), 5);
    EXPECT_EQ(e.Reason(), "Property Glyph.Data of B: Out of memory: 805306373 x 0 pixels is more "
                          "than 65536 a side");
  }
}

// A form stores a channel's rows plain, so a Data block that holds fewer bytes than those
// rows would be written ever larger than it was read. The fuzzers' 169-byte form claimed a
// 32768 x 12288 glyph, which saved as 800 MB of hex and took minutes to read back.
TEST_F(FormRoundTrip, ChannelDataShorterThanItsRowsIsRefusedAtItsLine) {
  const std::string finding = Slurp(std::filesystem::path(QUOREL_SOURCE_DIR) /
                                    "tests/quorel/fixtures/found/glyph-claims-32768x12288.qfm");
  auto mask = [](const std::string& Head, const std::string& Rows) {
    // Head: the info header's fields from the width on; 256 zero palette entries follow.
    return "object F: TForm\n  object L: TLayer\n    Mask.Data = {28000000" + Head +
           std::string(2 * 20 + 2 * 1024, '0') + Rows + "}\n  end\nend\n";
  };
  const struct {
    const char* What;
    std::string Text;
    const char* Property; // nullptr: the form reads
  } rows[] = {
      {"a glyph claiming 32768 x 12288 in 169 bytes", finding, "Glyph.Data of B"},
      // 32768 x 32768 in run-length data that ends the bitmap at once.
      {"run-length rows claiming 1 GiB", mask("00800000008000000000080001000000", "0001"),
       "Mask.Data of L"},
      // 4 x 1 in runs: four bytes of rows, fewer than the block holds.
      {"run-length rows of a small mask", mask("04000000010000000000080001000000", "04070001"),
       nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.What);
    try {
      auto form = Read(row.Text);
      EXPECT_EQ(row.Property, nullptr) << "accepted";
      if (!row.Property) {
        EXPECT_EQ(*As<TLayer>(form->FindComponent("L"))->Mask()->Seek(3, 1), 7);
      }
    } catch (const EParserError& e) {
      ASSERT_NE(row.Property, nullptr) << e.what();
      EXPECT_EQ(e.Line(), 3);
      EXPECT_EQ(e.Column(), 5);
      EXPECT_EQ(e.Reason(), std::string("Property ") + row.Property +
                                ": Channel data is shorter than its pixel rows!");
    }
  }
}

} // namespace
} // namespace Quorel::Testing
