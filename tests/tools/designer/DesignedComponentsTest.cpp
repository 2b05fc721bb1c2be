// What a designed form shows that an application's does not: components that are no
// controls as icon boxes, hidden controls, the grid; and pasted components that refer to
// each other.
#include "DesignerTestSupport.h"

#include "platform/classes/FormFiles.h"
#include "platform/classes/FormText.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/ImgList.h"
#include "platform/controls/Menus.h"
#include "platform/dialogs/FileDialogs.h"

#include <cstdio>

namespace Designer::Testing {
namespace {

using DesignedComponentsTest = DesignerTest;


TEST_F(DesignedComponentsTest, ComponentsThatAreNoControlsLiveInIconBoxes) {
  D->SetPlacing(TTimer::StaticClass());
  Click(OnForm(60, 44));
  auto* timer = As<TTimer>(Form()->FindComponent("Timer1"));
  ASSERT_TRUE(timer);
  EXPECT_EQ(timer->DesignInfo(), TPoint(64, 48)) << "placed on the grid";
  EXPECT_EQ(D->Selection(), std::vector<TComponent*>{timer});
  ASSERT_EQ(D->GrabHandles().Icons().size(), 1u);
  EXPECT_TRUE(D->GrabHandles().Handles().empty()) << "an icon box is not resized";

  // Picked, dragged on the grid, and moved by the keys like a control.
  Click(OnForm(300, 250));
  EXPECT_EQ(D->Selection(), std::vector<TComponent*>{Form()});
  Click(OnForm(70, 54));
  EXPECT_EQ(D->Selection(), std::vector<TComponent*>{timer});
  DragFromTo(OnForm(70, 54), OnForm(110, 69));
  EXPECT_EQ(timer->DesignInfo(), TPoint(104, 64));
  Key(VK_RIGHT);
  Key(VK_DOWN, {VK_CONTROL});
  EXPECT_EQ(timer->DesignInfo(), TPoint(112, 65));
  Key(VK_RIGHT, {VK_SHIFT});
  EXPECT_EQ(timer->DesignInfo(), TPoint(112, 65)) << "no size to change";
  // The rubber band takes icon boxes too.
  DragFromTo(OnForm(100, 60), OnForm(300, 200));
  EXPECT_EQ(D->Selection(), std::vector<TComponent*>{timer});

  // The designed form's file keeps the place as Left and Top; the designer reads it back.
  const std::string text = D->FormText();
  EXPECT_NE(text.find("  object Timer1: TTimer\n    Left = 112\n    Top = 65\n  end"),
            std::string::npos)
      << text;
  auto again = TFormDesigner::FromText(text);
  EXPECT_EQ(again->Form()->FindComponent("Timer1")->DesignInfo(), TPoint(112, 65));
  EXPECT_EQ(again->FormText(), text);
  // An application reads the place and has no use for it: it writes none.
  std::unique_ptr<TComponent> app(ReadComponentFromText(text, nullptr));
  EXPECT_EQ(app->FindComponent("Timer1")->DesignInfo(), TPoint(112, 65));
  EXPECT_EQ(WriteComponentToText(app.get()).find("Left = 112"), std::string::npos);
  EXPECT_THROW((void)TFormDesigner::FromText("object Form1: TForm\n  object T: TTimer\n"
                                             "    Left = 99999999999\n  end\nend\n"),
               EParserError);

  // Copy and paste give a box of its own at the same place; delete and undo as anything.
  D->Select(timer);
  Key('C', {VK_CONTROL});
  D->Select(Form());
  Key('V', {VK_CONTROL});
  auto* copy = Form()->FindComponent("Timer2");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->DesignInfo(), TPoint(112, 65));
  EXPECT_EQ(D->GrabHandles().Icons().size(), 2u);
  Key(VK_DELETE);
  EXPECT_EQ(Form()->FindComponent("Timer2"), nullptr);
  EXPECT_EQ(D->GrabHandles().Icons().size(), 1u);
  Key('Z', {VK_CONTROL});
  EXPECT_NE(Form()->FindComponent("Timer2"), nullptr);
}

TEST_F(DesignedComponentsTest, HiddenControlsAreShownAndPickedWhileTheFileKeepsThemHidden) {
  auto* panel = Place<TPanel>(Bounds(16, 16, 120, 80));
  auto* label = Place<TLabel>(Bounds(200, 16, 60, 16));
  panel->SetVisible(false);
  label->SetVisible(false);
  D->Modified();
  Process();
  EXPECT_TRUE(IsWindowVisible(panel->Handle()));
  Click(OnForm(300, 250));
  Click(OnForm(40, 40));
  EXPECT_EQ(D->Selection(), std::vector<TComponent*>{panel});
  Click(OnForm(210, 20));
  EXPECT_EQ(D->Selection(), std::vector<TComponent*>{label});
  const std::string text = D->FormText();
  EXPECT_NE(text.find("object Panel1: TPanel\n    Left = 16\n    Top = 16\n    Width = 120\n"
                      "    Height = 80\n    Caption = 'Panel1'\n    Visible = False"),
            std::string::npos)
      << text;

  // An application's form shows neither.
  std::unique_ptr<TComponent> app(ReadComponentFromText(text, nullptr));
  auto* form = As<TCustomForm>(app.get());
  ASSERT_TRUE(form);
  form->Show();
  Process();
  auto* appPanel = As<TPanel>(form->FindComponent("Panel1"));
  EXPECT_FALSE(appPanel->HandleAllocated() && IsWindowVisible(appPanel->Handle()));
  EXPECT_FALSE(As<TControl>(form->FindComponent("Label1"))->Showing());
}

// A colourless layer control over a hidden panel shows the panel, as the designer shows it.
TEST_F(DesignedComponentsTest, ALayerOverAHiddenControlShowsItAsTheDesignerDoes) {
  auto* panel = Place<TPanel>(Bounds(16, 16, 120, 80));
  panel->SetColor(clRed);
  panel->SetBevelOuter(bvNone);
  auto* layer = Place<Quorel::TLayer>(Bounds(8, 8, 160, 120));
  layer->SetColor(clNone);
  panel->SetVisible(false);
  D->Modified();
  Process();
  const TWindowImage img = Backend->PresentedImage(Form()->Handle());
  EXPECT_EQ(img.Pixels.at(static_cast<size_t>(50 * img.Width + 60)) & 0xFFFFFF, 0xFF0000u)
      << "the layer's background holds the panel";
}

TEST_F(DesignedComponentsTest, TheGridIsDottedOnTheDesignedFormOnly) {
  // The form's window is its client area here: no frame.
  auto dot = [&](int32_t X, int32_t Y) {
    const TWindowImage img = Backend->PresentedImage(Form()->Handle());
    return (img.Pixels.at(static_cast<size_t>(Y * img.Width + X)) & 0xFFFFFF) == 0;
  };
  EXPECT_TRUE(dot(8, 8));
  EXPECT_TRUE(dot(392, 296));
  EXPECT_FALSE(dot(9, 8));
  D->SetGridSize(16);
  Process();
  EXPECT_FALSE(dot(8, 8));
  EXPECT_TRUE(dot(16, 16));

  // The same form as an application has it: no dots.
  std::unique_ptr<TComponent> app(ReadComponentFromText(D->FormText(), nullptr));
  auto* form = As<TCustomForm>(app.get());
  form->Show();
  Process();
  const TWindowImage img = Backend->PresentedImage(form->Handle());
  for (uint32_t p : img.Pixels) ASSERT_NE(p & 0xFFFFFF, 0u) << "a dot on an application's form";
}

TEST_F(DesignedComponentsTest, PastedReferencesFollowTheCopiesAndOthersStay) {
  auto* own = As<TPopupMenu>(D->PlaceComponent(TPopupMenu::StaticClass(), nullptr, Bounds(8, 200, 0, 0)));
  auto* shared = As<TPopupMenu>(D->PlaceComponent(TPopupMenu::StaticClass(), nullptr, Bounds(48, 200, 0, 0)));
  auto* a = Place<TButton>(Bounds(8, 8, 75, 25));
  auto* b = Place<TButton>(Bounds(8, 48, 75, 25));
  a->SetPopupMenu(own);
  b->SetPopupMenu(shared);
  D->Modified();
  D->Select(a);
  D->Select(own, true);
  D->Select(b, true);
  Key('C', {VK_CONTROL});
  D->Select(Form());
  Key('V', {VK_CONTROL});
  auto* a2 = As<TButton>(Form()->FindComponent("Button3"));
  auto* b2 = As<TButton>(Form()->FindComponent("Button4"));
  ASSERT_TRUE(a2 && b2);
  ASSERT_NE(Form()->FindComponent("PopupMenu3"), nullptr);
  EXPECT_EQ(a2->PopupMenu(), Form()->FindComponent("PopupMenu3")) << "the pasted menu";
  EXPECT_EQ(b2->PopupMenu(), Form()->FindComponent("PopupMenu2")) << "the menu not pasted";
  EXPECT_EQ(As<TButton>(Form()->FindComponent("Button1"))->PopupMenu(),
            Form()->FindComponent("PopupMenu1"));

  // Copied from another form: a reference to what is on neither side has nothing to name.
  D->Select(Form());
  D->Paste("object Other: TButton\n  PopupMenu = Elsewhere\nend\n"
           "object Elsewhere2: TButton\n  PopupMenu = PopupMenu1\nend\n");
  ASSERT_NE(Form()->FindComponent("Other"), nullptr);
  EXPECT_EQ(As<TButton>(Form()->FindComponent("Other"))->PopupMenu(), nullptr);
  EXPECT_EQ(As<TButton>(Form()->FindComponent("Elsewhere2"))->PopupMenu(),
            Form()->FindComponent("PopupMenu1"));
}

TEST_F(DesignedComponentsTest, TheDesignedFormWithIconBoxesAndAHiddenControl) {
  auto* panel = Place<TPanel>(Bounds(16, 16, 160, 96));
  panel->SetVisible(false);
  Place<TLabel>(Bounds(200, 24, 60, 16));
  D->PlaceComponent(TOpenDialog::StaticClass(), nullptr, Bounds(200, 64, 0, 0));
  D->PlaceComponent(TImageList::StaticClass(), nullptr, Bounds(240, 64, 0, 0));
  D->PlaceComponent(TTimer::StaticClass(), nullptr, Bounds(280, 64, 0, 0)); // selected
  Process();
  EXPECT_GOLDEN(ToImage(Backend->PresentedImage(Form()->Handle())), "designer_components");
}

} // namespace
} // namespace Designer::Testing
