// Benchmark counters shown as times with an SI prefix ("9.87ns", "142us").
#pragma once

#include <benchmark/benchmark.h>

#include <string>

// Reports "time_per_<unit>": seconds per unit, count units per iteration.
inline void reportTimePer(benchmark::State& state, const std::string& unit, double count) {
    state.counters["time_per_" + unit] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
