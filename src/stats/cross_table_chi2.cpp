// Totals, shares and chi-square test of independence of a cross table.
//
// Method: Pearson's chi-square (K. Pearson, Phil. Mag. 50, 1900) over the
// cells in row-major order, E = (row total x column total) / N stored in
// single precision, the sum D^2 / E kept in single precision. D = |O - E|,
// for a 2 x 2 table only with Yates' continuity correction (F. Yates,
// Suppl. J. R. Statist. Soc. 1, 1934) D = max(0, |O - E| - 0.5): the
// correction never takes more than the distance it corrects, so that a
// table closer to its expected counts than 0.5 has X2 = 0.
// Cochran's rule for small expected counts (W. G. Cochran, Biometrics 10,
// 1954) decides whether the test is shown: it is abandoned at the first
// cell with E < 1, and withheld when more than (r c) div 5 cells have
// E < 5. df = (c - 1)(r - 1), p from chi2_tail.
//
// A table whose counts are all 0 has no expected count (every E would be
// 0/0): it is reported as such, without a test. So is a table without row
// or column values (r or c = 0), which has no cell at all. A share whose
// total is 0 is reported as not defined.
#include <cmath>

#include "stats/stats.h"

CrossTableResult cross_table_test(const CrossCounts& t) {
    CrossTableResult res{};
    const int r = t.r, c = t.c;
    if (r > CROSS_MAX_ROWS || c > CROSS_MAX_COLS || r < 0 || c < 0) {
        res.test = CROSS_TOO_LARGE;
        return res;
    }

    for (int k = 0; k < r; k++)
        for (int l = 0; l < c; l++) {
            res.row_total[k] += t.count[k][l];
            res.col_total[l] += t.count[k][l];
            res.n += t.count[k][l];
        }

    res.row_shares = c == 2;
    if (res.row_shares)
        for (int k = 0; k < r; k++)
            if (res.row_total[k] != 0)
                res.row_share[k] = {true, static_cast<double>(t.count[k][0]) / res.row_total[k]};
    res.col_shares = r == 2;
    if (res.col_shares)
        for (int l = 0; l < c; l++)
            if (res.col_total[l] != 0)
                res.col_share[l] = {true, static_cast<double>(t.count[0][l]) / res.col_total[l]};

    if (res.n == 0) {
        res.test = CROSS_NO_COUNTS;
        return res;
    }

    res.small_allowed = (r * c) / 5;
    res.corrected = r == 2 && c == 2;
    const double h = res.corrected ? 0.5 : 0.0;
    float sum = 0.0f;
    for (int k = 0; k < r; k++)
        for (int l = 0; l < c; l++) {
            const float e =
                static_cast<float>(static_cast<double>(res.row_total[k]) * res.col_total[l] / res.n);
            res.expected[k][l] = e;
            if (e < 1.0f) {
                res.test = CROSS_EXPECTED_BELOW_1;
                res.stop_row = k;
                res.stop_col = l;
                return res;
            }
            if (e < 5.0f) res.small++;
            const double dev = std::fmax(0.0, std::fabs(t.count[k][l] - static_cast<double>(e)) - h);
            sum = static_cast<float>(sum + dev * dev / e);
        }
    if (res.small > res.small_allowed) {
        res.test = CROSS_TOO_MANY_SMALL;
        return res;
    }
    res.test = CROSS_TESTED;
    res.x2 = sum;
    res.df = (c - 1) * (r - 1);
    res.p = chi2_tail(sum, res.df);
    res.significant = res.p < 0.05;
    return res;
}
