#include "PaletteWindow.h"

#include "platform/classes/Resources.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/codecs/Codecs.h"

#include <cctype>

namespace Designer {

using namespace Platform;

Codecs::TImage PaletteImage(TClass C) {
  std::string name = C->Name;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto res = FindResource(HInstance, TResourceKey::FromName(name), RT_BITMAP);
  if (!res || res->size() < 40) return {};
  // A bitmap resource is the file without its 14-byte header; the pixels follow the info
  // header and the colour table.
  const uint32_t colours = 256;
  const uint32_t offset = 14 + 40 + colours * 4;
  std::vector<uint8_t> file = {'B', 'M'};
  auto put32 = [&](uint32_t V) {
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(V >> (8 * i)));
  };
  put32(static_cast<uint32_t>(14 + res->size()));
  put32(0);
  put32(offset);
  file.insert(file.end(), res->begin(), res->end());
  Codecs::TImage img = Codecs::DecodeBmp(file);
  // The face colour around the picture lets the button show through, as the bottom-left
  // pixel of a palette image says.
  if (img.Width > 0 && img.Height > 0) {
    const size_t bl = static_cast<size_t>(img.Height - 1) * img.Width * 4;
    const uint8_t key[3] = {img.Pixels[bl], img.Pixels[bl + 1], img.Pixels[bl + 2]};
    for (size_t i = 0; i + 3 < img.Pixels.size(); i += 4)
      if (img.Pixels[i] == key[0] && img.Pixels[i + 1] == key[1] && img.Pixels[i + 2] == key[2])
        img.Pixels[i + 3] = 0;
  }
  return img;
}

void TPaletteWindow::Setup(TFormDesigner& Designer, std::string FileName) {
  FDesigner = &Designer;
  FFileName = std::move(FileName);
  SetCaption("Quorel Designer - " + (FFileName.empty() ? std::string("new form") : FFileName));
  FImages = new TImageList(this);
  FImages->SetWidth(24);
  FImages->SetHeight(24);
  FToolBar = new TToolBar(this);
  FToolBar->SetParent(this);
  FToolBar->SetAlign(alTop);
  FToolBar->SetFlat(true);
  FToolBar->SetButtonWidth(32);
  FToolBar->SetButtonHeight(32);
  FToolBar->SetHeight(36);
  FToolBar->SetImages(FImages);

  auto add = [&](TClass C, TToolButtonStyle Style) {
    auto* b = new TToolButton(this);
    b->SetStyle(Style);
    b->SetParent(FToolBar);
    if (C) {
      const Codecs::TImage img = PaletteImage(C);
      if (img.Width > 0) b->SetImageIndex(FImages->AddImage(img));
      b->SetHint(C->Name);
    } else if (Style != tbsDivider) {
      b->SetHint("Select");
    }
    b->SetShowHint(true);
    b->OnClick = [this](TObject* S) { ButtonClick(S); };
    FButtons.push_back({b, C});
  };
  add(nullptr, tbsCheck); // the arrow: select
  int32_t width = 32;
  for (const TPalettePage& page : PalettePages()) {
    add(nullptr, tbsDivider);
    width += 8;
    for (const TPaletteEntry& e : page.Entries) {
      add(e.Class, tbsCheck);
      width += 32;
    }
  }
  SetBounds(40, 40, width + 8, 36);
  ShowPlacing();
  FDesigner->OnChange = [this] { ShowPlacing(); };
  OnCloseQuery = [this](TObject*, bool& CanClose) { CanClose = ConfirmClose(); };
}

TClass TPaletteWindow::ClassOf(TToolButton* Button) const {
  for (auto& [b, c] : FButtons)
    if (b == Button) return c;
  return nullptr;
}

void TPaletteWindow::ButtonClick(TObject* Sender) {
  auto* b = As<TToolButton>(Sender);
  if (!b || b->IsSeparator()) return;
  FDesigner->SetPlacing(ClassOf(b));
  ShowPlacing();
}

void TPaletteWindow::ShowPlacing() {
  for (auto& [b, c] : FButtons)
    if (!b->IsSeparator()) b->SetDown(c == FDesigner->Placing());
}

bool TPaletteWindow::Save() {
  if (FFileName.empty()) {
    Application().MessageBox("This form has no file yet: start the designer with one to save it.",
                             "Quorel Designer", MB_OK | MB_ICONINFORMATION);
    return false;
  }
  FDesigner->SaveToFile(FFileName);
  return true;
}

bool TPaletteWindow::ConfirmClose() {
  if (!FDesigner->IsModified()) return true;
  const int32_t answer = Application().MessageBox(
      "Save the changes to " + (FFileName.empty() ? std::string("the new form") : FFileName) + "?",
      "Quorel Designer", MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return false;
  if (answer == IDYES) return Save();
  return true;
}

} // namespace Designer
