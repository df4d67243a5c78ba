// Compute time of the life table at its largest input: two samples of 375
// rows each (the 750 rows of a full table), with ties and censoring, both
// tables and the log-rank test, without the screen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "stats/stats.h"

namespace {

constexpr int SAMPLE_ROWS = 375;

struct Sample {
    std::vector<float> times;
    bool censored[SAMPLE_ROWS];
};

// Times in whole days 1..range from a fixed linear congruential sequence, so
// that a smaller range gives more ties; about one in five censored.
Sample make_sample(uint32_t seed, int range) {
    Sample s{};
    uint32_t x = seed;
    for (int i = 0; i < SAMPLE_ROWS; i++) {
        x = x * 1664525u + 1013904223u;
        s.times.push_back(static_cast<float>(1 + (x >> 8) % static_cast<uint32_t>(range)));
        x = x * 1664525u + 1013904223u;
        s.censored[i] = (x >> 8) % 5 == 0;
    }
    return s;
}

void BM_LifeTableTwoSamplesWithLogRank(benchmark::State& state) {
    const int range = static_cast<int>(state.range(0));
    const Sample a = make_sample(12345u, range);
    const Sample b = make_sample(67890u, range);
    const int counts[2] = {SAMPLE_ROWS, SAMPLE_ROWS};
    const float* times[2] = {a.times.data(), b.times.data()};
    const bool* censored[2] = {a.censored, b.censored};
    size_t lines = 0;
    for (auto _ : state) {
        const LifeTable ta = kaplan_meier_table(a.times.data(), a.censored, SAMPLE_ROWS);
        const LifeTable tb = kaplan_meier_table(b.times.data(), b.censored, SAMPLE_ROWS);
        const LogRankTest lr = log_rank_test(2, counts, times, censored);
        lines = ta.lines.size() + tb.lines.size();
        benchmark::DoNotOptimize(ta.survival.data());
        benchmark::DoNotOptimize(tb.survival.data());
        benchmark::DoNotOptimize(lr.p);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
// 1000 days: few ties; 60 days: about six observations per time.
BENCHMARK(BM_LifeTableTwoSamplesWithLogRank)->Arg(1000)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
