// Chi-square test of an r x k table with validity checks and partition.
//
// Method: Pearson's chi-square (K. Pearson, Phil. Mag. 50, 1900) with
// Yates' continuity correction for a 2 x 2 table only (F. Yates, Suppl. J.
// R. Statist. Soc. 1, 1934), max(0, |O - E| - 0.5): it never takes more
// than the distance it corrects. The test needs Cochran's conditions
// (W. G. Cochran, Biometrics 10, 1954): N at least 20, no expected count
// below 1, at most a fifth (R C div 5) of them below 5. The cells are taken
// column by column, E = r_i c_j / N stored in single precision, the sum in
// double precision; the first E below 1 stops the test. df = (R - 1)(C - 1),
// p from chi2_tail of the sum in single precision. Beyond 2 x 2 the sum is
// split into Kimball's (R - 1)(C - 1) components (kimball_partition), each
// starred when its p is below 0.05 / ((R - 1)(C - 1)).
//
// The product r_i c_j is formed in double precision: five-digit counts
// make it pass the 32-bit range.
#include <cmath>

#include "stats/stats.h"

RxkResult rxk_chi_square(const RxkCounts& t) {
    RxkResult res{};
    const int R = t.rows, C = t.cols;
    for (int i = 0; i < R; i++)
        for (int j = 0; j < C; j++) {
            res.row_total[i] += t.count[i][j];
            res.col_total[j] += t.count[i][j];
            res.n += t.count[i][j];
        }
    res.small_allowed = (R * C) / 5;
    if (res.n < 20) {
        res.stop = RXK_N_BELOW_20;
        return res;
    }

    res.corrected = R == 2 && C == 2;
    const double h = res.corrected ? 0.5 : 0.0;
    double sum = 0.0;
    for (int j = 0; j < C; j++)
        for (int i = 0; i < R; i++) {
            const float e =
                static_cast<float>(static_cast<double>(res.row_total[i]) * res.col_total[j] / res.n);
            res.expected[i][j] = e;
            if (e < 1.0f) {
                res.stop = RXK_EXPECTED_BELOW_1;
                res.stop_row = i;
                res.stop_col = j;
                return res;
            }
            const double dev = std::fmax(0.0, std::fabs(t.count[i][j] - static_cast<double>(e)) - h);
            sum += dev * dev / e;
            if (e < 5.0f) res.small++;
        }
    if (res.small > res.small_allowed) {
        res.stop = RXK_TOO_MANY_SMALL;
        return res;
    }
    res.stop = RXK_TESTED;
    res.x2 = sum;
    res.df = (R - 1) * (C - 1);
    res.p = chi2_tail(static_cast<float>(sum), res.df);
    if (res.corrected) return res;

    res.components = kimball_partition(t, res.row_total, res.col_total, res.n, res.component);
    res.star_level = 0.05 / res.df;
    for (int v = 0; v < res.components; v++) {
        RxkComponent& k = res.component[v];
        k.p = chi2_tail(static_cast<float>(k.x2), 1);
        k.significant = k.p < 0.05;
        k.starred = k.significant && k.p < res.star_level;
    }
    return res;
}
