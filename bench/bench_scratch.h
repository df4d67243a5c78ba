// The set-up the table-file benchmarks share: a fresh scratch directory
// mapped as drive C: (and current), the default memory budget, the grid.
#pragma once

#include <stdlib.h>

#include <string>

#include "model/model.h"
#include "platform/platform.h"

// The scratch directory's host path into scratch; false when it cannot be
// made or mapped.
inline bool bench_scratch_drive(std::string& scratch) {
    char dir[] = "/tmp/quincunx-bench-XXXXXX";
    if (!mkdtemp(dir)) return false;
    scratch = dir;
    dos_reset();
    dos_map_drive(2, scratch);
    dos_set_drive(2);
    if (dos_chdir("C:\\") != 0) return false;
    mem_set_budget(MEMORY_BUDGET_DEFAULT);
    if (!table_alloc()) return false;
    table_names_init();
    return true;
}
