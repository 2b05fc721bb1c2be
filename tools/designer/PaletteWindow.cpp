/*
 * Runs the designer's main window: it offers the registered classes for placing, carries out the
 * file commands and starts the designed form in a process of its own. Setup builds the controls,
 * binds the form designer and then fills the palette, which RebuildPalette makes afresh when
 * registrations change. Buttons and keys from the window, the designer and the inspector end in
 * the same command methods. New and Open ask through ConfirmClose first and then call Replace,
 * which swaps the designer under the window and the inspector.
 */
#include "PaletteWindow.h"

#include "platform/classes/Resources.h"
#include "platform/graphics/Bitmap.h"
#include "platform/dialogs/FileDialogs.h"
#include "platform/graphics/codecs/Codecs.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Designer {

using namespace Platform;

namespace {

const char* const FormFilter = "Form files (*.qfm)|*.qfm|All files (*)|*";

// Children Run started that have not been waited for: reaped as they end, so none lingers.
std::vector<pid_t>& RunChildren() {
  static std::vector<pid_t> children;
  return children;
}

void ReapRunChildren() {
  // With WNOHANG waitpid gives 0 for a child still running, which stays listed; an ended child
  // gives its id and an error gives -1, and both leave the list.
  std::erase_if(RunChildren(), [](pid_t P) { return waitpid(P, nullptr, WNOHANG) != 0; });
}

} // namespace

TPaletteWindow::~TPaletteWindow() {
  if (FRegistrationHandler) RemoveRegistrationChangedHandler(FRegistrationHandler);
  if (FInspector) FInspector->Unbind();
  if (FPoster) DeallocateHWnd(FPoster);
  // Runs still going keep their copies: each run removes its own when it ends.
  ReapRunChildren();
}

namespace {
constexpr int32_t TabsHeight = 22;
constexpr int32_t BarHeight = 36;
constexpr int32_t ButtonSize = 32;
constexpr int32_t DividerWidth = 8;
} // namespace

// Order matters: OnPackages has to be set before this, or the Packages button is not made, and
// Bind comes before RebuildPalette, whose ShowPlacing reads the designer.
void TPaletteWindow::Setup(TFormDesigner& Designer, std::string FileName) {
  FFileName = std::move(FileName);
  ShowFileName();
  FTabs = new TPaletteTabs(this);
  FTabs->SetParent(this);
  FTabs->SetAlign(alTop);
  FTabs->SetHeight(TabsHeight);
  FTabs->OnChange = [this] { ShowCurrentPage(); };
  FToolBar = new TToolBar(this);
  FToolBar->SetParent(this);
  FToolBar->SetAlign(alTop);
  FToolBar->SetFlat(true);
  FToolBar->SetButtonWidth(ButtonSize);
  FToolBar->SetButtonHeight(ButtonSize);
  FToolBar->SetHeight(BarHeight);
  for (const char* caption : {"New", "Open", "Save", "Save As", "Run", "Packages"}) {
    if (!OnPackages && std::string(caption) == "Packages") continue;
    auto* b = new TButton(this);
    b->SetParent(this);
    b->SetCaption(caption);
    const std::string c = caption;
    b->OnClick = [this, c](TObject*) {
      if (c == "New") NewForm();
      else if (c == "Open") OpenForm();
      else if (c == "Save") (void)Save();
      else if (c == "Save As") (void)SaveAs();
      else if (c == "Run") Guarded([this] { (void)RunForm(); });
      else Guarded(OnPackages);
    };
    FCommands.push_back(b);
  }
  SetKeyPreview(true);
  OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState Shift) { Command(Key, Shift); };
  OnCloseQuery = [this](TObject*, bool& CanClose) { CanClose = ConfirmClose(); };
  Bind(Designer);
  RebuildPalette();
  FRegistrationHandler = AddRegistrationChangedHandler([this] { RebuildPalette(); });
}

