/*
 * Builds and runs the colour dialog's form, in which several controls show and edit one colour.
 * The form holds that colour twice, as RGB and as hue, saturation and lightness; the grid, the
 * field, the bar and the text fields all write to it and are then refreshed through Show. The
 * custom controls keep no colour of their own and read the form's when they paint. Because Show
 * also writes the text fields, a flag keeps their change events from feeding back into the colour.
 */
#include "platform/dialogs/ColorDialogForm.h"

#include "platform/controls/ExtCtrls.h"

#include <algorithm>
#include <cstdio>

namespace Platform {

namespace {

constexpr int32_t Margin = 8;
// Both the boundary of the narrow form and the mark of the editor: controls at or right of it are
// hidden at first and shown by OpenEditor.
constexpr int32_t EditorLeft = 224;

// Writes three bytes in the order blue, green, red, the reverse of TColor, which has red lowest.
// There is no bounds check, so X and Y must lie inside a 24-bit bitmap.
void PutPixel(TBitmap& B, int32_t X, int32_t Y, TColor C) {
  uint8_t* p = B.ScanLine(Y) + X * 3;
  p[0] = static_cast<uint8_t>(C >> 16);
  p[1] = static_cast<uint8_t>(C >> 8);
  p[2] = static_cast<uint8_t>(C);
}

// Draws a one-pixel border just inside R, whose right and bottom edges are exclusive. The brush
// keeps Colour afterwards, so callers set it again before filling anything else.
void Outline(TCanvas* C, const TRect& R, TColor Colour) {
  C->Brush()->SetColor(Colour);
  C->FillRect({R.Left, R.Top, R.Right, R.Top + 1});
  C->FillRect({R.Left, R.Bottom - 1, R.Right, R.Bottom});
  C->FillRect({R.Left, R.Top, R.Left + 1, R.Bottom});
  C->FillRect({R.Right - 1, R.Top, R.Right, R.Bottom});
}

// The parent is also the owner and so frees the label.
TLabel* MakeLabel(TWinControl* Parent, const std::string& Text, int32_t X, int32_t Y) {
  auto* l = new TLabel(Parent);
  l->SetParent(Parent);
  l->SetLeft(X);
  l->SetTop(Y);
  l->SetCaption(Text);
  return l;
}

// Accepts one to three digits with a value up to 255, leading zeros included; signs and blanks
// fail. V is written only on success.
bool ParseByte(const std::string& S, int32_t& V) {
  if (S.empty() || S.size() > 3) return false;
  int32_t v = 0;
  for (char c : S) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > 255) return false;
  V = v;
  return true;
}

// Takes exactly six hex digits in either case after an optional # or $. C is written only on
// success: "#FF8000" gives 0x0080FF.
bool ParseHex(std::string S, TColor& C) {
  if (!S.empty() && (S[0] == '#' || S[0] == '$')) S = S.substr(1);
  if (S.size() != 6) return false;
  uint32_t v = 0;
  for (char c : S) {
    const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                  : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                  : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                              : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  // RRGGBB as written; TColor keeps red in its lowest byte.
  C = static_cast<TColor>(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
  return true;
}

} // namespace

// The grid --------------------------------------------------------------------------------

TColorGrid::TColorGrid(TColorDialogForm* Form) : TCustomControl(Form), FForm(Form) {
  FControlStyle.Include(csOpaque);
  // 48 colours in 8 columns make 6 rows, so the grid measures 200 by 126 pixels.
  SetBounds(0, 0, Columns * CellW, (BasicColorCount / Columns) * CellH);
}

TRect TColorGrid::CellRect(int Index) const {
  return Bounds((Index % Columns) * CellW, (Index / Columns) * CellH, CellW, CellH);
}

void TColorGrid::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(ClientRect());
  for (int i = 0; i < BasicColorCount; ++i) {
    TRect r = CellRect(i);
    r = {r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3};
    // An exact comparison works because SetCurrent reduces the form's colour to the same 24-bit
    // RGB as the table. The outline lies in the 3-pixel margin left around each swatch.
    if (BasicColors()[i] == FForm->Current())
      Outline(c, {r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2}, clWindowText);
    Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
    c->Brush()->SetColor(BasicColors()[i]);
    c->FillRect(r);
  }
}

void TColorGrid::WMLButtonDown(TMessage& M) {
  const TPoint p = LParamToPoint(M.LParam);
  // The cells adjoin without gaps, so a click in the margin around a swatch picks it too.
  for (int i = 0; i < BasicColorCount; ++i)
    if (CellRect(i).Contains(p)) {
      FForm->SetCurrent(BasicColors()[i]);
      break;
    }
  TCustomControl::WMLButtonDown(M);
}

// The hue and saturation field -----------------------------------------------------------

THueSatField::THueSatField(TColorDialogForm* Form) : TCustomControl(Form), FForm(Form) {
  FControlStyle.Include(csOpaque);
  SetBounds(0, 0, Size + 2, Size + 2);
  FField.SetSize(Size, Size);
  // The picture is drawn once, since its lightness stays at 120 whatever the current colour is.
  // Column 0 is hue 0 and column 159 hue 239; row 0 is saturation 240 and row 159 saturation 0.
  for (int32_t y = 0; y < Size; ++y)
    for (int32_t x = 0; x < Size; ++x)
      PutPixel(FField, x, y, HSLToRGB({x * 239 / (Size - 1), 240 - y * 240 / (Size - 1), 120}));
}

void THueSatField::Paint() {
  TCanvas* c = Canvas();
  Outline(c, ClientRect(), clBtnShadow);
  c->Draw(1, 1, &FField);
  const THSL v = FForm->CurrentHSL();
  // The inverse of Pick, with the leading 1 for the frame. Both divide downwards, so the cross can
  // land a pixel off the click: X = 81 picks hue 120, which is drawn at 80.
  const int32_t x = 1 + v.H * (Size - 1) / 239, y = 1 + (240 - v.S) * (Size - 1) / 240;
  // A cross with a gap around the point, black on the light colours of the field.
  c->Brush()->SetColor(clBlack);
  c->FillRect({x - 7, y - 1, x - 2, y + 2});
  c->FillRect({x + 3, y - 1, x + 8, y + 2});
  c->FillRect({x - 1, y - 7, x + 2, y - 2});
  c->FillRect({x - 1, y + 3, x + 2, y + 8});
}

void THueSatField::Pick(int32_t X, int32_t Y) {
  THSL v = FForm->CurrentHSL();
  // A drag can leave the field, so positions outside it are clamped to the nearest edge. Lightness
  // is kept from the current colour.
  v.H = std::clamp((X - 1) * 239 / (Size - 1), 0, 239);
  v.S = std::clamp(240 - (Y - 1) * 240 / (Size - 1), 0, 240);
  FForm->SetCurrentHSL(v);
}

void THueSatField::WMLButtonDown(TMessage& M) {
  const TPoint p = LParamToPoint(M.LParam);
  Pick(p.X, p.Y);
  TCustomControl::WMLButtonDown(M);
}

void THueSatField::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  // Moves pick only while the left button is held down, which makes a press and drag continuous.
  if (FControlState.Contains(csLButtonDown)) Pick(X, Y);
  TCustomControl::MouseMove(Shift, X, Y);
}

