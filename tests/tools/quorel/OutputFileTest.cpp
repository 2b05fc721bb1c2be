// Where the tool's output goes: regular files are replaced whole, links are followed,
// everything else is written into, and a write that fails is a failure.
#include "tools/quorel/OutputFile.h"
#include "platform/classes/SysUtils.h"
#include "tests/tools/quorel/ToolRun.h"
#include "tools/quorel/Commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using QuorelTool::WriteOutput;

// Nine bytes, the text "new bytes". Existing files in these tests start out holding "old", so the
// content read back tells whether a write went through.
const std::vector<uint8_t> Data = {'n', 'e', 'w', ' ', 'b', 'y', 't', 'e', 's'};

class OutputFile : public testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test programs that run side by side out of each other's directory.
    // Emptying it first matters because Names() is compared with the exact list of files.
    FDir = fs::path(testing::TempDir()) / ("quorel_output_" + std::to_string(::getpid()));
    fs::remove_all(FDir);
    fs::create_directories(FDir);
  }
  void TearDown() override { fs::remove_all(FDir); }

  std::string Path(const std::string& Name) const { return (FDir / Name).string(); }
  std::string Make(const std::string& Name, const std::string& Text, mode_t Mode) const {
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before chmod may take the write permission away, as 0444 does. The chmod also makes the mode
    // exact, whatever the umask left of it.
    std::ofstream(Path(Name)) << Text;
    ::chmod(Path(Name).c_str(), Mode);
    return Path(Name);
  }
  static struct stat Stat(const std::string& P) {
    // lstat describes a link itself and not what it points to, which is what lets the tests see
    // that a link is still a link. For the mode of a link's target, pass the target's own path.
    struct stat st {};
    EXPECT_EQ(::lstat(P.c_str(), &st), 0) << P;
    return st;
  }
  void Write(const std::string& Name) const {
    std::ostringstream out;
    // An exception from WriteOutput passes through to the test, which is how the refusals below
    // are caught.
    WriteOutput(Name, Data, out);
    EXPECT_EQ(out.str(), "") << "only \"-\" writes to standard output";
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(FDir)) names.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared. Since the whole directory is listed, a temporary file left behind shows up too.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path FDir;
};

std::string Text() {
  return std::string(Data.begin(), Data.end());
}

TEST_F(OutputFile, RegularFilesAreReplacedKeepingTheirMode) {
  // The expected 0644 is 0666 without the bits of this mask, so the umask of whoever runs the
  // tests must not count. The mask belongs to the whole process and is put back right after the
  // write.
  mode_t mask = ::umask(022);
  Write(Path("new.bin"));
  ::umask(mask);
  EXPECT_EQ(QuorelToolTest::Slurp(Path("new.bin")), Text());
  EXPECT_EQ(Stat(Path("new.bin")).st_mode & 07777, 0644u);

  std::string old = Make("old.bin", "old", 0640);
  // Renaming another file over the name brings a new inode number, while writing into the file
  // keeps the old one.
  ino_t before = Stat(old).st_ino;
  Write(old);
  EXPECT_EQ(QuorelToolTest::Slurp(old), Text());
  EXPECT_EQ(Stat(old).st_mode & 07777, 0640u);
  EXPECT_NE(Stat(old).st_ino, before) << "replaced by a renamed file, not rewritten in place";
  EXPECT_EQ(Names(), (std::vector<std::string>{"new.bin", "old.bin"}));
}

