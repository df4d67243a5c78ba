// Compute time of the one-sample test and the correlation on a full table
// (750 rows by 20 numeric columns, every row in the sample): from the chosen
// sample and columns to every number the report prints, without the screen.
// The median of differences, which the user asks for separately, is timed
// on its own over 750 matched rows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "analyses/analyses.h"
#include "model/model.h"
#include "platform/platform.h"
#include "stats/stats.h"

namespace {

// Measurements to one decimal (so that ties occur as in real data): column
// j around 50 + j / 5, each row with an effect of its own that all its
// columns share, so that the columns correlate. Sample 1 holds every row.
void full_table() {
    static bool done = false;
    if (done) return;
    done = true;
    log_fact_init();
    mem_set_budget(MEMORY_BUDGET_DEFAULT);
    table_alloc();
    table_names_init();
    table_reset();
    std::mt19937 gen(1);
    std::normal_distribution<double> normal(0, 10);
    for (int r = 0; r < MAX_ROWS; r++) {
        const double subject = normal(gen);
        for (int c = 0; c < MAX_COLUMNS; c++) {
            const double v = 50 + c * 0.2 + 0.5 * subject + normal(gen);
            cell_set_number(cell_new(r, c), static_cast<float>(std::round(v * 10) / 10));
        }
        sample_members[0][r] = MEMBER_MARK;
    }
    sample_size[0] = MAX_ROWS;
    table_extent();
}

// Friedman and Kendall's W on 20 columns: matching the rows, the ranks, rank
// sums and medians, the test (no pairs are listed above 12 columns).
void BM_OneSampleFriedman20Columns(benchmark::State& state) {
    full_table();
    int columns[MAX_COLUMNS];
    for (int j = 0; j < MAX_COLUMNS; j++) columns[j] = j;
    for (auto _ : state) {
        const MatchedRows rows = matched_rows(0, columns, MAX_COLUMNS);
        const OneSampleRanks r = one_sample_ranks(rows.values.data(), rows.n, MAX_COLUMNS);
        benchmark::DoNotOptimize(friedman_test(r));
    }
}
BENCHMARK(BM_OneSampleFriedman20Columns)->Unit(benchmark::kMicrosecond);

// Friedman on 12 columns, the most that lists pairs: all 66 pairs ruled.
void BM_OneSampleFriedman12ColumnsWithPairs(benchmark::State& state) {
    full_table();
    int columns[12];
    for (int j = 0; j < 12; j++) columns[j] = j;
    for (auto _ : state) {
        const MatchedRows rows = matched_rows(0, columns, 12);
        const OneSampleRanks r = one_sample_ranks(rows.values.data(), rows.n, 12);
        benchmark::DoNotOptimize(friedman_test(r));
        for (int i = 0; i < 12; i++)
            for (int j = i + 1; j < 12; j++) benchmark::DoNotOptimize(friedman_pair(r, i, j));
    }
}
BENCHMARK(BM_OneSampleFriedman12ColumnsWithPairs)->Unit(benchmark::kMicrosecond);

// Two columns: the rank sums and medians, then Wilcoxon's test (750
// differences: the normal approximation).
void BM_OneSampleWilcoxon(benchmark::State& state) {
    full_table();
    const int columns[2] = {0, 1};
    for (auto _ : state) {
        const MatchedRows rows = matched_rows(0, columns, 2);
        const OneSampleRanks r = one_sample_ranks(rows.values.data(), rows.n, 2);
        benchmark::DoNotOptimize(r);
        std::vector<float> x1(static_cast<size_t>(rows.n)), x2(static_cast<size_t>(rows.n));
        for (int i = 0; i < rows.n; i++) {
            x1[static_cast<size_t>(i)] = rows.values[static_cast<size_t>(i) * 2];
            x2[static_cast<size_t>(i)] = rows.values[static_cast<size_t>(i) * 2 + 1];
        }
        benchmark::DoNotOptimize(signed_rank_test(x1.data(), x2.data(), rows.n));
    }
}
BENCHMARK(BM_OneSampleWilcoxon)->Unit(benchmark::kMicrosecond);

// The median of the 281625 Walsh averages of 750 matched rows and its three
// pairs of limits, by selection.
void BM_OneSampleMedianOfDifferences(benchmark::State& state) {
    full_table();
    const int columns[2] = {0, 1};
    const MatchedRows rows = matched_rows(0, columns, 2);
    std::vector<float> x1, x2;
    for (int i = 0; i < rows.n; i++) {
        x1.push_back(rows.values[static_cast<size_t>(i) * 2]);
        x2.push_back(rows.values[static_cast<size_t>(i) * 2 + 1]);
    }
    for (auto _ : state) benchmark::DoNotOptimize(median_of_walsh_averages(x1.data(), x2.data(), rows.n));
}
BENCHMARK(BM_OneSampleMedianOfDifferences)->Unit(benchmark::kMicrosecond);

// The correlation of two columns over 750 pairs: the pairs, the sums,
// Spearman with the tie correction and its t, the line and the limits.
void BM_Correlation(benchmark::State& state) {
    full_table();
    std::vector<float> x(MAX_ROWS + 1), y(MAX_ROWS + 1);
    for (auto _ : state) {
        const int n = sample_pairs(0, 0, 10, x.data(), y.data());
        const PairSums sums = pair_sums(x.data(), y.data(), n);
        benchmark::DoNotOptimize(spearman_correlation(x.data(), y.data(), n));
        benchmark::DoNotOptimize(linear_regression(sums));
    }
}
BENCHMARK(BM_Correlation)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
