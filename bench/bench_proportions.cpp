// Compute time of the reports on proportions at their slowest inputs: every
// computation a report makes, without the screen.
#include <benchmark/benchmark.h>

#include "stats/stats.h"

namespace {

struct TableInit {
    TableInit() { log_fact_init(); }
} table_init;

// Binomial distribution, N = 1000: the two-tailed test, both tail tables and
// the point probabilities.
void BM_BinomialReport(benchmark::State& state) {
    const int x = static_cast<int>(state.range(0));
    // As the report makes them: the distribution's terms once, then the lines.
    for (auto _ : state) {
        BinomialTailRow lower[BINOMIAL_TAIL_LEVELS], upper[BINOMIAL_TAIL_LEVELS];
        double terms[LOG_FACT_MAX + 1];
        binomial_terms(1000, 0.5, terms);
        benchmark::DoNotOptimize(binomial_two_tailed(x, 1000, terms));
        binomial_tail_scan(1000, terms, false, lower);
        binomial_tail_scan(1000, terms, true, upper);
        benchmark::DoNotOptimize(binomial_point_tails(x, 1000, terms));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BinomialReport)->Arg(500)->Arg(480)->Arg(3)->Unit(benchmark::kMicrosecond);

// Single proportion, N = 1000: the exact limits (95 %) of x of 1000. The
// halvings counted are all of both searches, whether or not they summed
// their tail.
void BM_ExactLimits(benchmark::State& state) {
    const long x = state.range(0);
    int steps = 0;
    for (auto _ : state) {
        float lo, hi;
        steps = exact_limits_bisect(x, 1000, static_cast<float>(x / 1000.0), 0.025f, &lo, &hi);
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
    state.counters["halvings"] = steps;
}
BENCHMARK(BM_ExactLimits)->Arg(500)->Arg(1)->Arg(999)->Arg(100)->Unit(benchmark::kMicrosecond);

// Unpaired 2x2 table, N = 1000: every statistic of the report, Fisher's sum
// over its longest range of tables.
void BM_UnpairedReport(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(chi2_2x2(250, 250, 240, 260));
        benchmark::DoNotOptimize(likelihood_ratio_2x2(250, 250, 240, 260));
        benchmark::DoNotOptimize(fisher_exact_2x2(250, 250, 240, 260));
        benchmark::DoNotOptimize(chi2_tail(chi2_2x2(250, 250, 240, 260), 1));
    }
}
BENCHMARK(BM_UnpairedReport)->Unit(benchmark::kMicrosecond);

// Paired 2x2 table, nd = 1000: kappa, the sign test and the large-sample
// branch (nd > 100, balanced).
void BM_PairedReportLargeSample(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(kappa_2x2(100, 480, 520, 100));
        benchmark::DoNotOptimize(t_tail(kappa_2x2(100, 480, 520, 100).z, 2000));
        benchmark::DoNotOptimize(sign_test(480, 520));
        benchmark::DoNotOptimize(chi2_tail(mcnemar_chi2(480, 520), 1));
    }
}
BENCHMARK(BM_PairedReportLargeSample)->Unit(benchmark::kMicrosecond);

// Paired 2x2 table, nd = 1000 with one kind under a tenth: the exact branch,
// four searches of the exact limits.
void BM_PairedReportExact(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(kappa_2x2(100, 950, 50, 100));
        benchmark::DoNotOptimize(sign_test(950, 50));
        float lo95, hi95, lo99, hi99;
        const float theta = 950.0f / 1000.0f;
        exact_limits_bisect(950, 1000, theta, 0.025f, &lo95, &hi95);
        exact_limits_bisect(950, 1000, theta, 0.005f, &lo99, &hi99);
        benchmark::DoNotOptimize(lo95 + hi95 + lo99 + hi99);
    }
}
BENCHMARK(BM_PairedReportExact)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
