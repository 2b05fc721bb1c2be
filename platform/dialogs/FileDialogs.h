#pragma once
// File dialogs: TOpenDialog, TSaveDialog and their picture forms, which show a preview of
// the selected picture and its size.
//
// The dialog lists the folder's sub-folders and the files the chosen filter takes, goes up
// and into folders, and takes a typed name or path (see FileModel.h for how one is read).
// Problems (a folder that cannot be read, a missing file that must exist, a file that
// cannot be read) are shown in the dialog, which stays open; Execute never raises for them.
//
// Options: ofHideReadOnly hides the "Open as read-only" box, whose state ofReadOnly gives
// back; ofFileMustExist, ofPathMustExist and ofOverwritePrompt are checked as the name is
// confirmed; ofExtensionDifferent is set on return when the name's extension is not
// DefaultExt. ofShareAware, ofNoChangeDir and ofNoValidate change nothing here: no file is
// locked against sharing, and the dialog never changes the program's current folder.
// ofAllowMultiSelect is not offered: one file is chosen.

#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/FileModel.h"

#include "platform/classes/TypInfo.h"

namespace Platform {

enum class TOpenOption {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofEnableSizing,
};
using enum TOpenOption;
PLATFORM_ENUM_NAMES(TOpenOption, "ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly",
                    "ofNoChangeDir", "ofShowHelp", "ofNoValidate", "ofAllowMultiSelect",
                    "ofExtensionDifferent", "ofPathMustExist", "ofFileMustExist", "ofCreatePrompt",
                    "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate", "ofNoNetworkButton",
                    "ofNoLongNames", "ofOldStyleDialog", "ofNoDereferenceLinks",
                    "ofEnableIncludeNotify", "ofEnableSizing");
using TOpenOptions = TSet<TOpenOption>;

class TFileDialogForm;

/// A dialog that asks for a file to open: a folder view, a name field and a `Filter` of file
/// kinds; shown modally, it answers whether a file was chosen and leaves it in `FileName`.
class TOpenDialog : public TCommonDialog {
  PLATFORM_PUBLISHED_CLASS(TOpenDialog)
public:
  explicit TOpenDialog(TComponent* AOwner);

  [[nodiscard]] const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }
  [[nodiscard]] const std::string& Filter() const { return FFilter; }
  void SetFilter(const std::string& Value) { FFilter = Value; }
  // 1-based, as the filter's pairs are counted.
  [[nodiscard]] int32_t FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int32_t Value) { FFilterIndex = Value; }
  [[nodiscard]] const std::string& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const std::string& Value);
  [[nodiscard]] const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& Value) { FFileName = Value; }
  [[nodiscard]] const std::string& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const std::string& Value) { FInitialDir = Value; }
  [[nodiscard]] TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions Value) { FOptions = Value; }

protected:
  bool Run() override;
  bool Answer(const TDialogAnswer& Answer, std::string& Refusal) override;
  [[nodiscard]] std::string DisplayTitle() const override;
  [[nodiscard]] virtual bool IsSave() const { return false; }
  [[nodiscard]] virtual bool HasPreview() const { return false; }
  [[nodiscard]] TFileModel MakeModel() const;
  // Takes the confirmed name and sets the options that report on it.
  void Finish(const std::string& Name, bool ReadOnly);

private:
  friend class TFileDialogForm;
  std::string FTitle;
  std::string FFilter;
  int32_t FFilterIndex = 1;
  std::string FDefaultExt;
  std::string FFileName;
  std::string FInitialDir;
  TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
};

/// A file dialog that asks for a name to save under, and asks before an existing file is
/// replaced when `Options` say so.
class TSaveDialog : public TOpenDialog {
  PLATFORM_CLASS(TSaveDialog)
public:
  explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}

protected:
  [[nodiscard]] bool IsSave() const override { return true; }
};

// The filter of every picture format the platform reads: all of them together first,
// then each one: "All (*.bmp;*.png;*.jpg;*.jpeg)|...|Bitmaps (*.bmp)|*.bmp|...".
[[nodiscard]] std::string GraphicFilter();

/// An open dialog for pictures, with a preview of the chosen file and a filter of every picture
/// format the platform reads.
class TOpenPictureDialog : public TOpenDialog {
  PLATFORM_PUBLISHED_CLASS(TOpenPictureDialog)
public:
  explicit TOpenPictureDialog(TComponent* AOwner);
  [[nodiscard]] bool IsFilterStored() const { return Filter() != GraphicFilter(); }

protected:
  [[nodiscard]] bool HasPreview() const override { return true; }
};

/// A save dialog for pictures, with the picture formats' filter and a preview.
class TSavePictureDialog : public TOpenPictureDialog {
  PLATFORM_CLASS(TSavePictureDialog)
public:
  explicit TSavePictureDialog(TComponent* AOwner) : TOpenPictureDialog(AOwner) {}

protected:
  [[nodiscard]] bool IsSave() const override { return true; }
};

} // namespace Platform
