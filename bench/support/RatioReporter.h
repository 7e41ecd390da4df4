#pragma once
// Prints, after the usual table, each "measured / baseline" ratio of benchmarks of one run, so a
// figure never depends on how fast the machine is.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench_support {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  /// `measured` and `baseline` are benchmark names as printed (with their arguments).
  void addRatio(std::string label, std::string measured, std::string baseline, double subtractBaseline = 0) {
    ratios_.push_back({std::move(label), std::move(measured), std::move(baseline), subtractBaseline});
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& q : ratios_) {
      auto m = times_.find(q.measured), b = times_.find(q.baseline);
      if (m == times_.end() || b == times_.end() || b->second <= 0) continue;
      std::printf("ratio %-50s %8.3f  (%s / %s)\n", q.label.c_str(), (m->second - q.subtract) / b->second,
                  q.measured.c_str(), q.baseline.c_str());
    }
  }
  double time(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() ? 0 : it->second;
  }

 private:
  struct Ratio {
    std::string label, measured, baseline;
    double subtract;
  };
  std::vector<Ratio> ratios_;
  std::map<std::string, double> times_;
};

}  // namespace bench_support