// The lightness bar ----------------------------------------------------------------------

TLightnessBar::TLightnessBar(TColorDialogForm* Form) : TCustomControl(Form), FForm(Form) {
  FControlStyle.Include(csOpaque);
  // The extra 9 pixels on the right give the arrow its room.
  SetBounds(0, 0, BarW + 2 + 9, BarH + 2);
}

void TLightnessBar::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(ClientRect());
  Outline(c, {0, 0, BarW + 2, BarH + 2}, clBtnShadow);
  const THSL v = FForm->CurrentHSL();
  // One line per pixel row, from 240 at the top to 0 at the bottom. The strip depends on the
  // current hue and saturation, so it is redrawn on each paint instead of being stored.
  for (int32_t y = 0; y < BarH; ++y) {
    c->Brush()->SetColor(HSLToRGB({v.H, v.S, 240 - y * 240 / (BarH - 1)}));
    c->FillRect({1, 1 + y, 1 + BarW, 2 + y});
  }
  // An arrow pointing at the lightness from the right.
  const int32_t y = 1 + (240 - v.L) * (BarH - 1) / 240;
  c->Brush()->SetColor(clWindowText);
  // Five columns of height 1, 3, 5, 7 and 9 form the arrow, with its tip towards the bar.
  for (int32_t i = 0; i < 5; ++i) c->FillRect({BarW + 3 + i, y - i, BarW + 4 + i, y + i + 1});
}

