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

namespace {
// Counts what it hears and forgets a watched component that goes.
class TListener : public TComponent {
  PLATFORM_CLASS(TListener)
public:
  using TComponent::TComponent;
  TComponent* Watched = nullptr;
  int Inserts = 0, Removes = 0;
  static inline int AllRemoves = 0; // heard by any listener, also one that is gone now

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    (Operation == opInsert ? Inserts : Removes) += 1;
    if (Operation == opRemove) ++AllRemoves;
    if (Operation == opRemove && AComponent == Watched) Watched = nullptr;
  }
};
PLATFORM_CLASS_IMPL(TListener, TComponent, &NewComponentOf<TListener>)
} // namespace

TEST(Component, FindComponentFollowsRenamesRemovalsAndMoves) {
  TComponent root(nullptr), other(nullptr);
  auto* a = new TComponent(&root);
  a->SetName("Alpha");
  auto* b = new TComponent(&root);
  b->SetName("Beta");
  a->SetName("Gamma");
  other.InsertComponent(b);
  b->SetName("Alpha"); // free again in root, and never taken in other

  struct {
    const TComponent* Owner;
    const char* Name;
    const TComponent* Found;
  } const cases[] = {
      {&root, "gamma", a},      {&root, "GAMMA", a},  {&root, "Alpha", nullptr},
      {&root, "Beta", nullptr}, {&other, "alpha", b}, {&other, "Beta", nullptr},
      {&root, "", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Owner->FindComponent(c.Name), c.Found) << c.Name;

  auto* again = new TComponent(&root);
  again->SetName("Alpha"); // the moved component's old name is free in root
  delete a;
  EXPECT_EQ(root.FindComponent("Gamma"), nullptr);
  EXPECT_EQ(root.FindComponent("Alpha"), again);
}

TEST(Component, OwnedComponentsHearOfRemovalsAndNotOfEachOtherWhenAllGo) {
  auto* root = new TComponent(nullptr);
  auto* listener = new TListener(root);
  auto* target = new TComponent(root);
  listener->Watched = target;
  EXPECT_EQ(listener->Inserts, 1); // the target's insertion
  delete target;
  EXPECT_EQ(listener->Watched, nullptr);
  EXPECT_EQ(listener->Removes, 1);

  // Removed in one pass: the one that stays hears of each, the departing hear nothing.
  auto* stays = new TListener(root);
  auto* goes1 = new TListener(root);
  auto* goes2 = new TListener(root);
  stays->Watched = goes2;
  root->RemoveComponents({goes1, goes2});
  EXPECT_EQ(root->ComponentCount(), 2);
  EXPECT_EQ(goes1->Owner(), nullptr);
  EXPECT_EQ(stays->Removes, 2);
  EXPECT_EQ(stays->Watched, nullptr);
  EXPECT_EQ(goes1->Removes + goes2->Removes, 0);
  delete goes1;
  delete goes2;
  EXPECT_EQ(stays->Removes, 2); // freed outside any owner: nobody was told

  // An owner that goes frees all it owns without telling them of each other.
  new TComponent(root);
  const int heard = TListener::AllRemoves;
  delete root;
  EXPECT_EQ(TListener::AllRemoves, heard);
}

TEST(Component, InsertionsAreNotPassedOnWhileTheOwnerIsRead) {
  TComponent root(nullptr);
  auto* listener = new TListener(&root);
  root.SetReading(true);
  new TComponent(&root);
  root.SetReading(false);
  EXPECT_EQ(listener->Inserts, 0);
  new TComponent(&root);
  EXPECT_EQ(listener->Inserts, 1);
}
