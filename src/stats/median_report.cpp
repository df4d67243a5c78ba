// Moments, percentiles and the distribution-free confidence limits of the
// median of one variable.
//
// Method: mean, and the sample standard deviation with divisor n - 1 from
// the sum and the sum of squares in double precision (in the values' order),
//   sd = sqrt((sum x^2 - (sum x)^2 / n) / (n - 1)),
// and its standard error sd / sqrt(n). The one-pass variance term cancels:
// for equal values it can round below zero (17 copies of 15.325 give
// -4.5e-13), and is then taken as 0 instead of giving a root of a negative
// number. Percentiles by percentile_pair on the sorted values, the upper ones
// mirrored (1 - 1/d from the top). Limits of the median at 99, 95, 90 and
// 80 % are the order statistics of median_ci_index (binomial(n, 1/2); the
// confidence interval for a quantile of W. J. Conover, Practical
// Nonparametric Statistics, 1971).
#include <algorithm>
#include <cmath>
#include <vector>

#include "stats/stats.h"

const float median_ci_tails[MEDIAN_CI_LEVELS] = {0.005f, 0.025f, 0.05f, 0.1f};

MedianReport median_report(const float* x, int n) {
    MedianReport r{};
    r.n = n;
    if (n < 3) return r;
    r.computed = true;

    double sum = 0.0, sumsq = 0.0;
    for (int i = 0; i < n; i++) {
        const double v = x[i];
        sum += v;
        sumsq += std::pow(v, 2);
    }
    r.mean = sum / n;
    const double var = (sumsq - sum * sum / n) / (n - 1);
    r.sd = var > 0.0 ? std::sqrt(var) : 0.0;
    r.se = r.sd / std::sqrt(static_cast<double>(n));

    std::vector<float> s(x, x + n);
    std::sort(s.begin(), s.end());
    r.min = s[0];
    r.max = s[static_cast<size_t>(n - 1)];
    for (int j = 0; j < PERCENTILE_PAIRS; j++) {
        const PercentilePair p = percentile_pair(n, percentile_divisors[j]);
        r.pair[j] = p;
        r.shown[j] = p.lo != 0;
        r.lower[j] = (static_cast<double>(s[p.lo]) + s[p.hi]) / 2;
        r.upper[j] = (static_cast<double>(s[n - 1 - p.lo]) + s[n - 1 - p.hi]) / 2;
    }
    r.median = r.lower[PERCENTILE_PAIRS - 1];
    median_ci_index(n, median_ci_tails, MEDIAN_CI_LEVELS, r.ci_index);
    for (int j = 0; j < MEDIAN_CI_LEVELS; j++) {
        const int k = r.ci_index[j];
        if (k >= 0) {
            r.ci_lower[j] = s[k];
            r.ci_upper[j] = s[n - 1 - k];
        }
    }
    return r;
}
