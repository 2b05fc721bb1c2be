/*
 * Holds the settings of the file dialogs and turns them into a TFileModel, the one set of rules
 * behind both ways of running. Run gives the model to a TFileDialogForm and shows it, while Answer
 * feeds it a scripted name with no form at all. Both report success through Finish, which stores
 * the name and updates the option flags. The save and picture variants differ through IsSave,
 * HasPreview and their starting filter.
 */
#include "platform/dialogs/FileDialogs.h"

#include "platform/controls/Edit.h"
#include "platform/controls/Forms.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/StdCtrls.h"
#include "platform/dialogs/FileDialogForm.h"
#include "platform/graphics/Picture.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace Platform {

// The Default values for FilterIndex and Options repeat the member initialisers in the class, so
// change them together.
PLATFORM_PUBLISHED_CLASS_IMPL(TOpenDialog, TCommonDialog, &NewComponentOf<TOpenDialog>) {
  P.String("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
  P.String("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
  P.String("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
  P.Integer("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex).Default(1);
  P.String("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
  P.Set("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions)
      .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing});
  P.String("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle);
  P.Event("OnShow", &TOpenDialog::OnShow);
  P.Event("OnClose", &TOpenDialog::OnClose);
}
PLATFORM_CLASS_IMPL(TSaveDialog, TOpenDialog, &NewComponentOf<TSaveDialog>)

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

// Finish compares this with an extension whose dot was removed, so it must be kept without one.
void TOpenDialog::SetDefaultExt(const std::string& Value) {
  // ".bmp" and "bmp" both mean the extension bmp.
  FDefaultExt = !Value.empty() && Value[0] == '.' ? Value.substr(1) : Value;
}

std::string TOpenDialog::DisplayTitle() const {
  if (!FTitle.empty()) return FTitle;
  return IsSave() ? "Save As" : "Open";
}

// Builds a fresh model for each run. A missing folder is refused whatever Options say, and the
// 1-based FilterIndex becomes 0-based: 1 selects the model's filter 0.
TFileModel TOpenDialog::MakeModel() const {
  TFileModel::TOptions o;
  o.Kind = IsSave() ? TFileModel::TKind::fmSave : TFileModel::TKind::fmOpen;
  o.DefaultExt = FDefaultExt;
  o.FileMustExist = FOptions.Contains(ofFileMustExist);
  o.PathMustExist = true;
  o.OverwritePrompt = FOptions.Contains(ofOverwritePrompt);
  return TFileModel(o, FFilter, FFilterIndex - 1);
}

void TOpenDialog::Finish(const std::string& Name, bool ReadOnly) {
  FFileName = Name;
  std::string ext = fs::path(Name).extension().string();
  // extension() includes the dot, so ".bmp" becomes "bmp". With DefaultExt "bmp", "a.png" and a
  // bare "a" set ofExtensionDifferent and "a.bmp" clears it; an empty DefaultExt always clears it.
  if (!ext.empty()) ext = ext.substr(1);
  if (!FDefaultExt.empty() && ext != FDefaultExt)
    FOptions.Include(ofExtensionDifferent);
  else
    FOptions.Exclude(ofExtensionDifferent);
  if (ReadOnly)
    FOptions.Include(ofReadOnly);
  else
    FOptions.Exclude(ofReadOnly);
}

// A cancel returns false with Refusal left as it came; the other failures fill it in. Success
// clears ofReadOnly, as a script has no box to tick.
bool TOpenDialog::Answer(const TDialogAnswer& A, std::string& Refusal) {
  if (!A.Confirm) return false;
  TFileModel m = MakeModel();
  m.SetFolder(TFileModel::StartFolder(FInitialDir, FFileName));
  switch (m.Accept(A.FileName)) {
  case TFileModel::TAccept::faDone:
    Finish(m.FileName(), false);
    return true;
  case TFileModel::TAccept::faConfirm:
    // There is no form to own the question, hence the null window. Any reply but Yes counts as a
    // refusal, with the question as its reason.
    if (MessageBox(nullptr, m.Question(), DisplayTitle(), MB_YESNO | MB_ICONWARNING) != IDYES) {
      Refusal = m.Question();
      return false;
    }
    Finish(m.FileName(), false);
    return true;
  case TFileModel::TAccept::faNavigated:
    Refusal = "The name is a folder or a filter, not a file: " + A.FileName;
    return false;
  // Takes in faRefused and faNothing; the fixed text covers a model that gives no error.
  default:
    Refusal = m.Error().empty() ? std::string("No file name was given.") : m.Error();
    return false;
  }
}

bool TOpenDialog::Run() {
  // The form lives on the stack and is gone when Run returns, so Finish must have copied out the
  // results by then.
  TFileDialogForm form(this, MakeModel(), HasPreview());
  // A name given beforehand is selected, so typing replaces it.
  form.NameEdit->SelectAll();
  return ShowDialogForm(&form, form.NameEdit);
}

std::string GraphicFilter() {
  std::string all, each, pats;
  for (const TFileFormat& f : TPicture::FileFormats()) {
    // JPEG files go by two names.
    const std::string p = "*." + f.Extension + (f.Extension == "jpg" ? ";*.jpeg" : "");
    // A format with two names adds both patterns: jpg gives "*.jpg;*.jpeg". Each entry starts with
    // its own "|", so the list can be appended straight to the "All" pair, which stays first and
    // is what the initial FilterIndex of 1 selects.
    pats += (pats.empty() ? "" : ";") + p;
    each += "|" + f.Description + " (" + p + ")|" + p;
  }
  return "All (" + pats + ")|" + pats + each;
}

PLATFORM_PUBLISHED_CLASS_IMPL(TOpenPictureDialog, TOpenDialog,
                              &NewComponentOf<TOpenPictureDialog>) {
  // Publishes Filter again to tie its storing to IsFilterStored, which is true once the filter
  // differs from the generated one.
  P.String("Filter", &TOpenPictureDialog::Filter, &TOpenPictureDialog::SetFilter)
      .Stored(&TOpenPictureDialog::IsFilterStored);
}
PLATFORM_CLASS_IMPL(TSavePictureDialog, TOpenPictureDialog, &NewComponentOf<TSavePictureDialog>)

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  // Starting from the generated filter makes IsFilterStored false until someone sets another.
  SetFilter(GraphicFilter());
}

} // namespace Platform
