#include "channels/Channel.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Channels {

using Platform::TPoint;
using Platform::TStream;

namespace {

// The blending code reads pixel blocks with SIMD loads; a wider alignment than the
// four bytes rows need costs nothing here.
constexpr std::align_val_t BlockAlignment{32};
constexpr int64_t PaletteBytes = 1024;
constexpr int FileHeaderBytes = 14;

uint8_t* NewZeroedBlock(int64_t Bytes) {
  void* p = ::operator new(static_cast<size_t>(Bytes), BlockAlignment, std::nothrow);
  if (!p) throw Platform::EOutOfMemory();
  std::memset(p, 0, static_cast<size_t>(Bytes));
  return static_cast<uint8_t*>(p);
}

void FreeBlock(uint8_t* P) {
  if (P) ::operator delete(P, BlockAlignment);
}

uint16_t U16(const uint8_t* P) {
  return static_cast<uint16_t>(P[0] | P[1] << 8);
}
uint32_t U32(const uint8_t* P) {
  return static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 |
         static_cast<uint32_t>(P[2]) << 16 | static_cast<uint32_t>(P[3]) << 24;
}
int32_t I32(const uint8_t* P) {
  return static_cast<int32_t>(U32(P));
}

void Put16(uint8_t* P, uint16_t V) {
  P[0] = static_cast<uint8_t>(V);
  P[1] = static_cast<uint8_t>(V >> 8);
}
void Put32(uint8_t* P, uint32_t V) {
  for (int i = 0; i < 4; ++i) P[i] = static_cast<uint8_t>(V >> (8 * i));
}

// The geometry a stream header describes, checked before anything is sized or
// allocated: a width below 0, or rows that cannot form a block addressable by the
// format's signed 32-bit sizes, make no store.
struct TStreamGeometry {
  int32_t Width;
  int32_t Height;
  bool TopDown;
};

TStreamGeometry CheckGeometry(int64_t Width, int64_t Height) {
  bool topDown = Height < 0;
  if (topDown) Height = -Height;
  if (Width < 0 || Width > INT32_MAX || Height > INT32_MAX) throw EChannelError(SInvalidStream);
  int64_t rowBytes = (Width + 3) & ~int64_t{3};
  if (rowBytes * Height > TProChannel::MaxDataSize) throw EChannelError(SInvalidStream);
  return {static_cast<int32_t>(Width), static_cast<int32_t>(Height), topDown};
}

void FlipRows(uint8_t* Bits, int64_t RowBytes, int32_t Height) {
  if (!Bits) return;
  uint8_t* lo = Bits;
  uint8_t* hi = Bits + (Height - 1) * RowBytes;
  for (; lo < hi; lo += RowBytes, hi -= RowBytes) std::swap_ranges(lo, lo + RowBytes, hi);
}

} // namespace

// --- TProChannel

PLATFORM_CLASS_IMPL(TProChannel, Platform::TPersistent, nullptr)

TProChannel::TProChannel(uint8_t ABytesPerPixel) : FBytesPerPixel(ABytesPerPixel) {}

TProChannel::~TProChannel() = default;

void TProChannel::Activate() {
  Platform::AbstractError();
}
void TProChannel::Deactivate() {
  Platform::AbstractError();
}

void TProChannel::SetActive(bool Value) {
  if (Value == FActive) return;
  if (Value) {
    if (DataSize() > MaxDataSize) throw Platform::EOutOfMemory();
    Activate();
    FActive = true;
    return;
  }
  // Handlers called from Deactivate must still see Active True; once it returns, or
  // raises from such a handler, the memory is gone either way.
  struct TMarkInactive {
    bool& Flag;
    ~TMarkInactive() { Flag = false; }
  } mark{FActive};
  Deactivate();
}

void TProChannel::SetSize(const TPoint& Value) {
  TPoint size{std::max(Value.X, 0), std::max(Value.Y, 0)};
  if (size == FSize) return;
  bool wasActive = FActive;
  SetActive(false);
  FSize = size;
  SetActive(wasActive);
}

int64_t TProChannel::RowBytes() const {
  return (int64_t{FBytesPerPixel} * FSize.X + 3) & ~int64_t{3};
}

int64_t TProChannel::DataSize() const {
  int64_t row = RowBytes();
  if (FSize.Y != 0 && row > INT64_MAX / FSize.Y) return INT64_MAX;
  return row * FSize.Y;
}

uint8_t* TProChannel::Seek(int32_t X, int32_t Y) const {
  return FBits + (int64_t{FSize.Y} - Y) * RowBytes() + int64_t{X} * FBytesPerPixel;
}

// --- TChannel

// No virtual constructor: a channel is always made by its owner with a mode.
PLATFORM_CLASS_IMPL(TChannel, TProChannel, nullptr)

TChannel::TChannel(TChannelMode AMode) : TProChannel(1), FMode(AMode) {}

TChannel::~TChannel() {
  SetActive(false);
}

