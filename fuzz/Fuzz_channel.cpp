// The channel stream reader. The first byte picks the mode (bit 0: alpha, else colour) and
// whether a 14-byte file header comes first (bit 1); the rest is the stream. Any outcome
// but a channel or EChannelError (or the platform's out-of-memory error for a block the
// store refuses) is a bug, and so is a channel that breaks either oracle:
// - its size is the one its header gives (a negative height: top-down rows);
// - saving it, loading the save into a channel of the same mode and saving again gives
//   the same bytes.
#include "channels/Channel.h"
#include "platform/classes/Streams.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Channels;
using namespace Platform;

namespace {

// Saved and loaded again only while that stays quick; larger blocks still go through the
// reader, which must not spend memory it was not given bytes for.
constexpr int64_t MaxRoundTrip = int64_t{1} << 16;

int64_t Le(const uint8_t* P, int Bytes) {
  uint64_t v = 0;
  for (int i = Bytes - 1; i >= 0; --i) v = v << 8 | P[i];
  return static_cast<int64_t>(v);
}

std::vector<uint8_t> Save(const TChannel& C) {
  TMemoryStream s;
  C.SaveToStream(s);
  return s.Bytes();
}

[[noreturn]] void Bug(const char* What) {
  std::fprintf(stderr, "channel oracle: %s\n", What);
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  const TChannelMode mode = Data[0] & 1 ? cmAlphaChannel : cmColorChannel;
  const bool file = Data[0] & 2;
  const uint8_t* stream = Data + 1 + (file ? 14 : 0);
  const size_t streamSize = Size - 1 > (file ? 14u : 0u) ? Size - 1 - (file ? 14 : 0) : 0;

  TMemoryStream input;
  input.WriteBuffer(Data + 1, static_cast<int64_t>(Size - 1));
  input.SetPosition(0);
  TChannel c(mode);
  try {
    if (file)
      c.LoadFromFileStream(input);
    else
      c.LoadFromStream(input);
  } catch (const EChannelError&) {
    return 0;
  } catch (const EOutOfMemory&) {
    return 0;
  }
  if (!c.Active()) return 0; // the empty stream

  if (streamSize >= 12) {
    const int64_t header = Le(stream, 4);
    int64_t w = -1, h = -1;
    if (header == 12) {
      w = Le(stream + 4, 2);
      h = Le(stream + 6, 2);
    } else {
      w = static_cast<int32_t>(Le(stream + 4, 4));
      h = static_cast<int32_t>(Le(stream + 8, 4));
      if (h < 0) h = -h;
    }
    if (c.Width() != w || c.Height() != h) Bug("size differs from the header's");
  }

  if (c.DataSize() > MaxRoundTrip) return 0;
  const std::vector<uint8_t> first = Save(c);
  TMemoryStream again;
  again.WriteBuffer(first.data(), static_cast<int64_t>(first.size()));
  again.SetPosition(0);
  TChannel d(mode);
  d.LoadFromStream(again); // anything raised here is a bug: it is the writer's own form
  if (Save(d) != first) Bug("save, load, save gave other bytes");
  return 0;
}
