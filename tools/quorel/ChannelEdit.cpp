// quorel channel edit: the Channel Editor in a real window, for people who make masks and
// glyphs without the designer. The dialog edits a channel of the mode asked for, loaded
// from the file when one is given; import, export and clear act on it as in the designer,
// and closing the dialog ends the program.

#include "quorelreg/ChannelEdit.h"
#include "channels/Channel.h"
#include "platform/backends/headless/Headless.h"
#include "platform/controls/Forms.h"
#include "tools/quorel/ArgValues.h"
#include "tools/quorel/Commands.h"
#include "tools/quorel/FinalizeApplication.h"
#include "tools/quorel/InputFile.h"

namespace QuorelTool {

using namespace Platform;

namespace {

// [FILE] and --mode VALUE or --mode=VALUE in any order; "--" ends the options.
int ChannelEdit(const TArgs& Args, std::ostream& Out) {
  const TModeArgs args = ParseModeArgs(Args);
  if (args.Files.size() > 1) throw EUsageError("too many arguments");
  if (args.Mode.empty()) throw EUsageError("missing --mode (alpha or color)");

  // Declared before the application's end, so the channel outlives the dialog bound to it.
  Channels::TChannel channel(args.Mode == "alpha" ? Channels::cmAlphaChannel
                                                  : Channels::cmColorChannel);
  if (!args.Files.empty()) {
    CheckInput(args.Files[0]);
    try {
      channel.LoadFromFile(args.Files[0]);
    } catch (const Channels::EChannelError& e) {
      // The channel's messages are fixed and name no file; say which one it was.
      throw EJobFailed(args.Files[0] + ": " + e.Message());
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
