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

// Returns an owning raw pointer; callers wrap it at once so that a later throw still frees it.
QJpegDecoder* NewDecoder() {
  QJpegDecoder* D = QJpegDecoderNew();
  if (!D) throw EOutOfMemory();
  return D;
}

// Refuses, from its header, a picture we are not willing to decode.
void ReadHeader(QJpegDecoder* D, std::span<const uint8_t> Data, QJpegFrame& Frame) {
  // The message lives inside the decoder, but Fail receives a string copied from it before
  // unwinding frees the decoder.
  if (QJpegReadHeader(D, Data.data(), Data.size(), &Frame) != 0) Fail(Kind, QJpegDecoderMessage(D));
  // The full size decides even for a scaled decode: the library's own buffers follow it.
  (void)CheckedPixelCount(Frame.Width, Frame.Height, Kind);
}

} // namespace

void TJpegDecoder::TFree::operator()(QJpegDecoder* D) const {
  QJpegDecoderFree(D);
}

// Data is not copied: libjpeg keeps reading from it during ReadRows, so the bytes must outlive
// this object. If a step after the reset throws, the FDecoder member still frees the decoder,
// though the destructor does not run.
TJpegDecoder::TJpegDecoder(std::span<const uint8_t> Data, int ScaleDenom, int PixelBytes) {
  if (ScaleDenom != 1 && ScaleDenom != 2 && ScaleDenom != 4 && ScaleDenom != 8)
    throw EInvalidOperation("JPEG scale must be 1/1, 1/2, 1/4 or 1/8, not 1/" +
                            std::to_string(ScaleDenom));
  if (PixelBytes != 3 && PixelBytes != 4)
    throw EInvalidOperation("JPEG pixels are 3 or 4 bytes, not " + std::to_string(PixelBytes));
  FDecoder.reset(NewDecoder());
  QJpegFrame Frame{};
  ReadHeader(FDecoder.get(), Data, Frame);
  // Saved now because QJpegStart overwrites Frame with the scaled size.
  FFull = {Frame.Width, Frame.Height};
  if (QJpegStart(FDecoder.get(), ScaleDenom, PixelBytes, &Frame) != 0)
    Fail(Kind, QJpegDecoderMessage(FDecoder.get()));
  // Rows are written at this width, so more components than PixelBytes would overrun the caller's
  // rows. CMYK arrives as 4 inks and is converted in ReadRows.
  if (Frame.Components != (Frame.Cmyk ? 4 : PixelBytes))
    Fail(Kind, "unexpected " + std::to_string(Frame.Components) + "-component output");
  FWidth = Frame.Width;
  FHeight = Frame.Height;
}

TJpegDecoder::~TJpegDecoder() = default;

// For a bottom-up buffer of 3 rows of 12 bytes, pass its start plus 24 and a Stride of -12. Rows
// written before a failure stay written.
void TJpegDecoder::ReadRows(uint8_t* Top, ptrdiff_t Stride) {
  if (QJpegReadRows(FDecoder.get(), Top, Stride) != 0)
    Fail(Kind, QJpegDecoderMessage(FDecoder.get()));
}

TJpegInfo ReadJpegInfo(std::span<const uint8_t> Data) {
  std::unique_ptr<QJpegDecoder, void (*)(QJpegDecoder*)> D(NewDecoder(), &QJpegDecoderFree);
  QJpegFrame Frame{};
  ReadHeader(D.get(), Data, Frame);
  return {Frame.Width, Frame.Height};
}

// A 100 x 50 file at 1/8 gives a 13 x 7 image.
TImage DecodeJpeg(std::span<const uint8_t> Data, int ScaleDenom) {
  TJpegDecoder Decoder(Data, ScaleDenom, 4);
  TImage Image = AllocateImage(Decoder.Width(), Decoder.Height(), false, Kind);
  Decoder.ReadRows(Image.Pixels.data(), static_cast<ptrdiff_t>(Image.Width) * 4);
  return Image;
}

std::vector<uint8_t> EncodeJpeg(const TImage& Image, int Quality) {
  // The C encoder walks Width * Height * 4 bytes without knowing the buffer's length, so a
  // mismatch must stop here.
  CheckImage(Image, Kind);
  unsigned char* Out = nullptr;
  unsigned long Size = 0;
  char Message[200];
  if (QJpegEncode(Image.Pixels.data(), Image.Width, Image.Height, std::clamp(Quality, 1, 100), &Out,
                  &Size, Message, sizeof Message) != 0)
    Fail(Kind, Message);
  // Frees the malloc'd buffer even if building the vector throws.
  std::unique_ptr<unsigned char, decltype(&std::free)> Owned(Out, &std::free);
  return std::vector<uint8_t>(Out, Out + Size);
}

} // namespace Platform::Codecs
