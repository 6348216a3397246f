#pragma once

// Times a measured piece of work and its baseline alternately, each once an iteration, so that the
// machine's drift and the heap's state fall on both alike. Sets the counters "measured_ms" and
// "baseline_ms" (the medians of the iterations) and "ratio" (measured median / baseline median).
//
//   void BM_Seal(benchmark::State &state)
//   {
//       alternate(state, [] { seal(); }, [] { bareDeflate(); });
//   }
//   BENCHMARK(BM_Seal)->UseRealTime()->Iterations(9);

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace velmora::bench {

inline double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

template <typename Measured, typename Baseline>
void alternate(benchmark::State &state, Measured measured, Baseline baseline)
{
    std::vector<double> measuredMs;
    std::vector<double> baselineMs;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        baseline();
        baselineMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        measured();
        measuredMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double measuredMedian = medianOf(measuredMs);
    const double baselineMedian = medianOf(baselineMs);
    state.counters["measured_ms"] = measuredMedian;
    state.counters["baseline_ms"] = baselineMedian;
    state.counters["ratio"] = baselineMedian > 0 ? measuredMedian / baselineMedian : 0;
}

} // namespace velmora::bench
