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
//
// Several levels at once: for ascending p each scan goes on from where the
// one before it stopped, with the same sums in the same order, so each
// index is the one its own scan from 0 gives; a p below the one before it
// starts from 0 again.
#include <cmath>

#include "stats/stats.h"

namespace {
constexpr double LN2 = 0.6931471805599453;
}

void median_ci_index(int n, const float* p, int levels, int* index) {
    double sum = 0.0;
    int k = 0;
    for (int j = 0; j < levels; j++) {
        if (n > LOG_FACT_MAX || n < 0) {
            index[j] = -1;
            continue;
        }
        if (j > 0 && p[j] < p[j - 1]) {
            sum = 0.0;
            k = 0;
        }
        while (p[j] > sum && k <= n) {
            sum += std::exp(log_choose(n, k) - n * LN2);
            k++;
        }
        index[j] = k - 2;
    }
}

int median_ci_index(int n, float p) {
    int index;
    median_ci_index(n, &p, 1, &index);
    return index;
}
