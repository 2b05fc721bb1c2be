// Forms that inherit from other forms, read from the module's resources the way a form
// class finds its own form, and form files on disk.
#include "PersistFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include <unistd.h>

using namespace PersistFixtures;

namespace {

std::string ResourceText(const char* Name) {
  auto data = FindResource(HInstance, TResourceKey::FromName(Name), RT_RCDATA);
  if (!data) return {};
  return {reinterpret_cast<const char*>(data->data()), data->size()};
}

class FormResources : public ::testing::Test {
protected:
  static void SetUpTestSuite() { RegisterFixtures(); }
};

void ExpectChildFormState(TChildForm& F) {
  EXPECT_EQ(F.Name(), "ChildForm");
  EXPECT_EQ(F.Width(), 300); // from the ancestor's form
  EXPECT_EQ(F.Caption, "Child");
  ASSERT_TRUE(F.Gadget1 && F.Panel1 && F.Extra1);
  EXPECT_EQ(F.Gadget1->Width(), 20);
  EXPECT_EQ(F.Gadget1->Caption, "One");
  EXPECT_EQ(F.Gadget1->Buddy, F.Panel1);
  EXPECT_FALSE(F.Gadget1->OnClick); // cleared by the descendant
  EXPECT_EQ(F.Panel1->Tint(), tnWarm);
  ASSERT_EQ(F.Panel1->Children.size(), 2u);
  EXPECT_EQ(F.Panel1->Children[0]->Name(), "OnPanel");
  EXPECT_EQ(F.Panel1->Children[0]->Buddy, &F);
  EXPECT_EQ(F.Panel1->Children[1], F.Extra1);
  EXPECT_EQ(F.Extra1->Owner(), &F);
  EXPECT_EQ(F.Extra1->Buddy, F.Gadget1);
  EXPECT_FALSE(F.InState(csLoading));
}

} // namespace

TEST_F(FormResources, ADescendantReadsItsAncestorsFormFirst) {
  TChildForm f(nullptr);
  EXPECT_TRUE(InitInheritedComponent(&f, TGadget::StaticClass()));
  ExpectChildFormState(f);

  // Read on its own, a descendant's text first gets its ancestors' forms.
  std::unique_ptr<TComponent> read(ReadComponentFromText(ResourceText("TCHILDFORM")));
  auto* r = As<TChildForm>(read.get());
  ASSERT_NE(r, nullptr);
  ExpectChildFormState(*r);

  // A class with no form of its own, between the root ancestor and the instance, is
  // passed over; without any form at all nothing is read.
  TGadget plain(nullptr);
  EXPECT_FALSE(InitInheritedComponent(&plain, TComponent::StaticClass()));
}

TEST_F(FormResources, WritingAgainstTheAncestorGivesOnlyTheDifferences) {
  TTestForm base(nullptr);
  ASSERT_TRUE(InitInheritedComponent(&base, TGadget::StaticClass()));
  EXPECT_EQ(WriteComponentToText(&base), ResourceText("TTESTFORM"));

  TChildForm child(nullptr);
  ASSERT_TRUE(InitInheritedComponent(&child, TGadget::StaticClass()));
  EXPECT_EQ(WriteComponentToText(&child, &base), ResourceText("TCHILDFORM"));

  // A value put back to the ancestor's drops out; an inherited component with nothing
  // to say is left out altogether.
  child.Caption = "Base";
  child.Gadget1->SetWidth(10);
  child.Gadget1->OnClick =
      NamedHandler("GadgetClick", static_cast<TTestForm*>(&child), &TTestForm::GadgetClick);
  delete child.Extra1;
  EXPECT_EQ(child.Extra1, nullptr); // the form's field lets go of it
  EXPECT_EQ(WriteComponentToText(&child, &base), "inherited ChildForm: TChildForm\nend\n");
}

TEST_F(FormResources, FormsGoToFilesAndComeBack) {
  TTestForm base(nullptr);
  ReadComponentRes("ttestform", &base);
  const auto path = std::filesystem::temp_directory_path() /
                    ("persist-form-" + std::to_string(::getpid()) + ".txt");
  WriteComponentResFile(path.string(), &base);
  std::unique_ptr<TComponent> read(ReadComponentResFile(path.string()));
  std::filesystem::remove(path);
  ASSERT_NE(As<TTestForm>(read.get()), nullptr);
  EXPECT_EQ(WriteComponentToText(read.get()), ResourceText("TTESTFORM"));

  EXPECT_THROW(ReadComponentRes("TNOFORM", &base), EResNotFound);
  EXPECT_THROW(ReadComponentResFile((path.string() + ".missing")), EFOpenError);
}
