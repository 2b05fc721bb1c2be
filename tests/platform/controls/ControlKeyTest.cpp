// The keyboard through the real input path: key events reach the focused control, a handler
// that clears the key swallows it, and a control freed by its own key handler is left alone.

#include "ControlTestSupport.h"

namespace Platform::Testing {
namespace {

class ControlKeyTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    probe = new TProbe(Form.get());
    probe->SetBounds(10, 10, 50, 50);
    probe->SetParent(Form.get());
    ShowForm();
    probe->SetFocus();
    Process();
  }
  TProbe* probe = nullptr;
};

TEST_F(ControlKeyTest, KeysAndCharactersReachTheFocusedControl) {
  std::vector<std::string> events;
  probe->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) {
    events.push_back("down " + std::to_string(Key));
  };
  probe->OnKeyPress = [&](TObject*, char& Key) { events.push_back(std::string("press ") + Key); };
  probe->OnKeyUp = [&](TObject*, uint16_t& Key, TShiftState) {
    events.push_back("up " + std::to_string(Key));
  };
  Backend->KeyDown('A');
  Backend->TypeChar('a');
  Backend->KeyUp('A');
  Process();
  EXPECT_EQ(events, (std::vector<std::string>{"down 65", "press a", "up 65"}));
}

// Each handler frees the control and then uses what it captured, as a handler that closes
// its window and reports it would.
TEST_F(ControlKeyTest, AControlFreedInItsOwnKeyHandlerIsNotTouchedAfterwards) {
  struct TCase {
    const char* Name;
    void (*Arm)(TProbe*, int&);
    void (*Send)(Headless::THeadlessBackend*);
  };
  const TCase cases[] = {
      {"OnKeyDown",
       [](TProbe* P, int& Freed) {
         P->OnKeyDown = [&Freed, P](TObject*, uint16_t&, TShiftState) {
           delete P;
           ++Freed;
         };
       },
       [](Headless::THeadlessBackend* B) { B->KeyDown(VK_ESCAPE); }},
      {"OnKeyUp",
       [](TProbe* P, int& Freed) {
         P->OnKeyUp = [&Freed, P](TObject*, uint16_t&, TShiftState) {
           delete P;
           ++Freed;
         };
       },
       [](Headless::THeadlessBackend* B) { B->KeyUp(VK_ESCAPE); }},
      {"OnKeyPress",
       [](TProbe* P, int& Freed) {
         P->OnKeyPress = [&Freed, P](TObject*, char&) {
           delete P;
           ++Freed;
         };
       },
       [](Headless::THeadlessBackend* B) { B->TypeChar('q'); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* p = new TProbe(Form.get());
    p->SetBounds(70, 10, 20, 20);
    p->SetParent(Form.get());
    Process();
    p->SetFocus();
    Process();
    int freed = 0;
    c.Arm(p, freed);
    c.Send(Backend);
    Process(); // would crash or corrupt under the sanitizers if the control were touched
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(Form->ControlCount(), 1);
  }
}

} // namespace
} // namespace Platform::Testing
