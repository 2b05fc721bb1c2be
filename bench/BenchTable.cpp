/*
 * Collects benchmark timings and closes the run with a table of medians and ratios. Register does
 * two things with a name: it appends a row to the shared list behind Rows() and hands the function
 * to the benchmark library. While the library runs, TRatioReporter files timings by benchmark
 * name, and Finalize walks the rows, joining them to those timings by the same name. Registration
 * therefore has to come before the run, which is the order Main keeps.
 */
#include "bench/BenchTable.h"

#include "channels/BlendKernels.h"
#include "platform/classes/SysUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <unistd.h>
#include <vector>

namespace QuorelBench {

namespace {

// Baseline and Pixman hold the names of other rows, and an empty string means no comparison.
struct TRow {
  std::string Name, Baseline, Pixman;
};

// Registration order, which the table keeps whatever order the runs came in.
std::vector<TRow>& Rows() {
  static std::vector<TRow> All;
  return All;
}

bool IsDumbTerminal() {
  const char* Term = std::getenv("TERM");
  return !Term || std::string(Term) == "dumb";
}

// Takes the first "model name" line and returns what follows its colon and blanks. If the file
// can't be opened, the loop never runs and the fallback is returned.
std::string Processor() {
  std::ifstream Info("/proc/cpuinfo");
  std::string Line;
  while (std::getline(Info, Line))
    if (Line.rfind("model name", 0) == 0) {
      const auto Colon = Line.find(':');
      if (Colon != std::string::npos) return Line.substr(Line.find_first_not_of(" \t", Colon + 1));
    }
  return "unknown processor";
}

std::string Paths() {
  std::string S;
  for (Channels::Blend::TBlendPath P : Channels::Blend::AvailablePaths())
    S += std::string(S.empty() ? "" : " ") + Channels::Blend::RowsFor(P)->Name;
  return S;
}

class TRatioReporter : public benchmark::ConsoleReporter {
public:
  // A reporter of our own gets colours whatever --benchmark_color says, so they are chosen
  // here: on a terminal only, never in a file or a pipe.
  TRatioReporter()
      : ConsoleReporter(isatty(STDOUT_FILENO) && !IsDumbTerminal() ? OO_ColorTabular : OO_Tabular) {
  }

  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& R : Runs) {
      // A failed run leaves no entry of its own, so a benchmark that only failed is left out of
      // the table.
      if (R.error_occurred) continue;
      // run_name carries no aggregate suffix, so the repetitions and their median, min and max
      // meet in one entry.
      auto& E = FEntries[R.run_name.str()];
      const double T = R.GetAdjustedRealTime();
      if (R.run_type == Run::RT_Iteration)
        E.Single = T;
      else if (R.aggregate_name == "median")
        E.Median = T;
      else if (R.aggregate_name == "min")
        E.Min = T;
      else if (R.aggregate_name == "max")
        E.Max = T;
    }
    ConsoleReporter::ReportRuns(Runs);
  }

  // Each row's median (or single time), its minimum and maximum over the repetitions,
  // the spread ((max - min) / median) and its multiples of its baseline, median over
  // median and minimum over minimum, and of pixman's nearest job. On a shared machine the
  // minimum ratio is the steadier one: it is the best case of both sides.
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nprocessor: %s\npaths it runs: %s; the blends run %s unless a row names "
                "another (limit: %s)\n",
                Processor().c_str(), Paths().c_str(), Channels::Blend::Rows().Name,
                Platform::VectorFormName(Platform::WidestVectorForm()));
    // The column widths here must match the formats of the rows printed below.
    std::printf("\n%-48s %10s %10s %8s %9s %7s %8s %8s %7s  %s\n", "benchmark", "median us",
                "min us", "spread%", "x memcpy", "(min)", "x pixman", "x base", "(min)", "base");
    auto Ratio = [](double A, double B) { return B > 0 ? A / B : 0.0; };
    for (const TRow& Row : Rows()) {
      const TEntry* E = Find(Row.Name);
      // Rows that the command line filtered out have no entry.
      if (!E) continue;
      const TEntry* Memcpy = Find(MemcpyOf(Row.Name));
      const TEntry* Pix = Row.Pixman.empty() ? nullptr : Find(Row.Pixman);
      const TEntry* Base = Row.Baseline.empty() ? nullptr : Find(Row.Baseline);
      // With median 200, minimum 190 and maximum 220 the spread is 15%. Without repetitions Max
      // stays 0, and so does the spread.
      const double T = E->Time(), Spread = T > 0 && E->Max > 0 ? (E->Max - E->Min) / T * 100 : 0;
      std::printf("%-48s %10.1f %10.1f %8.1f", Row.Name.c_str(), T, E->Min, Spread);
      // The memcpy row finds itself here and gets blanks, padded to the same widths so that later
      // columns stay aligned.
      if (Memcpy && Memcpy != E)
        std::printf(" %9.2f %7.2f", Ratio(T, Memcpy->Time()), Ratio(E->Min, Memcpy->Min));
      else
        std::printf(" %9s %7s", "", "");
      if (Pix)
        std::printf(" %8.2f", Ratio(T, Pix->Time()));
      else
        std::printf(" %8s", "");
      if (Base)
        std::printf(" %8.2f %7.2f  %s\n", Ratio(T, Base->Time()), Ratio(E->Min, Base->Min),
                    Row.Baseline.c_str());
      else
        std::printf("\n");
    }
  }

private:
  // Zero means not reported: without repetitions only Single is filled, and Time() falls back to
  // it.
  struct TEntry {
    double Single = 0, Median = 0, Min = 0, Max = 0;
    [[nodiscard]] double Time() const { return Median > 0 ? Median : Single; }
  };

  const TEntry* Find(const std::string& Name) const {
    auto It = FEntries.find(Name);
    return It == FEntries.end() ? nullptr : &It->second;
  }

  // "Luminosity/256x256/..." gives "memcpy/256x256". A size not listed here gives an empty name
  // and blank memcpy columns.
  static std::string MemcpyOf(const std::string& Name) {
    for (const char* Size : {"1920x1080", "256x256"})
      if (Name.find(Size) != std::string::npos) return std::string("memcpy/") + Size;
    return {};
  }

  std::map<std::string, TEntry> FEntries;
};

} // namespace

void Register(const std::string& Name, std::function<void(benchmark::State&)> Fn,
              std::string Baseline, std::string Pixman) {
  Rows().push_back({Name, std::move(Baseline), std::move(Pixman)});
  // The statistic names "min" and "max" are the strings ReportRuns matches; the library supplies
  // "median" itself.
  benchmark::RegisterBenchmark(Name.c_str(), [Fn](benchmark::State& S) { Fn(S); })
      ->Unit(benchmark::kMicrosecond)
      ->ComputeStatistics(
          "min", [](const std::vector<double>& V) { return *std::min_element(V.begin(), V.end()); })
      ->ComputeStatistics("max", [](const std::vector<double>& V) {
        return *std::max_element(V.begin(), V.end());
      });
}

int Main(int argc, char** argv) {
  RegisterBlends();
  RegisterPipeline();
  benchmark::AddCustomContext("processor", Processor());
  benchmark::AddCustomContext("blend paths", Paths());
  // Initialize removes the flags it knows from argv, so whatever remains is reported as
  // unrecognized and ends the program with 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  benchmark::Shutdown();
  return 0;
}

} // namespace QuorelBench

int main(int argc, char** argv) {
  return QuorelBench::Main(argc, argv);
}
