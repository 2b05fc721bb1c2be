/*
 * Exercises a pixel store through its whole life: sizing, activation, notification, copying and
 * destruction. Small stand-alone stores check the address arithmetic, and later tests drive the
 * real channel, whose memory exists while it is active but whose size is kept without it. A change
 * log hooks the OnChange handler and records what a listener sees at that moment, so most channel
 * tests compare both the final state and the number of calls. Tests that cap the address space do
 * it in a child process, because the cap would otherwise stay on the test runner.
 */
#include "channels/Channel.h"
#include "tests/channels/Sanitizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Channels;
using Platform::TPoint;
using Platform::TRect;

namespace {

// A concrete store of any depth, so that the addressing rules can be checked for more
// than the 8-bit channel.
class TPlainStore : public TProChannel {
public:
  explicit TPlainStore(uint8_t Bpp) : TProChannel(Bpp) {}
  // Deactivation has to happen here: once the base destructor runs, virtual calls no longer reach
  // this class's Deactivate, and the block would not be freed.
  ~TPlainStore() override { SetActive(false); }

protected:
  // The extra byte keeps the request above zero for an empty size, where calloc may otherwise
  // return null.
  void Activate() override { FBits = static_cast<uint8_t*>(std::calloc(1, DataSize() + 1)); }
  void Deactivate() override {
    std::free(FBits);
    FBits = nullptr;
  }
};

// Overrides nothing, so activation reaches the base class's own methods. The using declarations
// make those protected methods public for direct calls.
class TBareStore : public TProChannel {
public:
  TBareStore() : TProChannel(2) {}
  using TProChannel::Activate;
  using TProChannel::Deactivate;
};

// Counts the notifications of one channel; detaches itself when it goes, so that a
// channel outliving it cannot call into a dead log.
struct TChangeLog {
  int Calls = 0;
  std::vector<bool> ActiveSeen;
  std::vector<TPoint> SizeSeen;
  TChannel* Channel = nullptr;
  // The handler captures both this log and the channel by address, so neither may move while
  // attached. Declare the log after the channel: it is then destroyed first, while Channel still
  // points to a live object.
  void Attach(TChannel& C) {
    Channel = &C;
    C.OnChange = [this, &C](Platform::TObject* Sender) {
      EXPECT_EQ(Sender, &C);
      ++Calls;
      ActiveSeen.push_back(C.Active());
      SizeSeen.push_back(C.Size());
    };
  }
  ~TChangeLog() {
    if (Channel) Channel->OnChange = nullptr;
  }
};

// With N of zero nothing is read and the answer is true, so callers that mean to test real memory
// must check the pointer and the size themselves.
bool AllZero(const uint8_t* P, int64_t N) {
  for (int64_t i = 0; i < N; ++i)
    if (P[i]) return false;
  return true;
}

} // namespace

TEST(Align, RoundsUpToFour) {
  struct {
    // Rounding goes towards positive infinity, so -5 becomes -4 and not -8. INT32_MAX - 3 is
    // 2147483644, the largest multiple of four an int32_t holds, and must come back without
    // overflow.
    int32_t In, Out;
  } rows[] = {{0, 0}, {1, 4},   {3, 4},   {4, 4},
              {5, 8}, {15, 16}, {-5, -4}, {INT32_MAX - 3, INT32_MAX - 3}};
  for (auto r : rows) EXPECT_EQ(Align4(r.In), r.Out) << r.In;
  static_assert(Align4(21) == 24);

  // Aligning the buffer itself makes an offset from buf divisible by four exactly when the address
  // is. For off = 5 the pointer must move to (5 + 3) & ~3 = 8.
  alignas(4) uint8_t buf[16];
  for (int off = 0; off < 9; ++off) {
    uint8_t* p = buf + off;
    Align4Ptr(p);
    EXPECT_EQ(p, buf + ((off + 3) & ~3)) << off;
  }
}

