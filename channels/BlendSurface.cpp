#include "channels/BlendSurface.h"

#include "channels/BlendKernels.h"

#include <algorithm>
#include <cstring>

namespace Channels::Blend {

using Platform::TPoint;
using Platform::TRect;

namespace {

// Rectangles in 64 bits, so that a placement far outside the surface cannot wrap round
// into it.
struct TBox {
  int64_t L, T, R, B;
  [[nodiscard]] bool Empty() const { return R <= L || B <= T; }
  [[nodiscard]] TBox Cut(const TBox& O) const {
    return {std::max(L, O.L), std::max(T, O.T), std::min(R, O.R), std::min(B, O.B)};
  }
  // Only called on boxes inside the surface, which fit.
  [[nodiscard]] TRect Rect() const {
    return {static_cast<int32_t>(L), static_cast<int32_t>(T), static_cast<int32_t>(R),
            static_cast<int32_t>(B)};
  }
};

TBox Box(const TRect& R) {
  return {R.Left, R.Top, R.Right, R.Bottom};
}

// Calls Row(surface row, channel row, pixel count) for the rows of A from the bottom up,
// the channel placed with its top-left pixel at Point.
template <class TRow>
void WalkRows(const TSurfaceBits& S, const TRect& A, TPoint Point, const TChannelBits& Channel,
              TRow Row) {
  const auto N = static_cast<size_t>(A.Width());
  uint8_t* D = S.At(A.Left, A.Bottom - 1);
  const uint8_t* C = Channel.At(A.Left - Point.X, A.Bottom - 1 - Point.Y);
  for (int32_t y = A.Bottom - 1; y >= A.Top; --y, D += S.RowBytes, C += Channel.RowBytes)
    Row(D, C, N);
}

// Rows runs of Bytes bytes, each RowBytes after the one before, through Shade at Level.
// Runs with little between them are shaded as the one run they span, which is as fast as
// the whole-surface pass, with the bytes between them (a frame's rims, row padding) kept
// aside and put back: a row at a time pays a call and a cut block at each end of every
// row, which made a frame's centre cost a third more than shading the whole surface.
void ShadeRuns(const TBlendRows& K, uint8_t* First, size_t Bytes, int64_t RowBytes, int64_t Rows,
               uint8_t Level) {
  const auto Gap = static_cast<size_t>(RowBytes) - Bytes;
  constexpr size_t Room = 2048;
  if (Rows < 2 || Gap > Bytes || Gap > Room / 2) {
    for (int64_t r = 0; r < Rows; ++r, First += RowBytes) K.ShadeBytes(First, Bytes, Level);
    return;
  }
  if (Gap == 0) return K.ShadeBytes(First, Bytes * static_cast<size_t>(Rows), Level);
  uint8_t Kept[Room];
  const auto Gaps = static_cast<int64_t>(Room / Gap); // per span, at least 2
  for (int64_t r = 0; r < Rows;) {
    const int64_t Runs = std::min(Gaps + 1, Rows - r);
    for (int64_t k = 0; k + 1 < Runs; ++k)
      std::memcpy(Kept + k * Gap, First + k * RowBytes + Bytes, Gap);
    K.ShadeBytes(First, static_cast<size_t>((Runs - 1) * RowBytes) + Bytes, Level);
    for (int64_t k = 0; k + 1 < Runs; ++k)
      std::memcpy(First + k * RowBytes + Bytes, Kept + k * Gap, Gap);
    r += Runs;
    First += Runs * RowBytes;
  }
}

} // namespace

TRect BlendArea(const TRect& Extents, const TRect& Rect, TPoint Point, TPoint ChannelSize) {
  const TBox Placed{Point.X, Point.Y, int64_t{Point.X} + ChannelSize.X,
                    int64_t{Point.Y} + ChannelSize.Y};
  const TBox A = Box(Extents).Cut(Box(Rect)).Cut(Placed);
  return A.Empty() ? TRect{} : A.Rect();
}

void ColorAlpha(const TSurfaceBits& S, const TRect& Rect, TPoint Point, TBGR Color,
                const TChannelBits& Channel, uint8_t Power) {
  const TRect A = BlendArea(S.Extents(), Rect, Point, Channel.Size());
  if (A.IsEmpty()) return;
  const uint8_t BGR[3] = {Color.B, Color.G, Color.R};
  const TBlendRows& K = Rows();
  WalkRows(S, A, Point, Channel,
           [&](uint8_t* D, const uint8_t* V, size_t N) { K.ColorAlpha(D, V, N, BGR, Power); });
}

void WhiteAlpha(const TSurfaceBits& S, const TRect& Rect, TPoint Point,
                const TChannelBits& Channel) {
  const TRect A = BlendArea(S.Extents(), Rect, Point, Channel.Size());
  if (A.IsEmpty()) return;
  const TBlendRows& K = Rows();
  WalkRows(S, A, Point, Channel,
           [&](uint8_t* D, const uint8_t* V, size_t N) { K.WhiteAlpha(D, V, N); });
}

void Color(const TSurfaceBits& S, const TRect& Rect, TPoint Point, const TChannelBits& Channel,
           const uint8_t* Palette, uint8_t Power) {
  const TRect A = BlendArea(S.Extents(), Rect, Point, Channel.Size());
  if (A.IsEmpty()) return;
  const TBlendRows& K = Rows();
  WalkRows(S, A, Point, Channel,
           [&](uint8_t* D, const uint8_t* I, size_t N) { K.Color(D, I, N, Palette, Power); });
}

void AlphaColor(const TSurfaceBits& S, const TRect& Rect, TPoint Point, const TChannelBits& Image,
                const uint8_t* Palette, const TChannelBits& Alpha, uint8_t Power) {
  const TRect A = BlendArea(S.Extents(), Rect, Point, Image.Size());
  if (A.IsEmpty()) return;
  const TBlendRows& K = Rows();
  const uint8_t* Levels = Alpha.At(A.Left - Point.X, A.Bottom - 1 - Point.Y);
  WalkRows(S, A, Point, Image, [&](uint8_t* D, const uint8_t* I, size_t N) {
    K.AlphaColor(D, I, Levels, N, Palette, Power);
    Levels += Alpha.RowBytes;
  });
}

void Frame(const TSurfaceBits& S, const TRect& ClipRect, const TRect& FrameRect,
           const TChannelBits& Channel) {
  const int64_t CW = Channel.Width, CH = Channel.Height;
  if (CW <= 0 || CH <= 0) return;
  const TBox F = Box(FrameRect);
  const int64_t AW = F.R - F.L, AH = F.B - F.T;
  if (AW < CW || AH < CH) return; // a frame never shrinks its channel
  const TBox C = Box(S.Extents()).Cut(Box(ClipRect)).Cut(F);
  if (C.Empty()) return;

  const int64_t HW = CW / 2, HH = CH / 2;
  // The three column runs in surface coordinates, each cut to C: the left part, the
  // centre stretch and the right part. A run is [Begin, End); empty ones are skipped.
  const int64_t CentreBegin = F.L + HW, RightBegin = F.L + AW - HW;
  const int64_t LeftEnd = std::min(CentreBegin, C.R), LeftBegin = C.L;
  const int64_t MidBegin = std::max(CentreBegin, C.L), MidEnd = std::min(RightBegin, C.R);
  const int64_t RightFrom = std::max(RightBegin, C.L), RightEnd = C.R;
  const int64_t Shift = AW - CW; // right part: target column u takes channel column u - Shift
  const auto MidBytes = static_cast<size_t>(std::max<int64_t>(MidEnd - MidBegin, 0) * 3);

  const TBlendRows& K = Rows();
  auto RowAt = [&](int64_t Y) { return S.At(static_cast<int32_t>(C.L), static_cast<int32_t>(Y)); };

  // The rows that take the centre row of the channel shade their centre stretch at one
  // level, all of them: one band.
  const int64_t BandTop = std::max(C.T, F.T + HH), BandBottom = std::min(C.B, F.B - HH);
  const bool Band = BandBottom > BandTop && MidBytes > 0;
  if (Band) {
    const uint8_t V = Channel.At(0, static_cast<int32_t>(HH))[HW];
    // 127 and 128 leave the stretch as it is.
    if (V != 127 && V != 128)
      ShadeRuns(K, RowAt(BandBottom - 1) + (MidBegin - C.L) * 3, MidBytes, S.RowBytes,
                BandBottom - BandTop, V);
  }

  // A frame's rims are mostly a few pixels wide, shorter than any vector form's block,
  // which would only pass them on to the scalar form.
  auto Rim = [&](uint8_t* D, const uint8_t* V, size_t N) {
    (N < 16 ? Scalar::WhiteAlpha : K.WhiteAlpha)(D, V, N);
  };
  uint8_t* Row = RowAt(C.B - 1);
  for (int64_t y = C.B - 1; y >= C.T; --y, Row += S.RowBytes) {
    const int64_t t = y - F.T;
    const int64_t Source = t < HH ? t : (t < AH - HH ? HH : t - (AH - CH));
    const uint8_t* Levels = Channel.At(0, static_cast<int32_t>(Source));
    auto Pixel = [&](int64_t X) { return Row + (X - C.L) * 3; };
    if (LeftEnd > LeftBegin)
      Rim(Pixel(LeftBegin), Levels + (LeftBegin - F.L), static_cast<size_t>(LeftEnd - LeftBegin));
    if (MidBytes > 0 && !(Band && y >= BandTop && y < BandBottom)) {
      // One level for the whole run; 127 and 128 leave it as it is.
      const uint8_t V = Levels[HW];
      if (V != 127 && V != 128) K.ShadeBytes(Pixel(MidBegin), MidBytes, V);
    }
    if (RightEnd > RightFrom)
      Rim(Pixel(RightFrom), Levels + (RightFrom - F.L - Shift),
          static_cast<size_t>(RightEnd - RightFrom));
  }
}

void AlignBlend(const TSurfaceBits& S, const TRect& ClipRect, const TRect& Rect,
                std::optional<TBGR> Color, const TChannelBits& Channel, TAligns Align) {
  if (Channel.Width <= 0 || Channel.Height <= 0) return;
  const TRect A = AlignRect(Rect, Channel.Size(), Align);
  const TBox C = Box(S.Extents()).Cut(Box(ClipRect)).Cut(Box(A));
  if (C.Empty()) return;
  const TRect Clip = C.Rect();

  if (IsFrameAlign(Align)) {
    Frame(S, Clip, A, Channel);
    return;
  }
  auto Place = [&](TPoint Origin) {
    if (Color)
      ColorAlpha(S, Clip, Origin, *Color, Channel, 255);
    else
      WhiteAlpha(S, Clip, Origin, Channel);
  };
  if (IsPositionalAlign(Align)) {
    Place({A.Left, A.Top});
    return;
  }
  // Tiles from A's top-left corner; those that miss the clip change nothing, so only the
  // ones that meet it are visited. The clip lies inside A, so the offsets are >= 0.
  const int64_t CW = Channel.Width, CH = Channel.Height;
  const int64_t Columns = (int64_t{A.Right} - A.Left + CW - 1) / CW;
  const int64_t TileRows = (int64_t{A.Bottom} - A.Top + CH - 1) / CH;
  const int64_t I0 = (C.L - A.Left) / CW, I1 = std::min(Columns - 1, (C.R - 1 - A.Left) / CW);
  const int64_t J0 = (C.T - A.Top) / CH, J1 = std::min(TileRows - 1, (C.B - 1 - A.Top) / CH);
  for (int64_t j = J0; j <= J1; ++j)
    for (int64_t i = I0; i <= I1; ++i)
      Place({static_cast<int32_t>(A.Left + i * CW), static_cast<int32_t>(A.Top + j * CH)});
}

void ShadeAll(const TSurfaceBits& S, int8_t Delta) {
  if (Delta == 0 || !S.Bits || S.Height <= 0 || S.RowBytes <= 0) return;
  Rows().ShadeBytes(S.Bits, static_cast<size_t>(S.RowBytes * S.Height),
                    static_cast<uint8_t>(Delta + 128));
}

void ShadeRect(const TSurfaceBits& S, const TRect& Rect, int8_t Delta) {
  const TBox R = Box(S.Extents()).Cut(Box(Rect));
  if (R.Empty() || Delta == 0) return;
  ShadeRuns(Rows(), S.At(static_cast<int32_t>(R.L), static_cast<int32_t>(R.B - 1)),
            static_cast<size_t>(R.R - R.L) * 3, S.RowBytes, R.B - R.T,
            static_cast<uint8_t>(Delta + 128));
}

} // namespace Channels::Blend
