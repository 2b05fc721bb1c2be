#include "platform/graphics/PixelKernels.h"

#include <cstring>

namespace Platform::Gdi {
namespace {

using enum TSurfaceFormat;

// Writes blue, green, red to a destination pixel; 32-bit destinations get 0 on top.
inline void Put(uint8_t* D, TSurfaceFormat F, uint8_t B, uint8_t G, uint8_t R) {
  D[0] = B;
  D[1] = G;
  D[2] = R;
  if (F != sfBGR24) D[3] = 0;
}

inline void PutFrom(uint8_t* D, TSurfaceFormat DF, const uint8_t* S, TSurfaceFormat SF) {
  if (SF == sfARGB32) {
    const uint8_t A = S[3];
    if (A == 0) return;
    if (A == 255) return Put(D, DF, S[0], S[1], S[2]);
    return Put(D, DF, Mix(S[0], D[0], A), Mix(S[1], D[1], A), Mix(S[2], D[2], A));
  }
  Put(D, DF, S[0], S[1], S[2]);
}

} // namespace

void FillBox(const TPixelSurface& Dst, const TRect& Box, COLORREF Color) {
  const uint8_t B = GetBValue(Color), G = GetGValue(Color), R = GetRValue(Color);
  const int32_t W = Box.Width();
  if (Dst.Format == sfBGR24) {
    for (int32_t Y = Box.Top; Y < Box.Bottom; ++Y) {
      uint8_t* P = Dst.PixelAt(Box.Left, Y);
      for (int32_t X = 0; X < W; ++X, P += 3) {
        P[0] = B;
        P[1] = G;
        P[2] = R;
      }
    }
  } else {
    const uint32_t Word = uint32_t{B} | (uint32_t{G} << 8) | (uint32_t{R} << 16);
    for (int32_t Y = Box.Top; Y < Box.Bottom; ++Y) {
      uint8_t* P = Dst.PixelAt(Box.Left, Y);
      for (int32_t X = 0; X < W; ++X, P += 4) std::memcpy(P, &Word, 4);
    }
  }
}

void CopyBox(const TPixelSurface& Dst, const TRect& Box, const TPixelSurface& Src, int32_t SrcX,
             int32_t SrcY) {
  const int32_t W = Box.Width();
  const int32_t DB = BytesPerPixel(Dst.Format), SB = BytesPerPixel(Src.Format);
  const bool Straight = Dst.Format == Src.Format && Src.Format != sfARGB32;
  for (int32_t Y = 0; Y < Box.Height(); ++Y) {
    uint8_t* D = Dst.PixelAt(Box.Left, Box.Top + Y);
    const uint8_t* S = Src.PixelAt(SrcX, SrcY + Y);
    if (Straight) {
      // memmove: the caller copies within one surface through a snapshot only when the
      // areas overlap, but a row may still meet itself.
      std::memmove(D, S, static_cast<size_t>(W) * DB);
      continue;
    }
    for (int32_t X = 0; X < W; ++X, D += DB, S += SB) PutFrom(D, Dst.Format, S, Src.Format);
  }
}

void StretchBox(const TPixelSurface& Dst, const TRect& Box, const TPixelSurface& Src,
                const int32_t* ColMap, const int32_t* RowMap) {
  const int32_t DB = BytesPerPixel(Dst.Format), SB = BytesPerPixel(Src.Format);
  for (int32_t Y = Box.Top; Y < Box.Bottom; ++Y) {
    const int32_t SY = RowMap[Y - Box.Top];
    if (SY < 0) continue;
    uint8_t* D = Dst.PixelAt(Box.Left, Y);
    const uint8_t* SRow = Src.Row(SY);
    for (int32_t X = 0; X < Box.Width(); ++X, D += DB) {
      const int32_t SX = ColMap[X];
      if (SX >= 0) PutFrom(D, Dst.Format, SRow + static_cast<int64_t>(SX) * SB, Src.Format);
    }
  }
}

void CoverageSpan(const TPixelSurface& Dst, int32_t X, int32_t Y, int32_t Count,
                  const uint8_t* Coverage, COLORREF Color) {
  const uint8_t B = GetBValue(Color), G = GetGValue(Color), R = GetRValue(Color);
  const int32_t DB = BytesPerPixel(Dst.Format);
  uint8_t* D = Dst.PixelAt(X, Y);
  for (int32_t i = 0; i < Count; ++i, D += DB) {
    const uint8_t C = Coverage[i];
    if (C == 0) continue;
    if (C == 255) {
      Put(D, Dst.Format, B, G, R);
    } else {
      Put(D, Dst.Format, Mix(B, D[0], C), Mix(G, D[1], C), Mix(R, D[2], C));
    }
  }
}

} // namespace Platform::Gdi
