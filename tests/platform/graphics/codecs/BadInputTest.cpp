// Corrupt, truncated and hostile files: each must raise EInvalidGraphic with its reason,
// and a file that claims a huge picture must be refused before its buffer is taken.

#include "CodecTestSupport.h"

#include "platform/graphics/codecs/Codecs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Platform;
using namespace Platform::Codecs;
using namespace CodecTest;

namespace {

// The largest size in bytes passed to operator new since the last reset. Tests set it to zero just
// before the call they want to measure. It is atomic because operator new may run on several
// threads at once.
std::atomic<size_t> LargestAllocation{0};

} // namespace

// Every operator new in this program goes through here, so a test can see the largest
// buffer a decoder asked for. (GCC inlines the pair into callers and takes the free()
// after a new for a mismatch.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(size_t Size) {
  // Raises the maximum without a lock. A failed exchange reloads Seen, so the loop ends either
  // when this size is stored or when another thread has stored one at least as large. The size is
  // noted before malloc runs, so a request that then fails still counts.
  size_t Seen = LargestAllocation.load();
  while (Size > Seen && !LargestAllocation.compare_exchange_weak(Seen, Size)) {
  }
  // malloc(0) may return null, but operator new has to return a real pointer, so an empty request
  // takes one byte.
  if (void* P = std::malloc(Size ? Size : 1)) return P;
  throw std::bad_alloc();
}
void operator delete(void* P) noexcept {
  std::free(P);
}
// The sized form has to be replaced as well, so that whichever form the compiler calls, memory
// from malloc goes back through free.
void operator delete(void* P, size_t) noexcept {
  std::free(P);
}