TEST_F(OutputFile, SymlinksAreWrittenThroughAndStayLinks) {
  // 0604 is not a mode that a usual umask gives a new file, so finding it again shows that it was
  // carried over from the old one.
  std::string target = Make("target.bin", "old", 0604);
  // The link holds a relative name, which counts from the link's directory and not from the
  // directory the test runs in.
  fs::create_symlink("target.bin", Path("link.bin"));
  Write(Path("link.bin"));
  EXPECT_TRUE(S_ISLNK(Stat(Path("link.bin")).st_mode));
  EXPECT_EQ(fs::read_symlink(Path("link.bin")), "target.bin");
  EXPECT_EQ(QuorelToolTest::Slurp(target), Text());
  EXPECT_EQ(Stat(target).st_mode & 07777, 0604u);

  // A link to a file that does not exist yet makes that file.
  fs::create_symlink("later.bin", Path("dangling.bin"));
  Write(Path("dangling.bin"));
  EXPECT_TRUE(S_ISLNK(Stat(Path("dangling.bin")).st_mode));
  EXPECT_EQ(QuorelToolTest::Slurp(Path("later.bin")), Text());

  // Two links that name each other never lead to a file, so following them has to end in an error.
  fs::create_symlink("loop2", Path("loop1"));
  fs::create_symlink("loop1", Path("loop2"));
  EXPECT_THROW(Write(Path("loop1")), Platform::EFCreateError);
  EXPECT_TRUE(S_ISLNK(Stat(Path("loop1")).st_mode));
}

// Replacing the file would leave the other name with the old bytes.
TEST_F(OutputFile, AFileWithHardLinksIsWrittenIntoSoEveryNameShowsTheNewBytes) {
  std::string first = Make("first.bin", "old", 0640);
  fs::create_hard_link(first, Path("second.bin"));
  // Both names share this inode. If it stays the same, the bytes went into the shared file, and
  // reading second.bin confirms it.
  const ino_t inode = Stat(first).st_ino;
  Write(first);
  EXPECT_EQ(Stat(first).st_ino, inode);
  EXPECT_EQ(QuorelToolTest::Slurp(Path("second.bin")), Text());
  EXPECT_EQ(Stat(first).st_mode & 07777, 0640u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"first.bin", "second.bin"}));
}

TEST_F(OutputFile, AFifoIsWrittenIntoAndOneWithoutReaderIsRefused) {
  std::string fifo = Path("fifo");
  // A plain open for writing waits until a FIFO has a reader. Nobody reads here, so the write must
  // come back with an error instead of hanging.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  try {
    Write(fifo);
    ADD_FAILURE() << "no error";
  } catch (const Platform::EFCreateError& e) {
    EXPECT_NE(std::string(e.what()).find("No process is reading from this FIFO"),
              std::string::npos);
  }
  EXPECT_TRUE(S_ISFIFO(Stat(fifo).st_mode));

  std::string received;
  // Slurp waits in its open until a writer comes and returns when the writer closes its end. The
  // string belongs to the thread until the join below; only then may it be read here.
  std::thread reader([&] { received = QuorelToolTest::Slurp(fifo); });
  // The reader may not have opened its end yet: try again until it has.
  for (int i = 0; i < 500; ++i) {
    // Up to 500 tries with 10 ms of sleep after each failed one give the reader about five seconds
    // to open its end.
    try {
      Write(fifo);
      break;
    } catch (const Platform::EFCreateError&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  reader.join();
  EXPECT_EQ(received, Text());
  EXPECT_TRUE(S_ISFIFO(Stat(fifo).st_mode));
  EXPECT_EQ(Names(), std::vector<std::string>{"fifo"});
}

TEST_F(OutputFile, ADeviceThatRefusesTheBytesIsAFailure) {
  // Root gets device nodes of its own, so that a fault here can never replace the
  // system's; nobody else may replace those in /dev anyway.
  std::string full = "/dev/full", null = "/dev/null";
  if (::geteuid() == 0) {
    full = Path("full");
    null = Path("null");
    // On Linux these are the device numbers of /dev/full (1, 7) and /dev/null (1, 3). Making such
    // nodes takes privileges, which is why only root gets its own.
    ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }
  try {
    Write(full);
    ADD_FAILURE() << "no error";
  } catch (const QuorelTool::EJobFailed& e) {
    // The device opens without trouble and fails only when bytes are written, so the error is
    // EJobFailed and not the EFCreateError of a file that cannot be opened.
    EXPECT_EQ(std::string(e.what()), full + ": write failed: No space left on device");
  }
  EXPECT_TRUE(S_ISCHR(Stat(full).st_mode));

  Write(null);
  EXPECT_TRUE(S_ISCHR(Stat(null).st_mode));
}

TEST_F(OutputFile, AFileTheUserMayNotWriteIsRefused) {
  // The directory itself is writable, so renaming a new file over this one would succeed even
  // without write permission on it. The refusal has to come from the file's own mode.
  std::string locked = Make("locked.bin", "old", 0444);
  if (::geteuid() == 0) {
    // Root may write any file: it is replaced, and keeps its mode and its owner.
    ASSERT_EQ(::chown(locked.c_str(), 65534, 65534), 0);
    // A file that root creates belongs to root, so the ids checked below stay 65534 only if the
    // owner is handed on to the replacement.
    Write(locked);
    EXPECT_EQ(QuorelToolTest::Slurp(locked), Text());
    struct stat st = Stat(locked);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    return;
  }
  try {
    Write(locked);
    ADD_FAILURE() << "no error";
  } catch (const Platform::EFCreateError& e) {
    EXPECT_NE(std::string(e.what()).find("Permission denied"), std::string::npos) << e.what();
  }
  EXPECT_EQ(QuorelToolTest::Slurp(locked), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"locked.bin"});
}

