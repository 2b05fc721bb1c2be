/*
 * Turns command-line words into a render job and carries it out, ending in a PNG of the form.
 * ParseRenderArgs collects the form, output, size and input steps; RenderForm loads and shows the
 * form, lets a TRenderer play the steps in the order given, then writes the picture and returns a
 * one-line report. The renderer acts on the same backend and form that RenderForm holds, so the
 * form must be shown before the first step runs.
 */
#include "tools/quorel/Render.h"

#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "tools/quorel/ArgValues.h"
#include "tools/quorel/Commands.h"
#include "tools/quorel/FormFile.h"
#include "tools/quorel/OutputFile.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace QuorelTool {

using namespace Platform;

namespace {

// A drag moves in steps of about this many pixels, so that controls see the motion
// between the press and the release, as they would from a hand.
constexpr int32_t DragStep = 8;
// An hour of virtual time; more is a typing slip rather than a wish.
constexpr int64_t MaxAdvance = 3600 * 1000;

} // namespace

TRenderJob ParseRenderArgs(const std::vector<std::string>& Args) {
  TRenderJob job;
  std::vector<std::string> files;
  for (size_t i = 0; i < Args.size(); ++i) {
    const std::string& a = Args[i];
    // Only the mouse, hover, drag and advance branches reach the push at the foot of the loop;
    // output, size and file names set the job directly and continue past it.
    TRenderStep step;
    if (a == "-o" || a == "--output") {
      if (!job.Output.empty()) throw EUsageError(a + " given twice");
      job.Output = OptionValue(Args, i);
      continue;
    } else if (a == "--size") {
      TPoint s = ParseSize(a, OptionValue(Args, i));
      job.Width = s.X;
      job.Height = s.Y;
      continue;
    } else if (a == "--mouse") {
      step.Kind = TRenderStep::skMouse;
      step.From = ParsePoint(a, OptionValue(Args, i));
    } else if (a == "--hover") {
      step.Kind = TRenderStep::skHover;
      step.Control = OptionValue(Args, i);
    } else if (a == "--drag") {
      std::vector<int32_t> v = ParseCoordinates(a, OptionValue(Args, i), 4);
      step.Kind = TRenderStep::skDrag;
      step.From = {v[0], v[1]};
      step.To = {v[2], v[3]};
    } else if (a == "--advance") {
      step.Kind = TRenderStep::skAdvance;
      // The cast to unsigned relies on the lower bound of 0 given here.
      step.Ms = static_cast<uint64_t>(ParseInteger(a, OptionValue(Args, i), 0, MaxAdvance));
    } else if (a.size() > 1 && a[0] == '-') {
      throw EUsageError("unknown option '" + a + "'");
    } else {
      files.push_back(a);
      continue;
    }
    job.Steps.push_back(step);
  }
  // Checked after the loop, so the form and the options may come in either order.
  if (files.empty()) throw EUsageError("missing FORM");
  if (files.size() > 1) throw EUsageError("too many arguments");
  if (job.Output.empty()) throw EUsageError("missing -o OUT.png");
  job.Form = files[0];
  return job;
}

namespace {

class TRenderer {
public:
  TRenderer(Headless::THeadlessBackend& Backend, TForm& Form) : FBackend(Backend), FForm(Form) {}

  void Run(const TRenderStep& S) {
    switch (S.Kind) {
    case TRenderStep::skMouse:
      Move(S.From);
      break;
    case TRenderStep::skHover:
      Move(CentreOf(S.Control));
      break;
    case TRenderStep::skDrag:
      Drag(S.From, S.To);
      break;
    case TRenderStep::skAdvance:
      FBackend.Advance(S.Ms);
      break;
    }
  }

private:
  void Move(TPoint Client) {
    FBackend.MoveMouse(FForm.ClientToScreen(Client));
    // Messages are handled after each move, so the form reacts to one position before the next
    // arrives.
    FBackend.ProcessMessages();
  }

  void Drag(TPoint From, TPoint To) {
    Move(From);
    FBackend.PressButton(ibLeft);
    FBackend.ProcessMessages();
    int32_t dx = To.X - From.X, dy = To.Y - From.Y;
    // The longer axis sets the number of steps. From (10,10) to (50,20) the larger distance is 40,
    // giving 5 steps of (8,2). A drag shorter than DragStep would give 0, so the floor of 1 keeps
    // the one move to the end point and avoids dividing by zero.
    int32_t steps = std::max(1, std::max(std::abs(dx), std::abs(dy)) / DragStep);
    // Multiplying before dividing makes the last step, where i equals steps, land exactly on To
    // however the earlier ones were rounded.
    for (int32_t i = 1; i <= steps; ++i) Move({From.X + dx * i / steps, From.Y + dy * i / steps});
    FBackend.ReleaseButton(ibLeft);
    FBackend.ProcessMessages();
  }

  // The centre of a control of the form, in the form's client coordinates.
  TPoint CentreOf(const std::string& Name) {
    auto* c = As<TControl>(FForm.FindComponent(Name));
    // A component that is not a TControl ends here as well as an unknown name, since only a
    // control has a place to point at.
    if (!c) throw EJobFailed("--hover: the form has no control named '" + Name + "'");
    // Goes by way of screen coordinates because the control may sit inside another one, where its
    // own Left and Top would not be relative to the form.
    TPoint screen = c->ClientToScreen({c->Width() / 2, c->Height() / 2});
    return FForm.ScreenToClient(screen);
  }

  Headless::THeadlessBackend& FBackend;
  TForm& FForm;
};

} // namespace

std::string RenderForm(const TRenderJob& Job, std::ostream& Stdout) {
  CheckOutput(Job.Output, Stdout);
  Headless::THeadlessBackend& backend = HeadlessBackend();
  Application().Initialize();
  auto form = std::make_unique<TForm>(nullptr);
  ReadFormFile(Job.Form, *form);
  // A zero width means no size was asked for, and the form keeps the one it was loaded with.
  if (Job.Width) {
    form->SetClientWidth(Job.Width);
    form->SetClientHeight(Job.Height);
  }
  // These are the form's right and bottom edges, so they are taken after the resize: a form at
  // left 100 and 300 wide passes 400.
  HeadlessBackend(form->Left() + form->Width(), form->Top() + form->Height());
  form->Show();
  backend.ProcessMessages();
  TRenderer renderer(backend, *form);
  for (const TRenderStep& s : Job.Steps) renderer.Run(s);
  backend.ProcessMessages();

  WriteOutput(Job.Output, Headless::WindowPng(form->Handle()), Stdout);
  // Reports the client size the form really has, which can differ from the one in the job.
  std::string report = Job.Output + ": " + std::to_string(form->ClientWidth()) + " x " +
                       std::to_string(form->ClientHeight());
  // The picture is not of the size asked for: say why, rather than leave it to be found.
  if (Job.Width && (form->ClientWidth() != Job.Width || form->ClientHeight() != Job.Height))
    report += " (the form's Constraints do not let it be " + std::to_string(Job.Width) + " x " +
              std::to_string(Job.Height) + ")";
  return report;
}

} // namespace QuorelTool
