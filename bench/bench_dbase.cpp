// Loading and saving a full table of 750 rows by 20 columns: ten numeric
// columns and ten text columns, in a scratch directory mapped as drive C:.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_scratch.h"
#include "model/model.h"
#include "platform/platform.h"

namespace {

std::string scratch;

void fill_table() {
    table_reset();
    // Plain names, which every reader takes as they are.
    for (int c = 0; c < MAX_COLUMNS; ++c) std::snprintf(column_names[c], NAME_SIZE, "C%d", c + 1);
    for (int r = 0; r < MAX_ROWS; ++r)
        for (int c = 0; c < MAX_COLUMNS; ++c) {
            Cell* cell = cell_new(r, c);
            if (c % 2 == 0) {
                cell_set_number(cell, static_cast<float>(r * 37 % 1000) / 8.0f - 50.0f);
            } else {
                char text[8];
                std::snprintf(text, sizeof text, "T%05d", (r * 131 + c) % 100000);
                cell_set_text(cell, text);
            }
        }
    table_extent();
}

constexpr const char* BENCH_FILE = "C:\\BENCH.DBF";

bool set_up() { return bench_scratch_drive(scratch); }

void BM_dbf_save(benchmark::State& state) {
    fill_table();
    for (auto _ : state) {
        const char* message = dbf_message(dbf_save(BENCH_FILE));
        if (std::strcmp(message, "FILE IS SAVED") != 0) state.SkipWithError(message);
    }
}
BENCHMARK(BM_dbf_save)->Unit(benchmark::kMillisecond);

void BM_dbf_load(benchmark::State& state) {
    fill_table();
    if (std::strcmp(dbf_message(dbf_save(BENCH_FILE)), "FILE IS SAVED") != 0)
        state.SkipWithError("save failed");
    for (auto _ : state) {
        table_reset();
        const char* message = dbf_message(dbf_load(BENCH_FILE));
        if (std::strcmp(message, "File is loaded") != 0) state.SkipWithError(message);
    }
    state.SetItemsProcessed(state.iterations() * MAX_ROWS * MAX_COLUMNS);
}
BENCHMARK(BM_dbf_load)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!set_up()) {
        std::fprintf(stderr, "bench_dbase: cannot set up the scratch drive\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // For a comparison with another reader (bench/compare_read_dbf.sh), the
    // full table's file is kept where QUINCUNX_BENCH_DBF says.
    if (const char* keep = std::getenv("QUINCUNX_BENCH_DBF")) {
        const std::string from = scratch + "/BENCH.DBF";
        if (std::rename(from.c_str(), keep) != 0) std::fprintf(stderr, "bench_dbase: cannot keep %s\n", keep);
    }
    std::string cleanup[] = {scratch + "/BENCH.DBF", scratch + "/BENCH.BAK"};
    for (const std::string& f : cleanup) unlink(f.c_str());
    rmdir(scratch.c_str());
    return 0;
}
