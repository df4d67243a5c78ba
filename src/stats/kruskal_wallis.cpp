// Kruskal-Wallis test of k >= 3 groups, with and without the tie correction.
//
// Method: W. H. Kruskal and W. A. Wallis, "Use of ranks in one-criterion
// variance analysis", JASA 47, 1952:
//   KW  = 12 S / N / (N + 1) - 3 (N + 1)     (the last product in integers)
//   KWt = KW / (1 - T / (N^3 - N))           (N^3 by pow)
// each stored in single precision, with S and T from n_sample_ranks, and
// p = chi2_tail(KWt, k - 1), the chi-square approximation.
//
// When every value is equal the correction divides by zero (T = N^3 - N;
// KW is 0 up to the rounding of S): the statistic is then reported as not
// defined, with p = 1. The test is on the ranking itself, not on the
// single-precision T, whose rounding would leave a tiny denominator.
#include <cmath>

#include "stats/stats.h"

KruskalWallis kruskal_wallis(const NSampleRanks& r) {
    KruskalWallis kw{};
    kw.df = r.k - 1;
    kw.p = 1.0f;
    if (r.k < 3) return kw;
    kw.computed = true;
    const int N = r.n_total;
    if (N > 0) kw.kw = static_cast<float>(12.0 * r.s / N / (N + 1) - 3 * (N + 1));
    if (r.all_equal) return kw;
    kw.defined = true;
    const double n3 = std::pow(static_cast<double>(N), 3);
    kw.kwt = static_cast<float>(kw.kw / (1.0 - r.tie_sum / (n3 - N)));
    kw.p = static_cast<float>(chi2_tail(kw.kwt, kw.df));
    kw.significant = kw.p < 0.05;
    return kw;
}