void TPaletteWindow::RebuildPalette() {
  if (!FToolBar) return;
  std::string current;
  if (FTabs->TabIndex() >= 0) current = FTabs->Tabs()[static_cast<size_t>(FTabs->TabIndex())];
  for (const TPaletteButton& b : FButtons) delete b.Button;
  FButtons.clear();
  // A new list, so that no button shows an image of a class that went.
  FToolBar->SetImages(nullptr);
  delete FImages;
  FImages = new TImageList(this);
  FImages->SetWidth(24);
  FImages->SetHeight(24);
  FToolBar->SetImages(FImages);

  // The arrow and the divider both come without a class; the style tells them apart, so the
  // divider gets neither picture nor hint. A class without a palette image still gets its button
  // and hint, but no image index.
  auto add = [&](TClass C, TToolButtonStyle Style, int Page) {
    auto* b = new TToolButton(this);
    b->SetStyle(Style);
    b->SetParent(FToolBar);
    if (C) {
      const Codecs::TImage img = PaletteImage(C);
      if (img.Width > 0) b->SetImageIndex(FImages->AddImage(img));
      b->SetHint(C->Name);
    } else if (Style != tbsDivider) {
      b->SetImageIndex(FImages->AddImage(SelectArrowImage()));
      b->SetHint("Select");
    }
    b->SetShowHint(true);
    b->OnClick = [this](TObject* S) { ButtonClick(S); };
    FButtons.push_back({b, C, Page});
  };
  add(nullptr, tbsCheck, -1); // the arrow: select
  add(nullptr, tbsDivider, -1);
  std::vector<std::string> names;
  const std::vector<TPalettePage> pages = PalettePages();
  // Page numbers on the buttons are indexes into pages, and the tabs get their names in the same
  // order, so a tab index picks its buttons directly.
  for (size_t p = 0; p < pages.size(); ++p) {
    names.push_back(pages[p].Name);
    for (const TPaletteEntry& e : pages[p].Entries) add(e.Class, tbsCheck, static_cast<int>(p));
  }
  FTabs->SetTabs(names);
  if (!current.empty()) (void)ShowPage(current);
  // A class that went with its package can no longer be placed.
  if (FDesigner && FDesigner->Placing() && !ClassButton(FDesigner->Placing()))
    FDesigner->SetPlacing(nullptr);
  ShowCurrentPage();
  ShowPlacing();
  LayOut();
}

void TPaletteWindow::LayOut() {
  // As wide as the widest page, so the commands stay put when another tab is picked.
  size_t widest = 0;
  for (int p = 0; p < static_cast<int>(FTabs->Tabs().size()); ++p)
    widest = std::max<size_t>(widest, std::count_if(FButtons.begin(), FButtons.end(),
                                                    [&](const TPaletteButton& b) { return b.Page == p; }));
  // With 10 classes on the widest page the bar is 32 + 8 + 320 = 360 wide. If the tabs take less,
  // New starts at 372; four commands of 48 + 4 and two of 64 + 4 end at 716, and the window is 720
  // wide.
  const int32_t bar = ButtonSize + DividerWidth + static_cast<int32_t>(widest) * ButtonSize;
  // The file commands to the right of the palette, in the tool bar's row, so that the
  // window covers no more of the screen than the palette does.
  int32_t x = std::max(bar, FTabs->TabsWidth()) + 12;
  for (TButton* b : FCommands) {
    const int32_t w = b->Caption().size() > 4 ? 64 : 48;
    b->SetBounds(x, TabsHeight + 6, w, 24);
    // The commands lie over the tool bar's row, so they have to be in front of it to be seen and
    // clicked.
    b->BringToFront();
    x += w + 4;
  }
  SetBounds(Left() ? Left() : 40, Top() ? Top() : 40, x + 4, TabsHeight + BarHeight);
}

bool TPaletteWindow::ShowPage(const std::string& Page) {
  const auto& tabs = FTabs->Tabs();
  for (size_t i = 0; i < tabs.size(); ++i)
    if (SameIdent(tabs[i], Page)) {
      FTabs->SetTabIndex(static_cast<int>(i));
      // SetTabIndex does not tell OnChange when the tab is current already, so the buttons are
      // brought up to date here in either case.
      ShowCurrentPage();
      return true;
    }
  return false;
}

