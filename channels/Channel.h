#pragma once
// The pixel stores: TProChannel, the abstract bottom-up store every surface shares, and
// TChannel, the 8-bit channel read as alpha levels or as indexes into its own palette,
// with its stream, file and resource forms.

#include "platform/classes/Object.h"
#include "platform/classes/Streams.h"
#include "platform/classes/SysUtils.h"
#include "platform/classes/Types.h"

#include <cstdint>
#include <string>

namespace Channels {

// The unit's own error; raised only with the messages below. (PLATFORM_EXCEPTION
// cannot name a base outside its namespace, hence the spelled-out class.)
class EChannelError : public Platform::Exception {
public:
  using Exception::Exception;
};

inline constexpr const char* SChannelBitCount = "Channels support 256-colors bitmaps only!";
inline constexpr const char* SInvalidStream = "Invalid stream format!";
inline constexpr const char* SDIBSectionFailed = "Unable to Create DIB Section!";
// A stream (or file) that stops before its header is complete: what little there is
// tells nothing about the channel, so it is refused rather than read as zeros.
inline constexpr const char* SStreamTooShort = "Channel stream ends inside its header!";
// A form's Data block whose pixel rows, as the writer stores them, would take more bytes
// than the whole block holds: a short or run-length block claiming a huge channel, which
// the form's next save would write out in full.
inline constexpr const char* SDataTooShort = "Channel data is shorter than its pixel rows!";

// The row rule of every pixel loop: n rounded up to a multiple of 4. Negative n rounds
// the same way in two's complement (-5 gives -4); the arithmetic wraps rather than
// overflows near the top of the range.
[[nodiscard]] constexpr int32_t Align4(int32_t N) {
  return static_cast<int32_t>((static_cast<uint32_t>(N) + 3u) & ~3u);
}

// Rounds the address held in P up to a multiple of 4: after a row's last pixel this is
// the first byte of the next row up.
template <class T> void Align4Ptr(T*& P) {
  P = reinterpret_cast<T*>((reinterpret_cast<uintptr_t>(P) + 3u) & ~uintptr_t{3});
}

// The abstract pixel store: Width x Height pixels of BytesPerPixel bytes, bottom-up rows
// of RowBytes = Align4(BytesPerPixel x Width) bytes. Memory exists only while Active;
// the size is kept while inactive.
//
// Guarantees:
// - A coordinate below 0 given to SetSize is stored as 0, so every store has a
//   meaningful row and block size; such a store activates like any empty one.
// - SetActive(True) refuses, with Platform::EOutOfMemory, a side longer than the
//   platform's Platform::MaxSurfaceSide and a block larger than MaxDataSize, before any
//   descendant's Activate runs. While a store is active its
//   RowBytes and DataSize therefore fit a signed 32-bit integer.
// - An Activate that raises leaves Active False. A Deactivate that raises still counts
//   as done: its memory is taken to be gone and Active becomes False.
//
// A concrete store's destructor must call SetActive(false) itself: by the time
// ~TProChannel runs, the descendant's Deactivate can no longer be reached.
/// The abstract pixel store every channel and surface shares: `Width` by `Height` pixels in
/// bottom-up rows aligned to four bytes, with memory only while it is active.
class TProChannel : public Platform::TPersistent {
  PLATFORM_CLASS(TProChannel)
public:
  static constexpr int64_t MaxDataSize = INT32_MAX;

  explicit TProChannel(uint8_t ABytesPerPixel);
  ~TProChannel() override;

  [[nodiscard]] bool Active() const { return FActive; }
  void SetActive(bool Value);

  [[nodiscard]] Platform::TPoint Size() const { return FSize; }
  void SetSize(const Platform::TPoint& Value);
  [[nodiscard]] int32_t Width() const { return FSize.X; }
  [[nodiscard]] int32_t Height() const { return FSize.Y; }

  // (0, 0, Width, Height), active or not.
  [[nodiscard]] Platform::TRect GetExtents() const { return {0, 0, FSize.X, FSize.Y}; }
  [[nodiscard]] Platform::TRect Extents() const { return GetExtents(); }

  // Computed in 64 bits so that a size too large for memory reads as what it is; a block
  // that does not fit int64 reads as INT64_MAX.
  [[nodiscard]] int64_t RowBytes() const;
  [[nodiscard]] int64_t DataSize() const;

  // Address of pixel X of image row Y - 1 (rows counted from the top): Seek(0, Height)
  // is Bits, Seek(0, 1) the first byte of the top row. Valid for 0 <= X < Width and
  // 1 <= Y <= Height on an active store; nothing is checked, so callers clip first.
  [[nodiscard]] uint8_t* Seek(int32_t X, int32_t Y) const;

