#pragma once
// A console reporter that keeps each benchmark's real time per iteration, so a program can
// print the ratio of its own code to the reference after the table, and a main that uses it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vbench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (!r.error_occurred && r.iterations > 0 && r.run_type == Run::RT_Iteration)
                seconds[r.run_name.function_name] = r.real_accumulated_time / double(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

struct PairTimes {
    double ours = 0, reference = 0;  // seconds per iteration
    double ratio() const { return ours / reference; }
};

// Runs the benchmarks the command line selects; the times of ours and the reference, or
// nothing (with a line on standard error) when either did not run.
inline std::optional<PairTimes> runPair(int argc, char** argv, const std::string& ours,
                                        const std::string& reference, const char* what) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return std::nullopt;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto a = reporter.seconds.find(ours), b = reporter.seconds.find(reference);
    if (a == reporter.seconds.end() || b == reporter.seconds.end() || b->second <= 0) {
        std::fprintf(stderr, "%s: no ratio, one side did not run\n", what);
        return std::nullopt;
    }
    return PairTimes{a->second, b->second};
}

}  // namespace vbench