void TPaletteWindow::ShowCurrentPage() {
  const int page = FTabs->TabIndex();
  for (const TPaletteButton& b : FButtons) b.Button->SetVisible(b.Page < 0 || b.Page == page);
}

TToolButton* TPaletteWindow::ClassButton(TClass C) const {
  // The arrow and the divider have a null class too; without this test a null C would find the
  // arrow.
  if (!C) return nullptr;
  for (const TPaletteButton& b : FButtons)
    if (b.Class == C) return b.Button;
  return nullptr;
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
  // The inspector may be freed before this window; forgetting it here keeps the destructor and
  // Replace from using a dangling pointer.
  if (Operation == opRemove && AComponent == FInspector) FInspector = nullptr;
}

// Call this after Setup: with no designer yet the inspector is left unbound, and Bind does not
// make up for it.
void TPaletteWindow::SetInspector(TObjectInspector* Inspector) {
  FInspector = Inspector;
  if (FInspector) {
    FInspector->FreeNotification(this);
    // The file commands work from whichever designer window has the keyboard; the
    // inspector has it after its Channel Editor closes.
    FInspector->SetKeyPreview(true);
    FInspector->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState Shift) {
      Command(Key, Shift);
    };
  }
  if (FInspector && FDesigner) FInspector->Setup(*FDesigner);
}

void TPaletteWindow::Bind(TFormDesigner& Designer) {
  FDesigner = &Designer;
  FDesigner->OnChange = [this] { ShowPlacing(); };
  FDesigner->OnKeyDown = [this](uint16_t Key, TShiftState Shift) { Command(Key, Shift); };
  FDesigner->OnCloseRequest = [this] { Close(); };
  ShowPlacing();
}

// The old designer stays alive until the end: the inspector lets go of it, its window is hidden,
// and it is freed once the window and the inspector have the new one. When the previous designer
// came by reference, old is empty, so that designer is hidden but not freed.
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
      // The list is taken out before it runs, so an action may post another without changing the
      // vector being walked; the new one waits for its own message. Two actions posted before the
      // first message arrives both run on it, and the second message finds nothing to do.
      std::vector<std::function<void()>> due = std::move(FPosted);
      FPosted.clear();
      for (auto& a : due) Guarded(a);
    });
  FPosted.push_back(std::move(Action));
  PostMessage(FPoster, WM_USER);
}

void TPaletteWindow::Command(uint16_t Key, TShiftState Shift) {
  if (Key == VK_F9 && !Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt)) {
    Guarded([this] { (void)RunForm(); });
    return;
  }
  // Past this point Ctrl is down. Ctrl+Shift+S is tested before Ctrl+S, whose test would match it
  // too. Saving and running keep the designer, so they are not posted.
  if (!Shift.Contains(ssCtrl)) return;
  // Posted, so that a new form never replaces the one whose key message is running.
  if (Key == 'N') PostCommand([this] { NewForm(); });
  else if (Key == 'O') PostCommand([this] { OpenForm(); });
  else if (Key == 'S' && Shift.Contains(ssShift)) (void)SaveAs();
  else if (Key == 'S') (void)Save();
  else if (Key == 'R') Guarded([this] { (void)RunForm(); });
}

TClass TPaletteWindow::ClassOf(TToolButton* Button) const {
  for (const TPaletteButton& b : FButtons)
    if (b.Button == Button) return b.Class;
  return nullptr;
}

void TPaletteWindow::ButtonClick(TObject* Sender) {
  auto* b = As<TToolButton>(Sender);
  if (!b || b->IsSeparator()) return;
  FDesigner->SetPlacing(ClassOf(b));
  ShowPlacing();
}

