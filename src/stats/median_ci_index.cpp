// Order-statistic index of the confidence limits of a median.
//
// Method: the number of sorted values below the median's lower limit is
// binomial(n, 1/2) under the hypothesis; the cumulative probability
// P(X <= j) is summed from j = 0 (each term exp of log-factorials) until it
// reaches p. With J the first j that reaches it, the lower limit is the
// value at 0-based index J - 1 and the upper one at n - J; the result is
// J - 1, so -1 means that no limit can be given (n above the table, or even
// P(X = 0) reaches p).
//
// The scan stops after the term k = n: a p that the single-precision terms
// never add up to gives n - 1 instead of running past the distribution.
#include <cmath>

#include "stats/stats.h"

namespace {
constexpr double LN2 = 0.6931471805599453;
}

int median_ci_index(int n, float p)
{
    if (n > LOG_FACT_MAX || n < 0)
        return -1;
    double sum = 0.0;
    int k = 0;
    while (p > sum && k <= n) {
        sum += std::exp(log_choose(n, k) - n * LN2);
        k++;
    }
    return k - 2;
}
