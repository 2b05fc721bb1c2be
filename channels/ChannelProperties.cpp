// How a channel is stored in form files: the binary property "Data", holding the channel
// stream that LoadFromStream reads and SaveToStream writes.
#include "channels/Channel.h"

#include "platform/classes/Filer.h"

#include <cstring>

namespace Channels {

namespace {

// Equal as far as a form file can tell, tested in this order: activity, width, height,
// mode, then (only for two active channels) the palette in colour mode and the pixels.
// An alpha channel's palette is never stored, so it does not count.
bool SameStoredChannel(const TChannel& A, const TChannel& B) {
  if (A.Active() != B.Active() || A.Width() != B.Width() || A.Height() != B.Height() ||
      A.Mode() != B.Mode())
    return false;
  if (!A.Active()) return true;
  if (A.Mode() == cmColorChannel && std::memcmp(A.Palette(), B.Palette(), 1024) != 0) return false;
  const int64_t n = A.DataSize();
  return n == 0 || std::memcmp(A.Bits(), B.Bits(), static_cast<size_t>(n)) == 0;
}

uint32_t U32At(const uint8_t* P) {
  return static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 |
         static_cast<uint32_t>(P[2]) << 16 | static_cast<uint32_t>(P[3]) << 24;
}

// The bytes of pixel rows the writer stores for the channel a Data block describes: rows
// of Align4(width) bytes, plain whatever the block's compression; -1 when the header is
// cut, malformed or not of 8 bits a pixel, which the stream reader refuses in its own words.
int64_t StoredRowBytes(Platform::TStream& S) {
  uint8_t head[16] = {};
  const int64_t start = S.Position();
  const int64_t got = S.Read(head, sizeof head);
  S.SetPosition(start);
  int64_t width, height, bitCount;
  if (got >= 12 && U32At(head) == 12) {
    width = head[4] | head[5] << 8;
    height = head[6] | head[7] << 8;
    bitCount = head[10] | head[11] << 8;
  } else if (got >= 16 && U32At(head) == 40) {
    width = static_cast<int32_t>(U32At(head + 4));
    height = static_cast<int32_t>(U32At(head + 8));
    bitCount = head[14] | head[15] << 8;
  } else {
    return -1;
  }
  if (width < 0 || bitCount != 8) return -1;
  return ((width + 3) & ~int64_t{3}) * (height < 0 ? -height : height);
}

} // namespace

// A form keeps a channel's rows plain, so a block that holds fewer bytes than its rows
// would take (cut short, or run-length encoded over a huge empty area) is refused: a
// 169-byte form claiming a 32768 x 12288 glyph would otherwise save as 800 MB of hex, more
// than a form file may hold. Elsewhere a short stream still reads as zeros.
void TChannel::LoadFromFormData(Platform::TStream& Stream) {
  if (StoredRowBytes(Stream) > Stream.Size() - Stream.Position()) {
    SetActive(false);
    throw EChannelError(SDataTooShort);
  }
  LoadFromStream(Stream);
}

void TChannel::DefineProperties(Platform::TFiler* Filer) {
  TProChannel::DefineProperties(Filer);
  // Against an ancestor's channel the data is stored whenever the two differ, so a
  // channel emptied in a descendant stores the empty stream, which empties the
  // inherited one when the form is read.
  const TChannel* ancestor = Platform::As<TChannel>(Filer->Ancestor());
  const bool hasData = ancestor ? !SameStoredChannel(*this, *ancestor) : Active();
  Filer->DefineBinaryProperty(
      "Data", [this](Platform::TStream& S) { LoadFromFormData(S); },
      [this](Platform::TStream& S) { SaveToStream(S); }, hasData);
}

} // namespace Channels