  // The first byte of the pixel block while active; nullptr while inactive and for an
  // empty block.
  [[nodiscard]] uint8_t* Bits() const { return FBits; }
  [[nodiscard]] uint8_t BytesPerPixel() const { return FBytesPerPixel; }

protected:
  // Called only through SetActive. The bare store has neither and raises the
  // platform's abstract error; Activate sets FBits, Deactivate clears it.
  virtual void Activate();
  virtual void Deactivate();

  uint8_t* FBits = nullptr;

private:
  bool FActive = false;
  Platform::TPoint FSize;
  uint8_t FBytesPerPixel;
};

enum class TChannelMode : uint8_t { cmColorChannel, cmAlphaChannel };
using enum TChannelMode;

// The 8-bit channel. In cmColorChannel mode a byte indexes Palette; in cmAlphaChannel
// mode it is an alpha level and the palette is ignored when loading. The mode is fixed
// at construction: neither Assign nor the stream carries it.
//
// OnChange is called (when assigned) after every change of content: once when an active
// channel is emptied (SetActive(False), resizing, the start of Assign and of a load,
// destruction) and once more after Assign or a load has filled it. A handler called
// while the channel is being emptied still sees Active True and the old Size, but
// Bits and Palette are already nullptr.
/// An 8-bit channel: one byte a pixel, read as alpha levels (a mask) or as indexes into its own
/// palette (a glyph). It loads from and saves to 256-colour bitmaps, files, streams and
/// resources, and a form file keeps it as a binary `Data` block of the property that holds it
/// (`Mask.Data`, `Glyph.Data`).
class TChannel : public TProChannel {
  PLATFORM_CLASS(TChannel)
public:
  explicit TChannel(TChannelMode AMode);
  ~TChannel() override;

  // Copies size, palette and pixels of an active TChannel, whatever the two modes;
  // any other source (nil, another class, an inactive channel) leaves this channel
  // inactive without an error. Assigning a channel to itself changes nothing. The copy
  // takes memory only for the pages of the source's block that hold something, so a huge
  // channel read from a short stream copies in what the stream held.
  void Assign(Platform::TPersistent* Source) override;
  // The binary property "Data" of form files (channels/ChannelProperties.cpp): the
  // channel stream, read as LoadFromStream reads it except that a block holding fewer
  // bytes than its pixel rows take when written raises SDataTooShort.
  void DefineProperties(Platform::TFiler* Filer) override;

  // 256 entries of blue, green, red, 0; exists while active, like Bits.
  [[nodiscard]] uint8_t* Palette() const { return FPalette; }
  [[nodiscard]] TChannelMode Mode() const { return FMode; }

  Platform::TNotifyEvent OnChange;

  // The channel stream: four zero bytes for an inactive channel, otherwise a 40-byte
  // info header, 256 palette entries and the pixel rows (bottom-up, Align4(Width)
  // bytes each). The reader also takes the 12-byte core header, colour counts below
  // 256, top-down (negative height) rows, which it turns bottom-up, and RLE8 rows,
  // decoded by the platform's bitmap reader.
  //
  // Reading:
  // - A stream that ends inside its header raises SStreamTooShort (one with no bytes at
  //   all is the empty stream); one that ends inside its palette or rows reads the
  //   missing bytes as 0.
  // - Any bit count but 8 raises SChannelBitCount, with Size the stream's (negative
  //   sides stored as 0); nothing is allocated for it.
  // - An 8-bit stream whose block would not fit MaxDataSize, a negative width, another
  //   compression, top-down RLE or corrupt RLE data raise SInvalidStream.
  // - Memory follows the content: pages of the pixel block that the stream does not
  //   fill are not touched, so a short stream that claims a huge channel costs its
  //   address space, not its size in memory.
  void LoadFromStream(Platform::TStream& Stream);
  void SaveToStream(Platform::TStream& Stream) const;

  // The file form: a 14-byte file header ahead of the stream. The writer puts 34 12 and
  // twelve zero bytes there; the reader looks only at the offset of the pixel rows, so
  // ordinary 8-bit palette bitmap files load. An offset that points past the headers and
  // inside the file is where the rows are read from, and only the colour entries that fit
  // before it are read (the others stay 0); an offset of 0, as written here, or one inside
  // the headers or past the file's end, means rows right after the colour table.
  void LoadFromFileStream(Platform::TStream& Stream);
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;

  // RT_BITMAP resources of the module, which carry no file header.
  void LoadFromResourceID(int32_t ResID);
  void LoadFromResourceName(const std::string& ResName);

protected:
  void Activate() override;
  void Deactivate() override;

private:
  void Changed();
  // The reader of the form property Data.
  void LoadFromFormData(Platform::TStream& Stream);
  // PixelStart: the stream position of the pixel rows the file header names, or -1.
  void ReadStream(Platform::TStream& Stream, int64_t PixelStart);

  uint8_t* FPalette = nullptr;
  int64_t FBlockBytes = 0; // what Activate allocated for FBits
  TChannelMode FMode;
};

} // namespace Channels
