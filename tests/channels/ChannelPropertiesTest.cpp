// A channel in form files: the "Data" property, and when it is stored against an
// ancestor's channel.
#include "channels/Channel.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/FormFiles.h"
#include "platform/classes/FormText.h"
#include "platform/classes/TypInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Channels;
using namespace Platform;

namespace {

// Owns one channel of each mode, as the layer controls own their mask and glyph.
class THolder : public TComponent {
  PLATFORM_PUBLISHED_CLASS(THolder)
public:
  using TComponent::TComponent;
  [[nodiscard]] TChannel* Mask() { return &FMask; }
  [[nodiscard]] TChannel* Glyph() { return &FGlyph; }

private:
  TChannel FMask{cmAlphaChannel};
  TChannel FGlyph{cmColorChannel};
};
// Each channel is published through a getter alone, so reading fills the holder's own object and
// does not replace it. The factory lets the reader create a THolder from the class name in the
// text.
PLATFORM_PUBLISHED_CLASS_IMPL(THolder, TComponent, &NewComponentOf<THolder>) {
  P.Object("Mask", &THolder::Mask);
  P.Object("Glyph", &THolder::Glyph);
}

// Gives the channel contents that depend only on size and Seed, so two calls with the same
// arguments make equal channels. The palette is filled in alpha mode too, where the comparisons
// are expected to ignore it.
void Fill(TChannel& C, int32_t W, int32_t H, uint8_t Seed) {
  C.SetActive(false);
  C.SetSize({W, H});
  C.SetActive(true);
  for (int i = 0; i < 1024; ++i) C.Palette()[i] = static_cast<uint8_t>(i % 4 == 3 ? 0 : i + Seed);
  for (int64_t i = 0; i < C.DataSize(); ++i) C.Bits()[i] = static_cast<uint8_t>(i * 31 + Seed);
}

// What a form file keeps of a channel; the empty stream carries no size.
void ExpectSameChannel(const TChannel& A, const TChannel& B) {
  // The order matters: inactive channels return before their contents are looked at, and sizes
  // must match before DataSize() of one channel can bound a comparison of both.
  ASSERT_EQ(A.Active(), B.Active());
  if (!A.Active()) return;
  ASSERT_EQ(A.Size(), B.Size());
  if (A.Mode() == cmColorChannel) {
    EXPECT_EQ(std::memcmp(A.Palette(), B.Palette(), 1024), 0);
  }
  EXPECT_EQ(std::memcmp(A.Bits(), B.Bits(), static_cast<size_t>(A.DataSize())), 0);
}

class ChannelProperties : public ::testing::Test {
protected:
  // The reader finds classes by registered name, so this has to run before a form text naming
  // THolder is read.
  static void SetUpTestSuite() { RegisterClass(THolder::StaticClass()); }
};

} // namespace

TEST_F(ChannelProperties, AnActiveChannelIsStoredAsItsStreamAndReadBack) {
  THolder h(nullptr);
  h.SetName("H");
  EXPECT_EQ(WriteComponentToText(&h), "object H: THolder\nend\n"); // inactive: nothing
  Fill(*h.Glyph(), 2, 3, 5);
  const std::string text = WriteComponentToText(&h);
  EXPECT_EQ(text.find("Mask.Data"), std::string::npos);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  ASSERT_EQ(text.rfind("object H: THolder\n  Glyph.Data = {\n    2800000002000000", 0), 0u);

  std::unique_ptr<TComponent> read(ReadComponentFromText(text));
  auto* r = As<THolder>(read.get());
  ASSERT_NE(r, nullptr);
  ExpectSameChannel(*r->Glyph(), *h.Glyph());
  EXPECT_FALSE(r->Mask()->Active());
}

