// Rank-sum test for trend across the ordered columns of a two-row table.
//
// Method: Wilcoxon's rank-sum test (F. Wilcoxon, Biometrics Bull. 1, 1945)
// on the columns as ordered categories: every observation of column j gets
// the mid-rank cum + (t_j + 1) / 2 of its tie group, the rank sum Rs of the
// row with the smaller total (row 1 when equal) is compared with its mean
// n1 (N + 1) / 2, and the variance carries the tie correction
//
//   SE^2 = n1 n2 (N + 1) / 12 * (1 - sum (t_j^3 - t_j) / ((N + 1) N (N - 1)))
//
// (E. L. Lehmann, Nonparametrics, 1975, 1.4). t = |n1 (N + 1) / 2 - Rs| / SE
// without continuity correction; p from t_tail with N - 2 degrees of freedom.
// Nothing is tested when a row total is 0 or N < 20.
//
// All observations in one column leave no spread (the tie term is then the
// whole of the variance, SE = 0): this is told by the column totals, before
// any division, and reported as se_zero without t or p.
#include <cmath>

#include "stats/stats.h"

RanksumTrend ranksum_trend(const RxkCounts& t) {
    RanksumTrend res{};
    long t1 = 0, t2 = 0;
    for (int j = 0; j < t.cols; j++) {
        t1 += t.count[0][j];
        t2 += t.count[1][j];
    }
    if (t1 == 0 || t2 == 0 || t1 + t2 < 20) return res;
    res.shown = true;
    res.row = t2 < t1 ? 2 : 1;
    res.n1 = res.row == 1 ? t1 : t2;
    res.n2 = res.row == 1 ? t2 : t1;
    const long* chosen = t.count[res.row - 1];
    const double N = static_cast<double>(res.n1 + res.n2);
    res.df = static_cast<int>(res.n1 + res.n2 - 2);

    double cum = 0.0, ties = 0.0, rs = 0.0;
    bool one_column = false;
    for (int j = 0; j < t.cols; j++) {
        const long tj_count = t.count[0][j] + t.count[1][j];
        if (tj_count == res.n1 + res.n2) one_column = true;
        const double tj = static_cast<double>(tj_count);
        const double mid_rank = cum + (tj + 1.0) / 2.0;
        ties += (tj + 1.0) * tj * (tj - 1.0);
        rs += chosen[j] * mid_rank;
        cum += tj;
    }
    res.rs = rs;
    if (one_column) {
        res.se_zero = true;
        return res;
    }
    const double f = 1.0 - ties / (N + 1.0) / N / (N - 1.0);
    res.se = std::sqrt(static_cast<double>(res.n1) * res.n2 * f * (N + 1.0) / 12.0);
    res.t = std::fabs(res.n1 * (N + 1.0) / 2.0 - rs) / res.se;
    res.p = t_tail(static_cast<float>(res.t), res.df);
    res.significant = res.p < 0.05;
    return res;
}
