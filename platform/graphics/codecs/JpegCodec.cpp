// JPEG through libjpeg. All library calls sit behind JpegBoundary.c; this side only sizes
// buffers, owns the decoder and turns failures into exceptions.

#include "platform/graphics/codecs/CodecSupport.h"
#include "platform/graphics/codecs/JpegBoundary.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace Platform::Codecs {

using namespace Detail;

namespace {

constexpr const char* Kind = "JPEG";

struct TDecoderFree {
  void operator()(QJpegDecoder* D) const { QJpegDecoderFree(D); }
};
using TDecoderPtr = std::unique_ptr<QJpegDecoder, TDecoderFree>;

// A decoder that has read the header of a picture we are willing to decode.
TDecoderPtr OpenDecoder(std::span<const uint8_t> Data, QJpegFrame& Frame) {
  TDecoderPtr D(QJpegDecoderNew());
  if (!D) throw EOutOfMemory();
  if (QJpegReadHeader(D.get(), Data.data(), Data.size(), &Frame) != 0)
    Fail(Kind, QJpegDecoderMessage(D.get()));
  // The full size decides even for a scaled decode: the library's own buffers follow it.
  (void)CheckedPixelCount(Frame.Width, Frame.Height, Kind);
  return D;
}

uint8_t Ink(uint32_t A, uint32_t B) {
  return static_cast<uint8_t>((A * B + 127) / 255);
}

// CMYK to blue, green, red in place, by the usual naive model R = (1 - C)(1 - K). Files
// with an Adobe marker store the inks inverted, which are then the (1 - x) terms as stored.
void CmykToBgra(TImage& Image, bool Inverted) {
  for (size_t i = 0; i < Image.Pixels.size(); i += 4) {
    uint8_t* P = &Image.Pixels[i];
    uint32_t C = P[0], M = P[1], Y = P[2], K = P[3];
    if (!Inverted) C = 255 - C, M = 255 - M, Y = 255 - Y, K = 255 - K;
    P[0] = Ink(Y, K);
    P[1] = Ink(M, K);
    P[2] = Ink(C, K);
    P[3] = 255;
  }
}

} // namespace

TJpegInfo ReadJpegInfo(std::span<const uint8_t> Data) {
  QJpegFrame Frame{};
  TDecoderPtr D = OpenDecoder(Data, Frame);
  return {Frame.Width, Frame.Height};
}

TImage DecodeJpeg(std::span<const uint8_t> Data, int ScaleDenom) {
  if (ScaleDenom != 1 && ScaleDenom != 2 && ScaleDenom != 4 && ScaleDenom != 8)
    throw EInvalidOperation("JPEG scale must be 1/1, 1/2, 1/4 or 1/8, not 1/" +
                            std::to_string(ScaleDenom));
  QJpegFrame Frame{};
  TDecoderPtr D = OpenDecoder(Data, Frame);
  if (QJpegStart(D.get(), ScaleDenom, &Frame) != 0) Fail(Kind, QJpegDecoderMessage(D.get()));
  if (Frame.Components != 4)
    Fail(Kind, "unexpected " + std::to_string(Frame.Components) + "-component output");
  TImage Image = AllocateImage(Frame.Width, Frame.Height, false, Kind);
  if (QJpegReadRows(D.get(), Image.Pixels.data(), static_cast<size_t>(Frame.Width) * 4) != 0)
    Fail(Kind, QJpegDecoderMessage(D.get()));
  if (Frame.Cmyk) CmykToBgra(Image, Frame.InvertedCmyk != 0);
  return Image;
}

std::vector<uint8_t> EncodeJpeg(const TImage& Image, int Quality) {
  CheckImage(Image, Kind);
  unsigned char* Out = nullptr;
  unsigned long Size = 0;
  char Message[200];
  if (QJpegEncode(Image.Pixels.data(), Image.Width, Image.Height, std::clamp(Quality, 1, 100), &Out,
                  &Size, Message, sizeof Message) != 0)
    Fail(Kind, Message);
  std::unique_ptr<unsigned char, decltype(&std::free)> Owned(Out, &std::free);
  return std::vector<uint8_t>(Out, Out + Size);
}

} // namespace Platform::Codecs
