// Exact confidence limits of a binomial proportion.
//
// Method: the Clopper-Pearson limits (C. J. Clopper and E. S. Pearson,
// Biometrika 26, 1934): the lower limit is the success probability at which
// P(X >= x) equals the tail probability a, the upper one where
// P(X <= x) equals a. Each is found by bisection on [0, p] and [p, 1], the
// tail summed in single precision from the log-factorial table, until the
// tail is within tol of a. x = 0 gives the lower limit 0 and x = n the upper
// limit 1 without a search.
//
// Near the root the tail may move by more than tol from one representable
// single-precision midpoint to the next, or the summed tail may not come
// closer than its own rounding; a search therefore also ends when the
// midpoint no longer differs from the ends of its interval, or after
// max_steps halvings. The limit is the last midpoint either way.
#include <cmath>
#include <limits>

#include "stats/stats.h"

namespace {

float tail_at_least(long x, long n, float m)
{
    float s = 0.0f;
    for (long k = x; k <= n; k++)
        s += static_cast<float>(binomial_term(static_cast<int>(k), static_cast<int>(n), m));
    return s;
}

float tail_at_most(long x, long n, float m)
{
    float s = 0.0f;
    for (long k = 0; k <= x; k++)
        s += static_cast<float>(binomial_term(static_cast<int>(k), static_cast<int>(n), m));
    return s;
}

}  // namespace

int exact_limits_bisect(long x, long n, float p, float a, float* lo, float* hi, float tol, int max_steps)
{
    int steps = 0;
    if (x < 0 || x > n || !log_fact_covers(n)) {
        *lo = *hi = std::numeric_limits<float>::quiet_NaN();
        return 0;
    }
    if (x == 0) {
        *lo = 0.0f;
    } else {
        float l = 0.0f;
        float h = p;
        for (int s = 0; s < max_steps; s++) {
            const float m = (l + h) / 2.0f;
            *lo = m;
            steps++;
            const float tail = tail_at_least(x, n, m);
            if (std::fabs(tail - a) <= tol || m <= l || m >= h)
                break;
            if (a >= tail)
                l = m;
            else
                h = m;
        }
    }
    if (x == n) {
        *hi = 1.0f;
    } else {
        float l = p;
        float h = 1.0f;
        for (int s = 0; s < max_steps; s++) {
            const float m = (l + h) / 2.0f;
            *hi = m;
            steps++;
            const float tail = tail_at_most(x, n, m);
            if (std::fabs(tail - a) <= tol || m <= l || m >= h)
                break;
            if (a >= tail)
                h = m;
            else
                l = m;
        }
    }
    return steps;
}