TEST(ProChannel, RowAndBlockSizes) {
  struct {
    uint8_t Bpp;
    TPoint Size;
    // Row is width times bytes per pixel, rounded up to four, and Data is Row times height. Five
    // pixels of 3 bytes take 15 bytes, padded to 16, so three rows need 48. Zero height still has
    // a row length but no data.
    int64_t Row, Data;
  } rows[] = {
      {1, {5, 3}, 8, 24},
      {3, {5, 3}, 16, 48},
      {3, {4, 3}, 12, 36},
      {1, {0, 0}, 0, 0},
      {1, {4, 0}, 4, 0},
      {3, {5, 2}, 16, 32},
      {1, {1, 1}, 4, 4},
      // Beyond 32 bits the sizes stay exact instead of wrapping.
      {3, {INT32_MAX, 2}, 6442450944, 12884901888},
  };
  for (auto r : rows) {
    TProChannel s(r.Bpp);
    s.SetSize(r.Size);
    EXPECT_EQ(s.RowBytes(), r.Row) << r.Size;
    EXPECT_EQ(s.DataSize(), r.Data) << r.Size;
    EXPECT_EQ(s.Extents(), TRect(0, 0, r.Size.X, r.Size.Y));
    EXPECT_FALSE(s.Active());
  }
}

TEST(ProChannel, SeekAddressesBottomUpRows) {
  struct {
    uint8_t Bpp;
    TPoint Size;
    // X counts from 0 but Y counts from 1 at the top, and the bottom row lies first in memory. The
    // offset is (height - Y) * RowBytes + X * Bpp: for a 5 x 3 store of one byte, Seek(4, 1) gives
    // 2 * 8 + 4 = 20.
    int32_t X, Y;
    int64_t Offset;
  } rows[] = {
      {1, {5, 3}, 0, 3, 0},  {1, {5, 3}, 4, 1, 20}, {1, {5, 3}, 0, 1, 16}, {1, {5, 3}, 2, 3, 2},
      {3, {5, 2}, 0, 1, 16}, {3, {5, 2}, 0, 2, 0},  {3, {5, 2}, 2, 2, 6},  {3, {4, 3}, 3, 1, 33},
  };
  for (auto r : rows) {
    TPlainStore s(r.Bpp);
    s.SetSize(r.Size);
    s.SetActive(true);
    EXPECT_EQ(s.Seek(r.X, r.Y) - s.Bits(), r.Offset)
        << r.Size << " Seek(" << r.X << "," << r.Y << ")";
  }
}

TEST(ProChannel, BareStoreRaisesAbstractErrorAndStaysInactive) {
  TBareStore s;
  s.SetSize({2, 2});
  EXPECT_THROW(s.SetActive(true), Platform::EAbstractError);
  EXPECT_FALSE(s.Active());
  EXPECT_THROW(s.Activate(), Platform::EAbstractError);
  EXPECT_THROW(s.Deactivate(), Platform::EAbstractError);
  // Creation through the class reference raises, although the row size test constructs the same
  // class directly with a depth.
  EXPECT_THROW((void)TProChannel::StaticClass()->Create(), Platform::EAbstractError);
  EXPECT_TRUE(TChannel::StaticClass()->InheritsFrom(TProChannel::StaticClass()));
  EXPECT_EQ(TChannel(cmAlphaChannel).ClassName(), "TChannel");
}

TEST(Channel, ActivationGivesZeroedAlignedMemory) {
  TChannel c(cmColorChannel);
  EXPECT_EQ(c.Size(), TPoint(0, 0));
  EXPECT_EQ(c.BytesPerPixel(), 1);
  c.SetSize({13, 7});
  EXPECT_EQ(c.Bits(), nullptr) << "no memory before activation";
  c.SetActive(true);
  ASSERT_NE(c.Bits(), nullptr);
  ASSERT_NE(c.Palette(), nullptr);
  // The block must start on a 16-byte boundary, which is stricter than the four-byte padding of
  // the rows.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(c.Bits()) % 16, 0u);
  EXPECT_TRUE(AllZero(c.Bits(), c.DataSize()));
  // The palette is 256 entries of four bytes, whatever the size of the image.
  EXPECT_TRUE(AllZero(c.Palette(), 1024));
  c.SetActive(false);
  EXPECT_EQ(c.Bits(), nullptr);
  EXPECT_EQ(c.Palette(), nullptr);
  EXPECT_EQ(c.Size(), TPoint(13, 7)) << "the size outlives the memory";
}

