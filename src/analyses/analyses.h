// analyses/: one file per statistical test, named after its menu item: its
// menu entry, its handler, and the gathering of the rows it uses into the
// value it hands to its statistics core (stats/) and to its plot (graphs/);
// report.h (private to the folder) holds what every report repeats.
//
// May use graphs/, dialogs/, ui/, model/, stats/ and platform/. A new
// analysis is a file here with its menu entry and handler declared below,
// its numbers from a function in stats/, its plot in graphs/, and its
// entry's place in shell/main_menu.cpp (one line).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/model.h"
#include "stats/stats.h"
#include "ui/ui.h"

// ---------------------------------------------------------------- tests on proportions

void binomial_distribution();
extern const MenuEntry binomial_distribution_entry;
void single_proportion();
extern const MenuEntry single_proportion_entry;
void unpaired_2x2_table();
extern const MenuEntry unpaired_2x2_table_entry;
void paired_2x2_table();
extern const MenuEntry paired_2x2_table_entry;

// Two count fields on one window row, at col and col + 12, 7 characters
// each; an empty or unreadable entry reads as 0, a negative one as its
// absolute value.
void read_two_counts(int row, int col, long* first, long* second);
// Exact (Clopper-Pearson) limits of x/n for the tail probability a on each
// side, with the Wait! window shown while they are searched.
// 0 <= x <= n <= 1000, 0 < a < 0.25, p = x/n.
void exact_proportion_limits(long x, long n, float p, float a, float* lo, float* hi);

// ---------------------------------------------------------------- life table

// The time column of the last life table; -1 when the last run ended
// without a valid choice (then no curve is offered).
extern int life_time_column;

void life_table();
extern const MenuEntry life_table_entry;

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
extern const MenuEntry cross_table_entry;
void rxk_table_test();
extern const MenuEntry rxk_table_test_entry;
void mantel_haenszel_test();
extern const MenuEntry mantel_haenszel_test_entry;

// The distinct texts of the text cells of a column over the rows of a
// sample, in ascending byte order (unsigned, case-sensitive), closed by a
// null entry: pointers into the cells, valid while the table is unchanged.
// list has room for 752 entries (every row and the null entry). Returns
// their number.
int collect_text_values(const char** list, int sample, int column);

// ---------------------------------------------------------------- quantitative variables: median, n-sample test

void median_single_variable();
extern const MenuEntry median_single_variable_entry;
void n_sample_test();
extern const MenuEntry n_sample_test_entry;

// The numbers of one column within one sample: the member rows that hold a
// number in it (into the caller's list, room for last_row + 1, when one is
// given; table_extent first) and their numbers, values[i] the number of
// rows[i], in row order; then median_compute sorts them (the rows with them).
struct SampleValues {
    int sample = 0;
    int column = 0;
    int n = 0;
    int16_t* rows = nullptr;
    std::vector<float> values;
};
SampleValues sample_values(int sample, int column, int16_t* rows = nullptr);
// The numbers of the median report, of the values in row order; then the
// rows and their values are sorted together ascending by value, equal values
// in row order.
MedianReport median_compute(SampleValues& v);

// One value of the n-sample test: its row and the sample of its group.
struct GroupEntry {
    int16_t row;
    int16_t sample;
};
// The groups of an n-sample test as they are picked: their entries lie in
// the entry list one group after the other, each group in row order, and
// values holds the entries' numbers in the same order.
struct NSampleGroups {
    int k = 0;        // groups accepted
    int n_total = 0;  // N: entries in the list
    int sample[MAX_SAMPLES] = {};
    int count[MAX_SAMPLES] = {};
    float median_of_sample[MAX_SAMPLES] = {};  // indexed by sample number
    std::vector<float> values;
};
// A row holding a number in the column that the sample shares with the
// sample of an earlier group (the first such group in picking order).
struct GroupOverlap {
    int row;
    int sample;
};
// Append the rows of the sample that hold a number in the column to the
// entry list after the groups' entries (the list has room for last_row + 1),
// and their numbers to the groups' values. Returns the count, or -1 when a
// row belongs to an earlier group's sample too (overlap says where). The
// group is not accepted yet.
int n_sample_collect(NSampleGroups& groups, int sample, int column, GroupEntry* entries,
                     GroupOverlap* overlap);
// Accept the count entries just collected as a group (count > 0): its median
// of its own values.
void n_sample_accept(NSampleGroups& groups, int sample, int count);
// All values ranked together, and the test the number of groups gives: the
// Kruskal-Wallis test for three or more, Mann-Whitney for two. The entry
// list is then sorted ascending by value, equal values in the list's order,
// and sorted_values holds the entries' numbers in that order.
struct NSampleResult {
    NSampleRanks ranks;
    KruskalWallis kw;
    MannWhitney mw;
    std::vector<float> sorted_values;
};
NSampleResult n_sample_compute(const NSampleGroups& groups, GroupEntry* entries);
// The median of the differences first-picked group minus second-picked
// group, of their values in row order, with its limits.
MedianDifference n_sample_median_difference(const NSampleGroups& groups);

// ---------------------------------------------------------------- rank tests on matched columns

// Quantitative variables, one-sample test (Friedman) and correlation
// (Spearman).
void one_sample_test();
extern const MenuEntry one_sample_test_entry;
void rank_correlation();
extern const MenuEntry rank_correlation_entry;

// The matched rows of a sample in m columns (picking order, m <= 20): the
// member rows with a number in every chosen column, their values row by row,
// and the range of every number read while matching (a row's cells are read
// in picking order up to the first that is not a number). With m = 0 every
// member row is matched and no cell is read.
struct MatchedRows {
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
