// Compute time of the median report and the n-sample test on a full table
// (750 rows), without the screen: from the chosen sample(s) and column to
// the report's numbers, through the handlers' own steps (the values read
// from the table's cells, the cores, the sort of the row or entry list that
// the plot is given). The median of differences is timed on its own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "analyses/analyses.h"
#include "graphs/graphs.h"
#include "model/model.h"
#include "platform/platform.h"
#include "stats/stats.h"

namespace {

// Column 0 of all 750 rows holds measurements to one decimal (so that ties
// occur as in real data); sample s holds the rows r with r mod groups = s.
void full_table(int groups) {
    static bool made = false;
    if (!made) {
        mem_set_budget(MEMORY_BUDGET_DEFAULT);
        table_alloc();
        table_names_init();
        log_fact_init();
        made = true;
    }
    table_reset();
    std::mt19937 gen(1);
    std::normal_distribution<double> normal(50, 10);
    for (int r = 0; r < MAX_ROWS; r++) {
        const int g = r % groups;
        cell_set_number(cell_new(r, 0), static_cast<float>(std::round((normal(gen) + g * 0.5) * 10) / 10));
        sample_members[g][r] = MEMBER_MARK;
    }
    for (int g = 0; g < groups; g++) sample_size[g] = static_cast<int16_t>(MAX_ROWS / groups);
    table_extent();
}

// The groups of samples 0..k-1 collected and accepted as the dialogue does.
NSampleGroups collect_groups(int k, GroupEntry* entries) {
    NSampleGroups groups;
    for (int s = 0; s < k; s++) {
        GroupOverlap overlap{};
        const int count = n_sample_collect(groups, s, 0, entries, &overlap);
        n_sample_accept(groups, s, count);
    }
    return groups;
}

void BM_MedianReport750(benchmark::State& state) {
    full_table(1);
    std::vector<int16_t> rows(MAX_ROWS);
    for (auto _ : state) {
        SampleValues values = sample_values(0, 0, rows.data());
        benchmark::DoNotOptimize(median_compute(values));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MedianReport750)->Unit(benchmark::kMicrosecond);

void BM_MannWhitney375x375(benchmark::State& state) {
    full_table(2);
    std::vector<GroupEntry> entries(MAX_ROWS);
    for (auto _ : state) {
        const NSampleGroups groups = collect_groups(2, entries.data());
        benchmark::DoNotOptimize(n_sample_compute(groups, entries.data()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MannWhitney375x375)->Unit(benchmark::kMicrosecond);

void BM_MedianOfDifferences375x375(benchmark::State& state) {
    full_table(2);
    std::vector<GroupEntry> entries(MAX_ROWS);
    const NSampleGroups groups = collect_groups(2, entries.data());
    for (auto _ : state) {
        benchmark::DoNotOptimize(n_sample_median_difference(groups));
        benchmark::ClobberMemory();
    }
    state.counters["differences"] = 375.0 * 375.0;
}
BENCHMARK(BM_MedianOfDifferences375x375)->Unit(benchmark::kMicrosecond);

// Twelve groups of 62 or 63 rows: the Kruskal-Wallis test and the rule of
// all 66 pairs.
void BM_KruskalWallis12Groups750(benchmark::State& state) {
    full_table(12);
    std::vector<GroupEntry> entries(MAX_ROWS);
    for (auto _ : state) {
        const NSampleGroups groups = collect_groups(12, entries.data());
        const NSampleResult res = n_sample_compute(groups, entries.data());
        benchmark::DoNotOptimize(res);
        for (int i = 0; i < groups.k; i++)
            for (int j = i + 1; j < groups.k; j++)
                benchmark::DoNotOptimize(kruskal_wallis_pair(res.ranks, i, j));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_KruskalWallis12Groups750)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
