#pragma once
// A bench main that prints, after the usual table, each measured case as a
// ratio to its floor measured in the same run: the figure a bench is about.
//
//   int main(int argc, char** argv) {
//     return roost::bench::RunWithRatios(argc, argv, {{"BM_Thing", "BM_ThingFloor"}});
//   }
//
// A rule pairs every case whose name starts with `measured` (other than the
// floor itself) with the case named `floor`.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace roost::bench {

struct RatioRule {
  std::string measured;  // name prefix of the measured cases
  std::string floor;     // name of the floor case
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred || r.iterations <= 0) continue;
      seconds_[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
      order_.push_back(r.benchmark_name());
    }
  }

  void PrintRatios(const std::vector<RatioRule>& rules) const {
    std::printf("\nratio to floor (real time per iteration, this run)\n");
    for (const RatioRule& rule : rules) {
      for (const std::string& name : order_) {
        if (name == rule.floor || name.rfind(rule.measured, 0) != 0) continue;
        const double* floor = Find(rule.floor);
        if (!floor || *floor <= 0.0) continue;
        const double t = seconds_.at(name);
        std::printf("  %-40s %9.3f us  %7.2fx  %s (%.3f us)\n", name.c_str(), t * 1e6, t / *floor, rule.floor.c_str(),
                    *floor * 1e6);
      }
    }
    std::fflush(stdout);
  }

 private:
  const double* Find(const std::string& name) const {
    auto it = seconds_.find(name);
    return it == seconds_.end() ? nullptr : &it->second;
  }
  std::map<std::string, double> seconds_;
  std::vector<std::string> order_;
};

inline int RunWithRatios(int argc, char** argv, const std::vector<RatioRule>& rules) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(rules);
  benchmark::Shutdown();
  return 0;
}

}  // namespace roost::bench
