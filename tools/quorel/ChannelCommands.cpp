#include "channels/Channel.h"
#include "tools/quorel/ChannelInfo.h"
#include "tools/quorel/Commands.h"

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

const TCommand Table[] = {
    {"channel info", "FILE",
     "describe a channel bitmap file: header form, size, bits per pixel, colours, palette",
     &ChannelInfo},
};

} // namespace

std::span<const TCommand> ChannelCommands() {
  return Table;
}

} // namespace QuorelTool
