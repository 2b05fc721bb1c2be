#include "platform/classes/Streams.h"
#include "platform/classes/SysUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Platform;

TEST(MemoryStream, ReadWriteSeekAndShortReads) {
  TMemoryStream s;
  s.WriteBuffer("abcdef", 6);
  EXPECT_EQ(s.Size(), 6);
  s.SetPosition(4);
  char buf[8] = {};
  EXPECT_EQ(s.Read(buf, 8), 2) << "a read past the end moves what there is";
  EXPECT_STREQ(buf, "ef");
  s.SetPosition(5);
  EXPECT_THROW(s.ReadBuffer(buf, 2), EReadError);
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
  EXPECT_THROW(TResourceStream(HInstance, "SAMPLE", RT_RCDATA), EResNotFound);
  EXPECT_THROW(TResourceStream(HInstance, 8, RT_BITMAP), EResNotFound);
}
