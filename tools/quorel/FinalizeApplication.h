#pragma once
// The guard of a command that runs the application in a real window.

#include "platform/controls/Forms.h"

namespace QuorelTool {

// The application is the process's and runs once; whatever way the command ends, it
// frees the forms and ends the units.
class TFinalizeApplication {
public:
  TFinalizeApplication() = default;
  TFinalizeApplication(const TFinalizeApplication&) = delete;
  TFinalizeApplication& operator=(const TFinalizeApplication&) = delete;
  ~TFinalizeApplication() { Platform::Application().Finalize(); }
};

} // namespace QuorelTool