void TChannel::Activate() {
  int64_t bytes = DataSize();
  uint8_t* bits = bytes > 0 ? NewZeroedBlock(bytes) : nullptr;
  try {
    FPalette = NewZeroedBlock(PaletteBytes);
  } catch (...) {
    FreeBlock(bits);
    throw;
  }
  FBits = bits;
}

void TChannel::Deactivate() {
  FreeBlock(FBits);
  FreeBlock(FPalette);
  FBits = nullptr;
  FPalette = nullptr;
  Changed();
}

void TChannel::Changed() {
  if (OnChange) OnChange(this);
}

void TChannel::Assign(Platform::TPersistent* Source) {
  // Emptying first would destroy the very content we are asked to copy.
  if (Source == this) return;
  SetActive(false);
  auto* src = Platform::As<TChannel>(Source);
  if (!src || !src->Active()) return;
  SetSize(src->Size());
  SetActive(true);
  std::memcpy(FPalette, src->FPalette, PaletteBytes);
  if (FBits) std::memcpy(FBits, src->FBits, static_cast<size_t>(DataSize()));
  Changed();
}

void TChannel::LoadFromStream(TStream& Stream) {
  SetActive(false);

  // Short reads leave zeros behind: a truncated header, palette or pixel block reads
  // as if the missing bytes were 0.
  uint8_t head[4] = {};
  Stream.Read(head, 4);
  uint32_t headerSize = U32(head);
  if (headerSize == 0) return;

  TStreamGeometry geometry;
  uint16_t bitCount;
  int64_t entries;
  int entryBytes;
  if (headerSize == 12) {
    uint8_t core[8] = {};
    Stream.Read(core, 8);
    geometry = CheckGeometry(U16(core), U16(core + 2));
    bitCount = U16(core + 6);
    entries = 256;
    entryBytes = 3;
  } else if (headerSize == 40) {
    uint8_t info[36] = {};
    Stream.Read(info, 36);
    geometry = CheckGeometry(I32(info), I32(info + 4));
    bitCount = U16(info + 10);
    uint32_t used = U32(info + 28);
    entries = used == 0 ? 256 : used;
    entryBytes = 4;
  } else {
    throw EChannelError(SInvalidStream);
  }

  SetSize({geometry.Width, geometry.Height});
  if (bitCount != 8) throw EChannelError(SChannelBitCount);

  // The palette holds 256 entries; entries past those are skipped so that the rows,
  // which follow the whole table, are still found.
  uint8_t table[256 * 4] = {};
  int64_t kept = std::min<int64_t>(entries, 256);
  Stream.Read(table, kept * entryBytes);
  if (entries > kept) Stream.Seek((entries - kept) * entryBytes, Platform::soCurrent);

  SetActive(true);
  if (FMode == cmColorChannel) {
    for (int64_t i = 0; i < kept; ++i) {
      std::memcpy(FPalette + 4 * i, table + entryBytes * i, 3);
      FPalette[4 * i + 3] = 0;
    }
  }
  if (FBits) {
    Stream.Read(FBits, DataSize());
    if (geometry.TopDown) FlipRows(FBits, RowBytes(), Height());
  }
  Changed();
}

void TChannel::SaveToStream(TStream& Stream) const {
  // A stream that takes fewer bytes than written would leave a truncated channel
  // behind a save that seemed to succeed; WriteBuffer raises instead.
  uint8_t head[40] = {};
  if (!Active()) {
    Stream.WriteBuffer(head, 4);
    return;
  }
  Put32(head, 40);
  Put32(head + 4, static_cast<uint32_t>(Width()));
  Put32(head + 8, static_cast<uint32_t>(Height()));
  Put16(head + 14, 8);
  Put32(head + 32, 256);
  Stream.WriteBuffer(head, sizeof head);

  uint8_t table[PaletteBytes];
  for (int i = 0; i < 256; ++i) {
    std::memcpy(table + 4 * i, FPalette + 4 * i, 3);
    table[4 * i + 3] = 0;
  }
  Stream.WriteBuffer(table, sizeof table);
  if (FBits) Stream.WriteBuffer(FBits, DataSize());
}

void TChannel::LoadFromFileStream(TStream& Stream) {
  uint8_t skipped[FileHeaderBytes];
  Stream.Read(skipped, FileHeaderBytes);
  LoadFromStream(Stream);
}

void TChannel::LoadFromFile(const std::string& FileName) {
  Platform::TFileStream file(FileName, Platform::fmOpenRead);
  LoadFromFileStream(file);
}

void TChannel::SaveToFile(const std::string& FileName) const {
  Platform::TFileStream file(FileName, Platform::fmCreate);
  uint8_t header[FileHeaderBytes] = {0x34, 0x12};
  file.WriteBuffer(header, FileHeaderBytes);
  SaveToStream(file);
}

void TChannel::LoadFromResourceID(int32_t ResID) {
  Platform::TResourceStream res(Platform::HInstance, ResID, Platform::RT_BITMAP);
  LoadFromStream(res);
}

void TChannel::LoadFromResourceName(const std::string& ResName) {
  Platform::TResourceStream res(Platform::HInstance, ResName, Platform::RT_BITMAP);
  LoadFromStream(res);
}

} // namespace Channels
