/*
 * Implements byte streams over memory, file descriptors and embedded resources. Subclasses supply
 * Read, Write and Seek; the base class builds size queries, all-or-nothing transfers and copying
 * from those three. A short count from Read or Write marks the end or a failure, and ReadBuffer
 * and WriteBuffer turn it into an exception. Loading a file into memory goes through a
 * TFileStream, whose seek error tells LoadFromStream to read sequentially instead.
 */
#include "platform/classes/Streams.h"
#include "platform/classes/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

// Measures by seeking to the end and then back to the saved position, so a stream that cannot seek
// raises its seek error here.
int64_t TStream::Size() {
  int64_t pos = Seek(0, soCurrent);
  int64_t end = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return end;
}

void TStream::SetSize(int64_t) {
  throw EStreamError("Stream size cannot be changed");
}

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

// A Count of 0 is first replaced by the source's full size. Copying 150000 bytes takes chunks of
// 65536, 65536 and 18928. A source that runs short raises EReadError, with the earlier chunks
// already written.
int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  uint8_t buf[64 * 1024];
  int64_t left = Count;
  while (left > 0) {
    int64_t n = std::min<int64_t>(left, sizeof buf);
    Source.ReadBuffer(buf, n);
    WriteBuffer(buf, n);
    left -= n;
  }
  return Count;
}

// --- TMemoryStream

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  int64_t avail = static_cast<int64_t>(FData.size()) - FPosition;
  // The position may lie past the end, which makes avail negative; the inner max keeps the upper
  // bound from falling below the lower one, as std::clamp requires.
  int64_t n = std::clamp<int64_t>(Count, 0, std::max<int64_t>(avail, 0));
  if (n > 0) std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  int64_t end = FPosition + Count;
  // Writing past the end fills the gap with zeros: with 4 bytes held and the position at 10,
  // writing 2 grows the data to 12 and zeroes bytes 4 to 9.
  if (end > static_cast<int64_t>(FData.size())) FData.resize(static_cast<size_t>(end));
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = end;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t base = Origin == soBeginning ? 0
                 : Origin == soCurrent ? FPosition
                                       : static_cast<int64_t>(FData.size());
  FPosition = std::max<int64_t>(0, base + Offset);
  return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  FData.resize(static_cast<size_t>(std::max<int64_t>(0, NewSize)));
  FPosition = std::min<int64_t>(FPosition, static_cast<int64_t>(FData.size()));
}

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

namespace {
[[noreturn]] void TooLarge(int64_t MaxBytes) {
  throw EReadError("Stream too large: more than " + std::to_string(MaxBytes) + " bytes");
}
} // namespace

void TMemoryStream::LoadFromStream(TStream& Stream, int64_t MaxBytes) {
  int64_t n = -1;
  try {
    Stream.SetPosition(0);
    n = Stream.Size();
  } catch (const EStreamError&) {
    // Cannot seek: read on to the end below.
  }
  // Filled apart from FData, which is replaced only once everything has been read, so an exception
  // leaves the old contents in place.
  std::vector<uint8_t> data;
  if (n >= 0) {
    if (n > MaxBytes) TooLarge(MaxBytes);
    data.resize(static_cast<size_t>(n));
    Stream.ReadBuffer(data.data(), n);
  } else {
    uint8_t buf[64 * 1024];
    for (int64_t got; (got = Stream.Read(buf, sizeof buf)) > 0;) {
      // Comparing with the room left avoids a sum that could overflow when MaxBytes is INT64_MAX.
      // With a limit of 100000 and 65536 bytes held, a chunk above 34464 is refused.
      if (got > MaxBytes - static_cast<int64_t>(data.size())) TooLarge(MaxBytes);
      data.insert(data.end(), buf, buf + got);
    }
  }
  FData = std::move(data);
  FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& Stream) {
  Stream.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

void TMemoryStream::LoadFromFile(const std::string& FileName, int64_t MaxBytes) {
  TFileStream f(FileName, fmOpenRead);
  try {
    LoadFromStream(f, MaxBytes);
  } catch (const EReadError& e) {
    // Adds the file name, which the read errors lack; open errors already carry it and are raised
    // outside the try.
    throw EReadError(FileName + ": " + e.Message());
  }
}

void TMemoryStream::SaveToFile(const std::string& FileName) {
  TFileStream f(FileName, fmCreate);
  SaveToStream(f);
}

// --- TFileStream

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : FFileName(FileName) {
  // Compared whole before the mask below, because the low two bits of fmCreate are 0 and would
  // pass for fmOpenRead.
  if (Mode == fmCreate) {
    FHandle = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FHandle < 0) throw EFCreateError(FileName, std::strerror(errno));
    return;
  }
  int flags = (Mode & 3) == fmOpenWrite       ? O_WRONLY
              : (Mode & 3) == fmOpenReadWrite ? O_RDWR
                                              : O_RDONLY;
  FHandle = ::open(FileName.c_str(), flags | O_CLOEXEC);
  if (FHandle < 0) throw EFOpenError(FileName, std::strerror(errno));
  // A directory opens for reading but reads as nothing and seeks to nonsense sizes;
  // refusing it here gives every reader the plain reason.
  struct stat st {};
  // The destructor does not run when the constructor throws, so the handle is closed by hand.
  if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(FHandle);
    FHandle = -1;
    throw EFOpenError(FileName, std::strerror(EISDIR));
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  int64_t done = 0;
  auto* p = static_cast<uint8_t*>(Buffer);
  while (done < Count) {
    ssize_t n = ::read(FHandle, p + done, static_cast<size_t>(Count - done));
    // A signal may interrupt the call before any byte moves; that is retried, while end of file or
    // another error ends the loop with the count so far.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  int64_t done = 0;
  auto* p = static_cast<const uint8_t*>(Buffer);
  while (done < Count) {
    ssize_t n = ::write(FHandle, p + done, static_cast<size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
  // A target before the start raises an error here, where the memory and resource streams clamp it
  // to 0.
  if (r < 0) throw EStreamError("Stream seek error: " + FFileName);
  return r;
}

void TFileStream::SetSize(int64_t NewSize) {
  if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
    throw EStreamError("Stream size error: " + FFileName);
}

// --- TResourceStream

TResourceStream::TResourceStream(HINSTANCE Instance, const std::string& ResName,
                                 TResourceKey ResType) {
  Open(Instance, TResourceKey::FromName(ResName), ResType);
}

TResourceStream::TResourceStream(HINSTANCE Instance, int32_t ResID, TResourceKey ResType) {
  Open(Instance, TResourceKey::FromId(static_cast<uint32_t>(ResID)), ResType);
}

void TResourceStream::Open(HINSTANCE Instance, const TResourceKey& Name, const TResourceKey& Type) {
  auto res = FindResource(Instance, Name, Type);
  if (!res) throw EResNotFound("Resource " + Name.ToString() + " not found");
  // Only the pointer is kept, so the resource bytes must stay loaded as long as this stream reads
  // them.
  FData = res->data();
  FSize = static_cast<int64_t>(res->size());
}

int64_t TResourceStream::Read(void* Buffer, int64_t Count) {
  int64_t n = std::clamp<int64_t>(Count, 0, std::max<int64_t>(0, FSize - FPosition));
  if (n > 0) std::memcpy(Buffer, FData + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TResourceStream::Write(const void*, int64_t) {
  throw EStreamError("Can't write to a read-only resource stream");
}

int64_t TResourceStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : FSize;
  FPosition = std::max<int64_t>(0, base + Offset);
  return FPosition;
}

} // namespace Platform
