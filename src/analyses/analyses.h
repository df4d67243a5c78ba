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

// ---------------------------------------------------------------- rank tests on matched columns

#include <vector>

// Quantitative variables, one-sample test (Friedman) and correlation
// (Spearman).
void one_sample_test();
void rank_correlation();

// The matched rows of a sample in m columns (picking order, m <= 20): the
// member rows with a number in every chosen column, their values row by row,
// and the range of every number read while matching (a row's cells are read
// in picking order up to the first that is not a number). With m = 0 every
// member row is matched and no cell is read.
struct MatchedRows {
    int m;
    int n;
    std::vector<float> values;  // n * m, row by row
    bool range_read;            // a number was read
    float smallest, largest;
};
MatchedRows matched_rows(int sample, const int* columns, int m);
// The pairs of a sample in two columns: the member rows up to last_row with
// a number in both, their values into x and y (room for sample_size + 1
// each) in row order. Returns their number.
int sample_pairs(int sample, int x_column, int y_column, float* x, float* y);
