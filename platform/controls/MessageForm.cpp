/*
 * Builds a message box as an ordinary form and turns its modal result into the answer a system
 * message box would give. CreateMessageForm measures the text and button labels, derives the
 * form's size from them and then places the icon, text and buttons. ShowMessageForm and
 * ShowMessageBox run the form and pass its result to MessageFormAnswer. The choices come from
 * MessageBoxChoices both when building and when answering, so both must be given the same Flags.
 */
#include "platform/controls/MessageForm.h"

#include "platform/controls/StdCtrls.h"
#include "platform/controls/Theme.h"
#include "platform/graphics/Gdi.h"

#include <algorithm>
#include <memory>

namespace Platform {

namespace {

constexpr int32_t MaxTextWidth = 420; // at 96 pixels per inch, as every size here
constexpr int32_t MinWidth = 260;
// Shared by measuring and painting: with different flags the text could wrap differently from the
// space set aside for it.
constexpr uint32_t TextFormat = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;

TThemeIcon IconOf(UINT Flags) {
  // The icon is a number held in these four bits, not a set of separate flags, so it is compared
  // as a whole.
  switch (Flags & 0xF0) {
  case MB_ICONHAND:
    return tiError;
  case MB_ICONQUESTION:
    return tiQuestion;
  case MB_ICONEXCLAMATION:
    return tiWarning;
  case MB_ICONASTERISK:
    return tiInformation;
  default:
    return tiNone;
  }
}

class TMessageIcon : public TGraphicControl {
public:
  TMessageIcon(TComponent* AOwner, TThemeIcon Icon) : TGraphicControl(AOwner), FIcon(Icon) {}

protected:
  void Paint() override {
    Canvas()->SetFont(Font());
    // The parent's colour is passed as the background, so the icon blends into the form.
    ThemeDrawIcon(Canvas(), ClientRect(), FIcon, Parent() ? Parent()->Color() : Color());
  }

private:
  TThemeIcon FIcon;
};

// The text, wrapped at its width.
class TMessageText : public TGraphicControl {
public:
  explicit TMessageText(TComponent* AOwner) : TGraphicControl(AOwner) {}

protected:
  void Paint() override {
    Canvas()->SetFont(Font());
    ThemeDrawText(Canvas(), ClientRect(), FText, TextFormat, {});
  }
};

// The text's extent in Font when wrapped at MaxWidth (Format adds to DT_CALCRECT).
TRect Measure(TFont* Font, const std::string& Text, int32_t MaxWidth, uint32_t Format) {
  TRect r{0, 0, MaxWidth, 0};
  HDC dc = CreateCompatibleDC(nullptr);
  // Puts the old font back before deleting the context, as a font should not be deleted while
  // selected. Being a destructor, it also runs if DrawText throws.
  struct TRelease {
    HDC DC;
    HGDIOBJ Old;
    ~TRelease() {
      SelectObject(DC, Old);
      DeleteDC(DC);
    }
  } release{dc, SelectObject(dc, HGDIOBJ(Font->Handle()))};
  // An empty text is measured as a space, so it still gets the height of a line.
  DrawText(dc, Text.empty() ? " " : Text.c_str(), -1, r, Format | DT_CALCRECT);
  return r;
}

} // namespace

// A result that matches no button, as when the form is closed another way, becomes the answer
// Escape would give.
int32_t MessageFormAnswer(UINT Flags, TModalResult Result) {
  const std::vector<TMessageBoxChoice> choices = MessageBoxChoices(Flags);
  for (const TMessageBoxChoice& c : choices)
    if (c.Id == Result) return c.Id;
  return MessageBoxEscapeAnswer(choices);
}

// The caller owns the form and must delete it, as it is created without an owner. Until the end a
// unique_ptr holds it, so an exception on the way frees it along with the controls it owns.
TForm* CreateMessageForm(HWND Owner, const std::string& Text, const std::string& Caption,
                         UINT Flags) {
  const std::vector<TMessageBoxChoice> choices = MessageBoxChoices(Flags);
  const int32_t escape = MessageBoxEscapeAnswer(choices);
  const HWND top = Owner ? GetTopLevel(Owner) : nullptr;
  const auto* owner = As<TCustomForm>(FindControl(top));
  const int32_t ppi = owner ? owner->PixelsPerInch() : Screen().PixelsPerInch();
  const TThemeMetrics m = ThemeMetrics(ppi);

  auto form = std::make_unique<TForm>(nullptr);
  // Laid out below at the resolution it is shown at: nothing to scale when it is shown.
  form->SetPixelsPerInch(ppi);
  form->SetBorderStyle(bsDialog);
  form->SetCaption(Caption);
  // The owner's font is the application's; a box with no owner takes the default one.
  if (owner)
    form->SetFont(owner->Font());
  else
    form->Font()->SetHeight(ThemeScale(form->Font()->Height(), ppi));

  const TThemeIcon icon = IconOf(Flags);
  const TRect text = Measure(form->Font(), Text, ThemeScale(MaxTextWidth, ppi), TextFormat);
  const int32_t iconSpace = icon == tiNone ? 0 : m.IconSize + m.Margin;
  const int32_t contentHeight = std::max(text.Height(), icon == tiNone ? 0 : m.IconSize);

  std::vector<int32_t> widths;
  int32_t row = 0;
  for (const TMessageBoxChoice& c : choices) {
    // On a single line the width of 0 sets no limit; the rectangle grows to the label.
    const TRect label = Measure(form->Font(), c.Label, 0, DT_SINGLELINE | DT_NOPREFIX);
    widths.push_back(std::max(m.ButtonWidth, label.Width() + 2 * m.PaddingX));
    row += widths.back();
  }
  // Gaps lie only between buttons: two of 80 with a spacing of 8 make a row of 168.
  row += static_cast<int32_t>(choices.size() - 1) * m.Spacing;
  // The widest need wins. With margins of 16, no icon, a text of 200 and a row of 168, the needs
  // are 232 and 200, so at 96 pixels per inch the minimum of 260 applies.
  const int32_t width = std::max({m.Margin + iconSpace + text.Width() + m.Margin,
                                  m.Margin + row + m.Margin, ThemeScale(MinWidth, ppi)});
  const int32_t buttonsTop = m.Margin + contentHeight + m.Margin + m.Spacing;
  const int32_t height = buttonsTop + m.ButtonHeight + m.Margin;

  if (icon != tiNone) {
    auto* i = new TMessageIcon(form.get(), icon);
    i->SetParent(form.get());
    i->SetBounds(m.Margin, m.Margin, m.IconSize, m.IconSize);
  }
  auto* t = new TMessageText(form.get());
  t->SetParent(form.get());
  // The text is centred on the content's height: beside an icon of 32, a text 16 high starts 8
  // lower.
  t->SetBounds(m.Margin + iconSpace, m.Margin + (contentHeight - text.Height()) / 2, text.Width(),
               text.Height());
  t->SetCaption(Text);

  // Right-aligned, the first (the default) first.
  int32_t x = width - m.Margin - row;
  TButton* first = nullptr;
  for (size_t i = 0; i < choices.size(); ++i) {
    auto* b = new TButton(form.get());
    b->SetParent(form.get());
    b->SetBounds(x, buttonsTop, widths[i], m.ButtonHeight);
    b->SetCaption(choices[i].Label);
    b->SetModalResult(choices[i].Id);
    if (i == 0) {
      b->SetDefault(true);
      first = b;
    }
    // A lone button can be both the default and the cancel button, so Return and Escape give the
    // same answer.
    if (choices[i].Id == escape) b->SetCancel(true);
    x += widths[i] + m.Spacing;
  }
  // The form is not shown yet, so this only records the button; the focus follows on showing.
  form->SetActiveControl(first);

  TRect around;
  if (!top || !GetWindowRect(top, around)) around = {0, 0, Screen().Width(), Screen().Height()};
  // Centred on the owner, but never past the screen's edges, where its caption bar and
  // buttons could not be reached.
  const int32_t left = around.Left + (around.Width() - width) / 2;
  const int32_t topEdge = around.Top + (around.Height() - height) / 2;
  // The limit of 0 is applied last, so a box larger than the screen keeps its top left corner in
  // view.
  form->SetBounds(std::max(0, std::min(left, Screen().Width() - width)),
                  std::max(0, std::min(topEdge, Screen().Height() - height)), width, height);
  return form.release();
}

int32_t ShowMessageForm(HWND Owner, const std::string& Text, const std::string& Caption,
                        UINT Flags) {
  std::unique_ptr<TForm> form(CreateMessageForm(Owner, Text, Caption, Flags));
  return MessageFormAnswer(Flags, form->ShowModal());
}

int32_t ShowMessageBox(HWND Owner, const std::string& Text, const std::string& Caption,
                       UINT Flags) {
  if (Backend().DrawnMessageBoxes()) {
    std::unique_ptr<TForm> form;
    // Only the building is guarded: an exception out of ShowModal goes on to the caller, so the
    // message is not shown a second time.
    try {
      form.reset(CreateMessageForm(Owner, Text, Caption, Flags));
    } catch (const std::exception&) {
      // Where the platform cannot make its own box (no font to lay the text out in), the
      // backend's own dialog still shows the message.
      form.reset();
    }
    if (form) return MessageFormAnswer(Flags, form->ShowModal());
  }
  return ::Platform::MessageBox(Owner, Text, Caption, Flags);
}

} // namespace Platform
