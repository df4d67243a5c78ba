// Sample membership: sample_compute with all nine criteria in use, each with
// an include and an exclude condition, on a full table of 750 rows by 20
// columns (even columns texts, odd columns numbers).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "model/model.h"
#include "platform/platform.h"

namespace {

// Rebuilt on each call, since the benchmark below frees the table before it returns and the
// library may call it several times.
void full_table() {
    mem_set_budget(MEMORY_BUDGET_DEFAULT);
    table_alloc();
    table_names_init();
    table_reset();
    const char* texts[] = {"M", "F", "NA", "A", "B", "C", "ABCDEF"};
    for (int r = 0; r < MAX_ROWS; ++r)
        for (int c = 0; c < MAX_COLUMNS; ++c) {
            Cell* cell = cell_new(r, c);
            // Numbers run from 0 to 49.5 in steps of 0.5, so the limits 20.5 and 45 set in
            // nine_criteria both fall inside the range.
            if (c % 2 == 0)
                cell_set_text(cell, texts[(r * 3 + c) % 7]);
            else
                cell_set_number(cell, static_cast<float>((r * 37 + c * 11) % 100) * 0.5f);
        }
}

void nine_criteria() {
    // A condition's operator code is its position here plus one: ">=" stands at index 4, hence
    // exclude_op = 5 below.
    static const char* const ops[] = {"= ", "< ", "<=", "> ", ">=", "<>"};
    current_sample = 0;
    for (int k = 0; k < MAX_CRITERIA; ++k) {
        SampleCriterion& c = sample_criteria[0][k];
        c = SampleCriterion{};
        // Gives columns 0, 3, 4, 7, 8, 11, 12, 15, 16: an even k lands on a text column, an odd k
        // on a numeric one, matching how full_table fills them.
        c.column = static_cast<int16_t>(k * 2 + (k % 2));
        if (c.column % 2 == 0) {
            c.kind = 'T';
            std::strcpy(c.include, k == 0 ? "'all'" : "M");
            std::strcpy(c.exclude, "NA");
        } else {
            c.kind = 'N';
            // Only odd k gets here, so op takes 1, 3, 5 and 1 again: "<", ">", "<>", "<".
            int op = k % 6;
            std::strcpy(c.include, ops[op]);
            c.include_op = static_cast<int16_t>(op + 1);
            c.include_value = 20.5;
            std::strcpy(c.exclude, ">=");
            c.exclude_op = 5;
            c.exclude_value = 45;
        }
    }
}

void BM_SampleComputeNineCriteria(benchmark::State& state) {
    full_table();
    nine_criteria();
    for (auto _ : state) {
        sample_compute();
        benchmark::DoNotOptimize(sample_size[0]);
        benchmark::ClobberMemory();
    }
    state.counters["members"] = sample_size[0];
    // A nominal rate worked out from the sizes, not counted inside sample_compute: 9 criteria x 2
    // conditions x 750 rows = 13500 per iteration, divided by the elapsed time.
    state.counters["cells"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * MAX_CRITERIA * 2 * MAX_ROWS, benchmark::Counter::kIsRate);
    table_free();
}
BENCHMARK(BM_SampleComputeNineCriteria);

}  // namespace

BENCHMARK_MAIN();
