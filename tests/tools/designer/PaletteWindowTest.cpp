// The designer's palette window: a button per registered class in page order, each with
// its palette image; picking a class, and the question before unsaved changes are lost.
#include "DesignerTestSupport.h"
#include "PaletteWindow.h"

#include <cstdio>
#include <fstream>

namespace Designer::Testing {
namespace {

class PaletteWindowTest : public DesignerTest {
protected:
  void SetUp() override {
    DesignerTest::SetUp();
    Palette = std::make_unique<TPaletteWindow>(nullptr);
    Palette->Setup(*D, File);
    Palette->Show();
    Process();
  }
  void TearDown() override {
    Palette.reset();
    std::remove(File.c_str());
    DesignerTest::TearDown();
  }
  std::string File = testing::TempDir() + "palette-window.qfm";
  std::unique_ptr<TPaletteWindow> Palette;
};

TEST_F(PaletteWindowTest, OneButtonPerClassInPageOrder) {
  TToolBar* bar = Palette->ToolBar();
  std::vector<std::string> order;
  for (int i = 0; i < bar->ButtonCount(); ++i) {
    TToolButton* b = bar->Buttons(i);
    TClass c = Palette->ClassOf(b);
    order.push_back(b->IsSeparator() ? "|" : c ? c->Name : "arrow");
    if (c) {
      EXPECT_GE(b->ImageIndex(), 0) << c->Name << " has its palette image";
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"arrow", "|", "TLayer", "TImageLayer", "TButtonLayer",
                                             "|", "TPanel", "TLabel", "TButton"}));
  const Codecs::TImage img = PaletteImage(Quorel::TLayer::StaticClass());
  ASSERT_EQ(img.Width, 24);
  ASSERT_EQ(img.Height, 24);
  EXPECT_EQ(img.Pixels[3], 0) << "the face around the picture is transparent";
  EXPECT_EQ(img.Pixels[(12 * 24 + 12) * 4 + 3], 255);
}

TEST_F(PaletteWindowTest, APickedClassStaysDownUntilPlaced) {
  TToolButton* layerButton = Palette->ToolBar()->Buttons(2);
  Click(On(layerButton, 10, 10));
  EXPECT_EQ(D->Placing(), Quorel::TLayer::StaticClass());
  EXPECT_TRUE(layerButton->Down());
  EXPECT_FALSE(Palette->ToolBar()->Buttons(0)->Down());
  Click(OnForm(40, 40));
  EXPECT_EQ(D->Placing(), nullptr);
  EXPECT_FALSE(layerButton->Down());
  EXPECT_TRUE(Palette->ToolBar()->Buttons(0)->Down());
  EXPECT_NE(Form()->FindComponent("Layer1"), nullptr);
}

TEST_F(PaletteWindowTest, UnsavedChangesAreAskedAbout) {
  EXPECT_TRUE(Palette->ConfirmClose()) << "nothing to lose";
  EXPECT_TRUE(Backend->MessageBoxes().empty());
  Place<TButton>(Bounds(8, 8, 75, 25));
  Backend->QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_FALSE(Palette->ConfirmClose());
  ASSERT_EQ(Backend->MessageBoxes().size(), 1u);
  EXPECT_EQ(Backend->MessageBoxes()[0].Text, "Save the changes to " + File + "?");
  Backend->QueueMessageBoxAnswer(IDNO);
  EXPECT_TRUE(Palette->ConfirmClose());
  EXPECT_FALSE(std::ifstream(File).good()) << "no means nothing is written";
  Backend->QueueMessageBoxAnswer(IDYES);
  EXPECT_TRUE(Palette->ConfirmClose());
  std::ifstream saved(File);
  std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, D->FormText());
  EXPECT_FALSE(D->IsModified());
}

TEST_F(PaletteWindowTest, CtrlSOnTheFormSaves) {
  D->OnKeyDown = [this](uint16_t Key, TShiftState Shift) {
    if (Key == 'S' && Shift.Contains(ssCtrl)) Palette->Save();
  };
  Place<TButton>(Bounds(8, 8, 75, 25));
  Click(OnForm(300, 250)); // the keys go where the mouse last pressed
  Key('S', {VK_CONTROL});
  EXPECT_FALSE(D->IsModified());
  EXPECT_TRUE(std::ifstream(File).good());
}

} // namespace
} // namespace Designer::Testing
