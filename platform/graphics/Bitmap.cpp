/*
 * Keeps a picture in a 24-bit DIB section and converts it to and from images, streams and other
 * graphics. FHandle is the one store of pixels; the memory DC and the canvas are made on first use
 * and show that same section. New content goes into a fresh section, which UseSection swaps in
 * while keeping the DC pointed at it. The private helpers do not report changes, so the public
 * methods call Changed once, when size, pixels and format agree. FPixelFormat matters only in
 * SaveToStream, where colours are reduced on a copy.
 */
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace Platform {

PLATFORM_CLASS_IMPL(TBitmap, TGraphic, &NewObjectOf<TBitmap>)

class TBitmap::TBitmapCanvas : public TCanvas {
public:
  explicit TBitmapCanvas(TBitmap* Owner) : FOwner(Owner) {}

protected:
  // The DC is only lent: TBitmap made it and deletes it in its destructor.
  void CreateHandle() override { SetHandle(FOwner->MemoryDC()); }
  void Changed() override {
    TCanvas::Changed();
    FOwner->Changed(FOwner);
  }

private:
  TBitmap* FOwner;
};

TBitmap::TBitmap() {
  // Even an empty bitmap owns a section, so Surface() can dereference SurfaceOf(FHandle) without a
  // test.
  NewSection(0, 0, false);
}

TBitmap::~TBitmap() {
  // The canvas goes first because it uses FDC. The DC's original bitmap is then selected back,
  // since GDI does not allow a bitmap to be deleted while it is selected in a DC.
  FCanvas.reset();
  if (FDC) {
    SelectObject(FDC, FOldBitmap);
    DeleteDC(FDC);
  }
  DeleteObject(FHandle);
}

HDC TBitmap::MemoryDC() {
  if (!FDC) {
    FDC = CreateCompatibleDC(HDC());
    // FOldBitmap is the bitmap the DC was born with. It is recorded only here; later swaps in
    // UseSection merely displace a section of ours.
    FOldBitmap = SelectObject(FDC, FHandle);
  }
  return FDC;
}

// Touches no member, so when it raises the calling bitmap is unchanged. The caller owns the
// returned handle.
HBITMAP TBitmap::MakeSection(int32_t NewWidth, int32_t NewHeight, bool Uncleared) {
  if (NewWidth < 0 || NewHeight < 0) throw EInvalidGraphicOperation("Invalid bitmap size");
  BITMAPINFO Info{};
  Info.bmiHeader.biWidth = NewWidth;
  Info.bmiHeader.biHeight = NewHeight;
  Info.bmiHeader.biBitCount = 24;
  HBITMAP New = Uncleared ? CreateUnclearedDIBSection(HDC(), &Info, nullptr)
                          : CreateDIBSection(HDC(), &Info, DIB_RGB_COLORS, nullptr, nullptr, 0);
  if (!New) throw EOutOfResources("Out of system resources");
  return New;
}

void TBitmap::NewSection(int32_t NewWidth, int32_t NewHeight, bool Keep) {
  HBITMAP New = MakeSection(NewWidth, NewHeight, false);
  if (Keep && FHandle) {
    const TPixelSurface& From = *SurfaceOf(FHandle);
    const TPixelSurface& To = *SurfaceOf(New);
    // Going from 100 x 50 to 60 x 80 copies 50 rows of 180 bytes; the rest stays zero from
    // MakeSection. Row(Y) is used because the two strides can differ.
    const int32_t Rows = std::min(From.Height, To.Height);
    const size_t Bytes = static_cast<size_t>(std::min(From.Width, To.Width)) * 3;
    for (int32_t Y = 0; Y < Rows && Bytes; ++Y) std::memcpy(To.Row(Y), From.Row(Y), Bytes);
  }
  UseSection(New, NewWidth, NewHeight);
}

void TBitmap::UseSection(HBITMAP New, int32_t NewWidth, int32_t NewHeight) {
  // Takes ownership of New. It must be selected before the old section is deleted, which would
  // otherwise still be in use by the DC. Handles and row pointers obtained earlier are dead
  // afterwards.
  if (FDC) SelectObject(FDC, New);
  if (FHandle) DeleteObject(FHandle);
  FHandle = New;
  FWidth = NewWidth;
  FHeight = NewHeight;
}

void TBitmap::SetSize(int32_t NewWidth, int32_t NewHeight) {
  if (NewWidth == FWidth && NewHeight == FHeight) return;
  NewSection(NewWidth, NewHeight, true);
  Changed(this);
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TBitmapCanvas>(this);
  return FCanvas.get();
}

HBITMAP TBitmap::Handle() {
  return FHandle;
}

const TPixelSurface& TBitmap::Surface() {
  return *SurfaceOf(FHandle);
}

// The pointer holds until the section is next replaced. Writing through it does not trigger
// Changed.
uint8_t* TBitmap::ScanLine(int32_t Row) {
  if (Row < 0 || Row >= FHeight) throw EInvalidGraphicOperation("Scan line index out of range");
  return Surface().Row(Row);
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == FPixelFormat) return;
  FPixelFormat = Value;
  Changed(this);
}

