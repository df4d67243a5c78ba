// Exact two-sided sign test (binomial test of b against c at 1/2).
//
// Method: S = 2 sum_{k=0}^{m} C(nd, k) 0.5^nd with nd = b + c and
// m = min(b, c), each coefficient exp of log-factorials, the sum in single
// precision and capped at 1. The factor 2 0.5^nd is an exact power of two
// held in double precision: in single precision it would vanish for nd
// above 150 and leave p = 0 for any table.
// nd <= 1000.
#include <algorithm>
#include <cmath>
#include <limits>

#include "stats/stats.h"

float sign_test(long b, long c) {
    if (b < 0 || c < 0 || !log_fact_covers(b + c)) return std::numeric_limits<float>::quiet_NaN();
    const int nd = static_cast<int>(b + c);
    const int m = static_cast<int>(std::min(b, c));
    const double f = std::ldexp(1.0, 1 - nd);
    float s = 0.0f;
    for (int k = 0; k <= m; k++) s += static_cast<float>(std::exp(log_choose(nd, k)) * f);
    if (s > 1.0f) s = 1.0f;
    return s;
}
