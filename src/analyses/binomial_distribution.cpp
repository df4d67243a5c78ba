// Proportions/rates, Binomial distribution: the exact two-tailed test of an
// observed count x of N trials against a probability p, its point and tail
// probabilities, and the tail tables at 0.5 %, 2.5 % and 5 %.
#include <cstdlib>

#include "analyses/analyses.h"
#include "dialogs/dialogs.h"
#include "report.h"
#include "stats/stats.h"
#include "ui/ui.h"

// Reads p, x and N from one report window and prints the exact binomial test on them. The
// probability terms for N and p are computed once, and the two-tailed test, the tail tables and
// the point probabilities are then all taken from that array. The counts come through
// read_two_counts, which analyses.h also declares for other callers.
const MenuEntry binomial_distribution_entry = {
    .text = " Binomial distribution                [Direct input]",
    .select_char = 'B',
    .tag = 42,
    .flags = ITEM_CLOSE_FIRST,
    .handler = binomial_distribution,
};

void binomial_distribution() {
    ReportWindow report(" BINOMIAL DISTRIBUTION ", 30, 30);
    if (!report.is_open()) {
        tell_if_out_of_memory();
        return;
    }
    win_puts("\n\n  p=              x=          N=");

    char entry[8];
    line_input(entry, 2, 5, 6);
    double p = std::strtod(entry, nullptr);
    // Written as a negated range so that a NaN entry falls back to 0.5 too; an empty entry reads
    // as 0 and does the same. The field is overwritten to show the value used.
    if (!(p > 0.0 && p < 1.0)) {
        win_goto(2, 5);
        win_puts("0.5    ");
        p = 0.5;
    }
    long x, n;
    read_two_counts(2, 21, &x, &n);
    // Must come before the terms are made: the upper bound on n keeps them inside the fixed array.
    // With x = 5 and N = 4 the report ends here.
    if (x > n || n < 2 || n > LOG_FACT_MAX) return;
    const int xi = static_cast<int>(x);
    const int ni = static_cast<int>(n);

    // The distribution's terms, made once for every line of the report.
    double terms[LOG_FACT_MAX + 1];
    wait_window(1);
    binomial_terms(ni, p, terms);
    const float two_tailed = binomial_two_tailed(xi, ni, terms);
    wait_window(0);
    win_goto(6, 2);
    win_printf("'Exact' two-tailed  binonial test:  p < %-7.5g", p_to_print(two_tailed, "%-7.5g"));

    if (ni >= 8) {
        BinomialTailRow lower[BINOMIAL_TAIL_LEVELS], upper[BINOMIAL_TAIL_LEVELS];
        binomial_tail_scan(ni, terms, false, lower);
        binomial_tail_scan(ni, terms, true, upper);
        for (int j = 0; j < BINOMIAL_TAIL_LEVELS; j++) {
            if (lower[j].shown) {
                win_goto(9 + j, 2);
                win_printf("p{ x<=%3d }= %-6.4g", lower[j].k, lower[j].cum);
            }
            if (upper[j].shown) {
                win_goto(9 + j, 30);
                win_printf("p{ x>=%3d }= %-6.4g", upper[j].k, upper[j].cum);
            }
        }
    }

    // These tails are strict, with x counted only in the middle line, whereas the tables above
    // include their limit k.
    const BinomialPointTails t = binomial_point_tails(xi, ni, terms);
    win_goto(1, 50);
    win_printf("p{ x >%4ld }= %-6.4g", x, t.above);
    win_goto(2, 50);
    win_printf("p{ x =%4ld }= %-6.4g", x, t.equal);
    win_goto(3, 50);
    win_printf("p{ x <%4ld }= %-6.4g", x, t.below);

    more_prompt();
}

void read_two_counts(int row, int col, long* first, long* second) {
    // Blanks the second field before the first is read, so no old count stands beside the new
    // entry.
    win_fill({row, col + 12, row, col + 19}, ' ', 112);
    char entry[8];
    line_input(entry, row, col, 7);
    *first = std::labs(std::strtol(entry, nullptr, 10));
    line_input(entry, row, col + 12, 7);
    *second = std::labs(std::strtol(entry, nullptr, 10));
}
