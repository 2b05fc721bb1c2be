#pragma once
// Scaled copies of what layer controls show, for forms that scale their bitmaps with them
// (TCustomForm::ScaleBitmaps). The arithmetic is exact integer arithmetic: the same scale
// always gives the same pixels, and a whole factor (2, 3) repeats every pixel exactly.

#include "channels/Channel.h"
#include "platform/classes/Types.h"
#include "platform/graphics/Bitmap.h"

#include <cstdint>
#include <memory>

namespace Quorel {

// M / D in lowest terms; 1 / 1 is no scaling.
struct TBitmapScale {
  int32_t M = 1;
  int32_t D = 1;
  [[nodiscard]] bool IsOne() const { return M == D; }
  // This scale followed by another one.
  [[nodiscard]] TBitmapScale Then(int32_t AM, int32_t AD) const;
  friend bool operator==(TBitmapScale, TBitmapScale) = default;
};

// Size scaled, each side rounded to the nearest pixel and never below 1 where it was not 0.
[[nodiscard]] Platform::TPoint ScaledSize(Platform::TPoint Size, TBitmapScale Scale);

// A copy of an active channel at the scaled size: an alpha channel by area sampling (each
// new pixel the mean of the old pixels it covers, weighted by how much of each it covers,
// rounded), a colour channel by the old pixel under each new pixel's centre (indexes do not
// mix), with the palette. Nullptr for an inactive channel.
[[nodiscard]] std::unique_ptr<Channels::TChannel> ScaleChannel(const Channels::TChannel& Source,
                                                               TBitmapScale Scale);

// A channel as a control shows it: the channel itself at 1 / 1, else a copy at the scale,
// made when first asked for and again when the scale changes. Reset when the channel
// changes. A copy too large for memory is not made: the channel is shown at its own size.
class TShownChannel {
public:
  [[nodiscard]] Channels::TChannel* Get(Channels::TChannel* Source, TBitmapScale Scale);
  void Reset() { FCopy.reset(), FMade = false; }

private:
  std::unique_ptr<Channels::TChannel> FCopy;
  TBitmapScale FScale;
  bool FMade = false;
};

// The graphic drawn at its own size, then area-sampled to the scaled size. Nullptr for an
// empty graphic, and for a picture with transparency, which a bitmap cannot keep: it is
// shown at its own size.
[[nodiscard]] std::unique_ptr<Platform::TBitmap> ScaleGraphic(Platform::TGraphic& Source,
                                                              TBitmapScale Scale);

} // namespace Quorel
