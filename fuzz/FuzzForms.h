#pragma once
// What the form fuzzers share: the headless world they read forms in, with every class a
// form file may name registered, set up once per process.

#include "platform/backends/headless/Headless.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/FormFiles.h"
#include "platform/controls/Forms.h"
#include "quorel/Quorel.h"

#include <cstdint>
#include <cstdlib>
#include <string>

inline void FuzzFormsSetUp() {
  static const bool done = [] {
    using namespace Platform;
    Headless::Install();
    (void)Application(); // registers the platform's own classes
    RegisterClasses({Quorel::TLayer::StaticClass(), Quorel::TImageLayer::StaticClass(),
                     Quorel::TButtonLayer::StaticClass()});
    return true;
  }();
  (void)done;
}

// Forms larger than this take their time in the parser alone; the parser's own speed is
// the benchmark's business.
inline constexpr size_t MaxFuzzFormBytes = 64 * 1024;

[[noreturn]] inline void FuzzBug(const std::string& What) {
  std::fprintf(stderr, "form oracle: %s\n", What.c_str());
  std::abort();
}
