// Shared inside analyses/ only: what every report repeats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stats/stats.h"

// The report window of an analysis: screen rows 4 to 24, columns 1 to 78,
// single-line border in attribute 0 (black), the title centred in the top
// border. It keeps a transcript, so that Alt-S writes every line of the
// report. It is closed when the guard goes out of scope, so every path out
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

// v as "%g" writes it when that takes at most width characters; else with
// as many significant digits as fit (down to one), and width '*'s when not
// even one does. A figure of a fixed form goes through this so that it
// never runs into what stands beside it.
std::string g_in_width(double v, int width);
// A report line of a text and its figure, the text then " = %g": on one
// line when it fits the window's width, else the figure on a line of its
// own, "= %g" after indent blanks.
void print_text_and_figure(const char* text, double figure, int indent);

// The "more" prompt, then the window's rows from top_row down cleared for
// the next page, the cursor at the start of top_row.
void report_next_page(int top_row);
// A list whose lines are written one under the other ("\n" and the line),
// scrolling the window, a page at a time: report_list_line before each line
// starts a new page (report_next_page(0)) when that line would push the
// page's first line out of the window.
struct ReportList {
    int lines = 0;  // lines on the page so far
};
void report_list_line(ReportList& list);

// The sign before a p printed exactly (an accurate tail, not a bound): '='
// where p_to_print gives p itself, '<' where it gives the bound of a p that
// would print as zero.
char p_relation(double p, const char* conversion);

// "Not enough memory for this analysis" in a message box; a key closes it.
void not_enough_memory();
// The same when the window kit's last call failed for want of memory: a
// window that could not be opened, or a picker that gave -1 because its
// list could not be opened (an Esc leaves it silent).
void tell_if_out_of_memory();

// The order of a list ascending by the values that belong to it (values[i]
// to list item i), equal values (0 and -0 among them) in the list's order,
// as a stable sort by value gives it: item order[j] comes j-th. Each value
// is made into a 64-bit key, its order-preserving bits above its place in
// the list, so that the keys are all different and one integer sort orders
// them.
std::vector<int> order_by_values(const float* values, int n);

// ------------------------------------------------------------ exact lines
// Lines after a report's own, in exact_lines.cpp: each block is written
// below the report's last line when it fits above the prompt's row, else on
// a page of its own after the "more" prompt, so the report's own lines
// stay where they are and in view.

// "p = 0.0317": a p printed as itself, four decimals, below 0.001 with two
// significant digits ("p = 3.2e-07"), below 1e-300 as "p < 1.0e-300".
std::string exact_p_text(double p);
// A proportion in percent, "%.2f%%", with more decimals (up to 8) where
// p or 1 - p is so small that two would not show two significant digits of
// it: 1 in 10^6 is "0.00010%", not "0.00%".
std::string percent_text(double p);
// An odds ratio or one of its limits, "%.4g"; "infinity" for HUGE_VAL.
std::string odds_text(double v);

// Unpaired 2 x 2 table a b / c d: the conditional odds ratio with its exact
// and mid-P 95 % limits, and the mid-P two-sided p.
void print_conditional_odds_ratio(long a, long b, long c, long d);
// Paired table with discordant counts b and c: the odds ratio b / c with
// exact 95 % limits, and the mid-P McNemar p.
void print_paired_odds_ratio(long b, long c);
// Single proportion x / n: the mid-P 95 % limits.
void print_midp_proportion_limits(long x, long n);
// Two groups of values: the exact permutation p of the rank-sum test.
void print_exact_rank_sum(const float* x, int n1, const float* y, int n2);
// Two matched columns: the exact permutation p of the signed-rank test.
void print_exact_signed_rank(const float* x1, const float* x2, int rows);
