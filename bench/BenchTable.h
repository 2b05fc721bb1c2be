#pragma once
// What every benchmark of quorel_bench shares: registration with the row it is compared
// with, and the closing table of medians and ratios, headed by the processor and the
// paths it runs, so that figures from different machines can be read side by side.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace QuorelBench {

// Registers Fn under Name (microseconds, min and max over the repetitions). In the table
// its median is given as a multiple of the median of "memcpy/<size>" for the size in its
// name, of Pixman's and of Baseline's (where given), and the minimum over the minimum.
void Register(const std::string& Name, std::function<void(benchmark::State&)> Fn,
              std::string Baseline = {}, std::string Pixman = {});

// Runs what the command line selects and prints the table.
int Main(int argc, char** argv);

// The registrations of each program part.
void RegisterBlends();
void RegisterPipeline();

} // namespace QuorelBench
