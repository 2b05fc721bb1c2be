#include "platform/classes/Component.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Platform;

namespace {
std::vector<std::string>* gLog;

class TLogged : public TComponent {
  PLATFORM_CLASS(TLogged)
public:
  using TComponent::TComponent;
  ~TLogged() override {
    if (gLog) gLog->push_back(Name());
  }
};
PLATFORM_CLASS_IMPL(TLogged, TComponent, &NewComponentOf<TLogged>)
} // namespace

TEST(Component, OwnerDeletesOwnedLastFirst) {
  std::vector<std::string> log;
  gLog = &log;
  auto* root = new TLogged(nullptr);
  root->SetName("Root");
  auto* a = new TLogged(root);
  a->SetName("A");
  auto* b = new TLogged(root);
  b->SetName("B");
  (new TLogged(a))->SetName("A1");
  EXPECT_EQ(root->ComponentCount(), 2);
  EXPECT_EQ(root->FindComponent("b"), b);
  delete root;
  // A destructor body runs before its owned components go, as an overridden Destroy does.
  EXPECT_EQ(log, (std::vector<std::string>{"Root", "B", "A", "A1"}));
  gLog = nullptr;
}

TEST(Component, WhatADesignedOwnerComesToOwnIsDesigned) {
  TComponent form(nullptr);
  auto* before = new TComponent(&form);
  form.SetDesigning(true);
  EXPECT_TRUE(before->InState(csDesigning));
  auto* after = new TComponent(&form);
  auto* nested = new TComponent(after);
  EXPECT_TRUE(after->InState(csDesigning));
  EXPECT_TRUE(nested->InState(csDesigning));
  TComponent plain(nullptr);
  auto* moved = new TComponent(&plain);
  form.InsertComponent(moved);
  EXPECT_TRUE(moved->InState(csDesigning));
  EXPECT_FALSE(plain.InState(csDesigning));
}

TEST(Component, NamesAreUniqueIdentifiersPerOwner) {
  TComponent root(nullptr);
  auto* a = new TComponent(&root);
  a->SetName("Panel1");
  auto* b = new TComponent(&root);
  EXPECT_THROW(b->SetName("panel1"), EComponentError);
  EXPECT_THROW(b->SetName("1abc"), EComponentError);
  EXPECT_EQ(b->Name(), "");
  b->SetName("Panel2");
  a->SetName("PANEL1"); // renaming to itself in another case is fine
  EXPECT_EQ(a->Name(), "PANEL1");
}

TEST(Component, ClassReferencesBuildTheirOwnClass) {
  TComponent root(nullptr);
  TClass c = TLogged::StaticClass();
  TObject* o = c->Create(&root);
  EXPECT_EQ(o->ClassName(), "TLogged");
  EXPECT_TRUE(o->Is<TComponent>());
  EXPECT_EQ(static_cast<TComponent*>(o)->Owner(), &root);
  EXPECT_THROW((TClassOf<TLogged>(TComponent::StaticClass())), EConvertError);
}
