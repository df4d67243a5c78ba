// Exact two-tailed binomial test.
//
// Method: the "minimum likelihood" two-sided p value: the sum of P(X = i)
// over every outcome i = 0..n whose probability does not exceed that of the
// observed x. Ties are allowed an absolute 1e-8 (the threshold is
// P(X = x) + 1e-8, rounded to single precision); the sum is kept in single
// precision.
#include <limits>

#include "stats/stats.h"

float binomial_two_tailed(int x, int n, double p)
{
    if (!log_fact_covers(n) || x < 0 || x > n)
        return std::numeric_limits<float>::quiet_NaN();
    const float threshold = static_cast<float>(binomial_term(x, n, p) + 1e-8);
    float sum = 0.0f;
    for (int i = 0; i <= n; i++) {
        const double t = binomial_term(i, n, p);
        if (t <= threshold)
            sum += static_cast<float>(t);
    }
    return sum;
}
