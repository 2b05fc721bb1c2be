/*
 * Lets the user browse folders, pick or type a name and confirm it, with the TFileModel deciding
 * what a name means and the form showing the outcome. Actions that change the folder or the filter
 * go to the model first and then through Fill, which redraws the list, the folder line and the
 * problem line from it. OK, Return and a double click on a file end in Confirm, which passes the
 * name field to the model's Accept. When the name is taken, the result goes back to the
 * TOpenDialog through Finish, and then mrOk ends the modal run. Cancelling leaves that dialog's
 * values as they were.
 */
#include "platform/dialogs/FileDialogForm.h"
#include "platform/dialogs/PictureSize.h"

#include "platform/classes/SysUtils.h"
#include "platform/controls/Theme.h"
#include "platform/dialogs/FileDialogs.h"
#include "platform/graphics/Graphic.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace Platform {

namespace {

// Layout units in pixels. The constructor adds them up from the top left, so the buttons and the
// form's size follow when one changes.
constexpr int32_t Margin = 8;
constexpr int32_t ListWidth = 360;
constexpr int32_t ListHeight = 200;
constexpr int32_t PreviewSize = 160;
constexpr int32_t ButtonW = 80;
constexpr int32_t ButtonH = 25;
constexpr int32_t FieldLeft = 104;

// Parent is passed as owner as well as parent. Automatic sizing is switched off before the bounds
// are set, so that a later caption, such as a long folder path, does not resize the label.
TLabel* MakeLabel(TWinControl* Parent, const std::string& Text, TRect R) {
  auto* l = new TLabel(Parent);
  l->SetParent(Parent);
  l->SetAutoSize(false);
  l->SetBoundsRect(R);
  l->SetCaption(Text);
  return l;
}

TButton* MakeButton(TWinControl* Parent, const std::string& Text, TRect R) {
  auto* b = new TButton(Parent);
  b->SetParent(Parent);
  b->SetBoundsRect(R);
  b->SetCaption(Text);
  return b;
}

} // namespace

// The problem line ----------------------------------------------------------------------

TMessageLine::TMessageLine(TComponent* AOwner) : TGraphicControl(AOwner) {
  // An opaque control has to cover its whole area itself, which is why Paint fills the background
  // even when there is no text.
  FControlStyle.Include(csOpaque);
}

void TMessageLine::SetCaption(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  Invalidate();
}

void TMessageLine::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  // The fill comes before the test for empty text: clearing the caption must still wipe the
  // previous message.
  c->Brush()->SetColor(Parent() ? Parent()->Color() : clBtnFace);
  c->FillRect(r);
  if (FText.empty()) return;
  c->SetFont(Font());
  c->Font()->SetColor(clMaroon);
  c->Brush()->SetStyle(bsClear);
  TRect t = r;
  DrawText(c->Handle(), FText.c_str(), -1, t, DT_WORDBREAK | DT_LEFT | DT_NOPREFIX);
}

// The preview --------------------------------------------------------------------------

TPicturePreview::TPicturePreview(TComponent* AOwner)
    : TCustomControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  FControlStyle.Include(csOpaque);
}

// Drops the old picture, message and size first, so a failure part way never leaves details of the
// previous file on view. A std::exception from reading or decoding becomes the message instead of
// leaving the dialog.
void TPicturePreview::ShowFile(const std::string& FileName) {
  FMessage.clear();
  FSize = {0, 0};
  FPicture->Assign(nullptr);
  if (!FileName.empty()) {
    try {
      const std::optional<TPoint> size = ReadPictureSize(FileName);
      // The size is read ahead of decoding so that a huge picture costs no pixel memory. The
      // product is taken in 64 bits: 65536 x 65536 would not fit in 32. Exactly 4096 x 4096 still
      // loads, as the test is for more than MaxPixels. When no size could be read, the file is
      // loaded anyway and the loader decides.
      if (size && int64_t{size->X} * size->Y > MaxPixels) {
        FSize = *size;
        FMessage = "Too large to preview";
      } else {
        FPicture->LoadFromFile(FileName);
        if (FPicture->Graphic()) FSize = {FPicture->Width(), FPicture->Height()};
      }
    } catch (const std::exception& e) {
      FMessage = e.what();
    }
  }
  Invalidate();
}