TEST_F(OutputFile, ADirectoryIsRefused) {
  fs::create_directory(Path("adir"));
  try {
    Write(Path("adir"));
    ADD_FAILURE() << "no error";
  } catch (const Platform::EFCreateError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + Path("adir") + "\". Is a directory");
  }
  EXPECT_TRUE(fs::is_directory(Path("adir")));
}

TEST_F(OutputFile, DashIsStandardOutput) {
  std::ostringstream out;
  // Called directly, because the fixture's Write expects the stream to stay empty.
  WriteOutput("-", Data, out);
  EXPECT_EQ(out.str(), Text());
  EXPECT_EQ(Names(), std::vector<std::string>{});

  std::ostringstream broken;
  // With badbit set the stream takes no more bytes, as a closed or full standard output would.
  broken.setstate(std::ios::badbit);
  EXPECT_THROW(WriteOutput("-", Data, broken), QuorelTool::EJobFailed);
}

// Through the tool: the PNG on standard output is the one a file gets, with no report
// line in it, and a standard output that refuses bytes fails the command.
TEST_F(OutputFile, TheToolWritesToStandardOutput) {
  std::string demo = std::string(QUOREL_SOURCE_DIR) + "/examples/demo/demo.qfm";
  std::string png = Path("demo.png");
  // The picture written to a file is the reference for the piped run that follows.
  ASSERT_EQ(QuorelToolTest::RunTool("render '" + demo + "' -o '" + png + "'").Code, 0);
  QuorelToolTest::TRun piped = QuorelToolTest::RunTool("render '" + demo + "' -o -");
  EXPECT_EQ(piped.Code, 0) << piped.Err;
  EXPECT_EQ(piped.Out, QuorelToolTest::Slurp(png));
  EXPECT_EQ(piped.Err, "");

  std::string sample = std::string(QUOREL_SOURCE_DIR) + "/examples/channels/sample.bmp";
  QuorelToolTest::TRun bitmap =
      QuorelToolTest::RunTool("channel import '" + sample + "' - --mode alpha");
  EXPECT_EQ(bitmap.Code, 0) << bitmap.Err;
  // A bitmap file begins with the letters BM, so a report line printed ahead of the picture would
  // show here.
  EXPECT_EQ(bitmap.Out.substr(0, 2), "BM");

  for (std::string args :
       {"render '" + demo + "' -o - >/dev/full", std::string("--help >/dev/full")}) {
    // RunTool cannot serve here: it appends its own redirection of standard output, and the last
    // one on a command line wins over the >/dev/full in args.
    int status =
        std::system(("'" + std::string(QUOREL_TOOL) + "' " + args + " 2>/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1) << args;
  }
}

} // namespace
