// Any result but a picture or EInvalidGraphic (a crash, a sanitizer report, another
// exception, a longjmp gone astray) is a bug in the JPEG decoder or its error boundary.
#include "FuzzLimit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace Platform::Codecs;
  try {
    const TJpegInfo Info = ReadJpegInfo({Data, Size});
    if (TooSlowToFuzz(Info.Width, Info.Height)) return 0;
    (void)DecodeJpeg({Data, Size}, Size % 2 ? 1 : 1 << (Size / 2 % 4));
  } catch (const Platform::EInvalidGraphic&) {
  }
  return 0;
}
