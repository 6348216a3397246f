#pragma once

// Every benchmark program measures its own baseline in the same binary and prints, after the
// usual table, how the measured work compares with it. A figure from another program, another
// build or another hour of this shared machine is never compared with one from this run.
//
//   int main(int argc, char **argv)
//   {
//       ...
//       BaselineReport report;
//       benchmark::RunSpecifiedBenchmarks(&report);
//       report.printRatio("readers", "BM_ParseAndReadList", "BM_BareParse");
//   }
//
// With --benchmark_repetitions the median of the repetitions is used.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora::bench {

class BaselineReport : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            // A median, once there, wins over the single repetitions of the same benchmark.
            Seen &seen = m_seen[run.run_name.str()];
            if (seen.fromMedian && !median)
                continue;
            seen.fromMedian = median;
            seen.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            seen.counters = run.counters;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Real seconds per iteration of a benchmark (as named in the table, or without the
    // "/real_time" that `UseRealTime()` adds), when it ran.
    std::optional<double> seconds(const std::string &name) const
    {
        const auto found = find(name);
        return found == m_seen.end() ? std::nullopt : std::optional<double>(found->second.seconds);
    }

    // A counter of a benchmark, when it ran and has it.
    std::optional<double> counter(const std::string &name, const std::string &counterName) const
    {
        const auto found = find(name);
        if (found == m_seen.end())
            return std::nullopt;
        const auto c = found->second.counters.find(counterName);
        return c == found->second.counters.end() ? std::nullopt : std::optional<double>(double(c->second));
    }

    // Prints "<label>: <measured> / <baseline> = <ratio>x" and gives the ratio; nothing when either
    // did not run (a --benchmark_filter left it out).
    std::optional<double> printRatio(const char *label, const std::string &measured, const std::string &baseline) const
    {
        const std::optional<double> m = seconds(measured);
        const std::optional<double> b = seconds(baseline);
        if (!m || !b || *b <= 0)
            return std::nullopt;
        const double ratio = *m / *b;
        std::printf("%s: %s %.3f ms / %s %.3f ms = %.2fx\n", label, measured.c_str(), *m * 1e3, baseline.c_str(),
                    *b * 1e3, ratio);
        std::fflush(stdout);
        return ratio;
    }

private:
    struct Seen {
        double seconds = 0;
        bool fromMedian = false;
        benchmark::UserCounters counters;
    };
    std::map<std::string, Seen>::const_iterator find(const std::string &name) const
    {
        const auto found = m_seen.find(name);
        return found != m_seen.end() ? found : m_seen.find(name + "/real_time");
    }

    std::map<std::string, Seen> m_seen;
};

} // namespace velmora::bench