TEST(Channel, EmptySizeActivatesWithoutPixelMemory) {
  // A zero in either direction leaves no pixels to hold. Bits() is then null on an active channel,
  // so code must ask Active() and not judge by the pointer; the palette is there all the same.
  for (TPoint size : {TPoint(0, 0), TPoint(5, 0), TPoint(0, 5)}) {
    TChannel c(cmAlphaChannel);
    c.SetSize(size);
    c.SetActive(true);
    EXPECT_TRUE(c.Active());
    EXPECT_EQ(c.Bits(), nullptr);
    EXPECT_NE(c.Palette(), nullptr);
  }
}

TEST(Channel, NegativeSizesAreStoredAsZero) {
  TChannel c(cmColorChannel);
  TChangeLog log;
  log.Attach(c);
  // Each coordinate is clamped on its own, so the valid height of 3 survives the negative width.
  // This call and the activation below are silent, which leaves the count at zero before the next
  // resize.
  c.SetSize({-5, 3});
  EXPECT_EQ(c.Size(), TPoint(0, 3));
  c.SetActive(true);
  EXPECT_EQ(c.DataSize(), 0);
  EXPECT_EQ(c.Bits(), nullptr);
  c.SetSize({-9, -1});
  EXPECT_EQ(c.Size(), TPoint(0, 0));
  EXPECT_EQ(log.Calls, 1) << "(0,3) to (0,0) is a change of size";
  c.SetSize({INT32_MIN, 0});
  EXPECT_EQ(log.Calls, 1) << "clamps to the size already held";
  EXPECT_TRUE(c.Active());
}

TEST(Channel, OversizedBlockRaisesOutOfMemoryBeforeAllocating) {
  int calls = 0;
  TChannel c(cmColorChannel);
  c.SetSize({65536, 32768}); // exactly 2^31 bytes: one past the limit
  // The refusal comes from activation, not from SetSize: an inactive channel accepts the size and
  // still reports it after the error.
  EXPECT_THROW(c.SetActive(true), Platform::EOutOfMemory);
  EXPECT_FALSE(c.Active());
  EXPECT_EQ(c.Bits(), nullptr);
  EXPECT_EQ(c.Size(), TPoint(65536, 32768));

  c.SetSize({3, 3});
  c.SetActive(true);
  c.OnChange = [&](Platform::TObject*) { ++calls; };
  // Resizing an active channel empties it first and activates it again at the new size. The second
  // half fails here, so the old memory is already gone and the channel ends inactive instead of
  // returning to 3 x 3.
  EXPECT_THROW(c.SetSize({INT32_MAX, INT32_MAX}), Platform::EOutOfMemory);
  EXPECT_FALSE(c.Active());
  EXPECT_EQ(calls, 1) << "emptied once, then refused";
}

// Runs in a child process: with the address space capped, a 1 GiB block (well under
// MaxDataSize) cannot be had.
[[noreturn]] void ActivateUnderAddressLimit() {
  rlimit lim{size_t{512} << 20, size_t{512} << 20};
  // Both the soft and the hard limit are lowered, and an ordinary process cannot raise the hard
  // one again, hence the separate process.
  setrlimit(RLIMIT_AS, &lim);
  TChannel c(cmColorChannel);
  c.SetSize({32768, 32768});
  bool raised = false;
  try {
    c.SetActive(true);
  } catch (const Platform::EOutOfMemory&) {
    raised = true;
  }
  // Exit code 0 requires the exception and a channel left with neither pixels nor palette, so a
  // half-finished activation also fails the test.
  std::exit(raised && !c.Active() && !c.Bits() && !c.Palette() ? 0 : 1);
}

TEST(ChannelDeathTest, RealAllocationFailureLeavesChannelInactive) {
#ifdef QUOREL_ASAN
  GTEST_SKIP() << "the sanitizer reserves more address space than any limit allows";
#else
  // In this style the child starts the test binary afresh instead of continuing from a fork of the
  // running process, so it does not inherit the state left by earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ActivateUnderAddressLimit(), ::testing::ExitedWithCode(0), "");
#endif
}