void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    if (FWidth == 0 && FHeight == 0) return;
    NewSection(0, 0, false);
    Changed(this);
    return;
  }
  // Without this test NewSection would throw away the very pixels to be copied.
  if (Source == this) return;
  if (auto* B = As<TBitmap>(Source)) {
    NewSection(B->FWidth, B->FHeight, false);
    // Both sections come from MakeSection with equal sizes, so stride and row order agree and one
    // block copy is enough.
    const TPixelSurface& From = B->Surface();
    if (From.HasPixels())
      std::memcpy(Surface().Bits, From.Bits, static_cast<size_t>(From.Stride) * From.Height);
    FPixelFormat = B->FPixelFormat;
    Changed(this);
    return;
  }
  if (auto* G = As<TGraphic>(Source)) {
    NewSection(G->Width(), G->Height(), false);
    if (!G->Empty()) {
      HDC DC = MemoryDC();
      // A temporary canvas is used rather than FCanvas, whose Changed would report the drawing
      // while the assignment is still under way. The DC is taken back from it afterwards because
      // it belongs to the bitmap.
      TCanvas Target;
      Target.SetHandle(DC);
      Target.Draw(0, 0, G);
      Target.SetHandle(HDC());
    }
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

void TBitmap::LoadFromImage(const Codecs::TImage& Image) {
  SetPixels(Image);
  Changed(this);
}

void TBitmap::LoadPixels(int32_t Width, int32_t Height,
                         const std::function<void(const TPixelSurface&)>& Write) {
  // Owns the new section while Write runs: if Write raises, the destructor deletes it and the
  // current pixels survive. The exchange below empties the guard, so a section that was handed
  // over is not deleted.
  struct TDiscard {
    HBITMAP Section;
    ~TDiscard() {
      if (Section) DeleteObject(Section);
    }
  } New{MakeSection(Width, Height, true)};
  Write(*SurfaceOf(New.Section));
  UseSection(std::exchange(New.Section, HBITMAP()), Width, Height);
  Changed(this);
}

// Does not call Changed, which lets LoadFromStream set the pixel format before reporting.
void TBitmap::SetPixels(const Codecs::TImage& Image) {
  NewSection(Image.Width, Image.Height, false);
  const TPixelSurface& S = Surface();
  for (int32_t Y = 0; Y < Image.Height; ++Y) {
    // Image rows are packed top to bottom at 4 bytes a pixel; S.Row(Y) finds the matching row in
    // the section. Widening to size_t first keeps the product from overflowing 32 bits.
    const uint8_t* From = Image.Pixels.data() + static_cast<size_t>(Y) * Image.Width * 4;
    uint8_t* To = S.Row(Y);
    for (int32_t X = 0; X < Image.Width; ++X, From += 4, To += 3) {
      To[0] = From[0];
      To[1] = From[1];
      To[2] = From[2];
    }
  }
}

Codecs::TImage TBitmap::ToImage() {
  Codecs::TImage Image;
  Image.Width = FWidth;
  Image.Height = FHeight;
  Image.Pixels.resize(static_cast<size_t>(FWidth) * FHeight * 4);
  const TPixelSurface& S = Surface();
  uint8_t* To = Image.Pixels.data();
  for (int32_t Y = 0; Y < FHeight; ++Y) {
    const uint8_t* From = S.Row(Y);
    for (int32_t X = 0; X < FWidth; ++X, From += 3, To += 4) {
      To[0] = From[0];
      To[1] = From[1];
      To[2] = From[2];
      To[3] = 255;
    }
  }
  return Image;
}

namespace {

uint32_t ReadU32(const uint8_t* P) {
  return P[0] | (P[1] << 8) | (P[2] << 16) | (uint32_t(P[3]) << 24);
}

// The bit depth the file was stored with; 0 when the header is too short to say.
int32_t StoredBitCount(const std::vector<uint8_t>& File) {
  // 14 bytes of file header and the 4-byte size of the next header make 18.
  if (File.size() < 18) return 0;
  const uint32_t HeaderSize = ReadU32(File.data() + 14);
  // The core header has 16-bit width, height and planes, so the depth is at 14 + 4 + 2 + 2 + 2 =
  // 24. With 32-bit width and height it is at 14 + 4 + 4 + 4 + 2 = 28.
  const size_t At = HeaderSize == 12 ? 24 : 28;
  return File.size() >= At + 2 ? File[At] | (File[At + 1] << 8) : 0;
}

// The bitmap's own colours when there are at most MaxColors of them; nothing otherwise.
bool ExactPalette(const Codecs::TImage& Image, size_t MaxColors, Codecs::TPaletteImage& P) {
  std::unordered_map<uint32_t, uint8_t> Index;
  const size_t Count = P.Indices.size();
  for (size_t i = 0; i < Count; ++i) {
    const uint8_t* Px = Image.Pixels.data() + i * 4;
    const uint32_t Key = Px[0] | (Px[1] << 8) | (Px[2] << 16);
    auto It = Index.find(Key);
    if (It == Index.end()) {
      // Gives up at the first colour beyond the limit and leaves P partly filled; the callers then
      // overwrite the palette entries and every index. MaxColors may not exceed 256, or the index
      // would no longer fit its byte.
      if (Index.size() == MaxColors) return false;
      const uint8_t N = static_cast<uint8_t>(Index.size());
      It = Index.emplace(Key, N).first;
      std::memcpy(&P.Palette[size_t{N} * 4], Px, 3);
    }
    P.Indices[i] = It->second;
  }
  return true;
}

Codecs::TPaletteImage EmptyPalette(const Codecs::TImage& Image) {
  Codecs::TPaletteImage P;
  P.Width = Image.Width;
  P.Height = Image.Height;
  P.Indices.resize(static_cast<size_t>(Image.Width) * Image.Height);
  return P;
}

Codecs::TPaletteImage ToPalette256(const Codecs::TImage& Image) {
  Codecs::TPaletteImage P = EmptyPalette(Image);
  if (ExactPalette(Image, 256, P)) return P;
  // Too many colours: 3 bits of red, 3 of green, 2 of blue, each level spread evenly.
  for (int i = 0; i < 256; ++i) {
    P.Palette[i * 4 + 0] = static_cast<uint8_t>((i & 3) * 255 / 3);
    P.Palette[i * 4 + 1] = static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7);
    P.Palette[i * 4 + 2] = static_cast<uint8_t>(((i >> 5) & 7) * 255 / 7);
    P.Palette[i * 4 + 3] = 0;
  }
  const size_t Count = P.Indices.size();
  for (size_t i = 0; i < Count; ++i) {
    const uint8_t* Px = Image.Pixels.data() + i * 4;
    // Rounds each channel to its nearest level. A grey of 128 gives B = 2, G = 4 and R = 4, so the
    // index is 128 + 16 + 2 = 146, whose palette entry is blue 170, green 145, red 145.
    const int B = (Px[0] * 3 + 127) / 255, G = (Px[1] * 7 + 127) / 255, R = (Px[2] * 7 + 127) / 255;
    P.Indices[i] = static_cast<uint8_t>((R << 5) | (G << 2) | B);
  }
  return P;
}

// The 16 colours every 4-bit display knows, as red, green, blue.
constexpr uint8_t Standard16[16][3] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};

