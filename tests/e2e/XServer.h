#pragma once
// A private X server (Xvfb) for end-to-end runs, the real pointer and keyboard driven from
// outside the program with xdotool, and the screen read back with xwd.

#include "Process.h"

#include "platform/classes/Types.h"
#include "platform/windows/Windows.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace E2E {

// The pixels of an XWD image (what xwd writes), rows top-down, 0x00RRGGBB; raises
// std::runtime_error for a file that is not a colour image it can read.
[[nodiscard]] Platform::TWindowImage ParseXwd(const std::string& Bytes);

[[nodiscard]] Platform::TWindowImage Crop(const Platform::TWindowImage& Image,
                                          const Platform::TRect& R);

class TXServer {
public:
  // Starts Xvfb with one screen of Width x Height at 24 bits on a display number the
  // server picks itself; raises std::runtime_error, with the server's own words, when it
  // cannot start.
  TXServer(int32_t Width, int32_t Height);

  [[nodiscard]] const std::string& Display() const { return FDisplay; }
  // The environment of a program that is to use this server and nothing else.
  [[nodiscard]] TEnvironment Env() const;

  // Runs xdotool with the arguments; raises std::runtime_error when it fails.
  std::string Xdo(const std::vector<std::string>& Args) const;
  // The whole screen as the server shows it.
  [[nodiscard]] Platform::TWindowImage Capture() const;
  // Stops the server (SIGSTOP) and lets it go on (SIGCONT): what clients send meanwhile
  // waits, and the server then finds every client's requests there at once.
  void Pause() const;
  void Resume() const;

private:
  std::unique_ptr<TProcess> FServer;
  std::string FDisplay;
};

} // namespace E2E