void TLightnessBar::Pick(int32_t Y) {
  THSL v = FForm->CurrentHSL();
  // Only the lightness changes, so hue and saturation survive even at black or white.
  v.L = std::clamp(240 - (Y - 1) * 240 / (BarH - 1), 0, 240);
  FForm->SetCurrentHSL(v);
}

void TLightnessBar::WMLButtonDown(TMessage& M) {
  Pick(LParamToPoint(M.LParam).Y);
  TCustomControl::WMLButtonDown(M);
}

void TLightnessBar::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (FControlState.Contains(csLButtonDown)) Pick(Y);
  TCustomControl::MouseMove(Shift, X, Y);
}

// The form -------------------------------------------------------------------------------

TColorDialogForm::TColorDialogForm(TColor Initial, bool FullOpen, bool PreventFullOpen)
    : TForm(nullptr) {
  SetCaption("Color");
  SetBorderStyle(bsDialog);
  MakeLabel(this, "Basic colors:", Margin, Margin);
  Grid = new TColorGrid(this);
  Grid->SetParent(this);
  Grid->SetLeft(Margin);
  Grid->SetTop(Margin + 18);
  int32_t y = Grid->Top() + Grid->Height() + Margin;
  DefineButton = new TButton(this);
  DefineButton->SetParent(this);
  DefineButton->SetBounds(Margin, y, Grid->Width(), 25);
  DefineButton->SetCaption("Define Custom Colors >>");
  // Preventing the editor wins over asking for it: the button is disabled here and FullOpen is
  // ignored at the end.
  DefineButton->SetEnabled(!PreventFullOpen);
  DefineButton->OnClick = [this](TObject*) { OpenEditor(); };
  y += 25 + Margin;
  OkButton = new TButton(this);
  OkButton->SetParent(this);
  OkButton->SetBounds(Margin, y, 96, 25);
  OkButton->SetCaption("OK");
  OkButton->SetModalResult(mrOk);
  OkButton->SetDefault(true);
  CancelButton = new TButton(this);
  CancelButton->SetParent(this);
  CancelButton->SetBounds(Margin + Grid->Width() - 96, y, 96, 25);
  CancelButton->SetCaption("Cancel");
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetCancel(true);
  // 8 + 200 + 8 = 216, which leaves the editor controls at 224 outside the closed form.
  FNarrowWidth = Margin + Grid->Width() + Margin;
  const int32_t height = y + 25 + Margin;

  Field = new THueSatField(this);
  Field->SetParent(this);
  Field->SetLeft(EditorLeft);
  Field->SetTop(Margin + 18);
  Bar = new TLightnessBar(this);
  Bar->SetParent(this);
  Bar->SetLeft(Field->Left() + Field->Width() + 6);
  Bar->SetTop(Field->Top());
  const int32_t below = Field->Top() + Field->Height() + Margin;
  Swatch = new TPanel(this);
  Swatch->SetParent(this);
  Swatch->SetBevelOuter(bvLowered);
  Swatch->SetBounds(EditorLeft, below, 64, 96);
  struct TRow {
    const char* Label;
    TEdit** Edit;
  } rows[] = {{"Red:", &RedEdit}, {"Green:", &GreenEdit}, {"Blue:", &BlueEdit}, {"Hex:", &HexEdit}};
  int32_t ry = below;
  for (auto& row : rows) {
    MakeLabel(this, row.Label, EditorLeft + 74, ry + 3);
    auto* e = new TEdit(this);
    e->SetParent(this);
    e->SetBounds(EditorLeft + 118, ry, 70, 21);
    // Seven characters leave room for a leading # or $ before the six hex digits.
    e->SetMaxLength(row.Edit == &HexEdit ? 7 : 3);
    e->OnChange = [this](TObject* S) { FieldsChanged(S); };
    *row.Edit = e;
    ry += 25;
  }
  // The height already covers the hidden editor (304 against 226 for the left side), so opening it
  // changes only the width and the left position.
  SetBounds(0, 0, FNarrowWidth, std::max(height, ry + Margin));
  for (TControl* c :
       std::initializer_list<TControl*>{Field, Bar, Swatch, RedEdit, GreenEdit, BlueEdit, HexEdit})
    c->SetVisible(false);
  // The row labels have no fields of their own, so they are found by position.
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* l = As<TLabel>(Controls(i)); l && l->Left() >= EditorLeft) l->SetVisible(false);
  // Return confirms and Escape cancels, wherever the keyboard is.
  auto keys = [this](TObject*, uint16_t& Key, TShiftState) {
    if (Key == VK_RETURN || Key == VK_ESCAPE) {
      SetModalResult(Key == VK_RETURN ? mrOk : mrCancel);
      // Zero marks the key as handled, so the focused control does not act on it as well.
      Key = 0;
    }
  };
  OnKeyDown = keys;
  for (TWinControl* w : std::initializer_list<TWinControl*>{OkButton, CancelButton, DefineButton,
                                                            RedEdit, GreenEdit, BlueEdit, HexEdit})
    w->OnKeyDown = keys;
  // This must follow the creation of all the parts, because Show uses the grid, field, bar, swatch
  // and edits without checking them.
  SetCurrent(ColorToRGB(Initial));
  if (FullOpen && !PreventFullOpen) OpenEditor();
}

