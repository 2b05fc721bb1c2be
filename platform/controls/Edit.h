#pragma once
// TEdit, a one-line text field, and TCheckBox.
//
// The text is UTF-8; the caret and the selection lie between characters, counted in
// bytes (SelStart, SelLength), never inside a character's bytes. Keys, while the field
// has the focus:
//
//   Left / Right           one character (with Ctrl: one word); Shift extends the selection
//   Home / End             to the start / end; Shift extends
//   Backspace / Delete     the selection, or the character before / after the caret
//   Ctrl+A                 selects everything
//   Ctrl+C / Ctrl+X        copies / cuts the selection to the clipboard
//   Ctrl+V                 replaces the selection by the clipboard's text (its first line)
//   characters             replace the selection
//
// The mouse puts the caret at the nearest character boundary; dragging, or a click with
// Shift, selects; a double click selects a word. ReadOnly fields take no changes but
// copy. The field scrolls sideways to keep the caret in sight.

#include "platform/controls/Controls.h"

namespace Platform {

/// A one-line text field: UTF-8 editing by whole characters with a caret, selection with the
/// mouse and Shift, the clipboard, and `OnChange` after every edit.
class TEdit : public TCustomControl {
  PLATFORM_PUBLISHED_CLASS(TEdit)
public:
  explicit TEdit(TComponent* AOwner);

  void SetText(const std::string& Value) override;
  // 0: no limit. A longer text typed or pasted is cut at a character boundary.
  [[nodiscard]] int32_t MaxLength() const { return FMaxLength; }
  void SetMaxLength(int32_t Value) { FMaxLength = Value < 0 ? 0 : Value; }
  [[nodiscard]] bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }

  [[nodiscard]] int32_t SelStart() const;
  void SetSelStart(int32_t Value);
  [[nodiscard]] int32_t SelLength() const;
  void SetSelLength(int32_t Value);
  [[nodiscard]] std::string SelText() const;
  // Replaces the selection (or inserts at the caret), as typing does.
  void SetSelText(const std::string& Value);
  void SelectAll();
  void ClearSelection() { SetSelText(""); }
  void Clear() { SetText(""); }
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  // After every change of the text, by the user or by code.
  TNotifyEvent OnChange;

protected:
  void Paint() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void WMChar(TMessage& Message) override;
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonDblClk(TMessage& Message) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  virtual void Change();

private:
  [[nodiscard]] int32_t PositionAt(int32_t X);
  [[nodiscard]] int32_t TextX(int32_t Pos);
  void MoveCaret(int32_t Pos, bool Extend);
  void Replace(const std::string& Value);
  void ScrollToCaret();
  [[nodiscard]] TRect TextRect() const;

  int32_t FMaxLength = 0;
  bool FReadOnly = false;
  int32_t FAnchor = 0; // the fixed end of the selection
  int32_t FCaret = 0;  // the moving end, where the caret is
  int32_t FScroll = 0; // pixels of text left of the visible part
  bool FMouseInside = false;
};

// A check box takes the focus on a click and in the tab order. Space toggles it when it comes
// up (the box shows the press until then), and so does Alt with the caption's '&' letter,
// which focuses it too.
/// A box with a tick and a caption that toggles `Checked` on a click, Space or its accelerator.
class TCheckBox : public TCustomControl {
  PLATFORM_PUBLISHED_CLASS(TCheckBox)
public:
  explicit TCheckBox(TComponent* AOwner);

  [[nodiscard]] bool Checked() const { return FChecked; }
  // Changes the box; OnClick runs only for the user's clicks and Space.
  void SetChecked(bool Value);

protected:
  void Click() override;
  void Paint() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonUp(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;

private:
  bool FChecked = false;
  bool FMouseInside = false;
  bool FKeyPressed = false; // Space is down on the focused box
};

// Byte offsets of the character boundaries next to Pos in UTF-8 text.
[[nodiscard]] int32_t NextCharPos(const std::string& Text, int32_t Pos);
[[nodiscard]] int32_t PrevCharPos(const std::string& Text, int32_t Pos);

} // namespace Platform
