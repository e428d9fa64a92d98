#pragma once
// The console table of Google Benchmark, remembering each benchmark's real
// time per iteration so that a program can print ratios after the table.
//
//   RatioReporter reporter;
//   benchmark::RunSpecifiedBenchmarks(&reporter);
//   reporter.PrintRatio("BM_A", "BM_B", "A / B", "target at most 1.1");
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& r : reports)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(reports);
    }

    // Prints "label: ratio (note)" when both benchmarks ran (real time).
    void PrintRatio(const std::string& numerator, const std::string& denominator, const char* label,
                    const char* note = nullptr) const
    {
        auto n = times.find(numerator + "/real_time");
        auto d = times.find(denominator + "/real_time");
        if (n == times.end() || d == times.end() || d->second == 0)
            return;
        if (note)
            std::printf("%s: %.3f (%s)\n", label, n->second / d->second, note);
        else
            std::printf("%s: %.3f\n", label, n->second / d->second);
    }

    std::map<std::string, double> times;
};
