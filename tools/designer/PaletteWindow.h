#pragma once
// The designer's main window: a tab per palette page, and below the tabs a tool bar with an
// arrow first that goes back to selecting, then a button for each class of the current
// page with its palette image; a pressed class button stays down until the class is placed.
// The palette is built again whenever registrations change (a package loaded or taken
// away), keeping the page shown when it is still there. Right of the tool bar the file
// commands:
//
//   New (Ctrl+N)          a new empty form, with no file yet
//   Open (Ctrl+O)         a form file (.qfm) chosen in the open dialog; one that cannot be
//                         read is reported and the form designed now stays
//   Save (Ctrl+S)         to the form's file; Save As first when it has none
//   Save As (Ctrl+Shift+S) to a file chosen in the save dialog, which asks before replacing
//   Run (Ctrl+R, F9)      the form as an application shows it, in a process of its own,
//                         from a copy of the form as it is now (removed when the run
//                         ends, even after the designer) unless it is saved as it is
//   Packages              OnPackages, when it is set before Setup (the packages dialog)
//
// New, Open and closing the window ask first whether unsaved changes are to be saved.

#include "FormDesigner.h"
#include "ObjectInspector.h"
#include "PaletteImage.h"
#include "PaletteTabs.h"

#include "platform/controls/ComCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/ImgList.h"
#include "platform/controls/StdCtrls.h"

#include <string>
#include <vector>

namespace Designer {

class TPaletteWindow : public Platform::TForm {
public:
  explicit TPaletteWindow(Platform::TComponent* AOwner) : Platform::TForm(AOwner) {}
  ~TPaletteWindow() override;
  // Builds the tool bar for the pages registered now, for Designer, which saves to
  // FileName ("" for none yet). Forms made by New and Open are the window's own.
  void Setup(TFormDesigner& Designer, std::string FileName);
  void Setup(std::unique_ptr<TFormDesigner> Designer, std::string FileName);
  // The inspector that follows the form designed now.
  void SetInspector(TObjectInspector* Inspector);

  [[nodiscard]] TFormDesigner& Designer() const { return *FDesigner; }
  [[nodiscard]] const std::string& FileName() const { return FFileName; }

  [[nodiscard]] Platform::TToolBar* ToolBar() const { return FToolBar; }
  [[nodiscard]] TPaletteTabs* Tabs() const { return FTabs; }
  // The class of each tool button, nullptr for the arrow and the dividers.
  [[nodiscard]] Platform::TClass ClassOf(Platform::TToolButton* Button) const;
  // The tool button of class C (on whichever page), or nullptr.
  [[nodiscard]] Platform::TToolButton* ClassButton(Platform::TClass C) const;
  // Makes the tool bar show the page named Page; false when there is none.
  bool ShowPage(const std::string& Page);
  // Builds the tabs and tool buttons for the pages registered now; registration changes
  // call it.
  void RebuildPalette();
  void NewForm();
  void OpenForm();
  // Writes the designed form to its file (Save As without one); false when nothing was
  // written (cancelled, or the write failed and was reported).
  bool Save();
  bool SaveAs();
  // Starts RunCommand with the name of a file that holds the form as it is now (its own
  // file when it is saved), through /bin/sh, which removes a copy when the command ends.
  // A program that cannot be found raises EFileStreamError. Returns the process's id.
  int RunForm();
  // The program and the words before the file name that Run starts ("quorel show").
  std::vector<std::string> RunCommand;
  std::function<void()> OnPackages;
  // Asks whether to save unsaved changes; false when the user cancels.
  [[nodiscard]] bool ConfirmClose();

  [[nodiscard]] Platform::TButton* CommandButton(const std::string& Caption) const;

protected:
  void Notification(Platform::TComponent* AComponent, Platform::TOperation Operation) override;

private:
  void ButtonClick(Platform::TObject* Sender);
  void ShowPlacing();
  void ShowCurrentPage();
  void LayOut();
  void Bind(TFormDesigner& Designer);
  void Replace(std::unique_ptr<TFormDesigner> Next, std::string FileName);
  void ShowFileName();
  bool WriteTo(const std::string& FileName);
  void Command(uint16_t Key, Platform::TShiftState Shift);
  // Runs a command, reporting what it raises.
  void Guarded(const std::function<void()>& Action);
  // Runs Action once the message being handled now is done.
  void PostCommand(std::function<void()> Action);

  TFormDesigner* FDesigner = nullptr;
  std::unique_ptr<TFormDesigner> FOwned; // made by New or Open
  TObjectInspector* FInspector = nullptr;
  std::vector<Platform::TButton*> FCommands;
  ::HWND FPoster = nullptr;
  std::vector<std::function<void()>> FPosted;
  std::string FFileName;
  Platform::TToolBar* FToolBar = nullptr;
  TPaletteTabs* FTabs = nullptr;
  Platform::TImageList* FImages = nullptr;
  struct TPaletteButton {
    Platform::TToolButton* Button;
    Platform::TClass Class;
    int Page; // -1: on every page (the arrow, its divider)
  };
  std::vector<TPaletteButton> FButtons;
  int FRegistrationHandler = 0;
};

} // namespace Designer
