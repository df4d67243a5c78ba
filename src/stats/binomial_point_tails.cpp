// Point and tail probabilities of a binomial outcome.
//
// Method: P(X = x) directly; the shorter tail summed term by term in single
// precision (above x when 2x > n, else below x), the other one as the
// complement 1 - tail - P(X = x), rounded to single precision. Where that
// complement rounds below zero (a tail far smaller than the rounding of the
// sum) it is given as 0.
#include <limits>

#include "stats/stats.h"

BinomialPointTails binomial_point_tails(int x, int n, const double* terms) {
    BinomialPointTails r{};
    r.equal = terms[x];
    float s = 0.0f;
    if (2 * x > n) {
        for (int i = x + 1; i <= n; i++) s += static_cast<float>(terms[i]);
        r.above = s;
        r.below = static_cast<float>(1.0 - s - r.equal);
        if (r.below < 0.0f) r.below = 0.0f;
    } else {
        for (int i = 0; i < x; i++) s += static_cast<float>(terms[i]);
        r.below = s;
        r.above = static_cast<float>(1.0 - s - r.equal);
        if (r.above < 0.0f) r.above = 0.0f;
    }
    return r;
}

BinomialPointTails binomial_point_tails(int x, int n, double p) {
    if (!log_fact_covers(n) || x < 0 || x > n) {
        BinomialPointTails r{};
        r.above = r.below = std::numeric_limits<float>::quiet_NaN();
        r.equal = std::numeric_limits<double>::quiet_NaN();
        return r;
    }
    double terms[LOG_FACT_MAX + 1];
    binomial_terms(n, p, terms);
    return binomial_point_tails(x, n, terms);
}
