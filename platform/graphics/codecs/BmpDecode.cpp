// The bitmap reader. Every field of the file is distrusted: sizes, offsets and counts are
// checked against the buffer and against each other before they are used, and the pixel
// buffer is sized only after the whole pixel area is known to be there.

#include "platform/graphics/codecs/BmpFormat.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string>

namespace Platform::Codecs {

using namespace Detail;

namespace {

enum : uint32_t {
  BI_RGB = 0,
  BI_RLE8 = 1,
  BI_RLE4 = 2,
  BI_BITFIELDS = 3,
  BI_ALPHABITFIELDS = 6,
};

constexpr uint64_t FileHeaderSize = 14;
constexpr uint32_t CoreHeaderSize = 12;
constexpr uint32_t InfoHeaderSize = 40;

[[noreturn]] void Bad(const std::string& Reason) {
  Fail(BmpKind, Reason);
}

bool IsKnownHeaderSize(uint32_t Size) {
  // Core, info, the two short-lived info extensions with masks, V4 and V5.
  return Size == CoreHeaderSize || Size == InfoHeaderSize || Size == 52 || Size == 56 ||
         Size == 108 || Size == 124;
}

// One colour channel of a 16- or 32-bit pixel. A channel of n bits is widened to 8 bits as
// round(v * 255 / (2^n - 1)): exact for every width, 0 stays 0 and the top value becomes
// 255, so a 5-bit 31 and a 1-bit 1 are both full intensity.
class TChannelMask {
public:
  explicit TChannelMask(uint32_t Mask) : FMask(Mask) {
    if (Mask != 0) {
      FShift = std::countr_zero(Mask);
      FMax = Mask >> FShift;
    }
  }
  [[nodiscard]] bool Present() const { return FMask != 0; }
  [[nodiscard]] uint8_t operator()(uint32_t Pixel) const {
    if (FMax == 0) return 0;
    const uint32_t V = (Pixel & FMask) >> FShift;
    if (FMax == 255) return static_cast<uint8_t>(V);
    return static_cast<uint8_t>((uint64_t{V} * 255 + FMax / 2) / FMax);
  }

private:
  uint32_t FMask;
  int FShift = 0;
  uint32_t FMax = 0;
};

void CheckMask(uint32_t Mask, int BitsPerPixel, const char* Channel) {
  if (Mask == 0) return;
  const uint32_t Shifted = Mask >> std::countr_zero(Mask);
  const bool Contiguous = (Shifted & (Shifted + 1)) == 0;
  const bool Fits = BitsPerPixel == 32 || Mask >> BitsPerPixel == 0;
  if (!Contiguous || !Fits) {
    char Hex[16];
    std::snprintf(Hex, sizeof Hex, "0x%08x", static_cast<unsigned>(Mask));
    Bad(std::string("the ") + Channel + " bit mask " + Hex +
        " is not a single run of bits inside a " + std::to_string(BitsPerPixel) + "-bit pixel");
  }
}

struct TLayout {
  int64_t Width = 0;
  int64_t Height = 0;
  bool TopDown = false;
  int BitsPerPixel = 0;
  uint32_t Compression = BI_RGB;
  std::array<uint32_t, 4> Masks{}; // red, green, blue, alpha
  TBmpPalette Palette{};
  uint64_t PixelOffset = 0;
};

void CheckCompression(const TLayout& L) {
  const int Bpp = L.BitsPerPixel;
  switch (L.Compression) {
  case BI_RGB:
    if (Bpp == 1 || Bpp == 4 || Bpp == 8 || Bpp == 16 || Bpp == 24 || Bpp == 32) return;
    Bad("unsupported bit count " + std::to_string(Bpp));
  case BI_RLE8:
  case BI_RLE4:
    if (Bpp != (L.Compression == BI_RLE8 ? 8 : 4))
      Bad((L.Compression == BI_RLE8 ? "RLE8" : "RLE4") + std::string(" with ") +
          std::to_string(Bpp) + " bits per pixel");
    // Runs are laid out from the bottom row up; there is no top-down form of them.
    if (L.TopDown) Bad("a top-down bitmap cannot be RLE compressed");
    return;
  case BI_BITFIELDS:
  case BI_ALPHABITFIELDS:
    if (Bpp == 16 || Bpp == 32) return;
    Bad("bit fields with " + std::to_string(Bpp) + " bits per pixel");
  default:
    Bad("unsupported compression " + std::to_string(L.Compression));
  }
}

TLayout ReadLayout(const TByteReader& R) {
  if (R.Size() < 2 || R.U8(0) != 'B' || R.U8(1) != 'M') Bad("the \"BM\" signature is missing");
  if (!R.Has(0, FileHeaderSize + 4)) Bad("truncated file header");

  TLayout L;
  L.PixelOffset = R.U32(10);
  const uint32_t HeaderSize = R.U32(FileHeaderSize);
  if (!IsKnownHeaderSize(HeaderSize)) Bad("unsupported header size " + std::to_string(HeaderSize));
  if (!R.Has(FileHeaderSize, HeaderSize)) Bad("truncated bitmap header");
  const bool Core = HeaderSize == CoreHeaderSize;

  uint32_t ColorsUsed = 0;
  if (Core) {
    L.Width = R.U16(18);
    L.Height = R.U16(20);
    L.BitsPerPixel = R.U16(24);
    if (L.BitsPerPixel != 1 && L.BitsPerPixel != 4 && L.BitsPerPixel != 8 && L.BitsPerPixel != 24)
      Bad("unsupported bit count " + std::to_string(L.BitsPerPixel) + " in a core header");
  } else {
    L.Width = R.I32(18);
    const int64_t Height = R.I32(22);
    L.TopDown = Height < 0;
    L.Height = Height < 0 ? -Height : Height;
    L.BitsPerPixel = R.U16(28);
    L.Compression = R.U32(30);
    ColorsUsed = R.U32(46);
  }
  if (L.Width < 0) Bad("negative width " + std::to_string(L.Width));
  (void)CheckedPixelCount(L.Width, L.Height, BmpKind);
  CheckCompression(L);

  uint64_t TableStart = FileHeaderSize + HeaderSize;
  const bool Fields = L.Compression == BI_BITFIELDS || L.Compression == BI_ALPHABITFIELDS;
  if (L.BitsPerPixel == 16) L.Masks = {0x7C00, 0x03E0, 0x001F, 0};
  if (L.BitsPerPixel == 32) L.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
  if (Fields && HeaderSize == InfoHeaderSize) {
    // A plain info header keeps its masks just behind it, before the colour table.
    const int Count = L.Compression == BI_ALPHABITFIELDS ? 4 : 3;
    if (!R.Has(TableStart, 4u * Count)) Bad("truncated bit masks");
    for (int i = 0; i < Count; ++i) L.Masks[i] = R.U32(TableStart + 4u * i);
    TableStart += 4u * Count;
  } else if (Fields) {
    for (int i = 0; i < 3; ++i) L.Masks[i] = R.U32(54 + 4u * i);
  }
  // The alpha mask of the longer headers counts whatever the compression says: it is how
  // those headers mark a 16- or 32-bit picture as having alpha.
  if (HeaderSize >= 56 && (L.BitsPerPixel == 16 || L.BitsPerPixel == 32)) L.Masks[3] = R.U32(66);
  if (L.BitsPerPixel == 16 || L.BitsPerPixel == 32) {
    const char* Names[] = {"red", "green", "blue", "alpha"};
    for (int i = 0; i < 4; ++i) CheckMask(L.Masks[i], L.BitsPerPixel, Names[i]);
  }

  if (L.PixelOffset < TableStart)
    Bad("the pixel data offset " + std::to_string(L.PixelOffset) + " lies inside the headers");
  if (L.BitsPerPixel <= 8) {
    const uint64_t EntrySize = Core ? 3 : 4;
    const uint64_t Max = uint64_t{1} << L.BitsPerPixel;
    uint64_t Count = ColorsUsed == 0 ? Max : std::min<uint64_t>(ColorsUsed, Max);
    // The pixel data offset is the stronger word: a table that would run into the pixels
    // is as long as the room before them.
    Count = std::min(Count, (L.PixelOffset - TableStart) / EntrySize);
    if (Count == 0) Bad("the colour table is missing");
    auto Table = R.Bytes(TableStart, Count * EntrySize, "colour table");
    for (uint64_t i = 0; i < Count; ++i) {
      const auto* E = &Table[i * EntrySize];
      L.Palette[i] = {E[0], E[1], E[2], 255};
    }
    for (uint64_t i = Count; i < 256; ++i) L.Palette[i] = {0, 0, 0, 255};
  }
  return L;
}

uint64_t RowStride(const TLayout& L) {
  return (static_cast<uint64_t>(L.Width) * L.BitsPerPixel + 31) / 32 * 4;
}

// The bytes an uncompressed picture of at least one pixel takes; the last row may come
// without its padding.
uint64_t PixelAreaSize(const TLayout& L) {
  return RowStride(L) * static_cast<uint64_t>(L.Height - 1) +
         (static_cast<uint64_t>(L.Width) * L.BitsPerPixel + 7) / 8;
}

void DecodeRows(std::span<const uint8_t> Data, const TLayout& L, TImage& Image) {
  const uint64_t Bpp = static_cast<uint64_t>(L.BitsPerPixel);
  const uint64_t W = static_cast<uint64_t>(L.Width);
  const uint64_t H = static_cast<uint64_t>(L.Height);
  const uint64_t Stride = RowStride(L);

  const TChannelMask Red(L.Masks[0]), Green(L.Masks[1]), Blue(L.Masks[2]), Alpha(L.Masks[3]);
  for (uint64_t Row = 0; Row < H; ++Row) {
    const uint8_t* Src = Data.data() + Row * Stride;
    uint8_t* Dst = Image.Pixels.data() + (L.TopDown ? Row : H - 1 - Row) * W * 4;
    for (uint64_t X = 0; X < W; ++X, Dst += 4) {
      uint32_t V;
      switch (Bpp) {
      case 1:
        std::copy_n(L.Palette[(Src[X >> 3] >> (7 - (X & 7))) & 1].data(), 4, Dst);
        continue;
      case 4:
        std::copy_n(L.Palette[(Src[X >> 1] >> ((X & 1) ? 0 : 4)) & 15].data(), 4, Dst);
        continue;
      case 8:
        std::copy_n(L.Palette[Src[X]].data(), 4, Dst);
        continue;
      case 24:
        Dst[0] = Src[3 * X];
        Dst[1] = Src[3 * X + 1];
        Dst[2] = Src[3 * X + 2];
        Dst[3] = 255;
        continue;
      case 16:
        V = uint32_t{Src[2 * X]} | uint32_t{Src[2 * X + 1]} << 8;
        break;
      default:
        V = uint32_t{Src[4 * X]} | uint32_t{Src[4 * X + 1]} << 8 | uint32_t{Src[4 * X + 2]} << 16 |
            uint32_t{Src[4 * X + 3]} << 24;
        break;
      }
      Dst[0] = Blue(V);
      Dst[1] = Green(V);
      Dst[2] = Red(V);
      Dst[3] = Alpha.Present() ? Alpha(V) : 255;
    }
  }
}

} // namespace

TImage DecodeBmp(std::span<const uint8_t> Data) {
  const TByteReader R(Data);
  const TLayout L = ReadLayout(R);
  const bool HasAlpha = L.Masks[3] != 0;
  if (L.Width == 0 || L.Height == 0) return AllocateImage(L.Width, L.Height, HasAlpha, BmpKind);

  if (L.Compression == BI_RLE8 || L.Compression == BI_RLE4) {
    if (L.PixelOffset >= R.Size()) Bad("truncated pixel data");
    auto Stream = R.Bytes(L.PixelOffset, R.Size() - L.PixelOffset, "pixel data");
    TImage Image = AllocateImage(L.Width, L.Height, false, BmpKind);
    DecodeBmpRle(Stream, L.BitsPerPixel, L.Palette, Image);
    return Image;
  }
  // Sizing the buffer only after the pixel area is known to be in the file keeps a tiny
  // file that claims a huge picture from costing memory.
  auto Pixels = R.Bytes(L.PixelOffset, PixelAreaSize(L), "pixel data");
  TImage Image = AllocateImage(L.Width, L.Height, HasAlpha, BmpKind);
  DecodeRows(Pixels, L, Image);
  return Image;
}

} // namespace Platform::Codecs
