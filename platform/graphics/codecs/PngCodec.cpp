// PNG through libpng. All library calls sit behind PngBoundary.c; this side only sizes
// buffers, owns the decoder and turns failures into exceptions.

#include "platform/graphics/codecs/CodecSupport.h"
#include "platform/graphics/codecs/PngBoundary.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace Platform::Codecs {

using namespace Detail;

namespace {

constexpr const char* Kind = "PNG";
static_assert(QPngMaxSide == MaxSurfaceSide, "libpng is told the platform's own side limit");

struct TDecoderFree {
  void operator()(QPngDecoder* D) const { QPngDecoderFree(D); }
};

} // namespace

// The header is read first because its dimensions size the image; the second call then writes
// straight into that image through row pointers, so no intermediate copy is made. The decoder is
// owned here, so it is freed even when a failure leaves by exception.
TImage DecodePng(std::span<const uint8_t> Data) {
  std::unique_ptr<QPngDecoder, TDecoderFree> D(QPngDecoderNew(Data.data(), Data.size()));
  if (!D) throw EOutOfMemory();
  QPngFrame Frame{};
  if (QPngReadHeader(D.get(), &Frame) != 0) Fail(Kind, QPngDecoderMessage(D.get()));
  TImage Image = AllocateImage(Frame.Width, Frame.Height, Frame.HasAlpha != 0, Kind);
  const size_t Stride = static_cast<size_t>(Frame.Width) * 4;
  // The row pointers step by four bytes per pixel, so a 10-pixel row takes 40. Any other row size
  // would make the decoder's rows overlap or leave gaps.
  if (Frame.RowBytes != Stride) Fail(Kind, "unexpected row size " + std::to_string(Frame.RowBytes));
  std::vector<unsigned char*> Rows(Frame.Height);
  for (size_t y = 0; y < Rows.size(); ++y) Rows[y] = Image.Pixels.data() + y * Stride;
  if (QPngReadImage(D.get(), Rows.data()) != 0) Fail(Kind, QPngDecoderMessage(D.get()));
  return Image;
}

std::vector<uint8_t> EncodePng(const TImage& Image) {
  CheckImage(Image, Kind);
  unsigned char* Out = nullptr;
  size_t Size = 0;
  char Message[200];
  if (QPngEncode(Image.Pixels.data(), static_cast<unsigned>(Image.Width),
                 static_cast<unsigned>(Image.Height), Image.HasAlpha, &Out, &Size, Message,
                 sizeof Message) != 0)
    Fail(Kind, Message);
  // Out comes from malloc, hence std::free. Ownership is taken before the copy because allocating
  // the vector can throw.
  std::unique_ptr<unsigned char, decltype(&std::free)> Owned(Out, &std::free);
  return std::vector<uint8_t>(Out, Out + Size);
}

} // namespace Platform::Codecs
