#pragma once
// `quorel render`: a form file painted on the headless screen after a script of mouse
// moves, drags and time steps, saved as a PNG of the form's window.

#include "platform/classes/Types.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace QuorelTool {

// One step of the script, run in the order given. Points are in the form's client
// coordinates.
struct TRenderStep {
  enum TKind { skMouse, skHover, skDrag, skAdvance } Kind = skMouse;
  Platform::TPoint From, To; // skMouse: From; skDrag: From to To
  std::string Control;       // skHover: the component name
  uint64_t Ms = 0;           // skAdvance
};

struct TRenderJob {
  std::string Form;
  std::string Output;
  int32_t Width = 0, Height = 0; // client size; 0 keeps the form's own
  std::vector<TRenderStep> Steps;
};

// The words after "render"; raises EUsageError for anything that does not fit.
[[nodiscard]] TRenderJob ParseRenderArgs(const std::vector<std::string>& Args);

// Shows the form, runs the steps, handles every message and writes the PNG as WriteOutput
// does (Stdout for "-"); returns the line the command prints.
std::string RenderForm(const TRenderJob& Job, std::ostream& Stdout);

} // namespace QuorelTool
