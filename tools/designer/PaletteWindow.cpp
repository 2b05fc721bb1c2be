#include "PaletteWindow.h"

#include "platform/classes/Resources.h"
#include "platform/graphics/Bitmap.h"
#include "platform/dialogs/FileDialogs.h"
#include "platform/graphics/codecs/Codecs.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

namespace {

const char* const FormFilter = "Form files (*.qfm)|*.qfm|All files (*)|*";

// Children Run started that have not been waited for: reaped as they end, so none lingers.
std::vector<pid_t>& RunChildren() {
  static std::vector<pid_t> children;
  return children;
}

void ReapRunChildren() {
  std::erase_if(RunChildren(), [](pid_t P) { return waitpid(P, nullptr, WNOHANG) != 0; });
}

} // namespace

TPaletteWindow::~TPaletteWindow() {
  if (FInspector) FInspector->Unbind();
  if (FPoster) DeallocateHWnd(FPoster);
  ReapRunChildren();
  std::error_code ec;
  for (const std::string& f : FRunFiles) std::filesystem::remove(f, ec);
}

void TPaletteWindow::Setup(TFormDesigner& Designer, std::string FileName) {
  FFileName = std::move(FileName);
  ShowFileName();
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
  // The file commands to the right of the palette, in the tool bar's row, so that the
  // window covers no more of the screen than the palette does.
  int32_t x = width + 12;
  for (const char* caption : {"New", "Open", "Save", "Save As", "Run"}) {
    auto* b = new TButton(this);
    b->SetParent(this);
    b->SetCaption(caption);
    const int32_t w = std::string(caption) == "Save As" ? 64 : 48;
    b->SetBounds(x, 6, w, 24);
    x += w + 4;
    const std::string c = caption;
    b->OnClick = [this, c](TObject*) {
      if (c == "New") NewForm();
      else if (c == "Open") OpenForm();
      else if (c == "Save") (void)Save();
      else if (c == "Save As") (void)SaveAs();
      else Guarded([this] { (void)RunForm(); });
    };
    FCommands.push_back(b);
  }
  SetBounds(40, 40, x + 4, 36);
  SetKeyPreview(true);
  OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState Shift) { Command(Key, Shift); };
  OnCloseQuery = [this](TObject*, bool& CanClose) { CanClose = ConfirmClose(); };
  Bind(Designer);
}

void TPaletteWindow::Setup(std::unique_ptr<TFormDesigner> Designer, std::string FileName) {
  if (!Designer) throw EInvalidOperation("The palette needs a form designer");
  FOwned = std::move(Designer);
  Setup(*FOwned, std::move(FileName));
}

TButton* TPaletteWindow::CommandButton(const std::string& Caption) const {
  for (TButton* b : FCommands)
    if (b->Caption() == Caption) return b;
  return nullptr;
}

void TPaletteWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FInspector) FInspector = nullptr;
}

void TPaletteWindow::SetInspector(TObjectInspector* Inspector) {
  FInspector = Inspector;
  if (FInspector) FInspector->FreeNotification(this);
  if (FInspector && FDesigner) FInspector->Setup(*FDesigner);
}

void TPaletteWindow::Bind(TFormDesigner& Designer) {
  FDesigner = &Designer;
  FDesigner->OnChange = [this] { ShowPlacing(); };
  FDesigner->OnKeyDown = [this](uint16_t Key, TShiftState Shift) { Command(Key, Shift); };
  FDesigner->OnCloseRequest = [this] { Close(); };
  ShowPlacing();
}

void TPaletteWindow::Replace(std::unique_ptr<TFormDesigner> Next, std::string FileName) {
  if (FInspector) FInspector->Unbind();
  std::unique_ptr<TFormDesigner> old = std::move(FOwned);
  if (FDesigner && FDesigner->Form()->HandleAllocated())
    ShowWindow(FDesigner->Form()->Handle(), SW_HIDE);
  FOwned = std::move(Next);
  FFileName = std::move(FileName);
  Bind(*FOwned);
  FOwned->Show();
  if (FInspector) FInspector->Setup(*FOwned);
  ShowFileName();
  // A designer the window was given is its giver's to free.
  old.reset();
}

void TPaletteWindow::ShowFileName() {
  SetCaption("Quorel Designer - " + (FFileName.empty() ? std::string("new form") : FFileName));
}

