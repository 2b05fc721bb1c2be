/*
 * Lists the designer's packages, both the loaded ones and those installed but not loaded, and lets
 * the user install or remove them. FItems runs parallel to the lines of the list and tells what
 * each line stands for. After every attempt, failed or not, the list is read again from FPackages
 * and OnAfterChange is called. OnBeforeUnload comes before the removal of a loaded package, so
 * that others can let go of objects the package made.
 */
#include "PackagesDialog.h"

#include "ObjectInspector.h"
#include "PaletteWindow.h"

#include "platform/classes/TypInfo.h"
#include "platform/dialogs/FileDialogs.h"

#include <algorithm>

namespace Designer {

using namespace Platform;

namespace {

const char* const PackageFilter = "Packages (*.so)|*.so|All files (*)|*";

std::string Join(const std::vector<std::string>& Words) {
  std::string out;
  for (const std::string& w : Words) out += (out.empty() ? "" : ", ") + w;
  return out;
}

} // namespace

TPackagesDialog::TPackagesDialog(TComponent* AOwner, TDesignerPackages& Packages)
    : TForm(AOwner), FPackages(Packages) {
  SetCaption("Packages");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(440);
  SetClientHeight(262);
  FList = new TListBox(this);
  FList->SetParent(this);
  FList->SetBounds(8, 8, 424, 160);
  FList->OnClick = [this](TObject*) { ShowDetails(); };
  FDetails = new TLabel(this);
  FDetails->SetParent(this);
  FDetails->SetBounds(8, 176, 424, 18);
  FUnits = new TLabel(this);
  FUnits->SetParent(this);
  FUnits->SetBounds(8, 196, 424, 18);
  // Each button is 80 wide, so "Close" ends at 432, level with the right edge of the list.
  struct {
    const char* Caption;
    int32_t Left;
  } buttons[] = {{"Install...", 8}, {"Remove", 96}, {"Close", 352}};
  for (const auto& b : buttons) {
    auto* button = new TButton(this);
    button->SetParent(this);
    button->SetCaption(b.Caption);
    button->SetBounds(b.Left, 228, 80, 26);
    FButtons.push_back(button);
  }
  Button("Install...")->OnClick = [this](TObject*) { Install(); };
  Button("Remove")->OnClick = [this](TObject*) { RemoveSelected(); };
  Button("Close")->SetModalResult(mrCancel);
  Button("Close")->SetCancel(true);
  Refresh();
}

// Finds a button by its caption, or gives null. The callers use the result without a test, so a
// caption changed in the constructor's table must be changed in each call too.
TButton* TPackagesDialog::Button(const std::string& Caption) const {
  for (TButton* b : FButtons)
    if (b->Caption() == Caption) return b;
  return nullptr;
}

// Loaded packages come first, then the installed entries that none of them accounts for. A loaded
// package with an empty entry is marked as not installed.
void TPackagesDialog::Refresh() {
  const int selected = FList->ItemIndex();
  FItems.clear();
  std::vector<std::string> lines;
  for (HPackage p : FPackages.Loaded()) {
    const TPackageInfo info = GetPackageInfo(p);
    const std::string entry = FPackages.EntryOf(p);
    FItems.push_back({p, entry});
    lines.push_back(info.Name + " - " + (info.Description.empty() ? "(no description)" : info.Description) +
                    (entry.empty() ? " (not installed)" : ""));
  }
  for (const std::string& e : FPackages.Installed()) {
    const bool loaded = std::any_of(FItems.begin(), FItems.end(),
                                    [&](const TItem& i) { return i.Entry == e; });
    if (loaded) continue;
    FItems.push_back({nullptr, e});
    lines.push_back(e + " - not loaded");
  }
  FList->SetItems(lines);
  // Keeps the position as far as possible: after the last of three lines is removed, index 2
  // becomes 1, and with no selection yet -1 becomes 0. An empty list is left out because
  // std::clamp needs a lower bound no greater than the upper one.
  if (!lines.empty()) FList->SetItemIndex(std::clamp(selected, 0, static_cast<int>(lines.size()) - 1));
  ShowDetails();
}

// Remove is enabled only with a line selected. An entry that is not loaded has no handle to ask
// for package information, so only its entry text is shown.
void TPackagesDialog::ShowDetails() {
  const int i = FList->ItemIndex();
  Button("Remove")->SetEnabled(i >= 0);
  if (i < 0) {
    FDetails->SetCaption(FItems.empty() ? "No packages are installed." : "");
    FUnits->SetCaption("");
    return;
  }
  const TItem& item = FItems[static_cast<size_t>(i)];
  if (!item.Package) {
    FDetails->SetCaption("Installed as " + item.Entry + "; not loaded in this run.");
    FUnits->SetCaption("");
    return;
  }
  const TPackageInfo info = GetPackageInfo(item.Package);
  FDetails->SetCaption(info.FileName);
  FUnits->SetCaption("Units: " + Join(info.Units) +
                     (info.DesignTimeOnly ? "; for design time only" : "; for programs and designers"));
}

// The platform's own exceptions carry their text in Message; anything else is shown through
// what().
void TPackagesDialog::Report(const std::string& Title, const std::exception& E) {
  const auto* pe = dynamic_cast<const Exception*>(&E);
  (void)Application().MessageBox(pe ? pe->Message() : E.what(), Title, MB_OK | MB_ICONERROR);
}

void TPackagesDialog::Install() {
  TOpenDialog dialog(nullptr);
  dialog.SetTitle("Install Package");
  dialog.SetFilter(PackageFilter);
  // Where the packages found by name are: the platform's own folder for them.
  dialog.SetInitialDir(PackageSearchFolders().back());
  dialog.SetOptions({ofHideReadOnly, ofFileMustExist, ofPathMustExist, ofEnableSizing});
  if (!dialog.Execute()) return;
  Install(dialog.FileName());
}

void TPackagesDialog::Install(const std::string& PathOrName) {
  HPackage installed = nullptr;
  try {
    installed = FPackages.Install(PathOrName);
  } catch (const std::exception& E) {
    Report("Install Package", E);
  }
  // This also runs after a failure, when installed is still null: the loop then selects nothing
  // and the selection stays where Refresh put it.
  Refresh();
  for (size_t i = 0; i < FItems.size(); ++i)
    if (installed && FItems[i].Package == installed) FList->SetItemIndex(static_cast<int>(i));
  ShowDetails();
  if (OnAfterChange) OnAfterChange();
}

void TPackagesDialog::RemoveSelected() {
  const int i = FList->ItemIndex();
  if (i < 0) return;
  // A copy, since Refresh clears FItems.
  const TItem item = FItems[static_cast<size_t>(i)];
  if (item.Package && OnBeforeUnload) OnBeforeUnload();
  try {
    // A loaded package is removed by its handle; an entry that is not loaded has no handle, so
    // only the entry is forgotten.
    if (item.Package)
      FPackages.Remove(item.Package);
    else
      FPackages.Forget(item.Entry);
  } catch (const std::exception& E) {
    Report("Remove Package", E);
  }
  Refresh();
  // Called even when the removal failed, because OnBeforeUnload may already have made listeners
  // let go and they need to connect again.
  if (OnAfterChange) OnAfterChange();
}

// The handlers hold references to the packages, the palette and the inspector, which must
// therefore outlive their last call; RunCommand is copied.
void ConnectPackagesDialog(TPackagesDialog& Dialog, TDesignerPackages& Packages,
                           TPaletteWindow& Palette, TObjectInspector& Inspector,
                           const std::vector<std::string>& RunCommand) {
  // The inspector's editors may be the package's own; they go before it does.
  Dialog.OnBeforeUnload = [&Inspector] { Inspector.Unbind(); };
  Dialog.OnAfterChange = [&Packages, &Palette, &Inspector, RunCommand] {
    Inspector.Setup(Palette.Designer());
    // The command starts from the plain one each time, so arguments do not pile up and those of a
    // removed package disappear.
    Palette.RunCommand = RunCommand;
    for (const std::string& w : Packages.RunArguments()) Palette.RunCommand.push_back(w);
  };
}

} // namespace Designer
