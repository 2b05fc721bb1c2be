// Reading and writing form files of 10^3 to 10^6 components: a form with that many named
// panels side by side, each with its place, size and caption, as a form designer writes
// them. Both must grow linearly with the count (the fitted complexity is printed); the
// reader's goal is 10^5 components in under a second.
//
//   Parse  form text to its tree of objects and values, the syntax alone.
//   Read   form text to components: parsing, creating, naming, checking and applying
//          every value, Loaded. Freeing the form is not timed (FormFree is).
//   Write  components to form text.
//   Free   deleting the form read, with all it owns.

#include "platform/classes/FormFiles.h"
#include "platform/classes/FormText.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace Platform;

namespace {

std::string FormText(int64_t Count) {
  std::string s = "object Big: TForm\n  Caption = 'Many'\n  ClientWidth = 800\n"
                  "  ClientHeight = 600\n";
  s.reserve(static_cast<size_t>(Count) * 110);
  for (int64_t i = 1; i <= Count; ++i) {
    const std::string n = std::to_string(i);
    s += "  object Panel" + n + ": TPanel\n    Left = " + std::to_string(i % 700) +
         "\n    Top = " + std::to_string(i % 500) +
         "\n    Width = 40\n    Height = 20\n    Caption = 'P" + n + "'\n  end\n";
  }
  s += "end\n";
  return s;
}

std::unique_ptr<TForm> ReadForm(const std::string& Text) {
  auto form = std::make_unique<TForm>(nullptr);
  ReadComponentFromText(Text, form.get());
  return form;
}

void FormRead(benchmark::State& State) {
  (void)Application();
  const std::string text = FormText(State.range(0));
  for (auto _ : State) {
    std::unique_ptr<TForm> form = ReadForm(text);
    State.PauseTiming();
    form.reset();
    State.ResumeTiming();
  }
  State.SetComplexityN(State.range(0));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * text.size()));
}

void FormParse(benchmark::State& State) {
  const std::string text = FormText(State.range(0));
  for (auto _ : State) {
    TFormObject tree = ParseFormText(text);
    benchmark::DoNotOptimize(tree.Children.data());
  }
  State.SetComplexityN(State.range(0));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * text.size()));
}

void FormWrite(benchmark::State& State) {
  (void)Application();
  std::unique_ptr<TForm> form = ReadForm(FormText(State.range(0)));
  size_t bytes = 0;
  for (auto _ : State) {
    std::string text = WriteComponentToText(form.get());
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  State.SetComplexityN(State.range(0));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * bytes));
}

void FormFree(benchmark::State& State) {
  (void)Application();
  const std::string text = FormText(State.range(0));
  for (auto _ : State) {
    State.PauseTiming();
    std::unique_ptr<TForm> form = ReadForm(text);
    State.ResumeTiming();
    form.reset();
  }
  State.SetComplexityN(State.range(0));
}

// 10^6 takes a few seconds a run; one run is enough to see the line.
BENCHMARK(FormRead)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN)
    ->Iterations(1);
BENCHMARK(FormParse)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN)
    ->Iterations(1);
BENCHMARK(FormWrite)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN)
    ->Iterations(1);
BENCHMARK(FormFree)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
