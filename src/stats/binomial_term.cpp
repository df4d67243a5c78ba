// Binomial probability P(X = i) for X ~ binomial(n, p).
//
// Method: the coefficient as exp(ln n! - ln i! - ln (n - i)!) from the
// single-precision log-factorial table (the difference formed in double
// precision), times p^i (1 - p)^(n - i) from the library power function. No
// factorial or coefficient is formed directly, so n may reach 1000.
#include <cmath>
#include <limits>

#include "stats/stats.h"

double binomial_term(int i, int n, double p) {
    if (!log_fact_covers(n)) return std::numeric_limits<double>::quiet_NaN();
    if (i < 0 || i > n) return 0.0;
    return std::exp(log_choose(n, i)) * std::pow(p, static_cast<double>(i)) *
        std::pow(1.0 - p, static_cast<double>(n - i));
}
