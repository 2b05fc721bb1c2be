#pragma once
// Whether a running event handler outlives a call that clears or replaces its own event,
// or frees its control: a handler captures a TLiveCount, and reads Live() after doing
// so. Were the callable that runs destroyed under it, its copy would be gone and the
// count would read 0. The padding keeps the callable on the heap, where the sanitizers
// see any later read of it.

namespace Platform::Testing {

class TLiveCount {
public:
  TLiveCount() { ++Count(); }
  TLiveCount(const TLiveCount&) { ++Count(); }
  TLiveCount& operator=(const TLiveCount&) = default;
  ~TLiveCount() { --Count(); }
  [[nodiscard]] static int Live() { return Count(); }

private:
  static int& Count() {
    static int N = 0;
    return N;
  }
  [[maybe_unused]] char FPad[64] = {};
};

} // namespace Platform::Testing
