/*
 * Resizes channels and bitmaps by a ratio of two integers, without floating point. ScaledSize
 * fixes the target size first, and the pixels are then either averaged by AreaSample, using the
 * overlap weights Taps works out per axis, or picked singly where they are palette indexes.
 * TShownChannel sits on top of ScaleChannel and keeps its last result, so repeated calls at one
 * scale do the work once.
 */
#include "quorel/LayerScale.h"

#include "platform/classes/SysUtils.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PngImage.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace Quorel {

using namespace Platform;

namespace {

// One source cell's share in a destination cell: Index counts from 0, and Weight is the length of
// their overlap.
struct TTap {
  int32_t Index;
  int64_t Weight;
};

// For each of Dst cells along an axis of Src cells: the source cells it covers and how much
// of each, in units of 1 / Dst of a source cell, so that every cell's weights sum to Src.
std::vector<std::vector<TTap>> Taps(int32_t Src, int32_t Dst) {
  std::vector<std::vector<TTap>> taps(static_cast<size_t>(Dst));
  for (int64_t d = 0; d < Dst; ++d) {
    // Both axes are laid on a common length of Src * Dst, where a source cell is Dst long and a
    // destination cell Src long. With Src 3 and Dst 2, cell 0 spans 0 to 3 and takes weights 2 and
    // 1 from source cells 0 and 1; cell 1 takes 1 and 2 from cells 1 and 2.
    const int64_t lo = d * Src, hi = lo + Src;
    for (int64_t s = lo / Dst; s * Dst < hi; ++s) {
      const int64_t w = std::min(hi, (s + 1) * Dst) - std::max(lo, s * Dst);
      if (w > 0) taps[static_cast<size_t>(d)].push_back({static_cast<int32_t>(s), w});
    }
  }
  return taps;
}

// Every channel Get(x, y, c) of a Src image area-sampled into Put(x, y, c, value) of a Dst one.
template <class TGet, class TPut>
void AreaSample(TPoint Src, TPoint Dst, int Channels, TGet Get, TPut Put) {
  const auto tx = Taps(Src.X, Dst.X), ty = Taps(Src.Y, Dst.Y);
  // The weights of one pixel, multiplied across both axes, sum to exactly this. It is 0 only for
  // an empty source, whose scaled size is empty too, so the division below is not reached.
  const int64_t total = int64_t{Src.X} * Src.Y;
  for (int32_t y = 0; y < Dst.Y; ++y)
    for (int32_t x = 0; x < Dst.X; ++x)
      for (int c = 0; c < Channels; ++c) {
        int64_t sum = 0;
        for (const TTap& v : ty[static_cast<size_t>(y)])
          for (const TTap& h : tx[static_cast<size_t>(x)])
            sum += int64_t{Get(h.Index, v.Index, c)} * h.Weight * v.Weight;
        // Adding half the divisor rounds to nearest; a weighted mean of bytes stays within 0 to
        // 255, so the cast loses nothing.
        Put(x, y, c, static_cast<uint8_t>((sum + total / 2) / total));
      }
}

} // namespace

TBitmapScale TBitmapScale::Then(int32_t AM, int32_t AD) const {
  if (AM <= 0 || AD <= 0) return *this;
  // The products need 64 bits before reduction. For example, 3 / 2 followed by 4 / 3 gives 12 / 6,
  // stored as 2 / 1; lowest terms let equal scales compare equal member by member.
  int64_t m = int64_t{M} * AM, d = int64_t{D} * AD;
  const int64_t g = std::gcd(m, d);
  m /= g;
  d /= g;
  // Scales come from resolutions, whose ratios stay small; one that does not is kept as is.
  if (m > INT32_MAX || d > INT32_MAX) return *this;
  return {static_cast<int32_t>(m), static_cast<int32_t>(d)};
}

TPoint ScaledSize(TPoint Size, TBitmapScale Scale) {
  auto side = [&](int32_t V) { return V <= 0 ? 0 : std::max(1, MulDiv(V, Scale.M, Scale.D)); };
  return {side(Size.X), side(Size.Y)};
}

