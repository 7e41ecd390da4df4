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
  /// `measured` and `baseline` are benchmark names as printed (with their arguments). With
  /// `minus`, that benchmark's time is taken off the measured one first (a fixed cost that the
  /// baseline does not have).
  void addRatio(std::string label, std::string measured, std::string baseline, std::string minus = {}) {
    ratios_.push_back({std::move(label), std::move(measured), std::move(baseline), std::move(minus)});
  }
  // With --benchmark_repetitions the median of the repetitions is the figure (one noisy
  // repetition must not decide a ratio); without, the single run.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const std::string name = r.run_name.str();
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") {
          times_[name] = r.GetAdjustedCPUTime();
          medians_[name] = true;
        }
      } else if (!medians_[name]) {
        times_[name] = r.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& q : ratios_) {
      auto m = times_.find(q.measured), b = times_.find(q.baseline);
      if (m == times_.end() || b == times_.end() || b->second <= 0) continue;
      const double minus = q.minus.empty() ? 0 : time(q.minus);
      std::printf("ratio %-50s %8.3f  (%s%s%s / %s)\n", q.label.c_str(), (m->second - minus) / b->second, q.measured.c_str(),
                  q.minus.empty() ? "" : " - ", q.minus.c_str(), q.baseline.c_str());
    }
  }
  double time(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() ? 0 : it->second;
  }

 private:
  struct Ratio {
    std::string label, measured, baseline, minus;
  };
  std::vector<Ratio> ratios_;
  std::map<std::string, double> times_;
  std::map<std::string, bool> medians_;
};

}  // namespace bench_support