TEST(Channel, NotificationCounts) {
  struct {
    const char* What;
    // Setup brings the channel to its starting state and Act is the one step whose notifications
    // count. Activating, or resizing while inactive, is silent; losing active memory is announced
    // once, even when a resize gets new memory straight afterwards.
    std::function<void(TChannel&)> Setup, Act;
    int Calls;
  } rows[] = {
      {"activate",
       [](TChannel& c) {
         c.SetSize({2, 2});
       },
       [](TChannel& c) { c.SetActive(true); }, 0},
      {"deactivate",
       [](TChannel& c) {
         c.SetSize({2, 2});
         c.SetActive(true);
       },
       [](TChannel& c) { c.SetActive(false); }, 1},
      {"deactivate inactive", [](TChannel&) {}, [](TChannel& c) { c.SetActive(false); }, 0},
      {"resize active",
       [](TChannel& c) {
         c.SetSize({2, 2});
         c.SetActive(true);
       },
       [](TChannel& c) {
         c.SetSize({3, 2});
       },
       1},
      {"resize inactive",
       [](TChannel& c) {
         c.SetSize({2, 2});
       },
       [](TChannel& c) {
         c.SetSize({3, 2});
       },
       0},
      {"same size",
       [](TChannel& c) {
         c.SetSize({2, 2});
         c.SetActive(true);
       },
       [](TChannel& c) {
         c.SetSize({2, 2});
       },
       0},
  };
  for (auto& r : rows) {
    TChannel c(cmColorChannel);
    r.Setup(c);
    TChangeLog log;
    // Attached after Setup so that the preparation is not counted. The log also goes before the
    // channel, so the notice sent by destroying an active channel does not reach it.
    log.Attach(c);
    r.Act(c);
    EXPECT_EQ(log.Calls, r.Calls) << r.What;
  }
}

TEST(Channel, HandlerDuringEmptyingSeesOldStateButNoMemory) {
  TChannel c(cmColorChannel);
  c.SetSize({4, 4});
  c.SetActive(true);
  // Starts as true so that a handler that was not called cannot pass for one that saw no memory.
  bool sawMemory = true;
  std::vector<bool> activeSeen;
  std::vector<TPoint> sizeSeen;
  // This runs in the middle of SetSize: the memory is released, yet Active() and Size() still give
  // the old values. A handler must therefore not take Active() as leave to read Bits().
  c.OnChange = [&](Platform::TObject*) {
    activeSeen.push_back(c.Active());
    sizeSeen.push_back(c.Size());
    sawMemory = c.Bits() || c.Palette();
  };
  c.SetSize({6, 1});
  // The vectors are declared after the channel and so are destroyed before it. Left attached, the
  // handler would write into dead vectors when the active channel is destroyed.
  c.OnChange = nullptr;
  EXPECT_EQ(activeSeen, std::vector<bool>{true});
  EXPECT_EQ(sizeSeen, std::vector<TPoint>{TPoint(4, 4)});
  EXPECT_FALSE(sawMemory);
  EXPECT_TRUE(c.Active());
  EXPECT_EQ(c.Size(), TPoint(6, 1));
}

TEST(Channel, RaisingHandlerStillLeavesChannelInactive) {
  TChannel c(cmColorChannel);
  c.SetSize({2, 2});
  c.SetActive(true);
  // The exception travels out through SetActive, but the change to inactive must be completed all
  // the same.
  c.OnChange = [](Platform::TObject*) { throw Platform::Exception("handler"); };
  EXPECT_THROW(c.SetActive(false), Platform::Exception);
  EXPECT_FALSE(c.Active());
  EXPECT_EQ(c.Bits(), nullptr);
  // Taken off before the channel is destroyed, because an exception leaving a destructor would end
  // the program.
  c.OnChange = nullptr;
}