void TPaletteWindow::PostCommand(std::function<void()> Action) {
  if (!FPoster)
    FPoster = AllocateHWnd([this](HWND W, TMessage& M) {
      if (M.Msg != WM_USER) return DefWindowProc(W, M);
      std::vector<std::function<void()>> due = std::move(FPosted);
      FPosted.clear();
      for (auto& a : due) Guarded(a);
    });
  FPosted.push_back(std::move(Action));
  PostMessage(FPoster, WM_USER);
}

void TPaletteWindow::Command(uint16_t Key, TShiftState Shift) {
  if (!Shift.Contains(ssCtrl)) return;
  // Posted, so that a new form never replaces the one whose key message is running.
  if (Key == 'N') PostCommand([this] { NewForm(); });
  else if (Key == 'O') PostCommand([this] { OpenForm(); });
  else if (Key == 'S' && Shift.Contains(ssShift)) (void)SaveAs();
  else if (Key == 'S') (void)Save();
  else if (Key == 'R') Guarded([this] { (void)RunForm(); });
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

void TPaletteWindow::Guarded(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const std::exception& E) {
    Application().HandleException(E);
  }
}

bool TPaletteWindow::WriteTo(const std::string& FileName) {
  bool done = false;
  Guarded([&] {
    FDesigner->SaveToFile(FileName);
    done = true;
  });
  return done;
}

bool TPaletteWindow::Save() {
  if (FFileName.empty()) return SaveAs();
  return WriteTo(FFileName);
}

bool TPaletteWindow::SaveAs() {
  TSaveDialog dialog(nullptr);
  dialog.SetTitle("Save Form As");
  dialog.SetFilter(FormFilter);
  dialog.SetDefaultExt("qfm");
  dialog.SetFileName(FFileName);
  dialog.SetOptions({ofHideReadOnly, ofOverwritePrompt, ofPathMustExist, ofEnableSizing});
  if (!dialog.Execute()) return false;
  if (!WriteTo(dialog.FileName())) return false;
  FFileName = dialog.FileName();
  ShowFileName();
  return true;
}

void TPaletteWindow::NewForm() {
  if (!ConfirmClose()) return;
  Guarded([this] { Replace(TFormDesigner::NewForm(), ""); });
}

void TPaletteWindow::OpenForm() {
  if (!ConfirmClose()) return;
  TOpenDialog dialog(nullptr);
  dialog.SetTitle("Open Form");
  dialog.SetFilter(FormFilter);
  dialog.SetDefaultExt("qfm");
  dialog.SetOptions({ofHideReadOnly, ofFileMustExist, ofPathMustExist, ofEnableSizing});
  if (!dialog.Execute()) return;
  const std::string name = dialog.FileName();
  std::unique_ptr<TFormDesigner> next;
  try {
    next = TFormDesigner::FromFile(name);
  } catch (const Exception& E) {
    // The reader's message names no file; the form designed now stays.
    Application().HandleException(Exception(name + ": " + E.Message()));
    return;
  }
  Guarded([&] { Replace(std::move(next), name); });
}

int TPaletteWindow::RunForm() {
  if (RunCommand.empty()) throw EInvalidOperation("There is no program to run the form with");
  ReapRunChildren();
  std::string file = FFileName;
  if (file.empty() || FDesigner->IsModified()) {
    // What is designed now, not what was saved last: a copy of its own for the run.
    std::string templ = (std::filesystem::temp_directory_path() / "quorel-run-XXXXXX.qfm").string();
    const int fd = mkstemps(templ.data(), 4);
    if (fd < 0) throw EFileStreamError("Cannot make a file to run the form from: " + std::string(std::strerror(errno)));
    close(fd);
    FRunFiles.push_back(templ);
    TFileStream out(templ, fmCreate);
    const std::string text = FDesigner->FormText();
    out.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    file = templ;
  }
  std::vector<std::string> words = RunCommand;
  words.push_back(file);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ); rc != 0)
    throw EFileStreamError("Cannot start " + words[0] + ": " + std::strerror(rc));
  RunChildren().push_back(pid);
  return static_cast<int>(pid);
}

bool TPaletteWindow::ConfirmClose() {
  if (!FDesigner) return true;
  if (!FDesigner->IsModified()) return true;
  const int32_t answer = Application().MessageBox(
      "Save the changes to " + (FFileName.empty() ? std::string("the new form") : FFileName) + "?",
      "Quorel Designer", MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return false;
  if (answer == IDYES) return Save();
  return true;
}

} // namespace Designer
