/*
 * Checks the memory, file and resource streams on short reads, truncation, missing files and size
 * limits. The file cases work on real files in the temporary directory and remove them at the end.
 * For input that cannot seek, a helper makes a named pipe and feeds it from a second thread while
 * the stream under test reads from the first. The resource cases depend on bitmaps with id 7 and
 * the name "sample" being linked into the test program.
 */
#include "platform/classes/Streams.h"
#include "platform/classes/SysUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Platform;

TEST(MemoryStream, ReadWriteSeekAndShortReads) {
  TMemoryStream s;
  s.WriteBuffer("abcdef", 6);
  EXPECT_EQ(s.Size(), 6);
  s.SetPosition(4);
  char buf[8] = {};
  // Position 4 of 6 leaves two bytes, so the count is 2. The zeroed buffer supplies the terminator
  // for the string comparison.
  EXPECT_EQ(s.Read(buf, 8), 2) << "a read past the end moves what there is";
  EXPECT_STREQ(buf, "ef");
  s.SetPosition(5);
  // One byte is left at position 5. Read would return 1 here, but ReadBuffer must deliver the full
  // count or throw.
  EXPECT_THROW(s.ReadBuffer(buf, 2), EReadError);
  // One back from the end is position 5, so the three bytes overwrite 'f' and grow the stream from
  // 6 to 8.
  s.Seek(-1, soEnd);
  s.WriteBuffer("XYZ", 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Memory()), 8), "abcdeXYZ");
}

TEST(FileStream, CreateTruncatesAndOpenReadsBack) {
  auto path = std::filesystem::temp_directory_path() / "quorel_filestream_test.bin";
  {
    TFileStream f(path.string(), fmCreate);
    f.WriteBuffer("0123456789", 10);
  }
  {
    // The second create meets a ten-byte file; without truncation the size below would be 10
    // rather than 2.
    TFileStream f(path.string(), fmCreate);
    f.WriteBuffer("ab", 2);
  }
  TFileStream f(path.string(), fmOpenRead);
  EXPECT_EQ(f.Size(), 2);
  char buf[3] = {};
  f.ReadBuffer(buf, 2);
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(f.Write("x", 1), 0) << "a read-only file takes no bytes";
  std::filesystem::remove(path);
}

TEST(FileStream, ErrorsNameTheFile) {
  try {
    TFileStream f("/nonexistent/dir/x.bmp", fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.FileName(), "/nonexistent/dir/x.bmp");
    EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/x.bmp"), std::string::npos);
  }
  EXPECT_THROW(TFileStream("/nonexistent/dir/y.bmp", fmCreate), EFCreateError);

  std::string dir = testing::TempDir();
  try {
    TFileStream f(dir, fmOpenRead);
    FAIL() << "a directory opened as a file";
  } catch (const EFOpenError& e) {
    // A plain POSIX open() for reading accepts a directory, so this refusal needs a check of its
    // own.
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + dir + "\". Is a directory");
  }
}

TEST(ResourceStream, FindsByIdAndByNameInAnyCase) {
  TResourceStream byId(HInstance, 7, RT_BITMAP);
  EXPECT_EQ(byId.Size(), 5);
  TResourceStream byName(HInstance, "sample", RT_BITMAP);
  char buf[13] = {};
  byName.ReadBuffer(buf, 12);
  EXPECT_STREQ(buf, "sample-bytes");
  // The name exists as a bitmap, but the type is part of the key, so asking for raw data finds
  // nothing.
  EXPECT_THROW(TResourceStream(HInstance, "SAMPLE", RT_RCDATA), EResNotFound);
  EXPECT_THROW(TResourceStream(HInstance, 8, RT_BITMAP), EResNotFound);
}

namespace {
// A named pipe that a thread fills with Bytes and then closes, as a shell pipeline would.
struct TFifo {
  std::filesystem::path Path;
  std::thread Writer;
  explicit TFifo(std::string Bytes)
      : Path(std::filesystem::temp_directory_path() /
             ("quorel_fifo_" + std::to_string(::getpid()))) {
    // A pipe left behind by an aborted run would make mkfifo fail.
    std::filesystem::remove(Path);
    if (::mkfifo(Path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
    // Opening a pipe for writing blocks until someone opens it for reading, so it has to happen
    // off the test's thread.
    Writer = std::thread([this, Bytes = std::move(Bytes)] {
      int fd = ::open(Path.c_str(), O_WRONLY);
      if (fd < 0) return;
      // A write may take fewer bytes than offered, so the loop goes on from what was done.
      for (size_t done = 0; done < Bytes.size();) {
        ssize_t n = ::write(fd, Bytes.data() + done, Bytes.size() - done);
        if (n <= 0) break; // the reader went away
        done += static_cast<size_t>(n);
      }
      ::close(fd);
    });
  }
  ~TFifo() {
    // The thread uses Path, so it must end before the members go. It ends only if the test opened
    // the pipe for reading.
    Writer.join();
    std::filesystem::remove(Path);
  }
};
} // namespace

TEST(MemoryStream, LoadsWhatCannotSeekToItsEndWithinTheLimit) {
  // The reader stops early in the second case; the writer then sees EPIPE, not a signal.
  ::signal(SIGPIPE, SIG_IGN);
  // 204807 bytes is more than a pipe holds by default on Linux, so the load takes several reads.
  // The odd mark at 100000 shows up a misplaced piece.
  std::string bytes(200 * 1024 + 7, 'q');
  bytes[100000] = 'x';
  {
    TFifo pipe(bytes);
    TMemoryStream m;
    m.LoadFromFile(pipe.Path.string());
    ASSERT_EQ(m.Size(), static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Memory()), bytes.size()), bytes);
  }
  {
    TFifo pipe(bytes);
    TMemoryStream m;
    m.WriteBuffer("kept", 4);
    try {
      m.LoadFromFile(pipe.Path.string(), 1000);
      ADD_FAILURE() << "took more than the limit";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), pipe.Path.string() + ": Stream too large: more than 1000 bytes");
    }
    // The failed load must leave the earlier contents in place, not a partial read.
    EXPECT_EQ(m.Size(), 4);
  }
  // A file that can seek is measured first: nothing is read when it is too long.
  auto path = std::filesystem::temp_directory_path() / "quorel_limit_test.bin";
  {
    TFileStream f(path.string(), fmCreate);
    f.WriteBuffer(bytes.data(), 2000);
  }
  TMemoryStream m;
  // The limit is inclusive: 2000 bytes fail against 1999 and pass against 2000.
  EXPECT_THROW(m.LoadFromFile(path.string(), 1999), EReadError);
  m.LoadFromFile(path.string(), 2000);
  EXPECT_EQ(m.Size(), 2000);
  std::filesystem::remove(path);
}