std::unique_ptr<Channels::TChannel> ScaleChannel(const Channels::TChannel& Source,
                                                 TBitmapScale Scale) {
  if (!Source.Active()) return nullptr;
  const TPoint from = Source.Size(), to = ScaledSize(from, Scale);
  auto out = std::make_unique<Channels::TChannel>(Source.Mode());
  out->SetSize(to);
  out->SetActive(true);
  if (to.X == 0 || to.Y == 0) return out;
  std::memcpy(out->Palette(), Source.Palette(), 1024);
  if (Source.Mode() == Channels::cmColorChannel) {
    for (int32_t y = 0; y < to.Y; ++y) {
      // The row under the new row's centre, (y + 1/2) * from / to, doubled to stay in integers.
      // From 4 rows to 2 it picks rows 1 and 3. Seek counts rows from 1, hence the + 1 below.
      const auto sy = static_cast<int32_t>((int64_t{2} * y + 1) * from.Y / (int64_t{2} * to.Y));
      const uint8_t* src = Source.Seek(0, sy + 1);
      uint8_t* dst = out->Seek(0, y + 1);
      for (int32_t x = 0; x < to.X; ++x)
        dst[x] = src[(int64_t{2} * x + 1) * from.X / (int64_t{2} * to.X)];
    }
    return out;
  }
  AreaSample(
      from, to, 1, [&](int32_t X, int32_t Y, int) { return *Source.Seek(X, Y + 1); },
      [&](int32_t X, int32_t Y, int, uint8_t V) { *out->Seek(X, Y + 1) = V; });
  return out;
}

// The result is either Source or a copy this object owns, which lasts until Reset or a call with
// another scale. Only the scale is compared, so a different Source does not by itself renew the
// copy.
Channels::TChannel* TShownChannel::Get(Channels::TChannel* Source, TBitmapScale Scale) {
  if (Scale.IsOne() || !Source->Active()) return Source;
  if (!FMade || !(FScale == Scale)) {
    FCopy.reset();
    FScale = Scale;
    // Set before the attempt, so a copy that ran out of memory is not tried again on every call.
    FMade = true;
    try {
      FCopy = ScaleChannel(*Source, Scale);
    } catch (const EOutOfMemory&) {
    }
  }
  return FCopy ? FCopy.get() : Source;
}

std::unique_ptr<TBitmap> ScaleGraphic(TGraphic& Source, TBitmapScale Scale) {
  if (Source.Empty()) return nullptr;
  if (auto* png = As<TPngImage>(&Source); png && png->HasAlpha()) return nullptr;
  TBitmap drawn;
  drawn.Assign(&Source);
  const TPoint from{drawn.Width(), drawn.Height()}, to = ScaledSize(from, Scale);
  auto out = std::make_unique<TBitmap>();
  out->SetSize(to.X, to.Y);
  // The two bitmaps may differ in pixel format, so each gets its own step; only the first three
  // bytes of a pixel are sampled and written.
  const int32_t inBytes = BytesPerPixel(drawn.Surface().Format),
                outBytes = BytesPerPixel(out->Surface().Format);
  std::vector<uint8_t*> rows(static_cast<size_t>(from.Y));
  for (int32_t y = 0; y < from.Y; ++y) rows[static_cast<size_t>(y)] = drawn.ScanLine(y);
  std::vector<uint8_t*> outRows(static_cast<size_t>(to.Y));
  for (int32_t y = 0; y < to.Y; ++y) outRows[static_cast<size_t>(y)] = out->ScanLine(y);
  AreaSample(
      from, to, 3,
      [&](int32_t X, int32_t Y, int C) { return rows[static_cast<size_t>(Y)][X * inBytes + C]; },
      [&](int32_t X, int32_t Y, int C, uint8_t V) {
        outRows[static_cast<size_t>(Y)][X * outBytes + C] = V;
      });
  return out;
}

} // namespace Quorel
