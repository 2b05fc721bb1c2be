#pragma once
// The designer's Packages dialog: the installed and loaded packages, each with its
// description, and the commands that change them.
//
//   the list       "NAME - DESCRIPTION" for each package the designer loaded, "(not
//                  installed)" after one named for this run only; "NAME - not loaded" for
//                  an installed one that did not load. Below it the selected package's
//                  file and units.
//   Install...     a package library (.so) chosen in the open dialog, loaded at once (its
//                  palette pages appear) and remembered for the next start
//   Remove         unloads the selected package (its pages go) and forgets it; a package
//                  whose components are on the designed form stays, and says so
//   Close          (Escape)
//
// What the loader refuses (a unit loaded already, a design-time package's needs, a file
// that is no package) is shown in a message box, and the designer goes on as it was.

#include "DesignerPackages.h"

#include "platform/controls/Forms.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/StdCtrls.h"

#include <functional>
#include <string>
#include <vector>

namespace Designer {

class TObjectInspector;
class TPaletteWindow;

class TPackagesDialog : public Platform::TForm {
public:
  TPackagesDialog(Platform::TComponent* AOwner, TDesignerPackages& Packages);

  // Run around an unload, so that whatever holds editors or classes of the package lets go
  // first (the Object Inspector) and takes hold again after.
  std::function<void()> OnBeforeUnload;
  std::function<void()> OnAfterChange;

  // Reads the packages again into the list.
  void Refresh();
  void Install();
  void Install(const std::string& PathOrName);
  void RemoveSelected();

  [[nodiscard]] Platform::TListBox* List() const { return FList; }
  [[nodiscard]] Platform::TLabel* Details() const { return FDetails; }
  [[nodiscard]] Platform::TButton* Button(const std::string& Caption) const;

private:
  struct TItem {
    Platform::HPackage Package; // nullptr: installed, not loaded
    std::string Entry;
  };
  void ShowDetails();
  void Report(const std::string& Title, const std::exception& E);

  TDesignerPackages& FPackages;
  std::vector<TItem> FItems;
  Platform::TListBox* FList = nullptr;
  Platform::TLabel* FDetails = nullptr;
  Platform::TLabel* FUnits = nullptr;
  std::vector<Platform::TButton*> FButtons;
};

// Keeps the designer's windows in step with what Dialog changes: the inspector lets go of
// its editors before a package goes and takes the designer's selection again after, and
// Run passes the run-time packages on after RunCommand ("quorel show"). The palette follows
// registrations by itself.
void ConnectPackagesDialog(TPackagesDialog& Dialog, TDesignerPackages& Packages,
                           TPaletteWindow& Palette, TObjectInspector& Inspector,
                           const std::vector<std::string>& RunCommand);

} // namespace Designer
