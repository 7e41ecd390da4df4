#pragma once
// Timing two ways of doing the same work inside one benchmark iteration, so machine noise hits
// both alike, and reporting them as per-call times and a ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace bench_support {

/// Wall-clock seconds that `f` takes.
template <typename F>
double seconds(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// CPU seconds of this thread that `f` takes: on a shared machine the wall clock also counts the
/// time other programs hold the core, which falls on one side or the other at random.
template <typename F>
double cpuSeconds(F&& f) {
  timespec a{}, b{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
  f();
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
  return static_cast<double>(b.tv_sec - a.tv_sec) + static_cast<double>(b.tv_nsec - a.tv_nsec) * 1e-9;
}

/// Counters ours_us and raw_us (per call) and ratio = ours / raw.
inline void reportRatio(benchmark::State& state, double ours, double raw, double calls) {
  state.counters["ours_us"] = ours / calls * 1e6;
  state.counters["raw_us"] = raw / calls * 1e6;
  state.counters["ratio"] = raw > 0 ? ours / raw : 0;
}

}  // namespace bench_support
