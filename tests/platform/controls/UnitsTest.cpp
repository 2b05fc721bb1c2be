// Unit start-up in dependency order and shutdown in reverse.

#include "platform/controls/Units.h"
#include "platform/classes/SysUtils.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

// Each test registers units whose start and stop callbacks append to Log, so the whole sequence of
// calls can be compared at once.
class UnitsTest : public ::testing::Test {
protected:
  void TearDown() override {
    FinalizeUnits();
    // Units are stopped before they are unregistered, and both happen here because the callbacks
    // capture this fixture. Names may hold a unit that is already unregistered, or one name twice,
    // as BadDependenciesStartNothing leaves it.
    for (auto& n : Names) UnregisterUnit(n);
  }
  void Add(const std::string& Name, std::vector<std::string> Uses) {
    Names.push_back(Name);
    RegisterUnit({Name, std::move(Uses), [this, Name] { Log.push_back("start " + Name); },
                  [this, Name] { Log.push_back("stop " + Name); }});
  }
  std::vector<std::string> Names;
  std::vector<std::string> Log;
};

TEST_F(UnitsTest, StartInDependencyOrderOnceAndStopInReverse) {
  // Dependents are registered first, so the expected order can come only from Uses, not from the
  // order of registration.
  Add("QuorelReg", {"Channels", "Quorel"});
  Add("Quorel", {"Channels"});
  Add("Channels", {});
  InitializeUnits();
  InitializeUnits(); // started units do not start again
  EXPECT_TRUE(UnitInitialized("Quorel"));
  FinalizeUnits();
  EXPECT_EQ(Log, (std::vector<std::string>{"start Channels", "start Quorel", "start QuorelReg",
                                           "stop QuorelReg", "stop Quorel", "stop Channels"}));
  EXPECT_FALSE(UnitInitialized("Quorel"));
}

TEST_F(UnitsTest, BadDependenciesStartNothing) {
  Add("A", {"Missing"});
  EXPECT_THROW(InitializeUnits(), EInvalidOperation);
  // A has to go first, or its missing dependency alone would make the next InitializeUnits throw
  // and the B and C cycle would prove nothing.
  UnregisterUnit("A");
  Add("B", {"C"});
  Add("C", {"B"});
  EXPECT_THROW(InitializeUnits(), EInvalidOperation);
  EXPECT_TRUE(Log.empty());
  EXPECT_THROW(Add("B", {}), EInvalidOperation);
}

TEST_F(UnitsTest, AFailingStartUpLeavesTheEarlierOnesToBeStopped) {
  Add("First", {});
  // Registered by hand because the start callback that Add supplies only logs. The name is still
  // listed so that TearDown removes the unit.
  Names.push_back("Broken");
  RegisterUnit({"Broken", {"First"}, [] { throw EInvalidOperation("no"); }, {}});
  EXPECT_THROW(InitializeUnits(), EInvalidOperation);
  EXPECT_TRUE(UnitInitialized("First"));
  EXPECT_FALSE(UnitInitialized("Broken"));
  FinalizeUnits();
  EXPECT_EQ(Log, (std::vector<std::string>{"start First", "stop First"}));
}

} // namespace
} // namespace Platform
