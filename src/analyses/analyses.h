// analyses/: one file per statistical test, named after its menu item, its
// handler first and its helpers below it; report.h (private to the folder)
// holds what every report repeats.
//
// Uses dialogs/, ui/, stats/ and the table model. A new analysis is a file
// here with its handler declared below, its numbers from a function in
// stats/, and its menu item in shell/main_menu.cpp.
#pragma once

// ---------------------------------------------------------------- tests on proportions

void binomial_distribution();
void single_proportion();
void unpaired_2x2_table();
void paired_2x2_table();

// Two count fields on one window row, at col and col + 12, 7 characters
// each; an empty or unreadable entry reads as 0, a negative one as its
// absolute value.
void read_two_counts(int row, int col, long* first, long* second);
// Exact (Clopper-Pearson) limits of x/n for the tail probability a on each
// side, with the Wait! window shown while they are searched.
// 0 <= x <= n <= 1000, 0 < a < 0.25, p = x/n.
void exact_proportion_limits(long x, long n, float p, float a, float* lo, float* hi);

// ---------------------------------------------------------------- life table

#include <cstdint>
#include <memory>
#include <vector>

#include "stats/stats.h"

// The time column of the last life table; -1 when the last run ended
// without a valid choice (then no curve is offered).
extern int life_time_column;

void life_table();

// One analysed sample of a life table: the times of its observations (its
// member rows that hold a number in the time column), in row order, whether
// each is censored, and its table.
struct LifeTableSample {
    int n = 0;
    std::vector<float> times;
    std::unique_ptr<bool[]> censored;
    LifeTable table;
};
// Collect the observations of `sample` into rows (room for last_row + 1
// entries; table_extent first) and out, make the sample's table, and leave
// rows in the table's order (ascending time). A row is censored when it is a
// member of censor_sample; -1: none is.
void life_table_sample(int sample, int time_column, int censor_sample, int16_t* rows, LifeTableSample& out);
// The log-rank test over every observation of count samples.
LogRankTest life_table_log_rank(const LifeTableSample* samples, int count);

// ---------------------------------------------------------------- contingency tables

void cross_table();
void rxk_table_test();
void mantel_haenszel_test();

// The distinct texts of the text cells of a column over the rows of a
// sample, in ascending byte order (unsigned, case-sensitive), closed by a
// null entry: pointers into the cells, valid while the table is unchanged.
// list has room for 752 entries (every row and the null entry). Returns
// their number.
int collect_text_values(const char** list, int sample, int column);
