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

} // namespace

void TChannel::DefineProperties(Platform::TFiler* Filer) {
  TProChannel::DefineProperties(Filer);
  // Against an ancestor's channel the data is stored whenever the two differ, so a
  // channel emptied in a descendant stores the empty stream, which empties the
  // inherited one when the form is read.
  const TChannel* ancestor = Platform::As<TChannel>(Filer->Ancestor());
  const bool hasData = ancestor ? !SameStoredChannel(*this, *ancestor) : Active();
  Filer->DefineBinaryProperty(
      "Data", [this](Platform::TStream& S) { LoadFromStream(S); },
      [this](Platform::TStream& S) { SaveToStream(S); }, hasData);
}

} // namespace Channels