namespace {

using TBytes = std::vector<uint8_t>;

// Works on its own copy and never lengthens it: a Size beyond the end leaves the data whole.
TBytes Cut(TBytes Data, size_t Size) {
  Data.resize(std::min(Size, Data.size()));
  return Data;
}

// Overwrites in place without growing the copy, so Offset plus the number of bytes must stay
// within Data.
TBytes Put(TBytes Data, size_t Offset, std::initializer_list<uint8_t> Bytes) {
  std::copy(Bytes.begin(), Bytes.end(), Data.begin() + Offset);
  return Data;
}

// Used here for the 32-bit fields of bitmap headers. The big-endian fields of PNG and JPEG files
// are spelled out byte by byte through Put and PngPatched instead.
TBytes Put32(TBytes Data, size_t Offset, uint32_t V) {
  PutU32(Data, Offset, V);
  return Data;
}

TBytes F(const char* Name) {
  return ReadFixture(Name);
}

// The CRC that PNG chunks carry, computed bit by bit: it starts with all bits set and is inverted
// at the end.
uint32_t Crc32(const uint8_t* P, size_t N) {
  uint32_t Crc = 0xFFFFFFFF;
  for (size_t i = 0; i < N; ++i) {
    Crc ^= P[i];
    // The subtraction turns the low bit into a mask, 0 or 0xFFFFFFFF, so the polynomial is applied
    // only when a one bit is shifted out.
    for (int k = 0; k < 8; ++k) Crc = (Crc >> 1) ^ (0xEDB88320 & (0 - (Crc & 1)));
  }
  return ~Crc;
}

// png-rgba8-adam7.png patched at Offset, with the CRC of the chunk holding Offset made
// right again, so that libpng looks at the patched content itself.
TBytes PngPatched(size_t Offset, std::initializer_list<uint8_t> Bytes) {
  TBytes Data = Put(F("png-rgba8-adam7.png"), Offset, Bytes);
  // Walks the chunks after the 8-byte signature; each takes 12 bytes besides its data, for length,
  // type and CRC. For Offset 16 the first chunk at 8 has length 13 and ends its data at 29, so it
  // is the one. For 41 the walk moves on to 8 + 12 + 13 = 33. Lengths are read from the patched
  // data, so Offset must not fall in a length field.
  for (size_t Pos = 8; Pos + 12 <= Data.size();) {
    const size_t Length =
        size_t(Data[Pos]) << 24 | Data[Pos + 1] << 16 | Data[Pos + 2] << 8 | Data[Pos + 3];
    if (Offset < Pos + 8 + Length) {
      // The CRC covers the type and the data but not the length, so it starts at Pos + 4 and takes
      // 4 bytes more than Length. It is stored high byte first, straight after the data.
      const uint32_t Crc = Crc32(&Data[Pos + 4], Length + 4);
      for (int i = 0; i < 4; ++i) Data[Pos + 8 + Length + i] = uint8_t(Crc >> (24 - 8 * i));
      break;
    }
    Pos += 12 + Length;
  }
  return Data;
}

// jpeg-gray.jpg is 32x8: its baseline SOF0 segment starts at 89, the scan data at 157.
constexpr size_t GreySof = 89;

// Make is a function so that the fixture is read and damaged when its test runs, not while the
// static table is being built.
struct TBadCase {
  const char* Name;
  TImageFormat Format;
  std::function<TBytes()> Make;
  const char* Reason; // part of the message
};

// Throws the decoded picture away, since callers care only about the exception. It returns void
// because FAIL needs that; a format without a decoder here fails the running test.
void Decode(TImageFormat Format, const TBytes& Data) {
  switch (Format) {
  case TImageFormat::Bmp:
    (void)DecodeBmp(Data);
    return;
  case TImageFormat::Jpeg:
    (void)DecodeJpeg(Data, 2);
    return;
  case TImageFormat::Png:
    (void)DecodePng(Data);
    return;
  default:
    FAIL();
  }
}

constexpr auto Bmp = TImageFormat::Bmp;
constexpr auto Jpeg = TImageFormat::Jpeg;
constexpr auto Png = TImageFormat::Png;

// Rows aim at one kind of damage each, and Reason ties the refusal to that damage, so a file
// rejected for some other cause does not pass. Names also become test names and have to stay
// distinct once their punctuation and spaces are replaced.
const TBadCase Cases[] = {
    // Bitmaps. bmp24-info.bmp: 5x3, info header, pixels at 54, 102 bytes.
    {"bmp empty", Bmp, [] { return TBytes{}; }, "\"BM\" signature"},
    {"bmp bad magic", Bmp,
     [] {
       return Put(F("bmp24-info.bmp"), 0, {'B', 'X'});
     },
     "\"BM\" signature"},
    {"bmp cut in the file header", Bmp, [] { return Cut(F("bmp24-info.bmp"), 10); },
     "truncated file header"},
    {"bmp cut in the info header", Bmp, [] { return Cut(F("bmp24-info.bmp"), 30); },
     "truncated bitmap header"},
    {"bmp cut before the pixels", Bmp, [] { return Cut(F("bmp24-info.bmp"), 54); },
     "truncated pixel data"},
    {"bmp cut in the pixels", Bmp, [] { return Cut(F("bmp24-info.bmp"), 80); },
     "truncated pixel data"},
    {"bmp cut in the last row", Bmp, [] { return Cut(F("bmp24-info.bmp"), 100); },
     "truncated pixel data"},
    {"bmp cut in the colour table", Bmp, [] { return Cut(F("bmp8-info.bmp"), 154); },
     "truncated colour table"},
    {"bmp cut in the masks", Bmp, [] { return Cut(F("bmp32-bitfields-10bit.bmp"), 60); },
     "truncated bit masks"},
    {"bmp unknown header size", Bmp, [] { return Put32(F("bmp24-info.bmp"), 14, 64); },
     "unsupported header size 64"},
    {"bmp huge dimensions", Bmp,
     [] { return Put32(Put32(F("bmp24-info.bmp"), 18, 100000), 22, 100000); }, "exceed the limit"},
    {"bmp a side past the surface limit", Bmp,
     [] { return Put32(Put32(F("bmp24-info.bmp"), 18, 65537), 22, 1); },
     "exceed the limit of 65536 pixels a side"},
    {"bmp negative width", Bmp, [] { return Put32(F("bmp24-info.bmp"), 18, uint32_t(-5)); },
     "negative width"},
    {"bmp most negative height", Bmp, [] { return Put32(F("bmp24-info.bmp"), 22, 0x80000000); },
     "exceed the limit"},
    {"bmp two bits per pixel", Bmp,
     [] {
       return Put(F("bmp24-info.bmp"), 28, {2, 0});
     },
     "unsupported bit count 2"},
    {"bmp embedded JPEG", Bmp, [] { return Put32(F("bmp24-info.bmp"), 30, 4); },
     "unsupported compression 4"},
    {"bmp pixel offset in the headers", Bmp, [] { return Put32(F("bmp24-info.bmp"), 10, 20); },
     "inside the headers"},
    {"bmp pixel offset past the end", Bmp,
     [] { return Put32(F("bmp24-info.bmp"), 10, 0xFFFFFFF0); }, "truncated pixel data"},
    {"bmp no colour table", Bmp, [] { return Put32(F("bmp8-info.bmp"), 10, 54); },
     "colour table is missing"},
    {"bmp 24-bit bit fields", Bmp,
     [] {
       // These masks are contiguous and do not overlap, which leaves the 24-bit depth as the thing
       // to refuse.
       return FieldsBitmap(24, 3, {0xFF, 0xFF00, 0xFF0000}, {0});
     },
     "bit fields with 24"},
    {"bmp scattered mask", Bmp,
     [] {
       // 0x0F0F sets bits 0 to 3 and 8 to 11 with a hole between them. The green mask fills that
       // hole, so the masks do not overlap and the split red one is what the message must name.
       return FieldsBitmap(16, 3, {0x0F0F, 0x00F0, 0xF000}, {0});
     },
     "red bit mask 0x00000f0f"},
    {"bmp mask wider than the pixel", Bmp,
     [] {
       // The blue mask covers bits 12 to 16, while a 16-bit pixel ends at bit 15.
       return FieldsBitmap(16, 3, {0x7C00, 0x3E0, 0x1F000}, {0});
     },
     "blue bit mask"},
    // RLE. bmp4-rle.bmp keeps its stream at 118; bmp8-rle-delta.bmp at 70 (see the script).
    {"rle top-down", Bmp, [] { return Put32(F("bmp4-rle.bmp"), 22, uint32_t(-3)); }, "top-down"},
    {"rle8 at four bits", Bmp, [] { return Put32(F("bmp4-rle.bmp"), 30, 1); }, "RLE8 with 4"},
    {"rle cut mid-stream", Bmp, [] { return Cut(F("bmp4-rle.bmp"), 130); }, "truncated RLE data"},
    {"rle cut in an absolute run", Bmp, [] { return Cut(F("bmp8-rle-delta.bmp"), 80); },
     "truncated RLE data"},
    {"rle cut in a delta", Bmp, [] { return Cut(F("bmp8-rle-delta.bmp"), 76); },
     "truncated RLE data"},
    {"rle delta off the bitmap", Bmp, [] { return Put(F("bmp8-rle-delta.bmp"), 76, {9}); },
     "delta moves outside"},
    {"rle run below the last row", Bmp,
     [] {
       // The stream closes with the pair 0, 1. Turning it into 0, 0 only ends the line, so
       // decoding goes on to the added pair, a run of two pixels.
       TBytes Data = F("bmp8-rle-delta.bmp");
       Data.back() = 0;                 // end of bitmap becomes end of line...
       Data.insert(Data.end(), {2, 1}); // ...and a run follows on a row that is not there
       return Data;
     },
     "past the last row"},
    // JPEG.
    {"jpeg empty", Jpeg, [] { return TBytes{}; }, "Empty input"},
    {"jpeg bad magic", Jpeg, [] { return Put(F("jpeg-gray.jpg"), 0, {0x00}); }, "Not a JPEG file"},
    {"jpeg cut after the SOI", Jpeg, [] { return Cut(F("jpeg-gray.jpg"), 2); }, "Premature end"},
    {"jpeg cut in the tables", Jpeg, [] { return Cut(F("jpeg-gray.jpg"), 40); }, "Premature end"},
    {"jpeg cut in the scan", Jpeg, [] { return Cut(F("jpeg-gray.jpg"), 160); }, "Premature end"},
    {"jpeg without its EOI", Jpeg, [] { return Cut(F("jpeg-gray.jpg"), 163); }, "Premature end"},
    {"jpeg progressive cut", Jpeg, [] { return Cut(F("jpeg-progressive.jpg"), 300); },
     "Premature end"},
    {"jpeg huge dimensions", Jpeg,
     [] {
       // Sets height and width to 0xEA60, which is 60000 each, or 3.6 billion pixels.
       return Put(F("jpeg-gray.jpg"), GreySof + 5, {0xEA, 0x60, 0xEA, 0x60});
     },
     "exceed the limit"},
    {"jpeg zero width", Jpeg,
     [] {
       return Put(F("jpeg-gray.jpg"), GreySof + 7, {0, 0});
     },
     "Empty JPEG image"},
    {"jpeg twelve-bit samples", Jpeg, [] { return Put(F("jpeg-gray.jpg"), GreySof + 4, {12}); },
     "precision 12"},
    // The last scan of jpeg-progressive.jpg (its SOS at 523, its EOI at 534) over and over.
    {"jpeg endless scans", Jpeg,
     [] {
       const TBytes File = F("jpeg-progressive.jpg");
       // Stops short of the EOI so that more scans can follow. The copies come from File and not
       // from Data, because inserting may move Data's storage and invalidate iterators into it.
       TBytes Data(File.begin(), File.begin() + 534);
       for (int i = 0; i < 1000; ++i)
         Data.insert(Data.end(), File.begin() + 523, File.begin() + 534);
       // The stream gets its proper ending back, so it is the number of scans and not a missing
       // EOI that has to be reported.
       Data.insert(Data.end(), {0xFF, 0xD9});
       return Data;
     },
     "more than 1000 scans"},
    {"jpeg marker in the scan", Jpeg,
     [] {
       // Puts a restart marker one byte into the scan data, which begins at 157.
       return Put(F("jpeg-gray.jpg"), 158, {0xFF, 0xD3});
     },
     "Corrupt JPEG data"},
    // PNG. png-rgba8-adam7.png: IHDR data at 16 (width, height, depth at 24...), IDAT data at 41.
    {"png empty", Png, [] { return TBytes{}; }, "truncated data"},
    {"png bad magic", Png, [] { return Put(F("png-rgba8-adam7.png"), 1, {'J'}); },
     "Not a PNG file"},
    {"png cut in the signature", Png, [] { return Cut(F("png-rgba8-adam7.png"), 5); },
     "truncated data"},
    {"png cut in the IHDR", Png, [] { return Cut(F("png-rgba8-adam7.png"), 20); },
     "truncated data"},
    {"png cut in the IDAT", Png, [] { return Cut(F("png-rgba8-adam7.png"), 60); },
     "truncated data"},
    {"png cut in the IEND", Png, [] { return Cut(F("png-rgba8-adam7.png"), 118); },
     "truncated data"},
    {"png bad IHDR CRC", Png, [] { return Put(F("png-rgba8-adam7.png"), 29, {0}); }, "CRC error"},
    {"png zero width", Png,
     [] {
       return PngPatched(16, {0, 0, 0, 0});
     },
     "Image width is zero"},
    {"png huge dimensions", Png,
     [] {
       // 0x4E20 is 20000, so the header claims 400 million pixels. The CRC is made right again, as
       // otherwise the checksum would be refused before the size is looked at.
       return PngPatched(16, {0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20});
     },
     "exceed the limit"},
    {"png bit depth 3", Png, [] { return PngPatched(24, {3}); }, "bit depth"},
    // Found by fuzzing: a PLTE chunk whose length says 0x73737373, which libpng took
    // before reading any of it.
    {"png chunk of 1.9 GB", Png, [] { return F("found/png-chunk-length-1.9G.png"); },
     "chunk data is too large"},
    {"png corrupt compressed data", Png,
     [] {
       // Overwrites the two-byte zlib header at the start of the compressed data. With the chunk's
       // CRC repaired, the fault is left for decompression to find.
       return PngPatched(41, {0x00, 0x00});
     },
     "IDAT"},
};

// The parameterised tests run under the name Files/BadInput, so the plain tests below that also
// say BadInput form a suite of their own.
class BadInput : public ::testing::TestWithParam<TBadCase> {};

TEST_P(BadInput, RaisesInvalidGraphicWithTheReason) {
  const TBadCase& C = GetParam();
  const TBytes Data = C.Make();
  try {
    Decode(C.Format, Data);
    // FAIL records the failure and returns; it does not throw, so the handler below never sees it.
    // An exception of another type leaves the test body and is reported by the test framework as a
    // failure.
    FAIL() << "decoded without an error";
  } catch (const EInvalidGraphic& E) {
    EXPECT_NE(std::string(E.what()).find(C.Reason), std::string::npos) << E.what();
  }
}

// Test names may hold only letters, digits and underscores, so "png bit depth 3" becomes
// png_bit_depth_3.
INSTANTIATE_TEST_SUITE_P(Files, BadInput, ::testing::ValuesIn(Cases), [](const auto& Info) {
  std::string Name;
  for (const char* P = Info.param.Name; *P; ++P)
    Name += std::isalnum(static_cast<unsigned char>(*P)) ? *P : '_';
  return Name;
});

TEST(BadInput, HugeClaimsAreRefusedBeforeTheirBufferIsTaken) {
  const TBytes Bitmap = F("bmp24-info.bmp");
  struct TClaim {
    const char* Name;
    TImageFormat Format;
    // The data is prepared before the loop, so that reading and patching the fixtures does not
    // count towards the measured maximum.
    TBytes Data;
  } Claims[] = {
      // 16000 x 16000 is below MaxPixels: only the missing pixel data can stop it.
      {"bitmap within the limit, pixels missing", Bmp, Put32(Put32(Bitmap, 18, 16000), 22, 16000)},
      {"bitmap over the limit", Bmp, Put32(Put32(Bitmap, 18, 100000), 22, 100000)},
      {"JPEG over the limit", Jpeg, Put(F("jpeg-gray.jpg"), GreySof + 5, {0xEA, 0x60, 0xEA, 0x60})},
      {"PNG over the limit", Png, PngPatched(16, {0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20})},
  };
  for (const TClaim& C : Claims) {
    SCOPED_TRACE(C.Name);
    LargestAllocation = 0;
    EXPECT_THROW(Decode(C.Format, C.Data), EInvalidGraphic);
    // The bound is 1 MiB. The first claim alone would need 16000 * 16000 * 3 = 768 million bytes
    // of pixels.
    EXPECT_LT(LargestAllocation.load(), size_t{1} << 20);
  }
}

// libpng allocates with malloc, which the counter above does not see: a child decodes the
// fuzzers' finding, and what it held resident tells.
TEST(BadInput, APngChunkTakesNoMoreMemoryThanTheFileHolds) {
  const TBytes Data = F("found/png-chunk-length-1.9G.png");
  ASSERT_EQ(Data.size(), 126u);
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  // The child leaves through _exit on every path, so it neither carries on with the remaining
  // tests nor flushes output buffers inherited from the parent. Status 0 means the expected
  // exception; a normal decode or any other exception ends in 1.
  if (Child == 0) {
    try {
      (void)DecodePng(Data);
    } catch (const EInvalidGraphic&) {
      ::_exit(0);
    } catch (...) {
    }
    ::_exit(1);
  }
  int Status = 0;
  rusage Usage{};
  // wait4 reports the resources of this one child along with its status, so memory used by the
  // test program after the fork stays out of the figure.
  ASSERT_EQ(::wait4(Child, &Status, 0, &Usage), Child);
  ASSERT_TRUE(WIFEXITED(Status)) << "the child was killed by signal " << WTERMSIG(Status);
  EXPECT_EQ(WEXITSTATUS(Status), 0) << "not refused with EInvalidGraphic";
  // Linux gives ru_maxrss in kilobytes, so the bound is 512 MiB. That leaves room for what the
  // child shares with its parent, yet is far below the roughly 1.9 GB the chunk claims.
  EXPECT_LT(Usage.ru_maxrss, 512 * 1024) << "kilobytes resident for a 126-byte file";
}

TEST(DetectFormat, KnowsEachFormatByItsSignature) {
  // Two bytes are enough for a bitmap, but the first two of a JPEG are not, and a PNG signature
  // cut to 7 of its 8 bytes is not accepted either. Empty data gives Unknown.
  const struct {
    TBytes Data;
    TImageFormat Format;
  } Cases[] = {
      {F("bmp4-core.bmp"), Bmp},
      {F("jpeg-cmyk.jpg"), Jpeg},
      {F("png-pal8.png"), Png},
      {{'B', 'M'}, Bmp},
      {{'B'}, TImageFormat::Unknown},
      {{0xFF, 0xD8}, TImageFormat::Unknown},
      {Cut(F("png-pal8.png"), 7), TImageFormat::Unknown},
      {{}, TImageFormat::Unknown},
      {{'G', 'I', 'F', '8', '9', 'a'}, TImageFormat::Unknown},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(DetectFormat(C.Data), C.Format) << C.Data.size() << " bytes";
}

} // namespace
