// The blending operations of TRGBChannel: the requirements of each (activity, modes,
// sizes) are checked here; placement, clipping and the pixel work are BlendSurface's.

#include "channels/BlendSurface.h"
#include "channels/RGBChannel.h"
#include "platform/graphics/Colors.h"

namespace Channels {

using Platform::TPoint;
using Platform::TRect;

namespace {

Blend::TSurfaceBits SurfaceBits(const TRGBChannel& S) {
  return {S.Bits(), S.Width(), S.Height(), S.RowBytes()};
}

Blend::TChannelBits ChannelBits(const TChannel& C) {
  return {C.Bits(), C.Width(), C.Height(), C.RowBytes()};
}

bool Usable(const TChannel* C, TChannelMode Mode) {
  return C && C->Active() && C->Mode() == Mode;
}

// A TColor's low three bytes are red, green, blue; the surface wants them the other way.
Blend::TBGR BGROf(Platform::TColor Color) {
  const auto C = static_cast<uint32_t>(Platform::ColorToRGB(Color));
  return {static_cast<uint8_t>(C >> 16), static_cast<uint8_t>(C >> 8), static_cast<uint8_t>(C)};
}

} // namespace

void TRGBChannel::ColorChannel(const TRect& Rect, const TPoint& Point, TChannel* Channel,
                               uint8_t Power) {
  if (!Active() || !Usable(Channel, cmColorChannel)) return;
  Blend::Color(SurfaceBits(*this), Rect, Point, ChannelBits(*Channel), Channel->Palette(), Power);
}

void TRGBChannel::AlphaColorChannel(const TRect& Rect, const TPoint& Point, TChannel* Image,
                                    TChannel* Alpha, uint8_t Power) {
  if (!Active() || !Usable(Image, cmColorChannel) || !Usable(Alpha, cmAlphaChannel)) return;
  if (Image->Size() != Alpha->Size()) return;
  Blend::AlphaColor(SurfaceBits(*this), Rect, Point, ChannelBits(*Image), Image->Palette(),
                    ChannelBits(*Alpha), Power);
}

void TRGBChannel::ColorAlphaChannel(const TRect& Rect, const TPoint& Point, Platform::TColor Color,
                                    TChannel* Channel, uint8_t Power) {
  if (!Active() || !Usable(Channel, cmAlphaChannel)) return;
  Blend::ColorAlpha(SurfaceBits(*this), Rect, Point, BGROf(Color), ChannelBits(*Channel), Power);
}

void TRGBChannel::WhiteAlphaChannel(const TRect& Rect, const TPoint& Point, TChannel* Channel) {
  if (!Active() || !Usable(Channel, cmAlphaChannel)) return;
  Blend::WhiteAlpha(SurfaceBits(*this), Rect, Point, ChannelBits(*Channel));
}

void TRGBChannel::AlphaChannelAlign(const TRect& ClipRect, const TRect& Rect,
                                    Platform::TColor Color, TChannel* Channel, TAligns Align) {
  if (!Active() || !Usable(Channel, cmAlphaChannel)) return;
  std::optional<Blend::TBGR> Solid;
  if (Color != Platform::clNone) Solid = BGROf(Color);
  Blend::AlignBlend(SurfaceBits(*this), ClipRect, Rect, Solid, ChannelBits(*Channel), Align);
}

void TRGBChannel::AlphaChannelFrame(const TRect& ClipRect, const TRect& FrameRect,
                                    TChannel* Channel) {
  // Checked here too, although AlphaChannelAlign has done so for its own calls: a direct
  // caller that gets them wrong must not reach freed or foreign memory.
  if (!Active() || !Usable(Channel, cmAlphaChannel)) return;
  Blend::Frame(SurfaceBits(*this), ClipRect, FrameRect, ChannelBits(*Channel));
}

void TRGBChannel::Luminosity(int8_t Delta) {
  if (!Active()) return;
  Blend::ShadeAll(SurfaceBits(*this), Delta);
}

void TRGBChannel::LuminosityRect(const TRect& Rect, int8_t Delta) {
  if (!Active()) return;
  Blend::ShadeRect(SurfaceBits(*this), Rect, Delta);
}

} // namespace Channels