Codecs::TPaletteImage ToPalette16(const Codecs::TImage& Image) {
  Codecs::TPaletteImage P = EmptyPalette(Image);
  if (ExactPalette(Image, 16, P)) return P;
  for (int i = 0; i < 16; ++i) {
    // The table is in red, green, blue order and the palette in blue, green, red, hence the
    // swapped subscripts.
    P.Palette[i * 4 + 0] = Standard16[i][2];
    P.Palette[i * 4 + 1] = Standard16[i][1];
    P.Palette[i * 4 + 2] = Standard16[i][0];
    P.Palette[i * 4 + 3] = 0;
  }
  const size_t Count = P.Indices.size();
  for (size_t i = 0; i < Count; ++i) {
    const uint8_t* Px = Image.Pixels.data() + i * 4;
    int Best = 0, BestDistance = INT32_MAX;
    for (int c = 0; c < 16; ++c) {
      const int DB = Px[0] - Standard16[c][2], DG = Px[1] - Standard16[c][1],
                DR = Px[2] - Standard16[c][0];
      const int Distance = DR * DR + DG * DG + DB * DB;
      // On a tie the earlier colour wins: red 64 alone is 4096 from both black and {128, 0, 0},
      // and becomes black.
      if (Distance < BestDistance) {
        BestDistance = Distance;
        Best = c;
      }
    }
    P.Indices[i] = static_cast<uint8_t>(Best);
  }
  return P;
}

} // namespace

