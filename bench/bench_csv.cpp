// Importing and exporting a full table of 750 rows by 20 columns as CSV: ten
// numeric columns and ten text columns; the export also to a file in a
// scratch directory mapped as drive C:.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench_scratch.h"
#include "model/model.h"
#include "platform/platform.h"

namespace {

// Set by set_up() before the benchmarks run; main() builds the clean-up paths from it.
std::string scratch;

void fill_table() {
    table_reset();
    for (int c = 0; c < MAX_COLUMNS; ++c)
        std::snprintf(column_names[c], NAME_SIZE, c % 2 == 0 ? "c%d" : "C%d", c + 1);
    for (int r = 0; r < MAX_ROWS; ++r)
        for (int c = 0; c < MAX_COLUMNS; ++c) {
            Cell* cell = cell_new(r, c);
            if (c % 2 == 0) {
                // Row 30, column 2: 1110 % 1000 = 110, 110 / 8 - 50 = -36.25, and 0.2 more gives
                // -36.05. The column term takes the later columns off exact eighths.
                cell_set_number(cell, static_cast<float>(r * 37 % 1000) / 8.0f - 50.0f + c * 0.1f);
            } else {
                // Holds T, five digits and the terminator; the modulo keeps the number to five
                // digits.
                char text[8];
                std::snprintf(text, sizeof text, "T%05d", (r * 131 + c) % 100000);
                cell_set_text(cell, text);
            }
        }
    table_extent();
}

// main() removes this file as BENCH.CSV in the scratch directory, so the two names must change
// together.
constexpr const char* BENCH_FILE = "C:\\BENCH.CSV";

bool set_up() { return bench_scratch_drive(scratch); }

void BM_csv_import(benchmark::State& state) {
    fill_table();
    // Exported once, outside the loop, so that only the import is timed. From the second pass on,
    // the import meets the table left by the one before.
    const std::string text = csv_export_text();
    for (auto _ : state) {
        const CsvResult result = csv_import_bytes(text.data(), text.size());
        if (result.status != CsvStatus::Imported || result.rows != MAX_ROWS || result.columns != MAX_COLUMNS)
            state.SkipWithError(csv_message(result).c_str());
    }
    state.SetItemsProcessed(state.iterations() * MAX_ROWS * MAX_COLUMNS);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_csv_import)->Unit(benchmark::kMillisecond);

void BM_csv_export_text(benchmark::State& state) {
    fill_table();
    for (auto _ : state) {
        // Built and destroyed within each pass, so the time includes allocating and freeing the
        // text.
        std::string text = csv_export_text();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * MAX_ROWS * MAX_COLUMNS);
}
BENCHMARK(BM_csv_export_text)->Unit(benchmark::kMillisecond);

void BM_csv_export_file(benchmark::State& state) {
    fill_table();
    for (auto _ : state) {
        // Success is recognised by the message text alone; a change of wording would make this
        // benchmark report an error.
        const char* message = dbf_message(csv_export(BENCH_FILE));
        if (std::strcmp(message, "FILE IS SAVED") != 0) state.SkipWithError(message);
    }
    state.SetItemsProcessed(state.iterations() * MAX_ROWS * MAX_COLUMNS);
}
BENCHMARK(BM_csv_export_file)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!set_up()) {
        std::fprintf(stderr, "bench_csv: cannot set up the scratch drive\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::string file = scratch + "/BENCH.CSV";
    // rmdir removes only an empty directory, so the file goes first. If a filter left out the file
    // export, unlink finds nothing and its failure is ignored.
    unlink(file.c_str());
    rmdir(scratch.c_str());
    return 0;
}
