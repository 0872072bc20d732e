#pragma once
// A console reporter that keeps each benchmark's real time per iteration (the median over
// repetitions), so a program can
// print the ratio of its own code to the reference after the table, and mains that use it:
// runWithSummaries prints one summary line per comparison (times, ratio, goal).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vbench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Per benchmark: the median of its repetitions' times (one repetition: its time).
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (!r.error_occurred && r.iterations > 0 && r.run_type == Run::RT_Iteration) {
                auto& all = repetitions_[r.run_name.function_name];
                all.push_back(r.real_accumulated_time / double(r.iterations));
                std::vector<double> sorted = all;
                std::sort(sorted.begin(), sorted.end());
                const size_t n = sorted.size();
                seconds[r.run_name.function_name] =
                    n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

  private:
    std::map<std::string, std::vector<double>> repetitions_;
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

struct Comparison {
    std::string what;
    std::string ours;
    std::string reference;
    double goal;  // the ratio to stay at or under
};

inline std::string readableTime(double seconds) {
    char text[32];
    if (seconds >= 1) {
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    } else if (seconds >= 1e-3) {
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
    }
    return text;
}

// Exit status 1 when a side of a comparison did not run (a goal missed is reported, not failed:
// the smoke runs are too short and too noisy to judge it).
inline int runWithSummaries(int argc, char** argv, const std::vector<Comparison>& comparisons) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    int status = 0;
    for (const auto& c : comparisons) {
        auto ours = reporter.seconds.find(c.ours), reference = reporter.seconds.find(c.reference);
        if (ours == reporter.seconds.end() || reference == reporter.seconds.end() || reference->second <= 0) {
            std::printf("summary %s: no ratio, one side did not run\n", c.what.c_str());
            status = 1;
            continue;
        }
        const double ratio = ours->second / reference->second;
        std::printf("summary %s: ours %s, %s %s, ratio %.2f (goal <= %.1f: %s)\n", c.what.c_str(),
                    readableTime(ours->second).c_str(), c.reference.c_str(),
                    readableTime(reference->second).c_str(), ratio, c.goal,
                    ratio <= c.goal ? "met" : "missed");
    }
    return status;
}

}  // namespace vbench
