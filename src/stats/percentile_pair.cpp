// Order statistics of a percentile.
//
// Method: the percentile 1/d of n sorted values is the order statistic
// nearest to the 0-based position h = (n - 1) / d, and the mean of the two
// neighbours when h lies half-way between them: the position of the linear
// interpolation of R. J. Hyndman and Y. Fan's type 7 ("Sample quantiles in
// statistical packages", American Statistician 50, 1996), rounded to the
// nearest order statistic instead of interpolated. With
// lo = trunc(h + 0.5 - 1e-8) and hi = trunc(h + 0.5 + 1e-8) the two indices
// are equal except at a half-way h, where they straddle it; the 1e-8 absorbs
// the rounding of (n - 1) / d.
#include "stats/stats.h"

const int percentile_divisors[PERCENTILE_PAIRS] = {200, 40, 20, 10, 4, 2};

PercentilePair percentile_pair(int n, int divisor) {
    const double h = static_cast<double>(n - 1) / divisor;
    return {static_cast<int>(h + 0.5 - 1e-8), static_cast<int>(h + 0.5 + 1e-8)};
}
