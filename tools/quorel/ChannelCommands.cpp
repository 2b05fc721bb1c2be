#include "channels/Channel.h"
#include "tools/quorel/ArgValues.h"
#include "tools/quorel/ChannelImport.h"
#include "tools/quorel/ChannelInfo.h"
#include "tools/quorel/Commands.h"
#include "tools/quorel/OutputFile.h"

namespace QuorelTool {

namespace {

int ChannelInfo(const TArgs& Args, std::ostream& Out) {
  if (Args.size() != 1) throw EUsageError(Args.empty() ? "missing FILE" : "too many arguments");
  try {
    DescribeChannelFile(Args[0], Out);
  } catch (const Channels::EChannelError& e) {
    // The channel's messages are fixed and name no file; say which one it was.
    throw EJobFailed(Args[0] + ": " + e.Message());
  }
  return ExitOk;
}

// IN and OUT in that order, --mode VALUE or --mode=VALUE anywhere; "--" ends the options
// for file names that begin with a dash.
int ChannelImport(const TArgs& Args, std::ostream& Out) {
  const TModeArgs args = ParseModeArgs(Args);
  const TArgs& files = args.Files;
  if (files.size() < 2) throw EUsageError(files.empty() ? "missing IN and OUT" : "missing OUT");
  if (files.size() > 2) throw EUsageError("too many arguments");
  if (args.Mode.empty()) throw EUsageError("missing --mode (alpha or color)");
  std::string report =
      ImportChannel(files[0], files[1], args.Mode == "alpha" ? imAlpha : imColor, Out);
  // With the bitmap on standard output, the report would only corrupt it.
  if (!IsStandardOutput(files[1])) Out << report << '\n';
  return ExitOk;
}

const TCommand Table[] = {
    {"channel info", "FILE",
     "describe a channel bitmap file: header form, size, bits per pixel, compression, where "
     "the rows and colours are read from, palette, pixels",
     &ChannelInfo},
    {"channel import", "IN OUT --mode alpha|color",
     "make an 8-bit palette bitmap that a channel loads from a BMP, PNG or JPEG picture: "
     "alpha levels (its alpha, else its luminance) or its colours (quantised to 256); OUT - "
     "writes it to standard output",
     &ChannelImport},
};

} // namespace

std::span<const TCommand> ChannelCommands() {
  return Table;
}

} // namespace QuorelTool
