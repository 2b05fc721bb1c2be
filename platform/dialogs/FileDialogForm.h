#pragma once
// The form a file dialog shows: the folder and its Up button, the list of sub-folders and
// files, the name field, the filters, the read-only box, the buttons, a line for problems
// and, for pictures, the preview with the picture's size.

#include "platform/controls/Edit.h"
#include "platform/controls/Forms.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/StdCtrls.h"
#include "platform/dialogs/FileModel.h"
#include "platform/graphics/Picture.h"

#include <memory>

namespace Platform {

class TOpenDialog;

// A problem the dialog reports, wrapped over as many lines as it needs.
class TMessageLine : public TGraphicControl {
public:
  explicit TMessageLine(TComponent* AOwner);
  [[nodiscard]] const std::string& Caption() const { return FText; }
  void SetCaption(const std::string& Value);

protected:
  void Paint() override;
};

// A picture scaled down (never up) to fit, centred, over the face colour; a text instead
// when there is no picture.
class TPicturePreview : public TCustomControl {
public:
  // A preview is a few thousand pixels; a picture larger than this (a 4096 x 4096 one) is
  // not decoded for it, since decoding takes memory for every pixel.
  static constexpr int64_t MaxPixels = int64_t{1} << 24;

  explicit TPicturePreview(TComponent* AOwner);
  // Reads the file; a file that is no picture, or one larger than MaxPixels, shows why.
  // Empty: nothing.
  void ShowFile(const std::string& FileName);
  [[nodiscard]] TPicture* Picture() const { return FPicture.get(); }
  [[nodiscard]] const std::string& Message() const { return FMessage; }
  // The picture's size as its file gives it, also when it is too large to show; 0 x 0
  // for none.
  [[nodiscard]] TPoint PictureSize() const { return FSize; }

protected:
  void Paint() override;

private:
  std::unique_ptr<TPicture> FPicture;
  std::string FMessage;
  TPoint FSize{0, 0};
};

class TFileDialogForm : public TForm {
public:
  TFileDialogForm(TOpenDialog* Dialog, TFileModel Model, bool Preview);

  // The parts, for tests that drive the dialog.
  TLabel* FolderLabel = nullptr;
  TButton* UpButton = nullptr;
  TListBox* FileList = nullptr;
  TEdit* NameEdit = nullptr;
  TListBox* FilterList = nullptr;
  TCheckBox* ReadOnlyBox = nullptr;
  TButton* OkButton = nullptr;
  TButton* CancelButton = nullptr;
  TMessageLine* MessageLabel = nullptr;
  TPicturePreview* Preview = nullptr;
  TLabel* SizeLabel = nullptr;

  [[nodiscard]] TFileModel& Model() { return FModel; }
  // What pressing OK does with the name field.
  void Confirm();

private:
  void Fill();
  void ShowProblem(const std::string& Text);
  void ListClick(TObject* Sender);
  void ListDblClick(TObject* Sender);
  void Keys(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void UpdatePreview(const std::string& Name);

  TOpenDialog* FDialog;
  TFileModel FModel;
};

} // namespace Platform