namespace {
struct TAncestorCase {
  const char* What;
  bool Glyph; // the colour channel, else the alpha one
  // A plain function pointer is enough because the lambdas below capture nothing. Both channels
  // arrive inactive, so a setup that skips one leaves it empty.
  void (*Setup)(TChannel& Descendant, TChannel& Ancestor);
  bool Stored;
};

const TAncestorCase AncestorCases[] = {
    {"equal channels", true, [](TChannel& D, TChannel& A) { Fill(D, 2, 3, 1), Fill(A, 2, 3, 1); },
     false},
    {"palette entry 200 differs in colour mode", true,
     [](TChannel& D, TChannel& A) {
       Fill(D, 2, 3, 1), Fill(A, 2, 3, 1);
       // Inverting the byte guarantees a difference whatever Fill wrote. It is the second byte of
       // entry 200, and in colour mode that alone must cause the data to be stored.
       D.Palette()[200 * 4 + 1] ^= 0xFF;
     },
     true},
    {"2 x 2 against 2 x 3", true,
     [](TChannel& D, TChannel& A) { Fill(D, 2, 2, 1), Fill(A, 2, 3, 1); }, true},
    {"emptied against an active ancestor", true, [](TChannel& D, TChannel& A) { Fill(A, 2, 3, 1); },
     true},
    {"alpha channel differing only in palette", false,
     [](TChannel& D, TChannel& A) {
       Fill(D, 2, 3, 1), Fill(A, 2, 3, 1);
       D.Palette()[200 * 4] ^= 0xFF;
     },
     false},
    {"alpha channel differing in one pixel", false,
     [](TChannel& D, TChannel& A) {
       Fill(D, 2, 3, 1), Fill(A, 2, 3, 1);
       // With rows of two pixels padded to four bytes, byte 5 is the second pixel of the second
       // row held, so a real pixel changes and not padding.
       D.Bits()[5] ^= 1;
     },
     true},
    {"both inactive", false, [](TChannel&, TChannel&) {}, false},
};

class ChannelAgainstAncestor : public ::testing::TestWithParam<TAncestorCase> {
protected:
  static void SetUpTestSuite() { RegisterClass(THolder::StaticClass()); }
};
} // namespace

TEST_P(ChannelAgainstAncestor, StoresDataExactlyWhenTheChannelsDiffer) {
  const TAncestorCase& c = GetParam();
  THolder ancestor(nullptr), descendant(nullptr);
  ancestor.SetName("Base");
  descendant.SetName("Derived");
  // The same property is taken from both holders, so the two channels always share a mode.
  TChannel& d = c.Glyph ? *descendant.Glyph() : *descendant.Mask();
  TChannel& a = c.Glyph ? *ancestor.Glyph() : *ancestor.Mask();
  c.Setup(d, a);

  const std::string text = WriteComponentToText(&descendant, &ancestor);
  const std::string path = c.Glyph ? "Glyph.Data" : "Mask.Data";
  EXPECT_EQ(text.find(path) != std::string::npos, c.Stored) << text;
  if (!d.Active() && c.Stored) {
    // An emptied channel cannot simply be omitted, as that would mean "same as the ancestor". It
    // is written as four zero bytes, which clear the channel on reading.
    EXPECT_NE(text.find(path + " = {\n    00000000}"), std::string::npos);
  }

  // Reading the ancestor's form and then this one gives the descendant's channel: an
  // emptied one clears what the ancestor's form filled in.
  THolder loaded(nullptr);
  ReadComponentFromText(WriteComponentToText(&ancestor), &loaded);
  ReadComponentFromText(text, &loaded);
  EXPECT_EQ(loaded.Name(), "Derived");
  // When nothing was stored, the loaded channel must still be the ancestor's. For the alpha case
  // with a changed palette this holds because ExpectSameChannel skips palettes in that mode.
  if (c.Stored)
    ExpectSameChannel(c.Glyph ? *loaded.Glyph() : *loaded.Mask(), d);
  else
    ExpectSameChannel(c.Glyph ? *loaded.Glyph() : *loaded.Mask(), a);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelAgainstAncestor, ::testing::ValuesIn(AncestorCases),
                         [](const auto& Info) {
                           std::string n;
                           // Test names may hold only letters, digits and underscores, so "2 x 2
                           // against 2 x 3" becomes "2_x_2_against_2_x_3". The cast matters
                           // because isalnum is undefined for negative values.
                           for (char ch : std::string(Info.param.What))
                             n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

TEST_F(ChannelProperties, ABadDataBlockIsRefusedAtItsPlaceWithTheChannelsOwnWords) {
  // The mask's block is a valid empty channel, so the error has to come from the second property
  // and name it.
  const char* text = "object H: THolder\n  Mask.Data = {00000000}\n  Glyph.Data = {01000000}\n"
                     "end\n";
  try {
    // Takes ownership in case the read wrongly succeeds, so the component is freed before the
    // failure is reported.
    std::unique_ptr<TComponent> leaked(ReadComponentFromText(text));
    FAIL() << "read a bad channel stream";
  } catch (const EParserError& e) {
    EXPECT_EQ(e.Reason(), std::string("Property Glyph.Data of H: ") + SInvalidStream);
    // Glyph.Data is on the third line, after two spaces of indentation, so both numbers count from
    // 1.
    EXPECT_EQ(e.Line(), 3);
    EXPECT_EQ(e.Column(), 3);
  }
  THolder h(nullptr);
  h.SetName("Before");
  Fill(*h.Mask(), 2, 2, 0);
  // Reading into an existing component must fail without leaving it half loaded: it keeps its own
  // name instead of H, and the loading state is cleared although the read was cut short.
  EXPECT_THROW(ReadComponentFromText(text, &h), EParserError);
  EXPECT_EQ(h.Name(), "Before");
  EXPECT_FALSE(h.InState(csLoading));
}
