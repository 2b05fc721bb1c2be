// The message box the platform draws: centred on its owner in the owner's font, with its
// icon and buttons in the theme's look; Return, Escape and closing give the answers a
// message box gives; where the backend answers boxes itself (headless) it is the backend's.

#include "platform/controls/MessageForm.h"
#include "ControlTestSupport.h"
#include "tests/support/Golden.h"

namespace Platform::Testing {
namespace {

Codecs::TImage ToImage(const TWindowImage& W) {
  Codecs::TImage img;
  img.Width = W.Width;
  img.Height = W.Height;
  for (uint32_t p : W.Pixels)
    img.Pixels.insert(img.Pixels.end(), {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                                         static_cast<uint8_t>(p >> 16), 255});
  return img;
}

class MessageFormTest : public ControlTest {
protected:
  // Shows the box over the form, runs Then while it is up (its form as the argument), and
  // returns the answer.
  int32_t Ask(UINT Flags, std::function<void(TCustomForm*)> Then,
              const std::string& Text = "Save the changes?") {
    Form->Font()->SetName("DejaVu Sans");
    ShowForm();
    Backend->After(10, [this, Then] {
      TCustomForm* box = nullptr;
      for (int i = 0; i < Screen().FormCount(); ++i)
        if (Screen().Forms(i) != Form.get() && Screen().Forms(i)->Visible())
          box = Screen().Forms(i);
      ASSERT_NE(box, nullptr);
      Then(box);
    });
    return ShowMessageForm(Form->Handle(), Text, "Question", Flags);
  }
  void Key(uint16_t VK) {
    Backend->KeyDown(VK);
    Backend->KeyUp(VK);
  }
};

TEST_F(MessageFormTest, ReturnEscapeAndClosingGiveTheAnswersOfAMessageBox) {
  struct TCase {
    UINT Flags;
    int How; // 0 Return, 1 Escape, 2 closed, 3 Tab then Return
    int32_t Answer;
  };
  const TCase cases[] = {
      {MB_YESNO, 0, IDYES},       {MB_YESNO, 1, IDNO},
      {MB_YESNO, 2, IDNO},        {MB_YESNO, 3, IDNO},
      {MB_OK, 1, IDOK},           {MB_YESNOCANCEL, 1, IDCANCEL},
      {MB_OKCANCEL, 2, IDCANCEL}, {MB_ABORTRETRYIGNORE, 1, IDIGNORE},
  };
  for (const TCase& c : cases) {
    const int32_t answer = Ask(c.Flags | MB_ICONQUESTION, [&](TCustomForm* Box) {
      switch (c.How) {
      case 0:
        Key(VK_RETURN);
        break;
      case 1:
        Key(VK_ESCAPE);
        break;
      case 2:
        PostMessage(Box->Handle(), WM_CLOSE);
        break;
      default:
        Key(VK_TAB);
        Key(VK_RETURN);
        break;
      }
    });
    EXPECT_EQ(answer, c.Answer) << "flags " << c.Flags << ", way " << c.How;
    EXPECT_TRUE(IsWindowEnabled(Form->Handle())) << "the owner works again";
    EXPECT_EQ(Screen().FormCount(), 1) << "the box is freed";
  }
}

TEST_F(MessageFormTest, TheBoxIsCentredOnItsOwnerInItsFont) {
  Form->SetBounds(300, 200, 400, 300);
  Form->Font()->SetHeight(-13);
  Ask(MB_OK | MB_ICONINFORMATION, [&](TCustomForm* Box) {
    const TRect b = Box->BoundsRect(), o = Form->BoundsRect();
    EXPECT_LE(std::abs((b.Left + b.Right) - (o.Left + o.Right)), 1);
    EXPECT_LE(std::abs((b.Top + b.Bottom) - (o.Top + o.Bottom)), 1);
    EXPECT_EQ(Box->Font()->Name(), "DejaVu Sans");
    EXPECT_EQ(Box->Font()->Height(), -13);
    Key(VK_RETURN);
  });
}

// A box centred on a form lower than itself at the top of the screen (a designer's palette
// window) went above the screen's top edge, its caption bar out of reach.
TEST_F(MessageFormTest, TheBoxStaysOnTheScreenAroundAnOwnerAtItsEdge) {
  for (const TRect owner : {TRect{0, 0, 600, 30}, TRect{-20, 1060, 1900, 1100}}) {
    Form->SetBounds(owner.Left, owner.Top, owner.Width(), owner.Height());
    Ask(MB_OK, [&](TCustomForm* Box) {
      const TRect b = Box->BoundsRect();
      EXPECT_GE(b.Left, 0);
      EXPECT_GE(b.Top, 0);
      EXPECT_LE(b.Right, Screen().Width());
      EXPECT_LE(b.Bottom, Screen().Height());
      Key(VK_RETURN);
    }, "Some packages were not loaded:\n\nthe first one\n\nand the second one");
  }
}

// Looked at: the icon, the wrapped text beside it and the buttons, the first the default.
TEST_F(MessageFormTest, Pictures) {
  struct TCase {
    UINT Flags;
    int32_t PixelsPerInch;
    const char* Golden;
  };
  const TCase cases[] = {
      {MB_YESNO | MB_ICONQUESTION, 96, "controls_message_question"},
      {MB_OK | MB_ICONERROR, 96, "controls_message_error"},
      {MB_OKCANCEL | MB_ICONWARNING, 96, "controls_message_warning"},
      {MB_YESNOCANCEL | MB_ICONINFORMATION, 192, "controls_message_information_2x"},
  };
  for (const TCase& c : cases) {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 500, 300);
    Backend->SetPixelsPerInch(c.PixelsPerInch);
    Ask(
        c.Flags,
        [&](TCustomForm* Box) {
          Backend->ProcessMessages();
          const TWindowImage img = CaptureWindow(Box->Handle());
          EXPECT_EQ(img, RenderFromScratch(Box->Handle()));
          EXPECT_GOLDEN(ToImage(img), c.Golden);
          Key(VK_ESCAPE);
        },
        "The document has changes that were not saved. Save them before the window closes?");
    for (HWND h : GetTopLevelWindows()) DestroyWindow(h);
  }
}

TEST_F(MessageFormTest, WhereTheBackendAnswersBoxesItselfItIsTheBackends) {
  ShowForm();
  Backend->QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Application().MessageBox("Text", "Caption", MB_YESNO), IDNO);
  ASSERT_EQ(Backend->MessageBoxes().size(), 1u);
  EXPECT_EQ(Backend->MessageBoxes()[0].Text, "Text");
}

} // namespace
} // namespace Platform::Testing
