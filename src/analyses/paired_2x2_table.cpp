// Proportions/rates, Paired 2x2 table: two methods A and B classify the same
// subjects; the agreement (false positive and negative rates, sensitivity,
// specificity, observed and chance accuracy, Cohen's kappa), then the
// comparison of the positive rates on the discordant pairs: the exact sign
// test, and exact limits of the difference and the odds ratio for small or
// unbalanced discordant counts, McNemar's test with normal limits otherwise.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analyses/analyses.h"
#include "dialogs/dialogs.h"
#include "report.h"
#include "stats/stats.h"
#include "ui/ui.h"

namespace {

void print_rate(int row, int col, const char* label, long count, long total) {
    if (total == 0) return;
    win_goto(row, col);
    win_printf("%s%7ld/%-7ld= %5.1f%%", label, count, total, 100.0 * count / total);
}

void exact_branch(long b, long c, long n);
void large_sample_branch(long b, long c, long n);

}  // namespace

const MenuEntry paired_2x2_table_entry = {
    .text = " Paired 2x2 table (Binomial, McNemar) [Direct input]",
    .select_char = 'P',
    .tag = 45,
    .flags = ITEM_CLOSE_FIRST,
    .handler = paired_2x2_table,
};

void paired_2x2_table() {
    ReportWindow report(" COMPARISION OF TWO PROPORTIONS - PAIRED CASE  (\"cross-over\") ", 30, 30);
    if (!report.is_open()) {
        tell_if_out_of_memory();
        return;
    }

    long a, b, c, d, n;
    for (;;) {
        win_clear(30);
        win_puts("\n             B pos.      B neg.\n    A pos.\n    A neg.");
        read_two_counts(2, 13, &a, &b);
        read_two_counts(3, 13, &c, &d);
        const long r_a = a + b, r_n = c + d, c_b = a + c, c_n = b + d;
        n = r_a + r_n;
        if (n == 0) return;
        print_rate(1, 36, "False pos. A=", b, r_a);
        print_rate(2, 36, "False neg. A=", c, r_n);
        print_rate(4, 36, "Sensit. of A=", a, c_b);
        print_rate(5, 36, "Specif. of A=", d, c_n);
        print_rate(7, 2, "A pos.  ........ =", r_a, n);
        print_rate(8, 2, "B pos.  ........ =", c_b, n);
        print_rate(9, 2, "Accuracy observed=", a + d, n);

        const Kappa2x2 k = kappa_2x2(a, b, c, d);
        if (k.defined) {
            win_goto(10, 2);
            win_printf("Accuracy by chance ............. = %5.1f%%   Kappa= %5.1f%%   p < %06.4f",
                       k.pe * 100.0, k.kappa * 100.0, p_to_print(t_tail(k.z, 2000), "%06.4f"));
        }
        if (counts_correct(12)) break;
    }
    clear_counts_question(12);

    const long nd = b + c;
    if (nd == 0) return;
    const long m = std::min(b, c);
    if (nd <= LOG_FACT_MAX)
        win_printf(" 'Exact' binomial test  (two-sided): ...................  p < %.5g\n\n",
                   p_to_print(sign_test(b, c), "%.5g"));
    if (nd <= 100 || (nd <= LOG_FACT_MAX && 10 * m <= nd))
        exact_branch(b, c, n);
    else
        large_sample_branch(b, c, n);
    print_paired_odds_ratio(b, c);
    more_prompt();
}

namespace {

// Small or unbalanced discordant counts: exact limits of theta = b/nd,
// turned into limits of the difference (nd/N)(2 theta - 1) and of the odds
// ratio theta / (1 - theta).
void exact_branch(long b, long c, long n) {
    const long nd = b + c;
    const float theta = static_cast<float>(static_cast<double>(b) / nd);
    float lo95, hi95, lo99, hi99;
    exact_proportion_limits(b, nd, theta, 0.025f, &lo95, &hi95);
    exact_proportion_limits(b, nd, theta, 0.005f, &lo99, &hi99);
    const float r = static_cast<float>(static_cast<double>(nd) / n);
    const float diff = static_cast<float>(static_cast<double>(b - c) * 100.0 / n);
    const double pct = r * 100.0;
    win_printf(" Difference= %.1f%%    (%.1f%% to %.1f%%) [95%%]    (%.1f%% to %.1f%%) [99%%]\n\n", diff,
               pct * (2.0 * lo95 - 1.0), pct * (2.0 * hi95 - 1.0), pct * (2.0 * lo99 - 1.0),
               pct * (2.0 * hi99 - 1.0));
    if (c != 0) {
        const float odds = static_cast<float>(static_cast<double>(b) / c);
        win_printf(" Odds_ratio= %.3g   (%3.2g to %3.2g) [95%%]   (%3.2g to %3.2g) [99%%]\n\n", odds,
                   lo95 / (1.0 - lo95), hi95 / (1.0 - hi95), lo99 / (1.0 - lo99), hi99 / (1.0 - hi99));
    }
}

// Large, balanced discordant counts: McNemar's test, the difference with its
// large-sample standard error, and the odds ratio with test-based limits
// OR^(1 +- z / sqrt(X2)).
void large_sample_branch(long b, long c, long n) {
    const long nd = b + c;
    const float x2 = mcnemar_chi2(b, c);
    win_printf(" McNemar's chi-squared = %7.2f    (df=1)  ............  p < %7.5f\n\n", x2,
               p_to_print(chi2_tail(x2, 1), "%7.5f"));

    const double bc = static_cast<double>(b - c);
    const float diff = static_cast<float>(bc * 100.0 / n);
    const float sed = static_cast<float>(std::sqrt(nd - bc * bc / n) / n);
    win_printf(" Difference= %.1f%%  (%.0f%% to %.0f%%)[95%%]  (%.0f%% to %.0f%%)[99%%]  SED= %.4f\n\n", diff,
               diff - 196.0 * sed, diff + 196.0 * sed, diff - 257.6 * sed, diff + 257.6 * sed,
               static_cast<double>(sed));

    if (c == 0) return;
    const float odds = static_cast<float>(static_cast<double>(b) / c);
    if (std::labs(b - c) <= 1) {
        // The test-based limits collapse where the corrected X2 is 0 (|b - c|
        // = 1: a division by zero) or the ratio is 1 (b = c: both limits 1).
        // Limits from the standard error of ln OR, sqrt(1/b + 1/c), instead;
        // b and c are above 50 here.
        const double l = std::log(static_cast<double>(odds));
        const double s = std::sqrt(1.0 / b + 1.0 / c);
        win_printf(" Odds ratio= %.3g   (%3.2g to %3.2g) [95%%]   (%3.2g to %3.2g) [99%%]", odds,
                   std::exp(l - 1.96 * s), std::exp(l + 1.96 * s), std::exp(l - 2.576 * s),
                   std::exp(l + 2.576 * s));
        return;
    }
    const double q = std::sqrt(static_cast<double>(x2));
    const double o = odds;
    win_printf(" Odds ratio= %.3g   (%3.2g to %3.2g) [95%%]   (%3.2g to %3.2g) [99%%]", o,
               std::pow(o, 1.0 - 1.96 / q), std::pow(o, 1.0 + 1.96 / q), std::pow(o, 1.0 - 2.576 / q),
               std::pow(o, 1.0 + 2.576 / q));
}

}  // namespace
