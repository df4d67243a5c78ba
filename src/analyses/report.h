// Shared inside analyses/ only: what every report repeats.
#pragma once

#include <cstdint>

#include "stats/stats.h"

struct GroupEntry;

// The report window of an analysis: screen rows 4 to 24, columns 1 to 78,
// single-line border in attribute 0 (black), the title centred in the top
// border. It is closed when the guard goes out of scope, so every path out
// of a handler closes it; a window that could not be opened is not closed.
class ReportWindow {
public:
    ReportWindow(const char* title, uint8_t text_attr, uint8_t title_attr);
    ~ReportWindow();
    ReportWindow(const ReportWindow&) = delete;
    ReportWindow& operator=(const ReportWindow&) = delete;
    bool is_open() const { return open_; }

private:
    bool open_;
};

// The answer of win_yes_no is Yes.
bool answered_yes(const char* answer);
// " Correct [Yes,No]? " at the start of a window row, answered with Yes as
// the default (Enter); true for Yes. The count forms ask it until the user
// accepts the counts.
bool counts_correct(int row);
// The question's row cleared again once the counts are accepted.
void clear_counts_question(int row);

// The column picker at (row, col) until it gives a column holding numbers;
// -1 on Esc.
int pick_numeric_column(int row, int col);
// Up to max different numeric columns, one a row: " Numeric colum->" and the
// picker, each chosen name written over the prompt; a column chosen again
// or not numeric asks again, Esc ends the choice (its prompt cleared).
// Returns how many were chosen, into columns.
int pick_numeric_columns(int* columns, int max);
// The confidence limits of a median of differences under their heading,
// one line a level that the samples allow, indented by indent blanks.
void print_difference_limits(const MedianDifference& d, int indent);

// The order the plots read a list of rows, or of group entries, in:
// ascending by the values that belong to them (values[i] to list[i]), equal
// values (0 and -0 among them) in the list's order, as a stable sort by
// value gives it. Each value is made into a 64-bit key, its order-preserving
// bits above its place in the list, so that the keys are all different and
// one inlined integer sort orders them.
void sort_by_values(int16_t* rows, const float* values, int n);
void sort_by_values(GroupEntry* entries, const float* values, int n);
