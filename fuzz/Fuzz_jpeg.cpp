// Any result but a picture or EInvalidGraphic (a crash, a sanitizer report, another
// exception, a longjmp gone astray) is a bug in the JPEG decoder or its error boundary.
// Half the inputs go the way a bitmap loads them: three bytes a pixel into rows stored
// bottom-up, with padding between them that the decoder must leave alone.
#include "FuzzLimit.h"

#include <algorithm>
#include <cstddef>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace Platform::Codecs;
  try {
    const TJpegInfo Info = ReadJpegInfo({Data, Size});
    if (TooSlowToFuzz(Info.Width, Info.Height)) return 0;
    const int Denom = Size % 2 ? 1 : 1 << (Size / 2 % 4);
    if (Size / 8 % 2) {
      (void)DecodeJpeg({Data, Size}, Denom);
      return 0;
    }
    TJpegDecoder Decoder({Data, Size}, Denom, 3);
    const size_t Used = size_t{3} * Decoder.Width();
    const ptrdiff_t Stride = static_cast<ptrdiff_t>((Used + 3) & ~size_t{3});
    std::vector<uint8_t> Rows(static_cast<size_t>(Stride) * Decoder.Height(), 0xA5);
    if (Rows.empty()) return 0;
    Decoder.ReadRows(Rows.data() + (Decoder.Height() - 1) * Stride, -Stride);
    for (int32_t Y = 0; Y < Decoder.Height(); ++Y)
      if (!std::all_of(Rows.begin() + Y * Stride + Used, Rows.begin() + (Y + 1) * Stride,
                       [](uint8_t B) { return B == 0xA5; }))
        __builtin_trap(); // a write past a row's pixels
  } catch (const Platform::EInvalidGraphic&) {
  }
  return 0;
}