// Draws either the picture or the message, never both. The frame is painted first and the drawing
// area is then pulled in by 2 pixels a side to leave the border intact.
void TPicturePreview::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  const TThemeColors& theme = ThemeColors();
  ThemeFillRounded(c, r, ThemeMetrics().Radius, theme.Window, theme.FieldBorder, 1,
                   Parent() ? Parent()->Color() : clBtnFace);
  r = {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
  TGraphic* g = FPicture->Graphic();
  if (g && !g->Empty()) {
    const int32_t w = g->Width(), h = g->Height();
    const int64_t aw = r.Width(), ah = r.Height();
    int64_t dw = w, dh = h;
    // The side that overflows more, relative to the area, is set to the full length and the other
    // follows. In a 156 x 156 area an 800 x 600 picture has 800 * 156 > 600 * 156, so it becomes
    // 156 wide and 600 * 156 / 800 = 117 high, starting (156 - 117) / 2 = 19 down. A very thin
    // picture keeps at least one pixel, and the products are 64-bit so large sizes cannot
    // overflow.
    if (dw > aw || dh > ah) {
      // Scaled down, keeping the proportions.
      if (dw * ah > dh * aw) {
        dh = std::max<int64_t>(1, dh * aw / dw);
        dw = aw;
      } else {
        dw = std::max<int64_t>(1, dw * ah / dh);
        dh = ah;
      }
    }
    const int32_t x = r.Left + static_cast<int32_t>((aw - dw) / 2);
    const int32_t y = r.Top + static_cast<int32_t>((ah - dh) / 2);
    c->StretchDraw(Bounds(x, y, static_cast<int32_t>(dw), static_cast<int32_t>(dh)), g);
    return;
  }
  if (FMessage.empty()) return;
  c->SetFont(Font());
  c->Brush()->SetStyle(bsClear);
  TRect t{r.Left + 4, r.Top + 4, r.Right - 4, r.Bottom - 4};
  DrawText(c->Handle(), FMessage.c_str(), -1, t, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
}

// The form -----------------------------------------------------------------------------

TFileDialogForm::TFileDialogForm(TOpenDialog* Dialog, TFileModel Model, bool WithPreview)
    : TForm(nullptr), FDialog(Dialog), FModel(std::move(Model)) {
  SetCaption(Dialog->DisplayTitle());
  SetBorderStyle(bsDialog);
  // The right edge of the list, or of the preview if there is one: 8 + 360 = 368, or 536 with the
  // preview. The button column stands to the right of it, giving a form 464 or 632 wide.
  const int32_t right = Margin + ListWidth + (WithPreview ? Margin + PreviewSize : 0);
  const int32_t width = right + Margin + ButtonW + Margin;
  // True when the box is to be shown, that is, when ofHideReadOnly is absent. Otherwise
  // ReadOnlyBox stays null, which Confirm allows for.
  const bool readOnly = !Dialog->Options().Contains(ofHideReadOnly);

  MakeLabel(this, "Look in:", Bounds(Margin, Margin + 4, 60, 17));
  FolderLabel = MakeLabel(this, "", {Margin + 64, Margin + 4, right, Margin + 21});
  UpButton = MakeButton(this, "Up", Bounds(right + Margin, Margin, ButtonW, ButtonH));
  // The typed name is dropped only if the folder really changed. Fill runs in both cases, so an
  // error held by the model reaches the problem line.
  UpButton->OnClick = [this](TObject*) {
    if (FModel.Up()) NameEdit->SetText("");
    Fill();
  };

  const int32_t listTop = Margin + ButtonH + 6;
  FileList = new TListBox(this);
  FileList->SetParent(this);
  FileList->SetBounds(Margin, listTop, ListWidth, ListHeight);
  FileList->SetStyle(lbOwnerDrawFixed);
  FileList->OnDrawItem = [](TListBox* L, int I, const TRect& R, TOwnerDrawState) {
    // Folders carry a small folder shape; files their name alone.
    TCanvas* c = L->Canvas();
    int32_t x = R.Left + 2;
    // Fill stores 1 as the data of a folder and 0 as that of a file.
    if (L->Data(I)) {
      const int32_t y = R.Top + (R.Height() - 10) / 2;
      c->Brush()->SetColor(static_cast<TColor>(0x3CB4E6)); // a manila yellow
      c->FillRect({x, y + 2, x + 14, y + 11});
      c->FillRect({x, y, x + 6, y + 2});
      // Without this the folder's name would be drawn on a yellow background, since the brush
      // still holds the icon's colour.
      c->Brush()->SetStyle(bsClear);
    }
    // Files are indented too, so that their names line up with those of the folders.
    x += 18;
    TRect t{x, R.Top, R.Right - 2, R.Bottom};
    DrawText(c->Handle(), L->Items(I).c_str(), -1, t,
             DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  };
  FileList->OnClick = [this](TObject* S) { ListClick(S); };
  FileList->OnDblClick = [this](TObject* S) { ListDblClick(S); };
  FileList->OnKeyDown = [this](TObject* S, uint16_t& K, TShiftState Sh) { Keys(S, K, Sh); };

  if (WithPreview) {
    Preview = new TPicturePreview(this);
    Preview->SetParent(this);
    Preview->SetBounds(Margin + ListWidth + Margin, listTop, PreviewSize, PreviewSize);
    SizeLabel = MakeLabel(
        this, "", Bounds(Margin + ListWidth + Margin, listTop + PreviewSize + 4, PreviewSize, 17));
    SizeLabel->SetAlignment(taCenter);
  }

  // From here y runs down the form, each row adding its height and gap; the final value becomes
  // the form's height.
  int32_t y = listTop + ListHeight + Margin;
  MakeLabel(this, "File name:", Bounds(Margin, y + 3, FieldLeft - Margin, 17));
  NameEdit = new TEdit(this);
  NameEdit->SetParent(this);
  NameEdit->SetBounds(FieldLeft, y, right - FieldLeft, 23);
  // The name field takes just the last part of the preset path; its folder is handed to
  // StartFolder below. The field must be filled before Fill runs, which looks its text up in the
  // list.
  NameEdit->SetText(fs::path(Dialog->FileName()).filename().string());
  NameEdit->OnKeyDown = [this](TObject* S, uint16_t& K, TShiftState Sh) { Keys(S, K, Sh); };
  OkButton = MakeButton(this, Dialog->IsSave() ? "Save" : "Open",
                        Bounds(right + Margin, y, ButtonW, ButtonH));
  OkButton->OnClick = [this](TObject*) { Confirm(); };
  OkButton->SetDefault(true);

  y += 23 + 6;
  MakeLabel(this, "Files of type:", Bounds(Margin, y + 3, FieldLeft - Margin, 17));
  FilterList = new TListBox(this);
  FilterList->SetParent(this);
  FilterList->SetBounds(FieldLeft, y, right - FieldLeft, 42);
  for (const TFileFilter& f : FModel.Filters()) FilterList->AddItem(f.Description);
  FilterList->SetItemIndex(FModel.Filters().empty() ? -1 : FModel.FilterIndex());
  FilterList->OnClick = [this](TObject*) {
    // The model has to know the new filter before Fill lists its entries again.
    FModel.SetFilterIndex(FilterList->ItemIndex());
    Fill();
  };
  FilterList->OnKeyDown = [this](TObject* S, uint16_t& K, TShiftState Sh) { Keys(S, K, Sh); };
  CancelButton = MakeButton(this, "Cancel", Bounds(right + Margin, y, ButtonW, ButtonH));
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetCancel(true);
  // Buttons share the key handler with the list and the edit field, so Escape and Return mean the
  // same wherever the focus is; Keys tells them apart by Sender.
  for (TButton* b : {UpButton, OkButton, CancelButton})
    b->OnKeyDown = [this](TObject* S, uint16_t& K, TShiftState Sh) { Keys(S, K, Sh); };
  y += 42 + 6;

  if (readOnly) {
    ReadOnlyBox = new TCheckBox(this);
    ReadOnlyBox->SetParent(this);
    ReadOnlyBox->SetBounds(FieldLeft, y, 200, 17);
    ReadOnlyBox->SetCaption("Open as read-only");
    ReadOnlyBox->SetChecked(Dialog->Options().Contains(ofReadOnly));
    y += 17 + 6;
  }
  MessageLabel = new TMessageLine(this);
  MessageLabel->SetParent(this);
  MessageLabel->SetBoundsRect({Margin, y, width - Margin, y + 32});
  y += 32 + Margin;
  SetBounds(0, 0, width, y);

  if (!FModel.SetFolder(TFileModel::StartFolder(Dialog->InitialDir(), Dialog->FileName()))) {
    // Copied at once, because the fallback SetFolder calls work on the same model and may replace
    // its error. It is shown after Fill, which overwrites the problem line with the model's
    // current error.
    const std::string why = FModel.Error();
    // The start folder cannot be read: say so, and offer the current one (or the root, when
    // even the current folder is gone).
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    if (ec || !FModel.SetFolder(here.string())) FModel.SetFolder("/");
    Fill();
    ShowProblem(why);
  } else {
    Fill();
  }
  if (Preview) UpdatePreview(NameEdit->Text());
  OnKeyDown = [this](TObject* S, uint16_t& K, TShiftState Sh) { Keys(S, K, Sh); };
}

void TFileDialogForm::ShowProblem(const std::string& Text) {
  MessageLabel->SetCaption(Text);
}

// Rebuilds the view from the model and replaces the problem line, so a message of one's own must
// be shown after this call.
void TFileDialogForm::Fill() {
  FolderLabel->SetCaption(FModel.Folder());
  FileList->Clear();
  for (const TFileEntry& e : FModel.Entries()) FileList->AddItem(e.Name, e.IsFolder ? 1 : 0);
  ShowProblem(FModel.Error());
  if (NameEdit) {
    // Clearing the list lost the selection; a file matching the name field is selected again. A
    // folder of that name is not, as Return in the list would then enter it.
    const int i = FileList->IndexOf(NameEdit->Text());
    if (i >= 0 && !FileList->Data(i)) FileList->SetItemIndex(i);
  }
}

void TFileDialogForm::UpdatePreview(const std::string& Name) {
  // SizeLabel is created together with Preview, so this test guards both.
  if (!Preview) return;
  std::string file;
  if (!Name.empty()) {
    std::error_code ec;
    const fs::path p = fs::path(FModel.Folder()) / Name;
    // The error_code form does not throw. A folder, a missing file or an unreadable path leaves
    // the name empty, which makes ShowFile clear the preview.
    if (fs::is_regular_file(p, ec)) file = p.string();
  }
  Preview->ShowFile(file);
  const TPoint size = Preview->PictureSize();
  SizeLabel->SetCaption(size.X || size.Y ? std::to_string(size.X) + " x " + std::to_string(size.Y)
                                         : std::string());
}

void TFileDialogForm::ListClick(TObject*) {
  const int i = FileList->ItemIndex();
  // Selecting a folder leaves the typed name alone, so a name to save under survives browsing.
  if (i < 0 || FileList->Data(i)) return;
  NameEdit->SetText(FileList->Items(i));
  ShowProblem("");
  UpdatePreview(FileList->Items(i));
}

void TFileDialogForm::ListDblClick(TObject*) {
  const int i = FileList->ItemIndex();
  if (i < 0) return;
  if (FileList->Data(i)) {
    FModel.Enter(FileList->Items(i));
    Fill();
    return;
  }
  NameEdit->SetText(FileList->Items(i));
  Confirm();
}

// Key is a reference and is set to 0 once used, so code that looks at it after this handler does
// not act on it again.
void TFileDialogForm::Keys(TObject* Sender, uint16_t& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    SetModalResult(mrCancel);
  } else if (Key == VK_RETURN) {
    Key = 0;
    // Return on a button is that button's click; anywhere else it confirms.
    if (Sender == CancelButton) {
      SetModalResult(mrCancel);
      return;
    }
    if (Sender == UpButton) {
      // Calls a copy of the handler, so Return does the same as a click on Up.
      if (TNotifyEvent h = UpButton->OnClick) h(UpButton);
      return;
    }
    // In the list, Return on a folder opens it like a double click; with a file or nothing
    // selected it confirms the name field.
    const int i = FileList->ItemIndex();
    if (Sender == FileList && i >= 0 && FileList->Data(i))
      ListDblClick(FileList);
    else
      Confirm();
  } else if (Key == VK_BACK && Sender == FileList) {
    Key = 0;
    FModel.Up();
    Fill();
  }
}

// Acts on the model's verdict. Every outcome except faDone, and faConfirm answered with Yes,
// returns early and leaves the dialog open.
void TFileDialogForm::Confirm() {
  switch (FModel.Accept(NameEdit->Text())) {
  case TFileModel::TAccept::faNothing:
    return;
  case TFileModel::TAccept::faNavigated:
    NameEdit->SetText(fs::path(NameEdit->Text()).filename().string().find_first_of("*?") !=
                              std::string::npos
                          ? fs::path(NameEdit->Text()).filename().string()
                          : std::string());
    Fill();
    return;
  case TFileModel::TAccept::faRefused:
    ShowProblem(FModel.Error());
    return;
  case TFileModel::TAccept::faConfirm:
    if (MessageBox(Handle(), FModel.Question(), Caption(), MB_YESNO | MB_ICONWARNING) != IDYES)
      return;
    break;
  case TFileModel::TAccept::faDone:
    break;
  }
  // The results are stored before the modal result is set, so they are in place when Execute
  // returns. With no read-only box the flag is false. The model counts filters from 0 and the
  // dialog from 1, hence the + 1, which MakeModel takes off again.
  FDialog->Finish(FModel.FileName(), ReadOnlyBox && ReadOnlyBox->Checked());
  FDialog->SetFilterIndex(FModel.FilterIndex() + 1);
  SetModalResult(mrOk);
}

} // namespace Platform
