// The exact-inference lines that follow the reports' own: the conditional
// odds ratio of the unpaired 2 x 2 table, the paired odds ratio, the mid-P
// limits of a single proportion and the exact p of the two rank tests.
// Each is a block of rows written after the report's last line, or on a
// page of its own where the window has no room for it above the prompt.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "report.h"
#include "stats/stats.h"
#include "ui/ui.h"

namespace {

// The block's rows, a blank one first: below the cursor's row when they all
// fit above the prompt's row, else (the blank left out) from row 1 of a
// fresh page.
void print_block(const std::vector<std::string>& rows) {
    int row, col;
    win_where(&row, &col);
    const int last = win_inner_rows() - 2;  // the prompt's row stays free
    size_t first = 0;
    if (row + static_cast<int>(rows.size()) > last) {
        report_next_page(0);
        first = 1;
    }
    for (size_t i = first; i < rows.size(); i++) {
        win_puts("\n");
        win_puts(rows[i].c_str());
    }
}

// text, then " ..." up to the column where "p = " starts, then the p.
std::string dotted_p(const char* text, int p_column, double p) {
    std::string s = text;
    s += ' ';
    while (static_cast<int>(s.size()) < p_column - 1) s += '.';
    s += ' ';
    return s + exact_p_text(p);
}

std::string format(const char* conversion, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* conversion, ...) {
    char text[160];
    va_list args;
    va_start(args, conversion);
    std::vsnprintf(text, sizeof text, conversion, args);
    va_end(args);
    return text;
}

// The columns where the reports' own p stand: Fisher's test, the binomial
// test of the paired table, the two rank tests.
constexpr int FISHER_P_COLUMN = 55;
constexpr int BINOMIAL_P_COLUMN = 58;
constexpr int RANK_SUM_P_COLUMN = 62;
constexpr int SIGNED_RANK_P_COLUMN = 55;

// The time the shift algorithm's bound stands for, on the line that says
// the exact p was not computed.
constexpr const char* WORK_BOUND_TIME = "50 ms";

}  // namespace

std::string exact_p_text(double p) {
    if (std::isnan(p)) return "p = not defined";
    // Below 1e-300 the sums have left double's range: a bound, not a value.
    if (p < 1e-300) return "p < 1.0e-300";
    return format(p >= 0.001 ? "p = %.4f" : "p = %.1e", p);
}

std::string percent_text(double p) {
    // Two decimals, or as many more (up to 8) as it takes for the smaller
    // of p and 1 - p to show two significant digits.
    const double room = std::min(p, 1.0 - p) * 100.0;
    int decimals = 2;
    while (decimals < 8 && room > 0.0 && room < 10.0 * std::pow(10.0, -decimals)) decimals++;
    return format("%.*f%%", decimals, p * 100.0);
}

std::string odds_text(double v) { return v == HUGE_VAL ? "infinity" : format("%.4g", v); }

void print_conditional_odds_ratio(long a, long b, long c, long d) {
    wait_window(1);
    const ConditionalOddsRatio r = conditional_odds_ratio(a, b, c, d);
    wait_window(0);
    if (!r.defined) return;
    const std::string estimate = odds_text(r.estimate);
    print_block({"",
                 format(" Conditional odds ratio= %-9s  exact (%s to %s) [95%%]", estimate.c_str(),
                        odds_text(r.exact_lo).c_str(), odds_text(r.exact_hi).c_str()),
                 format("%36smid-P (%s to %s) [95%%]", "", odds_text(r.midp_lo).c_str(),
                        odds_text(r.midp_hi).c_str()),
                 "", dotted_p(" Mid-P exact test  (two-sided):", FISHER_P_COLUMN, r.midp_p)});
}

void print_paired_odds_ratio(long b, long c) {
    const PairedOddsRatio r = paired_odds_ratio(b, c);
    if (!r.defined) return;
    print_block({"",
                 format(" Conditional odds ratio b/c= %-9s  exact (%s to %s) [95%%]",
                        odds_text(r.ratio).c_str(), odds_text(r.lo).c_str(), odds_text(r.hi).c_str()),
                 "", dotted_p(" Mid-P McNemar test  (two-sided):", BINOMIAL_P_COLUMN, r.midp_p)});
}

void print_midp_proportion_limits(long x, long n) {
    const ProportionLimits r = midp_proportion_limits(x, n);
    print_block({"",
                 "  p= ( " + percent_text(r.lo) + "  to  " + percent_text(r.hi) +
                     " )     95% Mid-P exact Conf.Lim."});
}

void print_exact_rank_sum(const float* x, int n1, const float* y, int n2) {
    wait_window(1);
    const ExactRankP r = exact_rank_sum_p(x, n1, y, n2);
    wait_window(0);
    if (!r.computed) {
        print_block(
            {"",
             format(" Exact test not computed: %d + %d values would take over %s", n1, n2, WORK_BOUND_TIME)});
        return;
    }
    print_block({"", dotted_p(" Exact test (permutation, mid-ranks, two-sided):", RANK_SUM_P_COLUMN, r.p)});
}

void print_exact_signed_rank(const float* x1, const float* x2, int rows) {
    wait_window(1);
    const ExactRankP r = exact_signed_rank_p(x1, x2, rows);
    wait_window(0);
    if (!r.computed) {
        print_block({"",
                     format(" Exact test not computed: %d non-zero differences would take over %s", r.count,
                            WORK_BOUND_TIME)});
        return;
    }
    print_block({"", dotted_p(" Exact test (signs of mid-ranks, two-sided):", SIGNED_RANK_P_COLUMN, r.p)});
}
