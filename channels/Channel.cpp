#include "channels/Channel.h"

#include "platform/graphics/SurfaceLimits.h"

#include "platform/graphics/codecs/Codecs.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace Channels {

using Platform::TPoint;
using Platform::TStream;

namespace {

// The blending code reads pixel blocks with SIMD loads; a wider alignment than the
// four bytes rows need costs nothing here.
constexpr std::align_val_t BlockAlignment{32};
constexpr int64_t PaletteBytes = 1024;
constexpr int FileHeaderBytes = 14;
// Blocks from this size on are mapped straight from the system: its zero pages cost
// memory only once written, so a stream that claims a huge channel and holds a few bytes
// costs what it holds. Smaller blocks are not worth a mapping each.
constexpr int64_t MappedBlockBytes = int64_t{1} << 20;

enum : uint32_t { BI_RGB = 0, BI_RLE8 = 1 };

uint8_t* NewZeroedBlock(int64_t Bytes) {
  if (Bytes >= MappedBlockBytes) {
    void* p = ::mmap(nullptr, static_cast<size_t>(Bytes), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw Platform::EOutOfMemory();
    return static_cast<uint8_t*>(p);
  }
  void* p = ::operator new(static_cast<size_t>(Bytes), BlockAlignment, std::nothrow);
  if (!p) throw Platform::EOutOfMemory();
  std::memset(p, 0, static_cast<size_t>(Bytes));
  return static_cast<uint8_t*>(p);
}

// Copies a mapped block into a fresh one (whose pages are all untouched zeros) page by
// page, passing over the pages the source never had (mincore: not resident) and those that
// hold only zeros, so that a huge sparse channel's copy costs what the source really holds.
void CopyMappedBlock(uint8_t* To, const uint8_t* From, int64_t Bytes) {
  const int64_t page = ::sysconf(_SC_PAGESIZE);
  const int64_t pages = (Bytes + page - 1) / page;
  std::vector<unsigned char> resident(static_cast<size_t>(pages));
  if (::mincore(const_cast<uint8_t*>(From), static_cast<size_t>(Bytes), resident.data()) != 0)
    std::fill(resident.begin(), resident.end(), 1); // cannot tell: look at every page
  static const std::vector<uint8_t> zeros(static_cast<size_t>(page), 0);
  for (int64_t i = 0; i < pages; ++i) {
    if (!(resident[static_cast<size_t>(i)] & 1)) continue;
    const int64_t at = i * page, n = std::min(page, Bytes - at);
    if (std::memcmp(From + at, zeros.data(), static_cast<size_t>(n)) != 0)
      std::memcpy(To + at, From + at, static_cast<size_t>(n));
  }
}

void FreeBlock(uint8_t* P, int64_t Bytes) {
  if (!P) return;
  if (Bytes >= MappedBlockBytes)
    ::munmap(P, static_cast<size_t>(Bytes));
  else
    ::operator delete(P, BlockAlignment);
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

// What a stream header says, before anything is checked.
struct TStreamHeader {
  uint32_t Size = 0;
  int64_t Width = 0;
  int64_t Height = 0; // negative for top-down rows
  uint16_t BitCount = 0;
  uint32_t Compression = BI_RGB;
  uint32_t ImageSize = 0;
  int64_t Entries = 256;
  int EntryBytes = 4;
};

void ReadHeaderBytes(TStream& Stream, uint8_t* Buffer, int64_t Count) {
  if (Stream.Read(Buffer, Count) != Count) throw EChannelError(SStreamTooShort);
}

// Reads the header that follows the header size; raises for a size of neither form.
TStreamHeader ReadHeader(TStream& Stream, uint32_t HeaderSize) {
  TStreamHeader h;
  h.Size = HeaderSize;
  if (HeaderSize == 12) {
    uint8_t core[8];
    ReadHeaderBytes(Stream, core, sizeof core);
    h.Width = U16(core);
    h.Height = U16(core + 2);
    h.BitCount = U16(core + 6);
    h.EntryBytes = 3;
  } else if (HeaderSize == 40) {
    uint8_t info[36];
    ReadHeaderBytes(Stream, info, sizeof info);
    h.Width = I32(info);
    h.Height = I32(info + 4);
    h.BitCount = U16(info + 10);
    h.Compression = U32(info + 12);
    h.ImageSize = U32(info + 16);
    uint32_t used = U32(info + 28);
    h.Entries = used == 0 ? 256 : used;
  } else {
    throw EChannelError(SInvalidStream);
  }
  return h;
}

// The size a stream of another bit count leaves behind: its sides as stored, a negative
// width as 0 and a top-down height as its magnitude. No memory is ever taken for it.
TPoint StoredSize(const TStreamHeader& H) {
  int64_t height = std::min<int64_t>(H.Height < 0 ? -H.Height : H.Height, INT32_MAX);
  return {static_cast<int32_t>(std::max<int64_t>(H.Width, 0)), static_cast<int32_t>(height)};
}

// The geometry of an 8-bit stream, checked before anything is sized or allocated: a
// width below 0, or rows that cannot form a block addressable by the format's signed
// 32-bit sizes, make no store.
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

// Run-length data: the image size the header declares, or else the rest of the stream.
// Read a piece at a time, so that what is held is what the stream really has.
std::vector<uint8_t> ReadRunLengthData(TStream& Stream, uint32_t Declared) {
  constexpr int64_t Piece = 64 * 1024;
  std::vector<uint8_t> data;
  int64_t wanted = Declared ? Declared : INT64_MAX;
  while (wanted > 0) {
    size_t had = data.size();
    int64_t n = std::min(wanted, Piece);
    data.resize(had + static_cast<size_t>(n));
    int64_t got = std::max<int64_t>(Stream.Read(data.data() + had, n), 0);
    data.resize(had + static_cast<size_t>(got));
    if (got < n) break;
    wanted -= got;
  }
  return data;
}

size_t DecodeRunLength(std::span<const uint8_t> Data, const TStreamGeometry& G, uint8_t* Rows,
                       int64_t RowBytes) {
  try {
    return Platform::Codecs::DecodeBmpRleIndices(Data, 8, static_cast<uint32_t>(G.Width),
                                                 static_cast<uint32_t>(G.Height), Rows,
                                                 static_cast<size_t>(RowBytes));
  } catch (const Platform::EInvalidGraphic&) {
    throw EChannelError(SInvalidStream);
  }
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
    if (FSize.X > Platform::MaxSurfaceSide || FSize.Y > Platform::MaxSurfaceSide)
      throw Platform::EOutOfMemory(std::to_string(FSize.X) + " x " + std::to_string(FSize.Y) +
                                   " pixels is more than " +
                                   std::to_string(Platform::MaxSurfaceSide) + " a side");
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
    FreeBlock(bits, bytes);
    throw;
  }
  FBits = bits;
  FBlockBytes = bytes;
}

void TChannel::Deactivate() {
  FreeBlock(FBits, FBlockBytes);
  FreeBlock(FPalette, PaletteBytes);
  FBits = nullptr;
  FPalette = nullptr;
  FBlockBytes = 0;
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
  if (FBlockBytes >= MappedBlockBytes)
    CopyMappedBlock(FBits, src->FBits, FBlockBytes);
  else if (FBits)
    std::memcpy(FBits, src->FBits, static_cast<size_t>(DataSize()));
  Changed();
}

void TChannel::LoadFromStream(TStream& Stream) {
  ReadStream(Stream, -1);
}

void TChannel::ReadStream(TStream& Stream, int64_t PixelStart) {
  SetActive(false);

  // A stream with no bytes at all reads as the empty stream, as it always has; one cut
  // inside its header size is too short to say anything.
  uint8_t head[4];
  int64_t got = Stream.Read(head, sizeof head);
  if (got == 0) return;
  if (got != sizeof head) throw EChannelError(SStreamTooShort);
  uint32_t headerSize = U32(head);
  if (headerSize == 0) return;
  // The file header's offset counts only when it points past the headers; the stream
  // can then say where it is, as the file stream that found the offset could.
  int64_t tableStart = PixelStart >= 0 ? Stream.Position() + headerSize - 4 : 0;
  TStreamHeader header = ReadHeader(Stream, headerSize);
  if (PixelStart < tableStart) PixelStart = -1;

  if (header.BitCount != 8) {
    SetSize(StoredSize(header));
    throw EChannelError(SChannelBitCount);
  }
  TStreamGeometry geometry = CheckGeometry(header.Width, header.Height);
  SetSize({geometry.Width, geometry.Height});
  bool runLength = header.Compression == BI_RLE8;
  if (header.Compression != BI_RGB && !runLength) throw EChannelError(SInvalidStream);
  // Runs are laid out from the bottom row up; there is no top-down form of them.
  if (runLength && geometry.TopDown) throw EChannelError(SInvalidStream);

  // Short reads leave zeros behind: a truncated palette or pixel block reads as if the
  // missing bytes were 0. The palette holds 256 entries; entries past those are skipped
  // so that the rows, which follow the whole table, are still found.
  uint8_t table[256 * 4] = {};
  int64_t kept = std::min<int64_t>(header.Entries, 256);
  if (PixelStart >= 0)
    kept = std::min<int64_t>(kept, (PixelStart - tableStart) / header.EntryBytes);
  Stream.Read(table, kept * header.EntryBytes);
  if (PixelStart >= 0)
    Stream.Seek(PixelStart, Platform::soBeginning);
  else if (header.Entries > kept)
    Stream.Seek((header.Entries - kept) * header.EntryBytes, Platform::soCurrent);

  std::vector<uint8_t> runs;
  bool decode = runLength && DataSize() > 0;
  if (decode) {
    runs = ReadRunLengthData(Stream, header.ImageSize);
    // Checked before the block exists, so corrupt data takes no memory and a refusal
    // makes no second notification.
    DecodeRunLength(runs, geometry, nullptr, 0);
  }

  SetActive(true);
  if (FMode == cmColorChannel) {
    for (int64_t i = 0; i < kept; ++i) {
      std::memcpy(FPalette + 4 * i, table + header.EntryBytes * i, 3);
      FPalette[4 * i + 3] = 0;
    }
  }
  if (decode) {
    size_t used = DecodeRunLength(runs, geometry, FBits, RowBytes());
    // Without a declared size the rest of the stream was read; leave the position just
    // past the bitmap, as for uncompressed rows, where the stream allows it.
    if (!header.ImageSize && used < runs.size()) {
      try {
        Stream.Seek(-static_cast<int64_t>(runs.size() - used), Platform::soCurrent);
      } catch (const Platform::EStreamError&) {
      }
    }
  } else if (FBits && !geometry.TopDown) {
    Stream.Read(FBits, DataSize());
  } else if (FBits) {
    // Row by row into place, stopping where the stream ends: the rows it lacks stay
    // untouched zeros.
    for (int32_t y = 1; y <= Height(); ++y)
      if (Stream.Read(Seek(0, y), RowBytes()) < RowBytes()) break;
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
  // An empty file is the empty stream without its file header; a file cut inside that
  // header is too short.
  uint8_t header[FileHeaderBytes];
  int64_t got = Stream.Read(header, FileHeaderBytes);
  if (got == 0) {
    SetActive(false);
    return;
  }
  if (got != FileHeaderBytes) {
    SetActive(false);
    throw EChannelError(SStreamTooShort);
  }
  int64_t pixelStart = -1;
  if (uint32_t offset = U32(header + 10)) {
    // A stream that cannot tell its position or size reads the rows contiguously.
    try {
      int64_t fileStart = Stream.Position() - FileHeaderBytes;
      if (fileStart + offset < Stream.Size()) pixelStart = fileStart + offset;
    } catch (const Platform::EStreamError&) {
    }
  }
  ReadStream(Stream, pixelStart);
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
