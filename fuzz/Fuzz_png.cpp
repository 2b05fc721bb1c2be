// Any result but a picture or EInvalidGraphic (a crash, a sanitizer report, another
// exception, a longjmp gone astray) is a bug in the PNG decoder or its error boundary.
#include "FuzzLimit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  auto U32 = [&](size_t At) {
    return uint32_t(Data[At]) << 24 | Data[At + 1] << 16 | Data[At + 2] << 8 | Data[At + 3];
  };
  if (Size >= 24 && TooSlowToFuzz(U32(16), U32(20))) return 0;
  try {
    (void)Platform::Codecs::DecodePng({Data, Size});
  } catch (const Platform::EInvalidGraphic&) {
  }
  return 0;
}
