// Proportions/rates, unpaired 2x2 table: two independent samples split into
// 'Yes' and 'No', compared by the likelihood ratio, Fisher's exact test, the
// continuity-corrected chi-square, and for large counts the difference, the
// relative risk and the odds ratio with 95 % and 99 % limits.
#include <cmath>

#include "analyses/analyses.h"
#include "dialogs/dialogs.h"
#include "report.h"
#include "stats/stats.h"
#include "ui/ui.h"

namespace {

// "  (lo95 to hi95) [95%]  (lo99 to hi99) [99%]" of a ratio from its
// logarithm l and the standard error s of the logarithm.
void print_log_limits(float l, float s) {
    // The limits are symmetric about the logarithm, not the ratio: a ratio of 2 with s = 0.3 gives
    // 1.1 to 3.6 at 95%.
    win_printf("  (%3.2g to %3.2g) [95%%]  (%3.2g to %3.2g) [99%%]", std::exp(l - 1.96 * s),
               std::exp(l + 1.96 * s), std::exp(l - 2.576 * s), std::exp(l + 2.576 * s));
}

}  // namespace

const MenuEntry unpaired_2x2_table_entry = {
    .text = " unpaired 2x2 table (Fisher, X\xFD-test) [Direct input]",
    .select_char = 'F',
    .tag = 44,
    .flags = ITEM_CLOSE_FIRST,
    .handler = unpaired_2x2_table,
};

// The rows are the samples, a and b being 'Yes' and 'No' of the first, c and d of the second. Each
// later section has its own condition on the counts, so a small table prints fewer of them.
void unpaired_2x2_table() {
    ReportWindow report(" COMPARISION OF TWO PROPORTIONS ", 30, 30);
    if (!report.is_open()) {
        tell_if_out_of_memory();
        return;
    }
    win_puts("\n              'Yes'        'No'\n  Sample 1\n  Sample 2");

    long a, b, c, d, n1, n2, m1, m2, n;
    float p1, p2, p0;
    for (;;) {
        read_two_counts(2, 13, &a, &b);
        n1 = a + b;
        // Leaves before the division below; the second sample is held to the same minimum.
        if (n1 < 2) return;
        p1 = static_cast<float>(static_cast<double>(a) / n1);
        win_goto(2, 36);
        win_printf("n1= %-8ld   p1=%6.1f%%", n1, p1 * 100.0);
        read_two_counts(3, 13, &c, &d);
        n2 = c + d;
        if (n2 < 2) return;
        p2 = static_cast<float>(static_cast<double>(c) / n2);
        win_goto(3, 36);
        win_printf("n2= %-8ld   p2=%6.1f%%", n2, p2 * 100.0);
        m1 = a + c;
        m2 = b + d;
        // With an empty column both samples have the same proportion, 0% or 100%, and there is
        // nothing to compare.
        if (m1 == 0 || m2 == 0) return;
        n = n1 + n2;
        p0 = static_cast<float>(static_cast<double>(m1) / n);
        win_goto(4, 13);
        win_printf("%-8ld    %-8ld   N=  %-8ld   p0=%6.1f%%", m1, m2, n, p0 * 100.0);
        if (counts_correct(6)) break;
    }
    clear_counts_question(6);

    const float x2 = chi2_2x2(a, b, c, d);
    // Left out when a cell is zero or x2 reaches 100.
    if (a != 0 && b != 0 && c != 0 && d != 0 && x2 < 100.0f)
        win_printf("\n Likelihood ratio: .........................  p(H)/p(Ho) = %.3g",
                   likelihood_ratio_2x2(a, b, c, d));
    if (n <= LOG_FACT_MAX)
        win_printf("\n\n Fisher's exact test  (two-sided): ................... p < %.5g",
                   p_to_print(fisher_exact_2x2(a, b, c, d), "%.5g"));
    if (n > 40)
        win_printf("\n\n Chi-squared: ............. = %6.2f      (df=1)       p < %07.5f", x2,
                   p_to_print(chi2_tail(x2, 1), "%07.5f"));

    // The counts behind each proportion must pass 10; formed from the
    // single-precision proportions.
    const double q1 = 1.0 - p1, q2 = 1.0 - p2;
    // Each product restores one cell of the table, so inside this block no cell is zero and the
    // divisions and logarithms below are defined.
    if (n1 * static_cast<double>(p1) > 10 && n2 * static_cast<double>(p2) > 10 && n1 * q1 > 10 &&
        n2 * q2 > 10) {
        // The difference is in percent but sed is a fraction, hence 196 and 257.6 in place of 1.96
        // and 2.576. With 30 of 100 against 20 of 100, sed is 0.0608 and the 95% limits are -2% to
        // 22%.
        const float diff = static_cast<float>((static_cast<double>(p1) - p2) * 100.0);
        const float sed = static_cast<float>(std::sqrt(p1 * q1 / n1 + p2 * q2 / n2));
        win_printf("\n\n Difference= %.1f%%  (%.0f%% to %.0f%%)[95%%]  (%.0f%% to %.0f%%)[99%%]  SED= %.4f",
                   diff, diff - 196.0 * sed, diff + 196.0 * sed, diff - 257.6 * sed, diff + 257.6 * sed,
                   static_cast<double>(sed));

        // Cross-multiplied in double, so large counts cannot overflow a long: 30 of 100 against 20
        // of 100 gives 3000/2000 = 1.5, with 95% limits of 0.92 to 2.5.
        const float rr = static_cast<float>((static_cast<double>(a) * n2) / (static_cast<double>(c) * n1));
        win_printf("\n\n Relative risk= %.3g", rr);
        print_log_limits(std::log(rr),
                         static_cast<float>(std::sqrt(1.0 / a - 1.0 / n1 + 1.0 / c - 1.0 / n2)));

        // The same table gives 30 * 80 / 70 / 20 = 1.71; the error of its logarithm is the root of
        // the four reciprocal counts, 0.33.
        const float odds = static_cast<float>(static_cast<double>(a) * d / b / c);
        win_printf("\n\n Odds ratio   = %.3g", odds);
        print_log_limits(std::log(odds),
                         static_cast<float>(std::sqrt(1.0 / a + 1.0 / b + 1.0 / c + 1.0 / d)));
    }
    // Outside the block above, so tables too small for the approximate limits still get an odds
    // ratio.
    print_conditional_odds_ratio(a, b, c, d);
    more_prompt();
}
