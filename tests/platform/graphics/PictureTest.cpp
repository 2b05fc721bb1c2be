/*
 * Builds small images in memory, pushes them through the bitmap, JPEG, PNG and picture classes,
 * and checks sizes, pixels and change notifications afterwards. Gradient supplies known pixels,
 * the codecs turn them into file bytes, and Fill or TTempFile hands those bytes to a loader, so
 * expected values come from the same source image. The failure tests load something good first,
 * then check that a throwing load leaves the object's content and its change count untouched.
 * TSectionCap alters a limit that other bitmaps share, so it is held in a narrow scope and
 * restored on exit.
 */
#include "GdiTestSupport.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelKernels.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

using namespace Platform;
using namespace GdiTest;

namespace {

// A picture with a different colour in every pixel.
Codecs::TImage Gradient(int32_t W, int32_t H) {
  Codecs::TImage I;
  I.Width = W;
  I.Height = H;
  I.Pixels.resize(size_t(W) * H * 4);
  for (int32_t Y = 0; Y < H; ++Y)
    for (int32_t X = 0; X < W; ++X) {
      uint8_t* P = &I.Pixels[(size_t(Y) * W + X) * 4];
      // Bytes run blue, green, red, alpha. The max keeps a one-pixel side from dividing by zero.
      // With W = 7, X = 3 gives 3 * 255 / 6 = 127.
      P[0] = uint8_t(X * 255 / std::max(1, W - 1));
      P[1] = uint8_t(Y * 255 / std::max(1, H - 1));
      // Wraps at 256: X + Y = 37 gives 259, stored as 3.
      P[2] = uint8_t((X + Y) * 7);
      P[3] = 255;
    }
  return I;
}

void Fill(TMemoryStream& S, const std::vector<uint8_t>& Bytes) {
  S.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
  // Writing leaves the position after the last byte, so without this rewind a load would start at
  // the end of the data.
  S.SetPosition(0);
}

// Owns a path, not an open file: the constructor creates nothing, and the destructor ignores the
// result of remove, so a name that was never written is fine. The process id keeps parallel runs
// apart, but two live objects with the same Name in one process would share a file.
struct TTempFile {
  std::string Path;
  explicit TTempFile(const std::string& Name)
      : Path((std::filesystem::temp_directory_path() /
              ("quorel-gfx-" + std::to_string(::getpid()) + "-" + Name))
                 .string()) {}
  ~TTempFile() { std::remove(Path.c_str()); }
  void Write(const std::vector<uint8_t>& Bytes) const {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be read as soon as Write returns.
    std::ofstream(Path, std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
  }
};

} // namespace

TEST(BitmapTest, SetSizeKeepsTheSharedPartUnderANewHandle) {
  TBitmap B;
  EXPECT_TRUE(B.Empty());
  int Changes = 0;
  B.OnChange = [&](TObject*) { ++Changes; };
  B.SetSize(3, 2);
  B.Canvas()->SetPixels(0, 0, clRed);
  B.Canvas()->SetPixels(2, 1, clBlue);
  const HBITMAP First = B.Handle();
  const int Before = Changes;
  B.SetSize(3, 2);
  EXPECT_EQ(Changes, Before) << "the same size changes nothing";
  EXPECT_EQ(B.Handle(), First);
  B.SetSize(4, 3);
  EXPECT_NE(B.Handle(), First);
  EXPECT_EQ(Picture(B.Surface()), std::vector<std::string>({"r...", "..b.", "...."}));
  B.Canvas()->SetPixels(3, 2, clLime); // the canvas follows to the new section
  // Pixel 3 starts at byte 9 of the row at three bytes a pixel, and byte 10 is its green.
  EXPECT_EQ(B.ScanLine(2)[3 * 3 + 1], 255);
  EXPECT_THROW(B.SetSize(-1, 2), EInvalidGraphicOperation);
  EXPECT_EQ(B.Width(), 4);
}

TEST(BitmapTest, FilesRoundTripIn24And8And4Bits) {
  // 35 different colours, too many for a 16-entry palette. Few has 15 pixels, so at most 15
  // colours, and must come back exactly even from 4 bits.
  const Codecs::TImage Many = Gradient(7, 5);
  Codecs::TImage Few = Gradient(5, 3);
  for (size_t i = 0; i < Few.Pixels.size(); i += 4) Few.Pixels[i + 1] = 0;
  // How far a pixel may come back from what it was; -1: it must come back as one of the
  // 16 standard colours.
  struct Case {
    const char* Name;
    const Codecs::TImage* Image;
    TPixelFormat Format;
    int Bits;
    int MaxError;
  };
  for (const Case& C :
       {Case{"24-bit", &Many, pf24bit, 24, 0}, Case{"8-bit, few colours", &Few, pf8bit, 8, 0},
        Case{"8-bit, many colours", &Many, pf8bit, 8, 43},
        Case{"4-bit, few colours", &Few, pf4bit, 4, 0},
        Case{"4-bit, many colours", &Many, pf4bit, 4, -1}}) {
    SCOPED_TRACE(C.Name);
    TBitmap B;
    B.LoadFromImage(*C.Image);
    B.SetPixelFormat(C.Format);
    TMemoryStream S;
    B.SaveToStream(S);
    // The file header takes 14 bytes and the bit count sits 14 bytes into the info header, hence
    // 28. The depths used here fit in its low byte.
    EXPECT_EQ(S.Memory()[28], C.Bits) << "bits per pixel in the header";
    S.SetPosition(0);
    TBitmap Back;
    Back.LoadFromStream(S);
    EXPECT_EQ(Back.PixelFormat(), C.Format);
    EXPECT_EQ(S.Position(), S.Size());
    const Codecs::TImage Got = Back.ToImage();
    ASSERT_EQ(Got.Width, C.Image->Width);
    ASSERT_EQ(Got.Height, C.Image->Height);
    if (C.MaxError < 0) {
      const std::set<uint32_t> Standard = {
          0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
          0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
      // Packs blue, green, red bytes into 0xRRGGBB to match the set above. Alpha is left out.
      for (size_t i = 0; i < Got.Pixels.size(); i += 4)
        EXPECT_TRUE(Standard.count(uint32_t{Got.Pixels[i + 2]} << 16 |
                                   uint32_t{Got.Pixels[i + 1]} << 8 | Got.Pixels[i]))
            << "pixel " << i / 4;
      continue;
    }
    int MaxError = 0;
    // Steps byte by byte, so alpha is compared too: with a bound of 0 it must come back as 255.
    for (size_t i = 0; i < Got.Pixels.size(); ++i)
      MaxError = std::max(MaxError, std::abs(Got.Pixels[i] - C.Image->Pixels[i]));
    EXPECT_LE(MaxError, C.MaxError);
  }
}

TEST(BitmapTest, AStreamReadStopsAtTheDeclaredSize) {
  TBitmap B;
  B.LoadFromImage(Gradient(2, 2));
  TMemoryStream S;
  B.SaveToStream(S);
  const int64_t FileSize = S.Size();
  const uint32_t Tail = 0xDEADBEEF;
  S.WriteBuffer(&Tail, 4);
  S.SetPosition(0);
  TBitmap Back;
  Back.LoadFromStream(S);
  EXPECT_EQ(S.Position(), FileSize) << "what follows the file is left for the next reader";
}

// Section limit for the life of the guard.
struct TSectionCap {
  // The initializer runs before the constructor body, so Old holds the limit in force before this
  // guard sets its own. Nested guards therefore unwind correctly.
  int64_t Old = MaxDIBSectionBytes();
  explicit TSectionCap(int64_t Bytes) { SetMaxDIBSectionBytes(Bytes); }
  ~TSectionCap() { SetMaxDIBSectionBytes(Old); }
};

TEST(BitmapTest, LoadPixelsReplacesThePixelsOnlyWhenTheyAreAllWritten) {
  TBitmap B;
  B.LoadFromImage(Gradient(3, 2));
  const HBITMAP Held = B.Handle();
  int Changes = 0;
  B.OnChange = [&](TObject*) { ++Changes; };
  // The writer fails after the new size has been asked for. The checks below on handle, width and
  // pixels show that the old section is still the one in use.
  EXPECT_THROW(B.LoadPixels(5, 3, [](const TPixelSurface&) { throw EInvalidGraphic("bad"); }),
               EInvalidGraphic);
  {
    // 5 by 3 pixels at three bytes need at least 45 bytes, over the 10 allowed. The enclosing
    // block ends the cap before the larger loads below.
    TSectionCap Cap(10);
    bool Called = false;
    EXPECT_THROW(B.LoadPixels(5, 3, [&](const TPixelSurface&) { Called = true; }), EOutOfResources);
    EXPECT_FALSE(Called) << "refused before anything is written";
  }
  EXPECT_EQ(B.Handle(), Held);
  EXPECT_EQ(B.Width(), 3);
  EXPECT_EQ(B.ToImage().Pixels, Gradient(3, 2).Pixels);
  EXPECT_EQ(Changes, 0);

  // The memory is not cleared for the writer, yet the padding that files and copies carry
  // must not show what it held. Larger sections made dirty and let go first leave free
  // blocks that the new one is carved from.
  const int32_t W = 401, H = 40;
  for (int Round = 0; Round < 4; ++Round) {
    TBitmap Dirty;
    Dirty.SetSize(W, 2 * H);
    std::memset(Dirty.Surface().Bits, 0xEE, size_t(Dirty.Surface().Stride) * 2 * H);
  }
  B.LoadPixels(W, H, [](const TPixelSurface& S) {
    // Fills just the pixel bytes, 401 * 3 = 1203, with the row number. Rows are padded to a
    // multiple of four, so the stride is 1204 and byte 1203 is the one padding byte, which the
    // writer leaves alone.
    for (int32_t Y = 0; Y < S.Height; ++Y) std::memset(S.Row(Y), Y, size_t(S.Width) * 3);
  });
  // The two refused loads added nothing, so this counts the one successful load.
  EXPECT_EQ(Changes, 1);
  ASSERT_EQ(B.Surface().Stride, 1204);
  for (int32_t Y = 0; Y < H; ++Y) {
    ASSERT_EQ(B.ScanLine(Y)[1202], Y);
    ASSERT_EQ(B.ScanLine(Y)[1203], 0) << "padding of row " << Y;
  }
}

TEST(JPEGImageTest, ScaledDecodingGivesTheScaledSize) {
  const std::vector<uint8_t> File = Codecs::EncodeJpeg(Gradient(640, 480), 90);
  TJPEGImage J;
  TMemoryStream S;
  Fill(S, File);
  J.LoadFromStream(S);
  struct Case {
    TJPEGScale Scale;
    int32_t W, H;
  };
  for (Case C : {Case{jsFullSize, 640, 480}, Case{jsHalf, 320, 240}, Case{jsQuarter, 160, 120},
                 Case{jsEighth, 80, 60}}) {
    J.SetScale(C.Scale);
    EXPECT_EQ(J.Width(), C.W);
    EXPECT_EQ(J.Height(), C.H);
    // Forces the decode. The size is read before and after it, because the first reading must
    // already be right without decoded pixels.
    J.DIBNeeded();
    EXPECT_EQ(J.Width(), C.W) << "the decoded picture has the announced size";
    EXPECT_EQ(J.Height(), C.H);
  }
  // Sizes that do not divide round up.
  TJPEGImage Odd;
  TMemoryStream OS;
  Fill(OS, Codecs::EncodeJpeg(Gradient(13, 9), 90));
  Odd.LoadFromStream(OS);
  // 13 / 8 and 9 / 8 both leave a remainder, so each side becomes 2, not 1.
  Odd.SetScale(jsEighth);
  EXPECT_EQ(Odd.Width(), 2);
  EXPECT_EQ(Odd.Height(), 2);
}

TEST(JPEGImageTest, DrawsAtItsScaledSize) {
  Codecs::TImage Plain = Gradient(64, 32);
  for (size_t i = 0; i < Plain.Pixels.size(); i += 4)
    Plain.Pixels[i] = Plain.Pixels[i + 1] = 0, Plain.Pixels[i + 2] = 255;
  TJPEGImage J;
  TMemoryStream S;
  Fill(S, Codecs::EncodeJpeg(Plain, 95));
  J.LoadFromStream(S);
  // 64 by 32 at a quarter is 16 by 8, so drawing at (2, 1) covers columns 2 to 17 and rows 1 to 8.
  J.SetScale(jsQuarter);
  int Changes = 0;
  J.OnChange = [&](TObject*) { ++Changes; };
  // Setting the scale it already has must not notify.
  J.SetScale(jsQuarter);
  EXPECT_EQ(Changes, 0);

  TBitmap Target;
  Target.SetSize(20, 12);
  Target.Canvas()->Brush()->SetColor(clBlack);
  Target.Canvas()->FillRect(TRect(0, 0, 20, 12));
  Target.Canvas()->Draw(2, 1, &J);
  // Red (within JPEG error) exactly over (2, 1) .. (18, 9).
  for (int32_t Y = 0; Y < 12; ++Y)
    for (int32_t X = 0; X < 20; ++X) {
      const bool Inside = X >= 2 && X < 18 && Y >= 1 && Y < 9;
      const TColor P = Target.Canvas()->Pixels(X, Y);
      // The low byte of a colour is red. The threshold of 200 leaves room for JPEG loss, while the
      // black ground around the picture reads 0.
      EXPECT_EQ((P & 0xFF) > 200, Inside) << X << "," << Y;
    }
}

// What a decoder of our own hands over: the bitmap holds exactly its pixels, at every
// scale, for colour, grey, CMYK and progressive files and for sizes that leave partial
// blocks and padded rows.
TEST(JPEGImageTest, TheBitmapHoldsTheDecodedPixelsAtEveryScale) {
  auto Fixture = [](const char* Name) {
    std::ifstream In(std::string(QUOREL_TEST_DATA) + "/codecs/fixtures/" + Name, std::ios::binary);
    // A non-fatal check, since the fatal ASSERT form cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(In) << Name;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(In), {});
  };
  const struct {
    const char* Name;
    std::vector<uint8_t> File;
  } Cases[] = {
      {"37 x 23 colour", Codecs::EncodeJpeg(Gradient(37, 23), 90)},
      {"grey", Fixture("jpeg-gray.jpg")},
      {"CMYK", Fixture("jpeg-cmyk.jpg")},
      {"progressive", Fixture("jpeg-progressive.jpg")},
  };
  for (const auto& C : Cases) {
    TJPEGImage J;
    TMemoryStream S;
    Fill(S, C.File);
    J.LoadFromStream(S);
    for (TJPEGScale Scale : {jsFullSize, jsHalf, jsQuarter, jsEighth}) {
      SCOPED_TRACE(testing::Message() << C.Name << " at scale " << int(Scale));
      J.SetScale(Scale);
      TBitmap Drawn;
      Drawn.Assign(&J);
      // Uses the scale's numeric value as a power of two: 3 gives a divisor of 8. Renumbering the
      // scales would break this.
      const Codecs::TImage Want = Codecs::DecodeJpeg(C.File, 1 << int(Scale));
      ASSERT_EQ(Drawn.Width(), Want.Width);
      ASSERT_EQ(Drawn.Height(), Want.Height);
      // No tolerance is needed despite JPEG loss, because both sides decode the same file bytes.
      EXPECT_EQ(Drawn.ToImage().Pixels, Want.Pixels);
    }
  }
}

TEST(JPEGImageTest, ARefusedFileLeavesTheImageAsItWas) {
  const std::vector<uint8_t> Good = Codecs::EncodeJpeg(Gradient(40, 30), 90);
  std::vector<uint8_t> Other = Codecs::EncodeJpeg(Gradient(64, 48), 90);
  TJPEGImage J;
  TMemoryStream S;
  Fill(S, Good);
  J.LoadFromStream(S);
  int Changes = 0;
  J.OnChange = [&](TObject*) { ++Changes; };
  // Two ways to fail: half a file, and an intact file whose bitmap, 64 * 48 * 3 = 9216 bytes,
  // exceeds the 1000-byte cap. Each must raise its own exception class.
  for (bool Capped : {false, true}) {
    SCOPED_TRACE(Capped ? "no room for the bitmap" : "truncated");
    std::vector<uint8_t> Bad = Other;
    if (!Capped) Bad.resize(Bad.size() / 2);
    TMemoryStream B;
    Fill(B, Bad);
    {
      // In the truncated case the guard sets the limit to its present value, so it has no effect.
      TSectionCap Cap(Capped ? 1000 : MaxDIBSectionBytes());
      if (Capped)
        EXPECT_THROW(J.LoadFromStream(B), EOutOfResources);
      else
        EXPECT_THROW(J.LoadFromStream(B), EInvalidGraphic);
    }
    EXPECT_EQ(J.Width(), 40);
    EXPECT_EQ(J.Height(), 30);
    TMemoryStream Saved;
    J.SaveToStream(Saved);
    // Saving must give back the first file byte for byte, so the refused load may not have
    // replaced the stored data either.
    EXPECT_EQ(Saved.Bytes(), Good);
    EXPECT_EQ(Changes, 0);
  }
}

TEST(PngImageTest, AlphaIsBlendedOverTheDestination) {
  Codecs::TImage I;
  I.Width = 4;
  I.Height = 1;
  I.HasAlpha = true;
  // Red at alpha 0, 64, 192, 255.
  I.Pixels = {0, 0, 255, 0, 0, 0, 255, 64, 0, 0, 255, 192, 0, 0, 255, 255};
  TPngImage P;
  TMemoryStream S;
  Fill(S, Codecs::EncodePng(I));
  P.LoadFromStream(S);
  ASSERT_TRUE(P.HasAlpha());

  TBitmap Target;
  Target.SetSize(6, 1);
  Target.Canvas()->Brush()->SetColor(clBlue);
  Target.Canvas()->FillRect(TRect(0, 0, 6, 1));
  Target.Canvas()->Draw(1, 0, &P);
  // The expected blend of red over blue. A colour is laid out as 0xBBGGRR, so alpha 64 gives blue
  // 191 (BF) and red 64 (40).
  auto Over = [](uint8_t A) {
    return static_cast<TColor>(RGB(Gdi::Mix(255, 0, A), 0, Gdi::Mix(0, 255, A)));
  };
  // The picture starts at column 1. Columns 0 and 5 lie outside it, and column 1 stays blue
  // because its alpha is 0.
  const TColor Expected[] = {clBlue, clBlue, Over(64), Over(192), clRed, clBlue};
  for (int32_t X = 0; X < 6; ++X) EXPECT_EQ(Target.Canvas()->Pixels(X, 0), Expected[X]) << X;
  EXPECT_EQ(Over(64), 0xBF0040) << "64/255 of red: 64 red, 191 blue";
}

TEST(PictureTest, LoadsByContentAndReportsEveryChange) {
  // The extensions deliberately disagree with the contents, so a loader that went by file name
  // would produce the wrong class below.
  TTempFile PngNamedBmp("picture.bmp");
  PngNamedBmp.Write(Codecs::EncodePng(Gradient(5, 4)));
  TTempFile JpegFile("picture.png");
  JpegFile.Write(Codecs::EncodeJpeg(Gradient(16, 8), 90));
  TTempFile BmpFile("picture.jpg");
  {
    TBitmap B;
    B.LoadFromImage(Gradient(3, 2));
    B.SaveToFile(BmpFile.Path);
  }

  TPicture P;
  int Changes = 0;
  P.OnChange = [&](TObject*) { ++Changes; };
  EXPECT_EQ(P.Width(), 0);
  struct Case {
    const TTempFile* File;
    TClass Class;
    int32_t W, H;
  };
  for (Case C : {Case{&PngNamedBmp, TPngImage::StaticClass(), 5, 4},
                 Case{&JpegFile, TJPEGImage::StaticClass(), 16, 8},
                 Case{&BmpFile, TBitmap::StaticClass(), 3, 2}}) {
    const int Before = Changes;
    P.LoadFromFile(C.File->Path);
    ASSERT_TRUE(P.Graphic());
    EXPECT_EQ(P.Graphic()->ClassType(), C.Class);
    EXPECT_EQ(P.Width(), C.W);
    EXPECT_EQ(P.Height(), C.H);
    EXPECT_EQ(Changes, Before + 1);
  }

  // A change made to the held graphic itself.
  const int Before = Changes;
  // The bitmap file was the last one loaded, so the picture holds a TBitmap here and the edit
  // reaches the held graphic itself. Reordering the cases would change what this tests.
  P.Bitmap()->Canvas()->SetPixels(0, 0, clRed);
  EXPECT_EQ(Changes, Before + 1);
  P.Bitmap()->SetSize(8, 8);
  EXPECT_EQ(Changes, Before + 2);

  // Assign keeps a copy; the source lives on by itself.
  TPicture Copy;
  Copy.Assign(&P);
  ASSERT_TRUE(Copy.Graphic());
  EXPECT_NE(Copy.Graphic(), P.Graphic());
  EXPECT_EQ(Copy.Width(), 8);
  P.Bitmap()->SetSize(1, 1);
  EXPECT_EQ(Copy.Width(), 8);

  // A JPEG whose scale changes reports it through the picture.
  Copy.LoadFromFile(JpegFile.Path);
  int CopyChanges = 0;
  Copy.OnChange = [&](TObject*) { ++CopyChanges; };
  // The cast relies on the load just above having made a TJPEGImage. Half of 16 gives the width of
  // 8 checked below.
  static_cast<TJPEGImage*>(Copy.Graphic())->SetScale(jsHalf);
  EXPECT_EQ(CopyChanges, 1);
  EXPECT_EQ(Copy.Width(), 8);

  Copy.Assign(nullptr);
  EXPECT_EQ(Copy.Graphic(), nullptr);
  EXPECT_EQ(Copy.Height(), 0);
  TTempFile Nothing("nothing.bmp");
  // An empty picture has nothing to save, and the refusal must come before the file is created.
  EXPECT_THROW(Copy.SaveToFile(Nothing.Path), EInvalidGraphicOperation);
  EXPECT_FALSE(std::filesystem::exists(Nothing.Path));
}

TEST(PictureTest, BadFilesRaiseAndLeaveThePictureAsItWas) {
  std::vector<uint8_t> Png = Codecs::EncodePng(Gradient(4, 4));
  std::vector<uint8_t> Jpeg = Codecs::EncodeJpeg(Gradient(32, 32), 90);
  std::vector<uint8_t> Bmp;
  {
    TBitmap B;
    B.LoadFromImage(Gradient(4, 4));
    TMemoryStream S;
    B.SaveToStream(S);
    Bmp = S.Bytes();
  }
  // Cut and Poke take the bytes by value, so the valid files stay intact for the other cases.
  auto Cut = [](std::vector<uint8_t> V, size_t N) {
    V.resize(N);
    return V;
  };
  auto Poke = [](std::vector<uint8_t> V, size_t At, std::vector<uint8_t> Bytes) {
    std::copy(Bytes.begin(), Bytes.end(), V.begin() + At);
    return V;
  };
  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
  };
  // The cut lengths fall on format boundaries: 8 bytes is the PNG signature, 14 the bitmap file
  // header, and 54 adds the 40-byte info header. The poke at 18 overwrites width and height, two
  // little-endian 32-bit fields, with 2147483647 each.
  const Case Cases[] = {
      {"empty file", {}},
      {"unknown format", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
      {"truncated PNG", Cut(Png, Png.size() / 2)},
      {"PNG signature only", Cut(Png, 8)},
      {"truncated JPEG", Cut(Jpeg, Jpeg.size() / 3)},
      {"JPEG header only", Cut(Jpeg, 4)},
      {"bitmap header only", Cut(Bmp, 14)},
      {"bitmap with huge dimensions",
       Poke(Bmp, 18, {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F})},
      {"bitmap with no pixels after the header", Cut(Bmp, 54)},
  };
  TPicture P;
  TTempFile Good("good.png");
  Good.Write(Png);
  P.LoadFromFile(Good.Path);
  TGraphic* Held = P.Graphic();
  int Changes = 0;
  P.OnChange = [&](TObject*) { ++Changes; };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTempFile Bad("bad");
    Bad.Write(C.Bytes);
    // A try block instead of EXPECT_THROW, so that the message can be checked as well. An
    // exception of an unrelated class is not caught here and fails the test.
    try {
      P.LoadFromFile(Bad.Path);
      ADD_FAILURE() << "no exception";
    } catch (const EInvalidGraphic& E) {
      EXPECT_STRNE(E.what(), "") << "the reason is given";
    }
    // Compares the pointer, so even replacing the graphic with an equal copy would fail.
    EXPECT_EQ(P.Graphic(), Held);
    EXPECT_EQ(P.Width(), 4);
    EXPECT_EQ(Changes, 0);
  }
  // A file that cannot be opened raises a different class from one with bad content, and it too
  // must leave the held graphic in place.
  EXPECT_THROW(P.LoadFromFile("/nonexistent/picture.png"), EFOpenError);
  EXPECT_EQ(P.Graphic(), Held);
}
