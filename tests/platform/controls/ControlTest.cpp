// Control state, component messages, published defaults, alignment and ownership.

#include "ControlTestSupport.h"

namespace Platform::Testing {
namespace {

// Exercises controls as objects: when their windows come to exist, which messages a property
// change sends, what children take from parents, how alignment lays them out, and who deletes
// them. Most of it reads state back right after a setter, without showing the form, because layout
// and inherited properties are updated within the call. TProbe's log makes the messages countable,
// and TInsetPanel changes the room its children are given. Owner and parent are separate links
// throughout: the constructor argument sets the first, SetParent the second.
TEST_F(ControlTest, HandleIsMadeOnDemandInsideItsParent) {
  auto* p = new TProbe(Form.get());
  p->SetParent(Form.get());
  EXPECT_FALSE(p->HandleAllocated());
  EXPECT_FALSE(Form->HandleAllocated());
  // Asking the child for its handle creates the form's window first, since a child window needs
  // its parent's handle.
  HWND h = p->Handle();
  EXPECT_TRUE(Form->HandleAllocated());
  EXPECT_EQ(GetParent(h), Form->Handle());
  EXPECT_EQ(FindControl(h), p);
  // With no parent there is no window to be created in, so the request throws instead of making a
  // top-level window.
  TProbe orphan(nullptr);
  EXPECT_THROW((void)orphan.Handle(), EInvalidOperation);
}

TEST_F(ControlTest, ComponentMessagesFollowRealChangesOnly) {
  auto* p = new TProbe(Form.get());
  p->SetParent(Form.get());
  // The rows run in order on one control, so a "same" or "again" row relies on the state left by
  // the row before it; reordering them changes the expected counts.
  struct TCase {
    const char* What;
    std::function<void()> Change;
    UINT Msg;
    int Times;
  } cases[] = {
      {"colour", [&] { p->SetColor(clRed); }, CM_COLORCHANGED, 1},
      {"same colour", [&] { p->SetColor(clRed); }, CM_COLORCHANGED, 0},
      {"caption", [&] { p->SetCaption("x"); }, CM_TEXTCHANGED, 1},
      {"same caption", [&] { p->SetCaption("x"); }, CM_TEXTCHANGED, 0},
      {"font colour", [&] { p->Font()->SetColor(clBlue); }, CM_FONTCHANGED, 1},
      {"hidden", [&] { p->SetVisible(false); }, CM_VISIBLECHANGED, 1},
      {"hidden again", [&] { p->SetVisible(false); }, CM_VISIBLECHANGED, 0},
      {"disabled", [&] { p->SetEnabled(false); }, CM_ENABLEDCHANGED, 1},
  };
  for (auto& c : cases) {
    // Emptying the log confines the count to this row's change, leaving out messages from
    // SetParent and earlier rows.
    p->Seen.clear();
    c.Change();
    EXPECT_EQ(p->Count(c.Msg), c.Times) << c.What;
  }
  EXPECT_EQ(p->Brush()->Color(), clRed);
  // Giving the control a colour or font setting of its own has cut its link to the parent's.
  EXPECT_FALSE(p->ParentColor());
  EXPECT_FALSE(p->ParentFont());
}

TEST_F(ControlTest, ParentColourAndFontReachChildrenThatTakeThem) {
  auto* taking = new TPanel(Form.get());
  auto* own = new TPanel(Form.get());
  // A panel starts with ParentColor off, so it has to opt in; the font needs no such call.
  taking->SetParentColor(true);
  taking->SetParent(Form.get());
  own->SetColor(clLime);
  own->SetParent(Form.get());
  // The form changes after both panels are placed, so this checks that a change is passed down,
  // not just that it is picked up in SetParent.
  Form->SetColor(clNavy);
  Form->Font()->SetHeight(-20);
  EXPECT_EQ(taking->Color(), clNavy);
  EXPECT_TRUE(taking->ParentColor());
  EXPECT_EQ(own->Color(), clLime);
  EXPECT_EQ(taking->Font()->Height(), -20);
  EXPECT_TRUE(taking->ParentFont());
}

TEST_F(ControlTest, PublishedPropertiesCarryTheirDefaults) {
  struct TCase {
    TClass Class;
    const char* Name;
    int64_t Default;
  } cases[] = {{TControl::StaticClass(), "Align", static_cast<int64_t>(alNone)},
               {TControl::StaticClass(), "Visible", 1},
               {TControl::StaticClass(), "Enabled", 1},
               {TControl::StaticClass(), "Color", clWindow},
               {TControl::StaticClass(), "ParentColor", 1},
               {TControl::StaticClass(), "ParentFont", 1},
               {TControl::StaticClass(), "ParentShowHint", 1},
               {TControl::StaticClass(), "Cursor", crDefault},
               {TPanel::StaticClass(), "Color", clBtnFace},
               {TPanel::StaticClass(), "ParentColor", 0},
               {TForm::StaticClass(), "Visible", 0},
               {TForm::StaticClass(), "Color", clBtnFace}};
  for (auto& c : cases) {
    const TPropInfo* p = GetPropTable(c.Class).FindProp(c.Name);
    // The assertions stop the test before a missing property or an empty default is dereferenced.
    ASSERT_NE(p, nullptr) << c.Class->Name << "." << c.Name;
    ASSERT_TRUE(p->OrdDefault.has_value()) << c.Class->Name << "." << c.Name;
    EXPECT_EQ(*p->OrdDefault, c.Default) << c.Class->Name << "." << c.Name;
  }
  const TPropTable& pt = GetPropTable(TPanel::StaticClass());
  // These need only be published; no default value is checked for them.
  for (const char* n : {"Left", "Top", "Width", "Height", "Caption", "Font", "Hint", "ShowHint",
                        "PopupMenu", "OnClick", "OnDblClick", "OnMouseDown", "OnMouseMove",
                        "OnMouseUp", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp"})
    EXPECT_NE(pt.FindProp(n), nullptr) << n;
}

// One side to align to and the rectangle the child should end with, in the form's client
// coordinates. Name becomes the suffix of the generated test's name.
struct TAlignCase {
  const char* Name;
  TAlign Align;
  TRect Expected;
};

class AlignTest : public ControlTest, public ::testing::WithParamInterface<TAlignCase> {};

TEST_P(AlignTest, AlignedChildFillsItsSide) {
  // The form's 200 by 100 and the child's 30 by 20 are what the expected rectangles are worked out
  // from, so change them together.
  Form->SetBounds(0, 0, 200, 100);
  auto* c = new TPanel(Form.get());
  c->SetBounds(5, 5, 30, 20);
  c->SetParent(Form.get());
  c->SetAlign(GetParam().Align);
  EXPECT_EQ(c->BoundsRect(), GetParam().Expected);
}

// Top and bottom keep the child's height, left and right its width: bottom starts at 100 - 20 = 80
// and right at 200 - 30 = 170. The names must be unique and fit for a test name, as googletest
// requires.
INSTANTIATE_TEST_SUITE_P(Sides, AlignTest,
                         ::testing::Values(TAlignCase{"None", alNone, Bounds(5, 5, 30, 20)},
                                           TAlignCase{"Top", alTop, Bounds(0, 0, 200, 20)},
                                           TAlignCase{"Bottom", alBottom, Bounds(0, 80, 200, 20)},
                                           TAlignCase{"Left", alLeft, Bounds(0, 0, 30, 100)},
                                           TAlignCase{"Right", alRight, Bounds(170, 0, 30, 100)},
                                           TAlignCase{"Client", alClient, Bounds(0, 0, 200, 100)}),
                         [](const auto& i) { return std::string(i.param.Name); });

// An AlignControls override narrows the rectangle and hands it to the inherited one.
class TInsetPanel : public TPanel {
public:
  using TPanel::TPanel;
  // Margin taken off each edge. It is a plain field, so a new value shows only at the next
  // alignment.
  int32_t Inset = 0;
  void AlignControls(TControl* AControl, TRect& Rect) override {
    InflateRect(Rect, -Inset, -Inset);
    TPanel::AlignControls(AControl, Rect);
  }
};

TEST_F(ControlTest, AlignmentStacksSidesAndFollowsResizeAndRealign) {
  auto* host = new TInsetPanel(Form.get());
  // With the bevel gone, the expected rectangles can start at the host's 0,0.
  host->SetBevelOuter(bvNone);
  host->SetParent(Form.get());
  host->SetBounds(0, 0, 200, 100);
  auto* top = new TPanel(Form.get());
  auto* client = new TPanel(Form.get());
  top->SetHeight(10);
  top->SetAlign(alTop);
  client->SetAlign(alClient);
  top->SetParent(host);
  client->SetParent(host);
  // The top panel takes 10 of the host's 100, leaving the client panel 90; after the resize to 50
  // it has 40.
  EXPECT_EQ(client->BoundsRect(), Bounds(0, 10, 200, 90));
  host->SetHeight(50);
  EXPECT_EQ(client->BoundsRect(), Bounds(0, 10, 200, 40));
  host->Inset = 5;
  // Setting Inset triggers nothing by itself. The realigned area is 5,5 with 190 by 40; the top
  // panel takes 10 of that, so the client panel starts at 15 and is 30 high.
  host->Realign();
  EXPECT_EQ(top->BoundsRect(), Bounds(5, 5, 190, 10));
  EXPECT_EQ(client->BoundsRect(), Bounds(5, 15, 190, 30));
  // A hidden control gives up its strip at once, with no Realign, and the client panel grows back
  // to 40.
  top->SetVisible(false);
  EXPECT_EQ(client->BoundsRect(), Bounds(5, 5, 190, 40));
}

TEST_F(ControlTest, ControlsListWindowedOnesInStackingOrder) {
  auto* a = new TPanel(Form.get());
  auto* label = new TLabel(Form.get());
  auto* b = new TPanel(Form.get());
  a->SetParent(Form.get());
  label->SetParent(Form.get());
  b->SetParent(Form.get());
  ASSERT_EQ(Form->ControlCount(), 3);
  // The label was added second but comes first: controls without a window are listed ahead of
  // windowed ones, which lie above them on the screen.
  EXPECT_EQ(Form->Controls(0), label);
  EXPECT_EQ(Form->Controls(1), a);
  EXPECT_EQ(Form->Controls(2), b);
  ShowForm();
  // The label has no window and so is missing here. The order runs from bottom to top, which is
  // why BringToFront moves a panel to the end.
  EXPECT_EQ(GetChildWindows(Form->Handle()), (std::vector<HWND>{a->Handle(), b->Handle()}));
  a->BringToFront();
  EXPECT_EQ(Form->Controls(2), a);
  EXPECT_EQ(GetChildWindows(Form->Handle()), (std::vector<HWND>{b->Handle(), a->Handle()}));
  EXPECT_THROW((void)Form->Controls(3), EInvalidOperation);
}

TEST_F(ControlTest, OwnersAndParentsDeleteWhatTheyHold) {
  std::vector<std::string> gone;
  // Records its name on destruction. The list is held by reference, so it must outlive the
  // controls, which is why it is declared before the forms.
  struct TNoted : TPanel {
    TNoted(TComponent* O, std::vector<std::string>& G, std::string N) : TPanel(O), FGone(G) {
      SetName(N);
    }
    ~TNoted() override { FGone.push_back(Name()); }
    std::vector<std::string>& FGone;
  };
  {
    TForm owner(nullptr);
    auto* outer = new TNoted(&owner, gone, "Outer");
    auto* inner = new TNoted(&owner, gone, "Inner");
    outer->SetParent(&owner);
    inner->SetParent(outer);
    owner.Show();
    Process();
    EXPECT_TRUE(inner->HandleAllocated());
    // The form deletes the control placed on it, which deletes the one placed on it in
    // turn; the owner's list has forgotten both by then, so neither goes twice.
  }
  // A derived destructor's body runs before the base class destroys children, so the outer panel
  // notes its name first.
  EXPECT_EQ(gone, (std::vector<std::string>{"Outer", "Inner"}));
  // A control owned by one form and placed on another is deleted by its parent.
  gone.clear();
  // Declared outside the block so that it outlives the host and its component list can be examined
  // afterwards.
  TForm owner(nullptr);
  {
    TForm host(nullptr);
    auto* c = new TNoted(&owner, gone, "Placed");
    c->SetParent(&host);
  }
  EXPECT_EQ(gone, std::vector<std::string>{"Placed"});
  EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST_F(ControlTest, ACannotBeItsOwnAncestor) {
  auto* a = new TPanel(Form.get());
  auto* b = new TPanel(Form.get());
  a->SetParent(Form.get());
  b->SetParent(a);
  // b already sits in a, so this would close a loop. The call throws and leaves a's parent as it
  // was.
  EXPECT_THROW(a->SetParent(b), EInvalidOperation);
  EXPECT_EQ(a->Parent(), Form.get());
}

} // namespace
} // namespace Platform::Testing
