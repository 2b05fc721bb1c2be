#pragma once
// The designer's main window for now: a tool bar with a button for each class on each
// palette page (a divider between pages), its palette image on it, and an arrow first that
// goes back to selecting. A pressed class button stays down until the class is placed.
// Closing the window asks before unsaved changes of the designed form are lost.

#include "FormDesigner.h"

#include "platform/controls/ComCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/ImgList.h"

#include <string>
#include <vector>

namespace Designer {

class TPaletteWindow : public Platform::TForm {
public:
  explicit TPaletteWindow(Platform::TComponent* AOwner) : Platform::TForm(AOwner) {}
  // Builds the tool bar for the pages registered now, for Designer, which saves to
  // FileName ("" for none yet).
  void Setup(TFormDesigner& Designer, std::string FileName);

  [[nodiscard]] Platform::TToolBar* ToolBar() const { return FToolBar; }
  // The class of each tool button, nullptr for the arrow and the dividers.
  [[nodiscard]] Platform::TClass ClassOf(Platform::TToolButton* Button) const;
  // Writes the designed form to the file; false (and a message box) without a file.
  bool Save();
  // Asks whether to save unsaved changes; false when the user cancels.
  [[nodiscard]] bool ConfirmClose();

private:
  void ButtonClick(Platform::TObject* Sender);
  void ShowPlacing();

  TFormDesigner* FDesigner = nullptr;
  std::string FFileName;
  Platform::TToolBar* FToolBar = nullptr;
  Platform::TImageList* FImages = nullptr;
  std::vector<std::pair<Platform::TToolButton*, Platform::TClass>> FButtons;
};

// The palette image of a class (the RT_BITMAP resource named after it in capitals), with
// the bottom-left pixel's colour transparent; an empty image when the class has none.
[[nodiscard]] Platform::Codecs::TImage PaletteImage(Platform::TClass C);

} // namespace Designer
