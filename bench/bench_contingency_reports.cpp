// Time of the contingency-table reports as the handlers run them on a full
// table, through the headless screen: the dialogs, the computation and every
// line written (the screen model, no terminal).
//   - the cross table of two text columns over 750 rows: 15 x 10 values
//     (counts, totals, shares and the test) and 15 x 15 (the counts stop
//     after the first row), and the collection of 15 values of a column;
//   - the r x k grid on 7 x 7: one change of a cell and the report it
//     redraws (the overall test, 36 components on nine pages), measured as
//     the difference between a script with 20 changes and one without;
//   - Mantel-Haenszel over 750 strata (one per row), with its 57 pauses.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analyses/analyses.h"
#include "model/model.h"
#include "platform/platform.h"
#include "stats/stats.h"

namespace {

void fresh_table() {
    mem_set_budget(MEMORY_BUDGET_DEFAULT);
    table_free();
    table_alloc();
    table_names_init();
    table_reset();
    log_fact_init();
    for (int r = 0; r < MAX_ROWS; r++) sample_members[0][r] = MEMBER_MARK;
    sample_size[0] = MAX_ROWS;
}

// Column 0: 15 row values; column 1: `col_values` column values, in a
// pattern that visits every pair.
void text_columns(int col_values) {
    fresh_table();
    for (int r = 0; r < MAX_ROWS; r++) {
        char row[8], col[8];
        std::snprintf(row, sizeof row, "R%02d", r % 15);
        std::snprintf(col, sizeof col, "C%02d", (r / 15 + r % 3) % col_values);
        cell_set_text(cell_new(r, 0), row);
        cell_set_text(cell_new(r, 1), col);
    }
}

// 750 strata, every count above 0.
void strata_columns() {
    fresh_table();
    for (int r = 0; r < MAX_ROWS; r++) {
        cell_set_number(cell_new(r, 0), static_cast<float>(1 + r % 7));
        cell_set_number(cell_new(r, 1), static_cast<float>(2 + r % 5));
        cell_set_number(cell_new(r, 2), static_cast<float>(1 + r % 4));
        cell_set_number(cell_new(r, 3), static_cast<float>(3 + r % 6));
    }
}

struct ScriptEnded {};

// Run a handler on a key script; false when the script did not fit it
// exactly (ran out, or keys were left).
bool run(void (*handler)(), const std::vector<InputEvent>& events) {
    headless_backend_start(events, [] { throw ScriptEnded{}; });
    try {
        handler();
    } catch (const ScriptEnded&) {
        return false;
    }
    return headless_remaining() == 0;
}

std::vector<InputEvent> script(const std::string& keys) {
    std::vector<InputEvent> events;
    parse_key_script(keys, events);
    return events;
}

std::string repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; i++) r += s;
    return r;
}

void BM_CollectTextValues(benchmark::State& state) {
    text_columns(15);
    const char* list[MAX_ROWS + 2];
    for (auto _ : state) benchmark::DoNotOptimize(collect_text_values(list, 0, 1));
}
BENCHMARK(BM_CollectTextValues)->Unit(benchmark::kMicrosecond);

// The sample, the row label, the column label, then a key at the pause
// after the fifteenth row (15 x 10 only) and at the end.
void BM_CrossTableReport(benchmark::State& state) {
    const int col_values = static_cast<int>(state.range(0));
    text_columns(col_values);
    const auto events =
        script("<Enter><Home><Enter><Home><Down><Enter>" + std::string(col_values <= 10 ? "x" : "") + "x");
    if (!run(cross_table, events)) state.SkipWithError("the script does not fit the report");
    for (auto _ : state) run(cross_table, events);
}
BENCHMARK(BM_CrossTableReport)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);

// Dimensions and 49 counts (the report with its nine pages), then
// `changes` changes of the last cell, each redrawing the report.
void BM_RxkChanges7x7(benchmark::State& state) {
    const int changes = static_cast<int>(state.range(0));
    std::string keys = "7<Enter>7<Enter>";
    for (int i = 0; i < 7; i++)
        for (int j = 0; j < 7; j++) keys += std::to_string(10 + (i * 7 + j * 3) % 11) + "<Enter>";
    const std::string pages = repeat("x", 8);
    keys += pages;
    for (int k = 0; k < changes; k++) keys += std::to_string(11 + k % 5) + "<Enter>" + pages;
    keys += "<Esc>x";
    const auto events = script(keys);
    if (!run(rxk_table_test, events)) state.SkipWithError("the script does not fit the report");
    for (auto _ : state) run(rxk_table_test, events);
}
BENCHMARK(BM_RxkChanges7x7)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

// The sample, four columns, a key at each of the 57 pauses and at the end.
void BM_MantelHaenszelReport750(benchmark::State& state) {
    strata_columns();
    const auto events =
        script("<Enter><Home><Enter><Down><Enter><Down><Enter><Down><Enter>" + repeat("x", 57) + "x");
    if (!run(mantel_haenszel_test, events)) state.SkipWithError("the script does not fit the report");
    for (auto _ : state) run(mantel_haenszel_test, events);
}
BENCHMARK(BM_MantelHaenszelReport750)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
