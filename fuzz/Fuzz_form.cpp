// The form text reader, into a fresh form, with every registered class. A form is read or
// refused with the platform's exception; anything else (a crash, a sanitizer report, a
// leak of what a refused read made, another exception) is a bug.
#include "FuzzForms.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > MaxFuzzFormBytes) return 0;
  FuzzFormsSetUp();
  const std::string text(reinterpret_cast<const char*>(Data), Size);
  auto form = std::make_unique<Platform::TForm>(nullptr);
  try {
    Platform::ReadComponentFromText(text, form.get());
  } catch (const Platform::Exception&) {
  }
  return 0;
}
