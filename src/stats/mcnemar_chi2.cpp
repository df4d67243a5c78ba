// McNemar's chi-square of the discordant pairs of a paired 2 x 2 table.
//
// Method: Q. McNemar, Psychometrika 12, 1947, with Edwards' continuity
// correction: X2 = (|b - c| - 1)^2 / (b + c), not clamped at zero (b = c
// gives 1 / (b + c)). Single precision.
#include <cmath>

#include "stats/stats.h"

float mcnemar_chi2(long b, long c) {
    const double diff = std::fabs(static_cast<double>(b) - c) - 1.0;
    return static_cast<float>(diff * diff / (static_cast<double>(b) + c));
}