void TColorDialogForm::OpenEditor() {
  // Opening happens once; nothing closes the editor again, and the button stays disabled from then
  // on.
  if (FEditorOpen) return;
  FEditorOpen = true;
  for (int i = 0; i < ControlCount(); ++i)
    if (Controls(i)->Left() >= EditorLeft) Controls(i)->SetVisible(true);
  DefineButton->SetEnabled(false);
  const int32_t width = Bar->Left() + Bar->Width() + Margin + 24;
  // Moving left by half the added width keeps the form centred: growing from 216 to 449 shifts it
  // by 116.
  SetBounds(Left() - (width - Width()) / 2, Top(), std::max(width, EditorLeft + 196 + Margin),
            Height());
}

void TColorDialogForm::SetCurrent(TColor Color) {
  // Resolves system colours and drops the top byte, so Current is always comparable with the basic
  // colours.
  FColor = ColorToRGB(Color) & 0xFFFFFF;
  FHSL = RGBToHSL(FColor);
  Show(false);
}

void TColorDialogForm::SetCurrentHSL(THSL HSL) {
  // The given values are stored as they are, not recomputed from the RGB. {0, 240, 240} is white,
  // which RGBToHSL would report as {160, 0, 240}; keeping the original lets the bar be dragged
  // back down to red.
  FHSL = HSL;
  FColor = HSLToRGB(HSL);
  Show(false);
}

void TColorDialogForm::Show(bool FromFields) {
  Grid->Invalidate();
  Field->Invalidate();
  Bar->Invalidate();
  Swatch->SetColor(FColor);
  if (FromFields) return;
  // Writing an edit can raise its OnChange. Without this flag, FieldsChanged would run after the
  // red field alone was set, mix the new red with the old green and blue, and overwrite the colour
  // being shown.
  FUpdating = true;
  struct TDone {
    bool& F;
    // The destructor clears the flag even if one of the writes throws.
    ~TDone() { F = false; }
  } done{FUpdating};
  RedEdit->SetText(std::to_string(FColor & 0xFF));
  GreenEdit->SetText(std::to_string((FColor >> 8) & 0xFF));
  BlueEdit->SetText(std::to_string((FColor >> 16) & 0xFF));
  // Six digits and the terminator need 7 bytes. Red is printed first, so 0x0080FF shows as FF8000.
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X", FColor & 0xFF, (FColor >> 8) & 0xFF,
                (FColor >> 16) & 0xFF);
  HexEdit->SetText(hex);
}

void TColorDialogForm::FieldsChanged(TObject* Sender) {
  if (FUpdating) return;
  TColor c = FColor;
  if (Sender == HexEdit) {
    // Unfinished or invalid text changes nothing; the last good colour stays until the field can
    // be read again.
    if (!ParseHex(HexEdit->Text(), c)) return;
  } else {
    int32_t r = 0, g = 0, b = 0;
    // The three byte fields are read together, so one empty field holds back a change made in
    // another.
    if (!ParseByte(RedEdit->Text(), r) || !ParseByte(GreenEdit->Text(), g) ||
        !ParseByte(BlueEdit->Text(), b))
      return;
    c = static_cast<TColor>(r | (g << 8) | (b << 16));
  }
  FColor = c;
  FHSL = RGBToHSL(c);
  // The other fields follow; the one being typed in keeps what was typed.
  const std::string typed = static_cast<TEdit*>(Sender)->Text();
  Show(false);
  // Show has cleared the flag on its way out, so it is set again while the typed text is put back.
  FUpdating = true;
  static_cast<TEdit*>(Sender)->SetText(typed);
  static_cast<TEdit*>(Sender)->SetSelStart(static_cast<int32_t>(typed.size()));
  FUpdating = false;
}

} // namespace Platform
