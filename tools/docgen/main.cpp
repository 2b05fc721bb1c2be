// quorel-docgen SOURCE_DIR OUT_DIR: writes the class reference (OUT_DIR/index.html and a
// page per class) from the property tables linked into this program and the paragraphs of
// the headers under SOURCE_DIR. A class without its paragraph fails the run, so the
// reference cannot silently lose a description.
#include "Reference.h"

#include "channels/Channels.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/ImgList.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/dialogs/ColorDialog.h"
#include "platform/dialogs/FileDialogs.h"
#include "platform/graphics/Font.h"
#include "quorel/Quorel.h"
#include "quorelreg/ChannelEdit.h"

#include <filesystem>
#include <fstream>
#include <iostream>

using namespace Platform;
namespace fs = std::filesystem;

namespace {

// Header is relative to SOURCE_DIR and must be the file with the class's own definition, as its
// paragraph is looked for there. Entries of one Group must be adjacent, because the index starts a
// new heading at each change.
struct TEntry {
  TClass Class;
  const char* Header;
  const char* Group;
};

// In the order the index lists them.
const TEntry Entries[] = {
    {Quorel::TLayer::StaticClass(), "quorel/Layer.h", "Layer controls"},
    {Quorel::TImageLayer::StaticClass(), "quorel/ImageLayer.h", "Layer controls"},
    {Quorel::TButtonLayer::StaticClass(), "quorel/ButtonLayer.h", "Layer controls"},
    {Channels::TProChannel::StaticClass(), "channels/Channel.h", "Channels"},
    {Channels::TChannel::StaticClass(), "channels/Channel.h", "Channels"},
    {Channels::TRGBChannel::StaticClass(), "channels/RGBChannel.h", "Channels"},
    {Channels::TClipChannel::StaticClass(), "channels/ClipChannel.h", "Channels"},
    {TControl::StaticClass(), "platform/controls/Controls.h", "Controls"},
    {TWinControl::StaticClass(), "platform/controls/Controls.h", "Controls"},
    {TLabel::StaticClass(), "platform/controls/StdCtrls.h", "Controls"},
    {TButton::StaticClass(), "platform/controls/StdCtrls.h", "Controls"},
    {TPanel::StaticClass(), "platform/controls/ExtCtrls.h", "Controls"},
    {TEdit::StaticClass(), "platform/controls/Edit.h", "Controls"},
    {TCheckBox::StaticClass(), "platform/controls/Edit.h", "Controls"},
    {TListBox::StaticClass(), "platform/controls/ListBox.h", "Controls"},
    {TToolBar::StaticClass(), "platform/controls/ComCtrls.h", "Controls"},
    {TToolButton::StaticClass(), "platform/controls/ComCtrls.h", "Controls"},
    {TImageList::StaticClass(), "platform/controls/ImgList.h", "Components"},
    {TPopupMenu::StaticClass(), "platform/controls/Menus.h", "Components"},
    {TTimer::StaticClass(), "platform/controls/ExtCtrls.h", "Components"},
    {TFont::StaticClass(), "platform/graphics/Font.h", "Components"},
    {TCustomForm::StaticClass(), "platform/controls/Forms.h", "Forms"},
    {TForm::StaticClass(), "platform/controls/Forms.h", "Forms"},
    {QuorelReg::TChannelEdit::StaticClass(), "quorelreg/ChannelEdit.h", "Forms"},
    {TOpenDialog::StaticClass(), "platform/dialogs/FileDialogs.h", "Dialogs"},
    {TSaveDialog::StaticClass(), "platform/dialogs/FileDialogs.h", "Dialogs"},
    {TOpenPictureDialog::StaticClass(), "platform/dialogs/FileDialogs.h", "Dialogs"},
    {TSavePictureDialog::StaticClass(), "platform/dialogs/FileDialogs.h", "Dialogs"},
    {TColorDialog::StaticClass(), "platform/dialogs/ColorDialog.h", "Dialogs"},
};

// Write is any callable that takes the stream. It runs even when the file could not be opened; the
// stream then stays failed, and the test below reports it.
bool WriteFile(const fs::path& Path, const auto& Write) {
  std::ofstream out(Path);
  Write(out);
  // Closing flushes what is still buffered, so the test has to come after it to notice a write
  // that fails late, as on a full disk.
  out.close();
  if (!out) {
    std::cerr << "quorel-docgen: cannot write " << Path.string() << '\n';
    return false;
  }
  return true;
}

} // namespace

// Works in two stages: it first reads the headers and builds the full list, then writes the pages.
// A missing header or paragraph therefore ends the run before the output folder is touched. The
// exit code is 2 for wrong usage, 1 for a failure and 0 when all pages are written.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quorel-docgen SOURCE_DIR OUT_DIR\n";
    return 2;
  }
  const fs::path source = argv[1], outDir = argv[2];
  // The colour and cursor identifiers are registered at the controls' start-up.
  (void)Application();

  // Has to be complete before the first page is written, because it is also the list of known
  // classes that decides which names become links. It keeps the order of Entries.
  std::vector<DocGen::TRefClass> classes;
  // A missing paragraph is noted and the loop goes on, so one run names all the classes that lack
  // one. An unreadable header ends the run at once.
  bool complete = true;
  for (const TEntry& e : Entries) {
    std::ifstream header(source / e.Header);
    if (!header) {
      std::cerr << "quorel-docgen: cannot read " << (source / e.Header).string() << '\n';
      return 1;
    }
    auto paragraphs = DocGen::ReadClassParagraphs(header);
    // The class's Name must equal the word after class in the header, without a namespace.
    auto found = paragraphs.find(e.Class->Name);
    if (found == paragraphs.end()) {
      std::cerr << "quorel-docgen: " << e.Header << ": class " << e.Class->Name
                << " has no /// paragraph right above it\n";
      complete = false;
      continue;
    }
    classes.push_back({e.Class, e.Group, found->second});
  }
  if (!complete) return 1;

  std::error_code ec;
  // A folder that exists already is no error, so the reference can be written again over an
  // earlier one.
  fs::create_directories(outDir, ec);
  if (ec) {
    std::cerr << "quorel-docgen: cannot make " << outDir.string() << ": " << ec.message() << '\n';
    return 1;
  }
  // The file name must match the link target that ClassLink builds from the same class name.
  for (const DocGen::TRefClass& c : classes)
    if (!WriteFile(outDir / (std::string(c.Class->Name) + ".html"),
                   [&](std::ostream& Os) { DocGen::WriteClassPage(Os, c, classes); }))
      return 1;
  // Written last, so a failed page leaves the index as it was.
  if (!WriteFile(outDir / "index.html",
                 [&](std::ostream& Os) { DocGen::WriteIndexPage(Os, classes); }))
    return 1;
  return 0;
}
