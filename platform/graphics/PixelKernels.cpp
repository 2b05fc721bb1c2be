#include "platform/graphics/PixelKernels.h"

#include "platform/classes/SysUtils.h"

#include <atomic>
#include <cstdlib>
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
    // Rows are stamped from 64 pixels made once, by copies of fixed sizes, the last one
    // of 16 pixels ending at the row's end (over pixels already set, with the same
    // bytes): byte by byte, or with a copy of the row's own length, the fills of a layer
    // control's background cost as much as copying a sibling's image there.
    constexpr int32_t Run = 64, Short = 16;
    uint8_t Pattern[Run * 3];
    for (int32_t X = 0; X < Run; ++X) {
      Pattern[3 * X] = B;
      Pattern[3 * X + 1] = G;
      Pattern[3 * X + 2] = R;
    }
    for (int32_t Y = Box.Top; Y < Box.Bottom; ++Y) {
      uint8_t* P = Dst.PixelAt(Box.Left, Y);
      if (W < Short) {
        for (int32_t X = 0; X < W; ++X) std::memcpy(P + 3 * X, Pattern, 3);
        continue;
      }
      int32_t X = 0;
      for (; X + Run <= W; X += Run) std::memcpy(P + 3 * X, Pattern, Run * 3);
      for (; X + Short <= W; X += Short) std::memcpy(P + 3 * X, Pattern, Short * 3);
      if (X < W) std::memcpy(P + 3 * (W - Short), Pattern, Short * 3);
    }
  } else {
    const uint32_t Word = uint32_t{B} | (uint32_t{G} << 8) | (uint32_t{R} << 16);
    for (int32_t Y = Box.Top; Y < Box.Bottom; ++Y) {
      uint8_t* P = Dst.PixelAt(Box.Left, Y);
      for (int32_t X = 0; X < W; ++X, P += 4) std::memcpy(P, &Word, 4);
    }
  }
}

namespace {

// One word store and one three-byte copy a pixel: the compiler's own vectorising of the
// byte-by-byte form shuffles single bytes and is slower than these.
void Bgr24ToXrgb32Scalar(uint8_t* D, const uint8_t* S, size_t N) {
  for (size_t i = 0; i < N; ++i, D += 4, S += 3) {
    const uint32_t Word = uint32_t{S[0]} | (uint32_t{S[1]} << 8) | (uint32_t{S[2]} << 16);
    std::memcpy(D, &Word, 4);
  }
}

void Xrgb32ToBgr24Scalar(uint8_t* D, const uint8_t* S, size_t N) {
  for (size_t i = 0; i < N; ++i, D += 3, S += 4) std::memcpy(D, S, 3);
}

TPixelPath DefaultPath() {
  // Read once, so that a run never mixes the forms because the environment changed.
  static const TPixelPath Path = [] {
    const TVectorForm Widest = WidestVectorForm();
    if (Widest >= vfAvx2 && Avx2ConvertRows()) return TPixelPath::Avx2;
    if (Widest >= vfSsse3 && Ssse3ConvertRows()) return TPixelPath::Ssse3;
    return TPixelPath::Scalar;
  }();
  return Path;
}

// -1 when no override is set, else the TPixelPath value.
std::atomic<int> OverridePath{-1};

} // namespace

const TConvertRows& ScalarConvertRows() {
  static const TConvertRows Rows{"scalar", Bgr24ToXrgb32Scalar, Xrgb32ToBgr24Scalar};
  return Rows;
}

const TConvertRows* ConvertRowsFor(TPixelPath Path) {
  switch (Path) {
  case TPixelPath::Scalar:
    return &ScalarConvertRows();
  case TPixelPath::Ssse3:
    return Ssse3ConvertRows();
  case TPixelPath::Avx2:
    return Avx2ConvertRows();
  }
  return nullptr;
}

std::vector<TPixelPath> AvailablePixelPaths() {
  std::vector<TPixelPath> Paths;
  for (TPixelPath P : {TPixelPath::Scalar, TPixelPath::Ssse3, TPixelPath::Avx2})
    if (ConvertRowsFor(P)) Paths.push_back(P);
  return Paths;
}

TPixelPath ActivePixelPath() {
  const int O = OverridePath.load(std::memory_order_relaxed);
  return O < 0 ? DefaultPath() : static_cast<TPixelPath>(O);
}

const TConvertRows& ConvertRows() {
  return *ConvertRowsFor(ActivePixelPath());
}

void SetPixelPath(std::optional<TPixelPath> Path) {
  if (Path && !ConvertRowsFor(*Path))
    throw EInvalidOperation("The pixel path is not available on this processor");
  OverridePath.store(Path ? static_cast<int>(*Path) : -1, std::memory_order_relaxed);
}

TPixelPathOverride::TPixelPathOverride(TPixelPath Path) {
  const int O = OverridePath.load(std::memory_order_relaxed);
  if (O >= 0) FPrevious = static_cast<TPixelPath>(O);
  SetPixelPath(Path);
}

TPixelPathOverride::~TPixelPathOverride() {
  SetPixelPath(FPrevious);
}

void CopyBox(const TPixelSurface& Dst, const TRect& Box, const TPixelSurface& Src, int32_t SrcX,
             int32_t SrcY) {
  const int32_t W = Box.Width(), H = Box.Height();
  if (W <= 0 || H <= 0) return;
  const int32_t DB = BytesPerPixel(Dst.Format), SB = BytesPerPixel(Src.Format);
  const bool Straight = Dst.Format == Src.Format && Src.Format != sfARGB32;
  void (*Convert)(uint8_t*, const uint8_t*, size_t) = nullptr;
  if (Src.Format == sfBGR24 && Dst.Format == sfXRGB32) Convert = ConvertRows().Bgr24ToXrgb32;
  if (Src.Format == sfXRGB32 && Dst.Format == sfBGR24) Convert = ConvertRows().Xrgb32ToBgr24;
  for (int32_t Y = 0; Y < H; ++Y) {
    uint8_t* DRow = Dst.PixelAt(Box.Left, Box.Top + Y);
    const uint8_t* SRow = Src.PixelAt(SrcX, SrcY + Y);
    if (Straight) {
      // memmove: the caller copies within one surface through a snapshot only when the
      // areas overlap, but a row may still meet itself.
      std::memmove(DRow, SRow, static_cast<size_t>(W) * DB);
    } else if (Convert) {
      Convert(DRow, SRow, static_cast<size_t>(W));
    } else {
      uint8_t* D = DRow;
      const uint8_t* S = SRow;
      for (int32_t X = 0; X < W; ++X, D += DB, S += SB) PutFrom(D, Dst.Format, S, Src.Format);
    }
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
