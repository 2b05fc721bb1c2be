#include "channels/Channel.h"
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

TImportMode ParseMode(const std::string& Value) {
  if (Value == "alpha") return imAlpha;
  if (Value == "color") return imColor;
  throw EUsageError("unknown mode '" + Value + "' (alpha or color)");
}

// IN and OUT in that order, --mode VALUE or --mode=VALUE anywhere; "--" ends the options
// for file names that begin with a dash.
int ChannelImport(const TArgs& Args, std::ostream& Out) {
  TArgs files;
  std::string mode;
  bool options = true;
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
    } else if (options && a.size() > 1 && a[0] == '-') { // "-" alone names standard output
      throw EUsageError("unknown option '" + a + "'");
    } else {
      files.push_back(a);
      continue;
    }
    if (!mode.empty()) throw EUsageError("--mode given twice");
    ParseMode(value);
    mode = value;
  }
  if (files.size() < 2) throw EUsageError(files.empty() ? "missing IN and OUT" : "missing OUT");
  if (files.size() > 2) throw EUsageError("too many arguments");
  if (mode.empty()) throw EUsageError("missing --mode (alpha or color)");
  std::string report = ImportChannel(files[0], files[1], ParseMode(mode), Out);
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
