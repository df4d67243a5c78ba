// Spearman's rank correlation, plain and corrected for ties.
//
// Method: C. Spearman ("The proof and measurement of association between two
// things", American Journal of Psychology 15, 1904). Each column is ranked
// with mid-ranks (rank_values), its tie runs counted and T = sum t^3 - t
// taken in double precision; sum D^2 is the sum over the pairs of the
// squared rank differences (pow), and
//   rs = 1 - 6 sum D^2 / n / (n^2 - 1).
// The tie-corrected coefficient (M. G. Kendall, Rank Correlation Methods,
// 1948, ch. 3), with A = (n^3 - n) - 6 sum D^2 (n^3 by pow), is
//   rs_t = (A - (T_x + T_y) / 2) / sqrt((n^3 - n)^2 - (n^3 - n)(T_x + T_y) + T_x T_y),
// which equals Pearson's r of the mid-ranks. The correction is subtracted
// for either sign of A: adding it when A <= 0 would turn x = 1, 1, 2 with
// y = 2, 2, 1 (ranks exactly opposite, r of the ranks -1) into -0.333.
// For n > 10 and rs_t not +-1: t = |rs_t| sqrt((n - 2) / (1 - rs_t^2)) and
// p1 = t_tail(t, n - 2) in single precision.
//
// A column tied throughout (T = n^3 - n) makes the denominator zero: rs_t is
// then reported as not defined, from the ranking rather than from the
// rounded arithmetic. A quotient that rounds past +-1 is set to +-1, which
// leaves the t line out as for an exact +-1.
#include <algorithm>
#include <cmath>
#include <vector>

#include "stats/stats.h"

Spearman spearman_correlation(const float* x, const float* y, int n) {
    Spearman s{};
    s.n = n;
    s.df = n - 2;
    s.p1 = 1.0f;
    if (n <= 1) return s;
    s.computed = true;
    std::vector<float> rx(static_cast<size_t>(n)), ry(static_cast<size_t>(n));
    const RankTies tx = rank_values(x, n, rx.data());
    const RankTies ty = rank_values(y, n, ry.data());
    s.runs_x = tx.runs;
    s.runs_y = ty.runs;
    s.tie_x = tx.tie_sum_wide;
    s.tie_y = ty.tie_sum_wide;
    for (int i = 0; i < n; i++)
        s.sum_d2 += std::pow(static_cast<double>(rx[static_cast<size_t>(i)]) - ry[static_cast<size_t>(i)], 2);
    s.rs = 1 - 6 * s.sum_d2 / n / (static_cast<double>(n) * n - 1);

    if (tx.longest == n || ty.longest == n) return s;
    s.rs_t_defined = true;
    const double n3n = std::pow(static_cast<double>(n), 3) - n;
    const double a = n3n - 6 * s.sum_d2 - (s.tie_x + s.tie_y) / 2;
    s.rs_t = a / std::sqrt(n3n * n3n - n3n * (s.tie_x + s.tie_y) + s.tie_x * s.tie_y);
    s.rs_t = std::clamp(s.rs_t, -1.0, 1.0);
    if (n > 10 && std::fabs(s.rs_t) != 1.0) {
        s.t_shown = true;
        s.t = std::fabs(s.rs_t) * std::sqrt((n - 2.0) / (1 - s.rs_t * s.rs_t));
        s.p1 = static_cast<float>(t_tail(static_cast<float>(s.t), n - 2));
        s.significant = s.p1 < 0.05;
    }
    return s;
}
