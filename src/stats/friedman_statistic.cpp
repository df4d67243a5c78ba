// Friedman's test of m >= 3 matched columns with Kendall's coefficient of
// concordance.
//
// Method: M. Friedman (JASA 32, 1937) and M. G. Kendall and B. Babington
// Smith ("The problem of m rankings", Annals of Mathematical Statistics 10,
// 1939), both with the correction for ties within rows (S. Siegel and N. J.
// Castellan, Nonparametric Statistics for the Behavioral Sciences, 1988):
//   X2R    = 12 S / N / m / (m + 1) - 3 (m + 1) N     (the last product in integers)
//   (X2R)t = X2R / (1 - T / N / (m^3 - m))             (m^3 by pow)
//   p      = chi2_tail((X2R)t, m - 1)
//   W      = (12 S - 3 N^2 m (m + 1)^2) / (N^2 m (m^2 - 1) - N T)   (squares by pow)
// X2R, (X2R)t and p stored in single precision; W in double precision. For
// N < 3 nothing is computed.
//
// When every row is tied throughout (T = N (m^3 - m)) the corrected
// statistic and W divide by zero: they are reported as not defined, with
// p = 1. The test is on the ranking, not on T.
#include <cmath>

#include "stats/stats.h"

Friedman friedman_test(const OneSampleRanks& r) {
    Friedman f{};
    f.df = r.m - 1;
    f.p = 1.0f;
    if (r.m < 3 || r.n < 3) return f;
    f.computed = true;
    const int N = r.n;
    const int m = r.m;
    f.x2r = static_cast<float>(12.0 * r.s / N / m / (m + 1) - 3 * (m + 1) * N);
    if (r.all_rows_tied) return f;
    f.defined = true;
    const double m3 = std::pow(static_cast<double>(m), 3);
    f.x2rt = static_cast<float>(f.x2r / (1.0 - static_cast<double>(r.tie_sum) / N / (m3 - m)));
    f.p = static_cast<float>(chi2_tail(f.x2rt, m - 1));
    const double n2 = std::pow(static_cast<double>(N), 2);
    f.w = (12.0 * r.s - 3 * n2 * m * std::pow(m + 1.0, 2)) /
        (n2 * m * (std::pow(static_cast<double>(m), 2) - 1) - static_cast<double>(N) * r.tie_sum);
    f.significant = f.p < 0.05;
    f.pairs_listed = f.significant && m <= 12;
    return f;
}
