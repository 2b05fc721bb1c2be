/*
 * Supplies the format-independent half of a graphic: file loading and saving run through the
 * stream methods a descendant implements, and Changed sets the modified flag before it calls
 * OnChange.
 */
#include "platform/graphics/Graphic.h"

namespace Platform {

PLATFORM_CLASS_IMPL(TGraphic, TPersistent, nullptr)

void TGraphic::SetSize(int32_t, int32_t) {
  throw EInvalidGraphicOperation("Cannot change the size of a " + ClassName());
}

void TGraphic::LoadFromFile(const std::string& FileName) {
  TFileStream Stream(FileName, fmOpenRead);
  LoadFromStream(Stream);
}

void TGraphic::SaveToFile(const std::string& FileName) {
  // Encode first, so a graphic that cannot be written leaves no empty file behind.
  TMemoryStream Buffer;
  SaveToStream(Buffer);
  TFileStream Stream(FileName, fmCreate);
  Stream.WriteBuffer(Buffer.Memory(), Buffer.Size());
}

// True goes through Changed and so notifies even when the flag was already set; false clears the
// flag silently.
void TGraphic::SetModified(bool Value) {
  if (Value) {
    Changed(this);
  } else {
    FModified = false;
  }
}

void TGraphic::Changed(TObject*) {
  FModified = true;
  if (OnChange) OnChange(this);
}

// A position at or past the end gives an empty vector without a read.
std::vector<uint8_t> ReadRest(TStream& Stream) {
  const int64_t Left = Stream.Size() - Stream.Position();
  std::vector<uint8_t> Bytes(static_cast<size_t>(Left > 0 ? Left : 0));
  if (!Bytes.empty()) Stream.ReadBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  return Bytes;
}

} // namespace Platform