TEST(Channel, ResizeGivesZeroImageAndSameSizeKeepsContent) {
  TChannel c(cmColorChannel);
  c.SetSize({3, 3});
  c.SetActive(true);
  c.Bits()[0] = 9;
  c.Palette()[5] = 7;
  // Setting the size already held must be a true no-op: going through deactivation would wipe both
  // marks.
  c.SetSize({3, 3});
  EXPECT_EQ(c.Bits()[0], 9);
  EXPECT_EQ(c.Palette()[5], 7);
  // A real change drops the palette along with the pixels. Five pixels pad to a row of 8, so two
  // rows make the 16 bytes checked.
  c.SetSize({5, 2});
  EXPECT_EQ(c.DataSize(), 16);
  EXPECT_TRUE(AllZero(c.Bits(), 16));
  EXPECT_TRUE(AllZero(c.Palette(), 1024));
}

TEST(Channel, DestroyingActiveChannelNotifiesOnce) {
  // Declared outside the blocks, because the handler still runs while the channel is being
  // destroyed at the closing brace.
  int calls = 0;
  {
    TChannel c(cmAlphaChannel);
    c.SetSize({1, 1});
    c.SetActive(true);
    c.OnChange = [&](Platform::TObject*) { ++calls; };
  }
  EXPECT_EQ(calls, 1);
  {
    TChannel c(cmAlphaChannel);
    c.OnChange = [&](Platform::TObject*) { ++calls; };
  }
  EXPECT_EQ(calls, 1) << "an inactive channel goes quietly";
}

namespace {
// Builds an active channel whose bytes follow from the seed alone, wrapping at 256, so equal
// arguments give equal contents. The loop over DataSize() also fills the row padding, which lets a
// plain memcmp cover whole blocks.
std::unique_ptr<TChannel> Filled(TChannelMode Mode, TPoint Size, uint8_t Seed) {
  auto c = std::make_unique<TChannel>(Mode);
  c->SetSize(Size);
  c->SetActive(true);
  for (int64_t i = 0; i < c->DataSize(); ++i) c->Bits()[i] = static_cast<uint8_t>(Seed + i);
  for (int i = 0; i < 1024; ++i) c->Palette()[i] = static_cast<uint8_t>(Seed * 3 + i);
  return c;
}
} // namespace

TEST(ChannelAssign, CopiesActiveChannelWhateverTheModes) {
  for (auto [from, to] :
       {std::pair{cmColorChannel, cmAlphaChannel}, std::pair{cmAlphaChannel, cmColorChannel},
        std::pair{cmColorChannel, cmColorChannel}}) {
    auto src = Filled(from, {5, 3}, 11);
    auto dst = Filled(to, {2, 9}, 40);
    TChangeLog log;
    log.Attach(*dst);
    dst->Assign(src.get());
    EXPECT_EQ(dst->Mode(), to) << "the target keeps its own mode";
    EXPECT_EQ(dst->Size(), TPoint(5, 3));
    // 24 bytes are three rows of five pixels, each padded to eight.
    EXPECT_EQ(std::memcmp(dst->Bits(), src->Bits(), 24), 0);
    EXPECT_EQ(std::memcmp(dst->Palette(), src->Palette(), 1024), 0);
    // The copy must own its block; sharing the pointer would tie the target to the life of the
    // source.
    EXPECT_NE(dst->Bits(), src->Bits());
    EXPECT_EQ(log.Calls, 2) << "emptied, then filled";
  }
}

TEST(ChannelAssign, UnsuitableSourcesLeaveTargetInactive) {
  TChannel inactive(cmColorChannel);
  inactive.SetSize({8, 8});
  // TChannel descends from this class, but an ancestor is not accepted as a source.
  TProChannel other(1);
  struct {
    const char* What;
    Platform::TPersistent* Source;
  } rows[] = {{"nil", nullptr}, {"inactive channel", &inactive}, {"other class", &other}};
  for (auto& r : rows) {
    auto dst = Filled(cmColorChannel, {2, 2}, 1);
    TChangeLog log;
    log.Attach(*dst);
    // An unsuitable source is no error: Assign then acts like a deactivation, keeping the target's
    // size and announcing the loss once. A target that was already inactive has nothing to
    // announce.
    EXPECT_NO_THROW(dst->Assign(r.Source)) << r.What;
    EXPECT_FALSE(dst->Active()) << r.What;
    EXPECT_EQ(dst->Size(), TPoint(2, 2)) << r.What;
    EXPECT_EQ(log.Calls, 1) << r.What;

    TChannel quiet(cmColorChannel);
    TChangeLog none;
    none.Attach(quiet);
    quiet.Assign(r.Source);
    EXPECT_EQ(none.Calls, 0) << r.What << " into an inactive channel";
  }
}

