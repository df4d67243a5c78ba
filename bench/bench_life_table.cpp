// Compute time of the life table's report on a full table, as the handler
// computes it without the screen: two samples of 375 rows each (rows 0-374
// and 375-749) with about one row in five censored, the observations
// extracted from the table, both tables made and the row lists put in time
// order, and the log-rank test over all observations.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "analyses/analyses.h"
#include "model/model.h"
#include "platform/platform.h"
#include "stats/stats.h"

namespace {

constexpr int TIME = 0;
constexpr int CENSORED = 0;  // the censoring sample
constexpr int ARM[2] = {1, 2};

// Whole days 1..range from a fixed linear congruential sequence (a smaller
// range gives more ties), about one row in five censored.
void full_table(int range) {
    mem_set_budget(MEMORY_BUDGET_DEFAULT);
    static bool allocated = false;
    if (!allocated) {
        log_fact_init();
        table_alloc();
        table_names_init();
        allocated = true;
    }
    table_reset();
    uint32_t x = 12345u;
    for (int r = 0; r < MAX_ROWS; r++) {
        x = x * 1664525u + 1013904223u;
        cell_set_number(cell_new(r, TIME), static_cast<float>(1 + (x >> 8) % static_cast<uint32_t>(range)));
        x = x * 1664525u + 1013904223u;
        if ((x >> 8) % 5 == 0) {
            sample_members[CENSORED][r] = MEMBER_MARK;
            sample_size[CENSORED]++;
        }
        const int arm = ARM[r < MAX_ROWS / 2 ? 0 : 1];
        sample_members[arm][r] = MEMBER_MARK;
        sample_size[arm]++;
    }
    table_extent();
}

void BM_LifeTableReport(benchmark::State& state) {
    full_table(static_cast<int>(state.range(0)));
    static int16_t rows[2][MAX_ROWS];
    size_t lines = 0;
    for (auto _ : state) {
        LifeTableSample s[2];
        for (int g = 0; g < 2; g++) life_table_sample(ARM[g], TIME, CENSORED, rows[g], s[g]);
        const LogRankTest lr = life_table_log_rank(s, 2);
        lines = s[0].table.lines.size() + s[1].table.lines.size();
        benchmark::DoNotOptimize(rows);
        benchmark::DoNotOptimize(lr.p);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
// 1000 days: few ties; 60 days: about six observations per time.
BENCHMARK(BM_LifeTableReport)->Arg(1000)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
