// quorel channel edit: the Channel Editor in a real window, for people who make masks and
// glyphs without the designer. The dialog edits a channel of the mode asked for, loaded
// from the file when one is given; import, export and clear act on it as in the designer,
// and closing the dialog ends the program.

#include "quorelreg/ChannelEdit.h"
#include "channels/Channel.h"
#include "platform/backends/headless/Headless.h"
#include "platform/controls/Forms.h"
#include "tools/quorel/Commands.h"

namespace QuorelTool {

using namespace Platform;

namespace {

// The application is the process's and runs once; whatever way the command ends, it
// frees the dialog and ends the units.
class TFinalizeApplication {
public:
  TFinalizeApplication() = default;
  TFinalizeApplication(const TFinalizeApplication&) = delete;
  TFinalizeApplication& operator=(const TFinalizeApplication&) = delete;
  ~TFinalizeApplication() { Application().Finalize(); }
};

// [FILE] and --mode VALUE or --mode=VALUE in any order; "--" ends the options.
int ChannelEdit(const TArgs& Args, std::ostream& Out) {
  std::string file, mode;
  bool options = true, haveFile = false;
  for (size_t i = 0; i < Args.size(); ++i) {
    const std::string& a = Args[i];
    std::string value;
    if (options && a == "--") {
      options = false;
      continue;
    }
    if (options && a == "--mode") {
      if (i + 1 == Args.size()) throw EUsageError("--mode needs a value (alpha or color)");
      value = Args[++i];
    } else if (options && a.starts_with("--mode=")) {
      value = a.substr(7);
    } else if (options && a.size() > 1 && a[0] == '-') {
      throw EUsageError("unknown option '" + a + "'");
    } else {
      if (haveFile) throw EUsageError("too many arguments");
      file = a;
      haveFile = true;
      continue;
    }
    if (!mode.empty()) throw EUsageError("--mode given twice");
    if (value != "alpha" && value != "color")
      throw EUsageError("unknown mode '" + value + "' (alpha or color)");
    mode = value;
  }
  if (mode.empty()) throw EUsageError("missing --mode (alpha or color)");

  // Declared before the application's end, so the channel outlives the dialog bound to it.
  Channels::TChannel channel(mode == "alpha" ? Channels::cmAlphaChannel : Channels::cmColorChannel);
  if (haveFile) {
    try {
      channel.LoadFromFile(file);
    } catch (const Channels::EChannelError& e) {
      // The channel's messages are fixed and name no file; say which one it was.
      throw EJobFailed(file + ": " + e.Message());
    }
  }

  TApplication& app = Application();
  if (dynamic_cast<Headless::THeadlessBackend*>(&Backend()))
    throw EJobFailed("there is no display to show the Channel Editor on");
  TFinalizeApplication finalize;
  app.Initialize();
  app.SetTitle("Channel Editor");
  QuorelReg::TChannelEdit* dialog = nullptr;
  app.CreateForm(dialog);
  if (app.MainForm() != dialog) throw EJobFailed("the application has run a form before");
  dialog->SetChannel(&channel);
  app.Run();
  Out << "closed\n";
  return ExitOk;
}

const TCommand Table[] = {
    {"channel edit", "[FILE] --mode alpha|color",
     "open the Channel Editor in a real window on a channel of that mode, loaded from FILE when "
     "given: import a palette bitmap, export, clear, and preview it as a mask or a glyph",
     &ChannelEdit},
};

} // namespace

std::span<const TCommand> ChannelEditCommands() {
  return Table;
}

} // namespace QuorelTool