void TBitmap::LoadFromStream(TStream& Stream) {
  const int64_t Available = Stream.Size() - Stream.Position();
  if (Available < 14) throw EInvalidGraphic("Bitmap file is truncated");
  uint8_t Header[14];
  Stream.ReadBuffer(Header, 14);
  if (Header[0] != 'B' || Header[1] != 'M') throw EInvalidGraphic("Not a bitmap file");
  const int64_t Declared = ReadU32(Header + 2);
  // With 1000 bytes left, a declared 600 reads 600 and leaves the rest for the next reader, while
  // 0 or 5000 takes all 1000.
  const int64_t Total = Declared > 14 && Declared <= Available ? Declared : Available;
  std::vector<uint8_t> File(static_cast<size_t>(Total));
  std::memcpy(File.data(), Header, 14);
  Stream.ReadBuffer(File.data() + 14, Total - 14);
  // Reading and decoding come before SetPixels, so a bad file raises with the old picture intact,
  // though the stream has moved on.
  const Codecs::TImage Image = Codecs::DecodeBmp(File);
  const int32_t Bits = StoredBitCount(File);
  SetPixels(Image);
  FPixelFormat = Bits > 0 && Bits <= 4 ? pf4bit : Bits > 4 && Bits <= 8 ? pf8bit : pf24bit;
  Changed(this);
}

void TBitmap::SaveToStream(TStream& Stream) {
  // The file is encoded in full before anything is written, and the 24-bit pixels in memory keep
  // their colours.
  const Codecs::TImage Image = ToImage();
  const std::vector<uint8_t> File = FPixelFormat == pf4bit ? Codecs::EncodeBmp4(ToPalette16(Image))
                                    : FPixelFormat == pf8bit
                                        ? Codecs::EncodeBmp8(ToPalette256(Image))
                                        : Codecs::EncodeBmp24(Image);
  Stream.WriteBuffer(File.data(), static_cast<int64_t>(File.size()));
}

void TBitmap::Draw(TCanvas* Canvas, const TRect& Rect) {
  if (Empty()) return;
  StretchBlt(Canvas->Handle(), Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), MemoryDC(), 0, 0,
             FWidth, FHeight, SRCCOPY);
}

} // namespace Platform
