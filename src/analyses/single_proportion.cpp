// Proportions/rates, Single proportion: p = x/N with its normal-approximation
// limits at 95 % and 99 %, and on request exact limits at a confidence
// probability the user chooses.
#include <cmath>
#include <cstdlib>

#include "analyses/analyses.h"
#include "dialogs/dialogs.h"
#include "report.h"
#include "stats/stats.h"
#include "ui/ui.h"

// Reads x and N until the user accepts the proportion, then prints up to three kinds of limits
// from those same counts. The normal approximation needs enough counts on both sides, and the
// exact limits are offered up to LOG_FACT_MAX. The mid-P limits close the report. Refused input
// returns early, and the window guard closes the window on each of these paths.
const MenuEntry single_proportion_entry = {
    .text = " Single proportion (conf. lim. of p ) [Direct input]",
    .select_char = 'S',
    .tag = 43,
    .flags = ITEM_CLOSE_FIRST,
    .handler = single_proportion,
};

void single_proportion() {
    ReportWindow report(" SINGLE PROPORTION:  p= x/N ", 30, 30);
    if (!report.is_open()) {
        tell_if_out_of_memory();
        return;
    }
    win_puts("\n\n  x=          N=");

    long x, n;
    float p;
    for (;;) {
        read_two_counts(2, 5, &x, &n);
        // Tested before the division, so N is at least 1 there.
        if (x > n || n < 1) return;
        p = static_cast<float>(static_cast<double>(x) / n);
        win_goto(2, 29);
        win_printf(" p= %.2f%% ", p * 100.0);
        if (counts_correct(5)) break;
    }
    clear_counts_question(5);

    const double pd = p;
    // The products are the counts in and out of the proportion: 12 of 100 passes, 5 of 100 prints
    // no approximate limits.
    if (n * pd > 10 && n * (1.0 - pd) > 10) {
        float se = static_cast<float>(std::sqrt(pd * (1.0 - pd) / n));
        // Below 10% the error is taken from the count alone: 25 of 400 gives 5/400 = 0.0125, hence
        // 4% to 9% at 95%.
        if (pd < 0.1) se = static_cast<float>(std::sqrt(static_cast<double>(x)) / n);
        win_printf("   p  = %.1f%%  (%.0f%% to %.0f%%)[95%%]  (%.0f%% to %.0f%%)[99%%]  SE= %.4f", pd * 100.0,
                   (pd - 1.96 * se) * 100.0, (pd + 1.96 * se) * 100.0, (pd - 2.576 * se) * 100.0,
                   (pd + 2.576 * se) * 100.0, static_cast<double>(se));
    }

    if (n <= LOG_FACT_MAX) {
        win_goto(7, 0);
        win_puts("  Calculate 'exact' confidence limits for 'p' [Yes,No]? ");
        if (answered_yes(win_yes_no(1))) {
            win_puts("\r  Enter confidence probability (51% to 99%):    %           ");
            char entry[3];
            line_input(entry, 7, 45, 2);
            float a = 0.025f;
            if (entry[0] != '\0') {
                const long v = std::strtol(entry, nullptr, 10);
                // a is the share of one tail, so 90 gives 0.05; an empty entry keeps 0.025, which
                // is 95%.
                a = static_cast<float>((100.0 - v) / 200.0);
            }
            // An entry of 50 or less, or one without a number, which reads as 0, ends the handler
            // here, before the mid-P limits.
            if (a >= 0.25f) return;
            float lo, hi;
            exact_proportion_limits(x, n, p, a, &lo, &hi);
            win_printf("\r  p= ( %.2f%%  to  %.2f%% )     %.0f%% Exact Conf.Lim.  (1-2*a)=%.1f%%", lo * 100.0,
                       hi * 100.0, 100.0 - 200.0 * a, a * 100.0);
        }
    }
    print_midp_proportion_limits(x, n);
    more_prompt();
}

void exact_proportion_limits(long x, long n, float p, float a, float* lo, float* hi) {
    wait_window(1);
    exact_limits_bisect(x, n, p, a, lo, hi);
    wait_window(0);
}
