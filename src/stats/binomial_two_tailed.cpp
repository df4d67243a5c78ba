// Exact two-tailed binomial test.
//
// Method: the "minimum likelihood" two-sided p value: the sum of P(X = i)
// over every outcome i = 0..n whose probability does not exceed that of the
// observed x. Ties are allowed an absolute 1e-8 (the threshold is
// P(X = x) + 1e-8, rounded to single precision); the sum is kept in single
// precision.
#include <limits>

#include "stats/stats.h"

float binomial_two_tailed(int x, int n, const double* terms) {
    const float threshold = static_cast<float>(terms[x] + 1e-8);
    float sum = 0.0f;
    for (int i = 0; i <= n; i++)
        if (terms[i] <= threshold) sum += static_cast<float>(terms[i]);
    return sum;
}

float binomial_two_tailed(int x, int n, double p) {
    if (!log_fact_covers(n) || x < 0 || x > n) return std::numeric_limits<float>::quiet_NaN();
    double terms[LOG_FACT_MAX + 1];
    binomial_terms(n, p, terms);
    return binomial_two_tailed(x, n, terms);
}
