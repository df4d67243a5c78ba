// Mann-Whitney test of two groups as a normal deviate.
//
// Method: the rank-sum statistic of F. Wilcoxon ("Individual comparisons by
// ranking methods", Biometrics Bulletin 1, 1945) and H. B. Mann and D. R.
// Whitney (Annals of Mathematical Statistics 18, 1947), with the tie-corrected
// variance of the rank sum (E. L. Lehmann, Nonparametrics: Statistical
// Methods Based on Ranks, 1975, ch. 1):
//   E = n_1 (N + 1) / 2
//   V = sqrt(((N^3 - N) / 12 - T / 12) n_1 n_2 / N / (N - 1))
//   z = (|R_1 - E| - 0.5) / V              (continuity correction)
//   p = t_tail(z, N - 2)
// E, V, z and p stored in single precision; R_1 and n_1 are those of the
// first-picked group (the result is the same for either).
//
// V is 0 when every value is equal, and the formula divides by zero for
// N < 2: z is then reported as not defined, with p = 1. The test is on the
// ranking, not on the single-precision T, whose rounding could leave a
// tiny or negative variance term.
#include <cmath>

#include "stats/stats.h"

MannWhitney mann_whitney(const NSampleRanks& r) {
    MannWhitney mw{};
    mw.p = 1.0f;
    if (r.k != 2) return mw;
    mw.computed = true;
    const int N = r.n_total;
    const int n1 = r.n[0];
    const int n2 = r.n[1];
    mw.df = N - 2;
    mw.e = static_cast<float>(n1 * (N + 1.0) / 2);
    if (r.all_equal || N < 2) return mw;
    const double n3 = std::pow(static_cast<double>(N), 3);
    mw.v = static_cast<float>(std::sqrt(((n3 - N) / 12 - r.tie_sum / 12.0) * n1 * n2 / N / (N - 1)));
    if (!(mw.v > 0.0f)) return mw;
    mw.defined = true;
    mw.z = static_cast<float>((std::fabs(static_cast<double>(r.rank_sum[0]) - mw.e) - 0.5) / mw.v);
    mw.p = static_cast<float>(t_tail(mw.z, N - 2));
    mw.significant = mw.p < 0.05;
    mw.offer_median_difference = mw.p < 0.10 && n1 > 4 && n2 > 4;
    return mw;
}
