#pragma once
// Byte streams: the abstract TStream, memory, files and embedded resources.

#include "platform/classes/Object.h"
#include "platform/classes/Resources.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };
using enum TSeekOrigin;

class TStream : public TObject {
public:
  // Moves up to Count bytes and returns how many moved; a short count is not an error.
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  // Returns the new position.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

  [[nodiscard]] int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
  [[nodiscard]] virtual int64_t Size();
  virtual void SetSize(int64_t NewSize);

  // All-or-nothing forms: EReadError "Stream read error" / EWriteError "Stream write error".
  void ReadBuffer(void* Buffer, int64_t Count);
  void WriteBuffer(const void* Buffer, int64_t Count);
  // Copies Count bytes from Source's position, or all of Source from its start when Count is 0.
  int64_t CopyFrom(TStream& Source, int64_t Count);
};

class TMemoryStream : public TStream {
public:
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t NewSize) override;

  void Clear();
  [[nodiscard]] const uint8_t* Memory() const { return FData.data(); }
  [[nodiscard]] uint8_t* Memory() { return FData.data(); }
  [[nodiscard]] const std::vector<uint8_t>& Bytes() const { return FData; }
  // The whole of Stream from its start; a stream that cannot seek (a pipe, a terminal) is
  // read from where it is to its end. More than MaxBytes raises EReadError before that
  // much memory is taken, and the memory stream keeps what it held.
  void LoadFromStream(TStream& Stream, int64_t MaxBytes = INT64_MAX);
  void SaveToStream(TStream& Stream);
  void LoadFromFile(const std::string& FileName, int64_t MaxBytes = INT64_MAX);
  void SaveToFile(const std::string& FileName);

private:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};

// Opening modes of TFileStream.
enum : uint16_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmCreate = 0xFF00, // create, or truncate an existing file
};

class TFileStream : public TStream {
public:
  // Raises EFOpenError or EFCreateError naming the file when it cannot be opened or created.
  TFileStream(const std::string& FileName, uint16_t Mode);
  ~TFileStream() override;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;
  [[nodiscard]] const std::string& FileName() const { return FFileName; }

private:
  std::string FFileName;
  int FHandle = -1;
};

// A read-only stream over a resource embedded in a module. Raises EResNotFound
// "Resource NAME not found" when the module holds no such resource.
class TResourceStream : public TStream {
public:
  TResourceStream(HINSTANCE Instance, const std::string& ResName, TResourceKey ResType);
  TResourceStream(HINSTANCE Instance, int32_t ResID, TResourceKey ResType);

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;

private:
  void Open(HINSTANCE Instance, const TResourceKey& Name, const TResourceKey& Type);
  const uint8_t* FData = nullptr;
  int64_t FSize = 0;
  int64_t FPosition = 0;
};

} // namespace Platform
