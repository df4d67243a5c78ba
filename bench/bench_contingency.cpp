// Compute time of the contingency-table reports at their largest inputs:
// the cross table of 15 x 10 values over 750 rows, the r x k test with its
// partition on a 7 x 7 grid (and the trend test of a 2 x 7 one), and
// Mantel-Haenszel with Breslow-Day over 750 strata (one per row).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "stats/stats.h"

namespace {

// 750 rows of a row label (15 values) and a column label (10 values), in a
// pattern that leaves no expected count below 5.
struct Labels {
    char row_value[CROSS_MAX_ROWS][8];
    char col_value[CROSS_MAX_COLS][8];
    int row_index[750], col_index[750];
    const char* row_of[750];
    const char* col_of[750];
    Labels() {
        for (int k = 0; k < CROSS_MAX_ROWS; k++) std::snprintf(row_value[k], sizeof row_value[k], "R%02d", k);
        for (int l = 0; l < CROSS_MAX_COLS; l++) std::snprintf(col_value[l], sizeof col_value[l], "C%02d", l);
        for (int i = 0; i < 750; i++) {
            row_index[i] = i % CROSS_MAX_ROWS;
            col_index[i] = (i / CROSS_MAX_ROWS + i % 3) % CROSS_MAX_COLS;
            row_of[i] = row_value[row_index[i]];
            col_of[i] = col_value[col_index[i]];
        }
    }
};
const Labels labels;

CrossCounts count_labels() {
    CrossCounts t{};
    t.r = CROSS_MAX_ROWS;
    t.c = CROSS_MAX_COLS;
    for (int i = 0; i < 750; i++) t.count[labels.row_index[i]][labels.col_index[i]]++;
    return t;
}

// The test alone, on the counted table.
void BM_CrossTableTest(benchmark::State& state) {
    const CrossCounts t = count_labels();
    if (cross_table_test(t).test != CROSS_TESTED) state.SkipWithError("the table is not tested");
    for (auto _ : state) {
        CrossTableResult r = cross_table_test(t);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_CrossTableTest)->Unit(benchmark::kMicrosecond);

// Counting as the report does it, each cell by a scan of the 750 rows with
// text comparisons, and then the test.
void BM_CrossTableCountAndTest(benchmark::State& state) {
    for (auto _ : state) {
        CrossCounts t{};
        t.r = CROSS_MAX_ROWS;
        t.c = CROSS_MAX_COLS;
        for (int k = 0; k < t.r; k++)
            for (int l = 0; l < t.c; l++) {
                int n = 0;
                for (int i = 0; i < 750; i++)
                    if (std::strcmp(labels.col_of[i], labels.col_value[l]) == 0 &&
                        std::strcmp(labels.row_of[i], labels.row_value[k]) == 0)
                        n++;
                t.count[k][l] = n;
            }
        CrossTableResult r = cross_table_test(t);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_CrossTableCountAndTest)->Unit(benchmark::kMicrosecond);

// 7 x 7: the overall test and its 36 components.
void BM_RxkPartition7x7(benchmark::State& state) {
    RxkCounts t{};
    t.rows = t.cols = RXK_MAX;
    for (int i = 0; i < RXK_MAX; i++)
        for (int j = 0; j < RXK_MAX; j++) t.count[i][j] = 10 + (i * 7 + j * 3) % 11;
    if (rxk_chi_square(t).components != 36) state.SkipWithError("no partition");
    for (auto _ : state) {
        RxkResult r = rxk_chi_square(t);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_RxkPartition7x7)->Unit(benchmark::kMicrosecond);

// 2 x 7: the overall test, its 6 components and the trend test, as one
// change of a cell recomputes them.
void BM_RxkTrend2x7(benchmark::State& state) {
    RxkCounts t{};
    t.rows = 2;
    t.cols = RXK_MAX;
    for (int j = 0; j < RXK_MAX; j++) {
        t.count[0][j] = 40 - 5 * j;
        t.count[1][j] = 5 + 5 * j;
    }
    for (auto _ : state) {
        RxkResult r = rxk_chi_square(t);
        RanksumTrend s = ranksum_trend(t);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_RxkTrend2x7)->Unit(benchmark::kMicrosecond);

// 750 strata with every count above 0 (all intervals shown), then
// Breslow-Day at the pooled odds ratio.
void BM_MantelHaenszelBreslowDay750(benchmark::State& state) {
    std::vector<MhCounts> s(750);
    for (int i = 0; i < 750; i++)
        s[i] = {static_cast<float>(1 + i % 7), static_cast<float>(2 + i % 5), static_cast<float>(1 + i % 4),
                static_cast<float>(3 + i % 6)};
    std::vector<MhStratum> out(750);
    for (auto _ : state) {
        const MhResult r = mantel_haenszel(s.data(), 750, out.data());
        const BreslowDay b = breslow_day_tarone(s.data(), 750, r.or_mh);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(b);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MantelHaenszelBreslowDay750)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