void TPaletteWindow::ShowPlacing() {
  // One comparison serves both states: with nothing being placed, Placing is nullptr, which
  // matches the arrow's null class and puts the arrow down.
  for (const TPaletteButton& b : FButtons)
    if (!b.Button->IsSeparator()) b.Button->SetDown(b.Class == FDesigner->Placing());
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
  // The new name is taken over only after a successful write, so a failed one leaves Save pointing
  // at the earlier file.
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
  // The file is read into a designer of its own before Replace, so a failure here leaves the
  // present one untouched.
  try {
    next = TFormDesigner::FromFile(name);
  } catch (const Exception& E) {
    // The reader's message names no file; the form designed now stays.
    Application().HandleException(Exception(name + ": " + E.Message()));
    return;
  }
  Guarded([&] { Replace(std::move(next), name); });
}

namespace {

// Whether Program can be started: a path to an executable file, or a name found on PATH.
bool CanStart(const std::string& Program) {
  if (Program.find('/') != std::string::npos) return ::access(Program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The <= lets an empty last entry count, and an empty entry means the current directory: for
  // "/bin:" the second round starts at 5, the length, and looks in ".".
  while (start <= folders.size()) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string dir = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = dir + "/" + Program;
    struct stat st {};
    // Directories can pass the X_OK test too, so the file type is checked as well.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

// The shell that runs the command and then removes the copy it was given (when there is
// one), so that the copy lives exactly as long as the run needs it, whenever the designer
// ends. Its words: the copy ("" for none), then the command with the file last.
const char* const RunScript = "f=$1; shift; \"$@\"; s=$?; if [ -n \"$f\" ]; then rm -f -- \"$f\"; fi; exit $s";

} // namespace

int TPaletteWindow::RunForm() {
  if (RunCommand.empty()) throw EInvalidOperation("There is no program to run the form with");
  ReapRunChildren();
  // The process started below is the shell, which starts even if the program is missing, so the
  // program is looked for here to raise the error in the designer.
  if (!CanStart(RunCommand.front()))
    throw EFileStreamError("Cannot start " + RunCommand.front() + ": " + std::strerror(ENOENT));
  std::string file = FFileName;
  std::string copy;
  if (file.empty() || FDesigner->IsModified()) {
    // What is designed now, not what was saved last: a copy of its own for the run.
    std::string templ = (std::filesystem::temp_directory_path() / "quorel-run-XXXXXX.qfm").string();
    // The 4 is the length of ".qfm", which mkstemps keeps while it replaces the X's before it. The
    // file exists from here on, so the failure paths below remove it.
    const int fd = mkstemps(templ.data(), 4);
    if (fd < 0) throw EFileStreamError("Cannot make a file to run the form from: " + std::string(std::strerror(errno)));
    close(fd);
    copy = templ;
    try {
      TFileStream out(copy, fmCreate);
      const std::string text = FDesigner->FormText();
      out.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    } catch (...) {
      std::remove(copy.c_str());
      throw;
    }
    file = copy;
  }
  // After -c and the script, "quorel-run" is $0 and the copy is $1; once that is shifted away,
  // "$@" is the command with its file. For a RunCommand of quorel and show and an unchanged a.qfm,
  // copy is "", so the shell runs quorel show a.qfm and removes nothing.
  std::vector<std::string> words = {"/bin/sh", "-c", RunScript, "quorel-run", copy};
  words.insert(words.end(), RunCommand.begin(), RunCommand.end());
  words.push_back(file);
  std::vector<char*> argv;
  // The pointers go into the strings of words, so words must stay unchanged until the spawn is
  // done.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (const int rc = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ); rc != 0) {
    // No shell was started that would remove the copy, so it is removed here.
    if (!copy.empty()) std::remove(copy.c_str());
    throw EFileStreamError("Cannot start " + RunCommand.front() + ": " + std::strerror(rc));
  }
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
  // Yes lets the caller go on only if the save worked: a cancelled Save As or a failed write
  // returns false and the form stays. No goes on without saving.
  if (answer == IDYES) return Save();
  return true;
}

} // namespace Designer
