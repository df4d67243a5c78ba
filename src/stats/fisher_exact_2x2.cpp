// Fisher's exact test of a 2 x 2 table, two-sided.
//
// Method: the hypergeometric distribution of the first cell given the
// margins (R. A. Fisher, Statistical Methods for Research Workers, 1925);
// the two-sided p value is the sum of the probabilities of all tables with
// the observed margins whose probability does not exceed the observed one.
// Each log-probability is
//
//   ln n1! + ln n2! + ln m1! + ln m2! - ln N! - ln a! - ln b! - ln c! - ln d!
//
// from the single-precision log-factorial table, stored in single precision
// and compared with the observed one without tolerance; the observed table
// is always counted because it is formed by the same sequence of operations.
// The tail is divided by the sum of the probabilities of all tables of the
// margin, which the single-precision table leaves off 1 by up to 0.25 %.
// N <= 1000.
#include <algorithm>
#include <cmath>
#include <limits>

#include "stats/stats.h"

float fisher_exact_2x2(long a, long b, long c, long d) {
    if (a < 0 || b < 0 || c < 0 || d < 0 || !log_fact_covers(a + b + c + d))
        return std::numeric_limits<float>::quiet_NaN();
    const int n1 = static_cast<int>(a + b);
    const int n2 = static_cast<int>(c + d);
    const int m1 = static_cast<int>(a + c);
    const int m2 = static_cast<int>(b + d);
    const int n = n1 + n2;
    const int lo = std::max(0, n1 + m1 - n);
    const int hi = std::min(n1, m1);
    const float K = static_cast<float>(static_cast<double>(log_fact[n2]) + log_fact[n1] + log_fact[m1] +
                                       log_fact[m2] - log_fact[n]);
    const float l_obs =
        static_cast<float>(static_cast<double>(K) - log_fact[a] - log_fact[b] - log_fact[c] - log_fact[d]);
    float sum = 0.0f, all = 0.0f;
    for (int k = lo; k <= hi; k++) {
        const float l_k = static_cast<float>(static_cast<double>(K) - log_fact[k] - log_fact[n1 - k] -
                                             log_fact[m1 - k] - log_fact[n - n1 - m1 + k]);
        const float t = static_cast<float>(std::exp(static_cast<double>(l_k)));
        if (l_k <= l_obs) sum += t;
        all += t;
    }
    // The table's rounding makes the probabilities of all tables of the
    // margin add up to a little more or less than 1 (1.0025 for N = 1000):
    // the tail is taken as a share of their sum.
    return sum / all;
}
