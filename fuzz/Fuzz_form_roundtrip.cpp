// Forms that read back: whatever the reader accepts, the writer writes so that reading it
// again gives the same components and the same text. Read, write, read, write: the second
// read must succeed and the two writes must be equal.
#include "FuzzForms.h"

#include <memory>

using namespace Platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > MaxFuzzFormBytes) return 0;
  FuzzFormsSetUp();
  auto form = std::make_unique<TForm>(nullptr);
  try {
    ReadComponentFromText(std::string(reinterpret_cast<const char*>(Data), Size), form.get());
  } catch (const Exception&) {
    return 0; // refused: nothing to write
  }
  std::string first, second;
  try {
    first = WriteComponentToText(form.get());
  } catch (const Exception& e) {
    FuzzBug(std::string("an accepted form was not written: ") + e.what());
  }
  auto again = std::make_unique<TForm>(nullptr);
  try {
    ReadComponentFromText(first, again.get());
    second = WriteComponentToText(again.get());
  } catch (const Exception& e) {
    FuzzBug(std::string("a written form did not read back: ") + e.what() + "\n" + first);
  }
  if (second != first) FuzzBug("the second write differs:\n" + first + "----\n" + second);
  return 0;
}
