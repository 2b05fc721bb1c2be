// Any result but a picture or EInvalidGraphic (a crash, a sanitizer report, another
// exception) is a bug in the bitmap reader.
#include "FuzzLimit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  auto I32 = [&](size_t At) {
    return int32_t(Data[At] | Data[At + 1] << 8 | Data[At + 2] << 16 |
                   uint32_t(Data[At + 3]) << 24);
  };
  if (Size >= 26 && I32(14) != 12 && TooSlowToFuzz(I32(18), std::abs(int64_t(I32(22))))) return 0;
  try {
    (void)Platform::Codecs::DecodeBmp({Data, Size});
  } catch (const Platform::EInvalidGraphic&) {
  }
  return 0;
}
