/*
 * Checks the conversion of BMP, PNG and JPEG pictures into channel files, through the whole
 * command and on the luminance and colour reduction functions by themselves. The command tests
 * build a picture in memory, encode it into a private directory, run the tool's entry point in
 * this process, and load the result back as a channel to compare it with the source. The helpers
 * at the top bring picture pixels and palette entries to one 0xRRGGBB form, so that the two can be
 * compared directly.
 */
#include "tools/quorel/ChannelImport.h"
#include "channels/Channel.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/codecs/Codecs.h"
#include "tools/quorel/Commands.h"
#include "tools/quorel/Quantize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

namespace {

using namespace Platform::Codecs;
namespace fs = std::filesystem;

// Starts out opaque white, since every byte is 255. The cast comes first so that the byte count is
// computed in size_t and not in int.
TImage Picture(int W, int H, bool Alpha) {
  TImage p;
  p.Width = W;
  p.Height = H;
  p.HasAlpha = Alpha;
  p.Pixels.assign(static_cast<size_t>(W) * H * 4, 255);
  return p;
}

// Pixels are stored blue first: 0x123456 becomes the bytes 56 34 12, then alpha. X and Y must lie
// inside the picture, as nothing checks them here.
void Put(TImage& P, int X, int Y, uint32_t Rgb, uint8_t A = 255) {
  uint8_t* px = &P.Pixels[(static_cast<size_t>(Y) * P.Width + X) * 4];
  px[0] = static_cast<uint8_t>(Rgb);
  px[1] = static_cast<uint8_t>(Rgb >> 8);
  px[2] = static_cast<uint8_t>(Rgb >> 16);
  px[3] = A;
}

// The inverse of Put without the alpha byte, so pictures that differ only in alpha compare as
// equal.
uint32_t Get(const TImage& P, int X, int Y) {
  const uint8_t* px = &P.Pixels[(static_cast<size_t>(Y) * P.Width + X) * 4];
  return uint32_t{px[2]} << 16 | uint32_t{px[1]} << 8 | px[0];
}

// Palette entries take four bytes in the same blue-first order as pixels; the fourth is left out
// of the result.
uint32_t Entry(const uint8_t* Palette, int I) {
  const uint8_t* e = Palette + 4 * I;
  return uint32_t{e[2]} << 16 | uint32_t{e[1]} << 8 | e[0];
}

// The largest difference in a single channel, not the sum: 0x102030 against 0x112833 differs by 1,
// 8 and 3, which gives 8.
int MaxChannelError(uint32_t A, uint32_t B) {
  int worst = 0;
  for (int s = 0; s < 24; s += 8)
    worst = std::max(worst,
                     std::abs(static_cast<int>(A >> s & 0xFF) - static_cast<int>(B >> s & 0xFF)));
  return worst;
}

// Squared distance with equal weight for the three channels: 0x102030 against 0x112833 gives 1 +
// 64 + 9 = 74. The root is not needed, because the squares sort in the same order.
int64_t Distance(uint32_t A, uint32_t B) {
  int64_t d = 0;
  for (int s = 0; s < 24; s += 8) {
    int64_t v = static_cast<int64_t>(A >> s & 0xFF) - static_cast<int64_t>(B >> s & 0xFF);
    d += v * v;
  }
  return d;
}

// Each test gets a new directory of its own, which lets the failure test compare the complete list
// of files in it.
class ChannelImport : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "quorel_import_XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer that ends
    // in a null byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    FDir = name.data();
  }
  void TearDown() override { fs::remove_all(FDir); }

  std::string Path(const std::string& Name) const { return (FDir / Name).string(); }

  std::string Write(const std::string& Name, const std::vector<uint8_t>& Bytes) const {
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before the path is handed out.
    std::ofstream(Path(Name), std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes.data()),
               static_cast<std::streamsize>(Bytes.size()));
    return Path(Name);
  }

  std::string Read(const std::string& Name) const {
    std::ifstream in(Path(Name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  struct TResult {
    int Code;
    std::string Out, Err;
  };
  // Runs the command without starting a process: Main gets the two command words before the test's
  // own arguments and writes to string streams in place of the real output and error streams.
  TResult Import(const QuorelTool::TArgs& Args) const {
    QuorelTool::TArgs all{"channel", "import"};
    all.insert(all.end(), Args.begin(), Args.end());
    std::ostringstream out, err;
    int code = QuorelTool::Main(all, out, err);
    return {code, out.str(), err.str()};
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(FDir)) names.push_back(e.path().filename().string());
    // A directory iterator gives no particular order; sorting makes the list comparable with a
    // fixed one.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path FDir;
};

// The channel reads rows from the top as Seek(x, 1), the picture as row 0.
uint8_t ChannelByte(const Channels::TChannel& C, int X, int Y) {
  return *C.Seek(X, Y + 1);
}

TEST_F(ChannelImport, PngAlphaBecomesTheLevels) {
  // The 15 alpha values are all different and stay within a byte (at most 4 * 60 + 2 * 7 = 254),
  // so swapped rows or columns would show. The colours vary as well, to prove that they have no
  // influence when there is an alpha.
  TImage p = Picture(5, 3, true);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      Put(p, x, y, 0x123456 * static_cast<uint32_t>(x + 1), static_cast<uint8_t>(x * 60 + y * 7));
  std::string in = Write("mask.png", EncodePng(p));
  TResult r = Import({in, Path("mask.bmp"), "--mode", "alpha"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out, Path("mask.bmp") + ": 5 x 3 alpha channel, levels from the picture's alpha\n");

  Channels::TChannel c(Channels::cmAlphaChannel);
  c.LoadFromFile(Path("mask.bmp"));
  ASSERT_TRUE(c.Active());
  ASSERT_EQ(c.Size(), (Platform::TPoint{5, 3}));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(ChannelByte(c, x, y), x * 60 + y * 7) << x << "," << y;
  // Loading the same file as a colour channel gives access to its palette, which must be a plain
  // grey ramp: entry i is i in all three channels, up to 0xFFFFFF for 255.
  Channels::TChannel asColor(Channels::cmColorChannel);
  asColor.LoadFromFile(Path("mask.bmp"));
  for (int i = 0; i < 256; ++i) EXPECT_EQ(Entry(asColor.Palette(), i), 0x010101u * i) << i;
}

// The weights are 299, 587 and 114 thousandths, with 500 added to round. They sum to 1000, so a
// grey keeps its own level. Pure red gives 76245 + 500 = 76745, hence 76.
TEST(ChannelImportLuma, Rec601InIntegers) {
  struct {
    uint8_t R, G, B, Level;
  } rows[] = {
      {0, 0, 0, 0},       {255, 255, 255, 255}, {128, 128, 128, 128}, {1, 1, 1, 1},
      {255, 0, 0, 76},    {0, 255, 0, 150},     {0, 0, 255, 29},      {255, 255, 0, 226},
      {10, 200, 90, 131}, // 2990 + 117400 + 10260 + 500 = 131150
  };
  // The unary plus turns the bytes into int, as a stream would print a uint8_t as a character.
  for (auto& r : rows)
    EXPECT_EQ(QuorelTool::Luma(r.R, r.G, r.B), r.Level) << +r.R << "," << +r.G << "," << +r.B;
}

TEST_F(ChannelImport, JpegWithoutAlphaGivesLuminance) {
  TImage p = Picture(16, 8, false);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      Put(p, x, y, static_cast<uint32_t>(x * 16) << 16 | static_cast<uint32_t>(y * 32) << 8 | 0x40);
  std::vector<uint8_t> jpeg = EncodeJpeg(p, 85);
  std::string in = Write("photo.jpg", jpeg);
  TResult r = Import({"--mode=alpha", in, Path("photo.bmp")});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_NE(r.Out.find("levels from the picture's luminance"), std::string::npos) << r.Out;

  TImage decoded = DecodeJpeg(jpeg); // the levels follow what the decoder gives, losses and all
  Channels::TChannel c(Channels::cmAlphaChannel);
  c.LoadFromFile(Path("photo.bmp"));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      uint32_t rgb = Get(decoded, x, y);
      EXPECT_EQ(ChannelByte(c, x, y),
                QuorelTool::Luma(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
    }
}

TEST_F(ChannelImport, FewColoursStayExact) {
  // 256 colours is the most that fit exactly; the picture is a 24-bit BMP, and its
  // alpha-free pixels must not pick up anything from the alpha byte.
  TImage p = Picture(32, 8, false);
  // The multiplier is odd, so its products with 0 to 255 stay different from each other when cut
  // to 24 bits: 256 distinct colours in scattered order, with black first.
  for (int i = 0; i < 256; ++i)
    Put(p, i % 32, i / 32, static_cast<uint32_t>(i) * 0x9E3779u & 0xFFFFFF);
  Put(p, 31, 7, Get(p, 0, 0)); // a repeat: still 255 distinct colours
  std::string in = Write("glyph.bmp", EncodeBmp24(p));
  TResult r = Import({in, Path("glyph8.bmp"), "--mode", "color"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out, Path("glyph8.bmp") + ": 32 x 8 colour channel, 255 colours (exact)\n");

  Channels::TChannel c(Channels::cmColorChannel);
  c.LoadFromFile(Path("glyph8.bmp"));
  ASSERT_EQ(c.Size(), (Platform::TPoint{32, 8}));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(Entry(c.Palette(), ChannelByte(c, x, y)), Get(p, x, y));
  // Entries follow first appearance, so a picture's first colour is entry 0.
  EXPECT_EQ(ChannelByte(c, 0, 0), 0);
  // The last pixel repeats the first one's colour and must share its entry instead of getting a
  // second one.
  EXPECT_EQ(ChannelByte(c, 31, 7), 0);
}

TEST(ChannelQuantize, ManyColoursMapToTheirNearestEntry) {
  // Three cases that a weak quantiser gets wrong in different ways: a smooth two-channel
  // ramp (needs entries spread over the whole square), tight clusters (each needs its
  // own entry), and random noise (everything at once).
  struct TCase {
    const char* Name;
    int W, H;
    std::function<uint32_t(int, int)> Color;
    int MaxError; // per channel, worst pixel
  };
  // A fixed seed gives the same noise in each run, and the standard fixes this generator's output,
  // so the error limit below does not depend on the platform.
  std::mt19937 rng(7);
  std::vector<uint32_t> noise(64 * 64);
  for (auto& n : noise) n = rng() & 0xFFFFFF;
  TCase cases[] = {
      {"red-green ramp", 256, 256,
       [](int x, int y) {
         // Blue stays at 0x80 while red and green run through all their pairs, which makes 65536
         // colours for 256 entries.
         return static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8 | 0x80;
       },
       10}, // 256 cells of 16 x 16 would give 8
      {"200 clusters of 4", 40, 20,
       [](int x, int y) {
         // Four neighbouring pixels form a cluster; 40 is a multiple of 4, so none is split
         // between rows. The mask clears the low two bits of each channel, and adding 0 to 3 then
         // changes only blue. The mean of those offsets is 1.5, so a rounded entry is at most 2
         // away.
         uint32_t cluster = static_cast<uint32_t>((y * 40 + x) / 4);
         return (cluster * 0x3D1F47u & 0xFCFCFC) + static_cast<uint32_t>(x % 4);
       },
       2}, // each cluster its own entry, at its mean
      {"noise", 64, 64, [&](int x, int y) { return noise[static_cast<size_t>(y * 64 + x)]; }, 48},
  };
  for (const TCase& t : cases) {
    TImage p = Picture(t.W, t.H, false);
    for (int y = 0; y < t.H; ++y)
      for (int x = 0; x < t.W; ++x) Put(p, x, y, t.Color(x, y));
    QuorelTool::TQuantized q = QuorelTool::QuantizeColors(p);
    // More than 256 source colours are needed for the test to reach the reduction at all;
    // otherwise the colours would fit exactly.
    EXPECT_GT(q.SourceColors, 256) << t.Name;
    EXPECT_EQ(q.Entries, 256) << t.Name;
    int worst = 0;
    for (int y = 0; y < t.H; ++y)
      for (int x = 0; x < t.W; ++x) {
        uint32_t c = Get(p, x, y);
        int index = q.Image.Indices[static_cast<size_t>(y * t.W + x)];
        // Tries all entries to find the smallest possible distance. Distances are compared rather
        // than indices, because two entries may be equally near and either is then a right answer.
        int64_t best = INT64_MAX;
        for (int e = 0; e < q.Entries; ++e)
          best = std::min(best, Distance(c, Entry(q.Image.Palette.data(), e)));
        ASSERT_EQ(Distance(c, Entry(q.Image.Palette.data(), index)), best)
            << t.Name << " at " << x << "," << y;
        // Choosing the nearest entry is not enough if the palette itself is poor, so the worst
        // pixel is also held to the limit of its case.
        worst = std::max(worst, MaxChannelError(c, Entry(q.Image.Palette.data(), index)));
      }
    EXPECT_LE(worst, t.MaxError) << t.Name;
    EXPECT_EQ(QuorelTool::QuantizeColors(p).Image.Indices, q.Image.Indices)
        << t.Name << ": not repeatable";
  }
}

TEST_F(ChannelImport, QuantisedFileLoadsAsAColourChannel) {
  TImage p = Picture(300, 2, false);
  // From x = 256 on, the shift carries into red: x = 299 gives 0x012B10 in the first row. That
  // keeps the 300 colours of a row distinct, and the two blue values make it 600 in all.
  for (int x = 0; x < 300; ++x) {
    Put(p, x, 0, static_cast<uint32_t>(x) << 8 | 0x10);
    Put(p, x, 1, static_cast<uint32_t>(x) << 8 | 0xF0);
  }
  std::string in = Write("wide.png", EncodePng(p));
  TResult r = Import({in, Path("wide.bmp"), "--mode", "color"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_NE(r.Out.find("256 colours (quantised from 600)"), std::string::npos) << r.Out;
  // Quantises the source again to learn what the file should hold. This works because PNG loses
  // nothing and the quantiser gives the same result for the same picture.
  QuorelTool::TQuantized q = QuorelTool::QuantizeColors(p);
  Channels::TChannel c(Channels::cmColorChannel);
  c.LoadFromFile(Path("wide.bmp"));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 300; ++x)
      ASSERT_EQ(Entry(c.Palette(), ChannelByte(c, x, y)),
                Entry(q.Image.Palette.data(), q.Image.Indices[static_cast<size_t>(y * 300 + x)]));
}

TEST_F(ChannelImport, FailuresLeaveTheOutputAlone) {
  TImage good = Picture(4, 4, true);
  std::string png = Write("good.png", EncodePng(good));
  std::vector<uint8_t> truncated = EncodePng(good);
  // Cuts off the 12-byte IEND chunk and the 8 bytes before it. The signature is still whole, so
  // the file is recognised as a PNG and fails only while being decoded.
  truncated.resize(truncated.size() - 20);
  std::string broken = Write("broken.png", truncated);
  std::string text = Write("notes.txt", {'h', 'e', 'l', 'l', 'o'});
  // A BMP without pixels is still recognised as a picture, so it reaches the check for emptiness
  // and not the one for the format.
  std::string empty = Write("empty.bmp", EncodeBmp24(Picture(0, 0, false)));
  // Stands in the output's place before the first run; most rows name it as OUT, and its three
  // bytes must outlast them all.
  Write("out.bmp", {'o', 'l', 'd'});
  fs::create_directory(Path("adir"));

  struct {
    QuorelTool::TArgs Args;
    int Code;
    std::string InErr;
  } rows[] = {
      {{png, Path("out.bmp")}, 2, "missing --mode (alpha or color)"},
      {{png, "--mode", "colour", Path("out.bmp")}, 2, "unknown mode 'colour' (alpha or color)"},
      {{png, Path("out.bmp"), "--mode"}, 2, "--mode needs a value"},
      {{png, Path("out.bmp"), "--mode", "alpha", "--mode=color"}, 2, "--mode given twice"},
      {{png, Path("out.bmp"), "-m", "alpha"}, 2, "unknown option '-m'"},
      {{png, "--mode", "alpha"}, 2, "missing OUT"},
      {{"--mode", "alpha"}, 2, "missing IN and OUT"},
      {{png, Path("out.bmp"), "x", "--mode", "alpha"}, 2, "too many arguments"},
      {{Path("missing.png"), Path("out.bmp"), "--mode", "alpha"},
       1,
       "Cannot open file \"" + Path("missing.png") + "\""},
      {{text, Path("out.bmp"), "--mode", "alpha"}, 1, text + ": not a BMP, PNG or JPEG picture"},
      {{broken, Path("out.bmp"), "--mode", "color"}, 1, broken + ": Invalid PNG image"},
      {{empty, Path("out.bmp"), "--mode", "alpha"}, 1, empty + ": the picture is empty"},
      {{png, Path("adir"), "--mode", "alpha"}, 1, "Cannot create file \"" + Path("adir") + "\""},
      {{Path("adir"), Path("out.bmp"), "--mode", "alpha"},
       1,
       "Cannot open file \"" + Path("adir") + "\". Is a directory"},
      {{png, Path("nodir/out.bmp"), "--mode", "alpha"},
       1,
       "Cannot create file \"" + Path("nodir/out.bmp") + "\". No such file or directory"},
  };
  // All rows share one directory, so a file left behind by one of them is still there when the
  // names are compared after the loop.
  for (auto& row : rows) {
    TResult r = Import(row.Args);
    std::string args;
    for (auto& a : row.Args) args += " " + a;
    EXPECT_EQ(r.Code, row.Code) << args << "\n" << r.Err;
    EXPECT_NE(r.Err.find(row.InErr), std::string::npos) << args << "\n" << r.Err;
    EXPECT_EQ(r.Out, "") << args;
    if (row.Code == 2) {
      EXPECT_NE(r.Err.find("usage: quorel channel import IN OUT --mode alpha|color"),
                std::string::npos);
    }
  }
  EXPECT_EQ(Read("out.bmp"), "old");
  EXPECT_TRUE(fs::is_directory(Path("adir")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"adir", "broken.png", "empty.bmp", "good.png",
                                               "notes.txt", "out.bmp"}))
      << "no temporary file may be left behind";

  // Options may come first and "--" ends them; success replaces the old output.
  ASSERT_EQ(Import({"--mode", "alpha", "--", png, Path("out.bmp")}).Code, 0);
  // Loading proves that the old three bytes were replaced by a whole channel file.
  Channels::TChannel c(Channels::cmAlphaChannel);
  c.LoadFromFile(Path("out.bmp"));
  EXPECT_EQ(c.Size(), (Platform::TPoint{4, 4}));
}

} // namespace