TEST(ChannelAssign, EmptyActiveSourceGivesEmptyActiveTarget) {
  TChannel src(cmColorChannel);
  src.SetSize({0, 4});
  src.SetActive(true);
  TChannel dst(cmColorChannel);
  // The target starts inactive with no size, so both its state and the size (0, 4) must come from
  // the source, although there are no pixels to copy.
  dst.Assign(&src);
  EXPECT_TRUE(dst.Active());
  EXPECT_EQ(dst.Size(), TPoint(0, 4));
}

// A channel of 46000 x 46000 (a 2 GB block) with a few pixels set, copied in a child
// process whose address space has room for the two blocks: the copy holds the same
// bytes and both stay a few megabytes resident.
TEST(ChannelAssign, AHugeSparseChannelCopiesWhatItHolds) {
#ifdef QUOREL_ASAN
  GTEST_SKIP() << "the sanitizer's shadow memory leaves no room for an address-space limit";
#else
  // The fork keeps the limit away from later tests and makes the memory figures those of this
  // copy.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{uint64_t{6} << 30, uint64_t{6} << 30};
    // _exit ends the child without running the exit handlers or flushing the buffers it inherited
    // from the test runner.
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(10);
    try {
      TChannel src(cmColorChannel), dst(cmAlphaChannel);
      // 46000 * 46000 is 2116000000 bytes, just below the 2^31 limit of 2147483648.
      src.SetSize({46000, 46000});
      src.SetActive(true);
      const std::pair<int32_t, int32_t> set[] = {{0, 1}, {45999, 1}, {23000, 23000}, {0, 46000}};
      // The values wrap to a byte: 0 + 1 gives 1 and the other three, all summing to 46000, give
      // 176. None is zero, so a lost pixel cannot look like an untouched one.
      for (auto [x, y] : set) *src.Seek(x, y) = static_cast<uint8_t>(x + y);
      src.Palette()[4] = 9;
      dst.Assign(&src);
      if (!dst.Active() || dst.Size() != src.Size() || dst.Palette()[4] != 9) ::_exit(11);
      for (auto [x, y] : set)
        if (*dst.Seek(x, y) != static_cast<uint8_t>(x + y)) ::_exit(12);
      if (*dst.Seek(1, 1) != 0 || *dst.Seek(23001, 23000) != 0) ::_exit(13);
      ::_exit(0);
    } catch (...) {
      ::_exit(14);
    }
  }
  int status = 0;
  rusage usage{};
  // wait4 returns the resource usage of this one child along with its status.
  ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit, 11: not copied, 12: a pixel lost, "
                                       "13: a pixel made up, 14: raised";
  // The limit is 128 MiB against two blocks of about 2 GB, so the copy must not write out the zero
  // pages of the source.
  EXPECT_LT(usage.ru_maxrss, 128 * 1024) << "kilobytes resident";
#endif
}

TEST(ChannelAssign, ToItselfKeepsContent) {
  auto c = Filled(cmColorChannel, {5, 3}, 21);
  auto twin = Filled(cmColorChannel, {5, 3}, 21);
  TChangeLog log;
  log.Attach(*c);
  // Emptying the target first, as for any other source, would destroy the source here. The twin,
  // built from the same seed, holds the expected bytes.
  c->Assign(c.get());
  ASSERT_TRUE(c->Active());
  EXPECT_EQ(std::memcmp(c->Bits(), twin->Bits(), 24), 0);
  EXPECT_EQ(std::memcmp(c->Palette(), twin->Palette(), 1024), 0);
  EXPECT_EQ(log.Calls, 0) << "nothing changed, so nothing to announce";
}
