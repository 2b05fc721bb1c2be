// The display check on headless screens, and the unit's start-up and shutdown through the
// platform's unit start-up.

#include "quorel/CheckMode.h"
#include "platform/backends/headless/Headless.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Units.h"
#include "quorel/ButtonLayer.h"
#include "quorel/HitTimer.h"

#include <gtest/gtest.h>

namespace Quorel {
namespace {

using namespace Platform;

// Each test gets a fresh headless backend, and the shutdown in TearDown leaves no hover timer
// behind for the next test, which may assert that none exists yet. That shutdown also runs after
// tests that started no unit or already ended the program.
class CheckModeTest : public ::testing::Test {
protected:
  void SetUp() override { Backend = &Headless::Install(); }
  void TearDown() override { FinalizeUnits(); }
  Headless::THeadlessBackend* Backend = nullptr;
};

TEST_F(CheckModeTest, WarnsOnPaletteDisplaysAndNarrowScreens) {
  // Width and palette decide each row, while height does not: 800 x 480 passes and 799 x 600
  // fails. The 16-bit row with 256 palette entries shows that a palette alone is enough to refuse
  // a display.
  struct TCase {
    const char* What;
    int32_t Bits, Palette, Width, Height;
    bool Ok;
  } cases[] = {
      {"256 colours", 8, 256, 1024, 768, false},
      {"Hi-Color 800 x 600", 16, 0, 800, 600, true},
      {"true colour but 640 wide", 32, 0, 640, 480, false},
      {"800 wide, only 480 high", 16, 0, 800, 480, true},
      {"799 wide", 24, 0, 799, 600, false},
      {"more than 8 bits yet palette-based", 16, 256, 1024, 768, false},
      {"32 bits", 32, 0, 1280, 1024, true},
  };
  for (const TCase& c : cases) {
    Backend->SetScreen(c.Bits, c.Palette, c.Width, c.Height);
    // Without this the boxes of earlier failing rows would be counted again below.
    Backend->ClearMessageBoxes();
    EXPECT_EQ(CheckMode(), c.Ok) << c.What;
    const auto& boxes = Backend->MessageBoxes();
    // This has to stop the test on a mismatch, because boxes[0] is read next.
    ASSERT_EQ(boxes.size(), c.Ok ? 0u : 1u) << c.What;
    if (c.Ok) continue;
    EXPECT_EQ(boxes[0].Caption, "Quorel");
    EXPECT_EQ(boxes[0].Text, "The program requires Hi-Color 800x600 video mode or better.\r"
                             "Change your display settings and restart the program.");
    EXPECT_EQ(boxes[0].Flags, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
  }
}

TEST_F(CheckModeTest, StartUpWarnsOncePerStartAndMakesTheHoverTimer) {
  // A display that fails the check makes every start-up leave one message box to count.
  Backend->SetScreen(8, 256, 1024, 768);
  ASSERT_EQ(HitTimer, nullptr);
  Application().Initialize();
  Application().Initialize(); // a second request starts nothing again
  EXPECT_EQ(Backend->MessageBoxes().size(), 1u);
  EXPECT_TRUE(UnitInitialized("Quorel"));
  ASSERT_NE(HitTimer, nullptr);
  EXPECT_EQ(HitTimer->Interval(), THitTimer::FadeInterval);

  // The check only advises: buttons work on the failing display.
  {
    // The button dies at the end of this block in mid-fade: a fade starts at 8 steps and one tick
    // leaves 7. The count of 0 afterwards therefore comes from its destruction, not from a
    // finished fade.
    TButtonLayer b(nullptr);
    HitTimer->StartFade(&b);
    Backend->Advance(THitTimer::FadeInterval);
    EXPECT_EQ(HitTimer->StepsOf(&b), 7);
  }
  EXPECT_EQ(HitTimer->Count(), 0);

  FinalizeUnits();
  EXPECT_EQ(HitTimer, nullptr);
  InitializeUnits();
  // Boxes add up over both starts, one from each.
  EXPECT_EQ(Backend->MessageBoxes().size(), 2u) << "a new start-up checks again";
}

TEST_F(CheckModeTest, AGoodDisplayStartsSilently) {
  Backend->SetScreen(16, 0, 800, 600);
  InitializeUnits();
  EXPECT_TRUE(Backend->MessageBoxes().empty());
  EXPECT_NE(HitTimer, nullptr);
}

// The program's end frees the forms, and with them every button, before the unit's
// shutdown frees the hover timer a fading button is still listed on.
TEST_F(CheckModeTest, TheProgramsEndFreesTheButtonsBeforeTheHoverTimer) {
  // The destructor body runs before the base class's, so a fading button is still listed here if
  // the timer lives. HitTimer is tested first because it is null once the unit has shut down. The
  // result goes to a flag outside the button, which is gone when the test looks.
  struct TWatchedButton : TButtonLayer {
    bool* Listed;
    TWatchedButton(TComponent* Owner, bool* L) : TButtonLayer(Owner), Listed(L) {}
    ~TWatchedButton() override { *Listed = HitTimer && HitTimer->StepsOf(this) > 0; }
  };
  Application().Initialize();
  TForm* form = nullptr;
  Application().CreateForm(form);
  bool listedAtItsEnd = false;
  auto* b = new TWatchedButton(form, &listedAtItsEnd);
  b->SetParent(form);
  // No tick follows, so the fade cannot run out before the form is freed.
  HitTimer->StartFade(b);
  Application().Finalize();
  EXPECT_TRUE(listedAtItsEnd) << "the button went while the timer was still there";
  EXPECT_EQ(HitTimer, nullptr);
  EXPECT_FALSE(UnitInitialized("Quorel"));
}

} // namespace
} // namespace Quorel
