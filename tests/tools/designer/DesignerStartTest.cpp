// A designer started as a program starts it: with the application made and no form yet.
#include "FormDesigner.h"

#include "platform/backends/headless/Headless.h"
#include "platform/controls/ExtCtrls.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(DesignerStart, AFormFileIsReadBeforeAnyFormExists) {
  (void)Headless::Install();
  (void)Application();
  auto d = Designer::TFormDesigner::FromText(
      "object Form1: TForm\n  object Panel1: TPanel\n    Left = 8\n  end\nend\n");
  auto* panel = As<TPanel>(d->Form()->FindComponent("Panel1"));
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->Left(), 8);
  EXPECT_TRUE(panel->InState(csDesigning));
}
