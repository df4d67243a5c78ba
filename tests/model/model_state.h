// The model's state for tests that link without the window kit: a scratch
// directory mapped as drive C:, the memory budget, a fresh table.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "model/model.h"
#include "platform/platform.h"

namespace qtest {

// A scratch directory, made fresh for each test and mapped as drive C:,
// which is also the current directory. Returned as a host path.
const std::string& scratch_dir();

// The budget, the drives (C: the scratch directory, the current drive and
// directory), the log-factorial table and the name lists; with fresh_table
// the grid allocated and the table reset.
void reset_model_state(size_t memory_budget, bool fresh_table);

// Run fn on a fresh table; afterwards the table is freed and the test fails
// unless every byte of the budget came back.
void run_model(const std::function<void()>& fn, size_t memory_budget = MEMORY_BUDGET_DEFAULT);

// Put a number or a text into a table cell (the cell is made).
inline void put_number(int r, int c, float v) { cell_set_number(cell_new(r, c), v); }
inline void put_text(int r, int c, const char* t) { cell_set_text(cell_new(r, c), t); }

}  // namespace qtest
