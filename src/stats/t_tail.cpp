// Two-tailed probability of Student's t.
//
// Method: Paulson's cube-root normal approximation to the F distribution
// with 1 and df degrees of freedom, applied to F = t^2,
//
//   z = | (1 - 2/(9 df)) F^(1/3) - (1 - 2/9) | / sqrt(2/(9 df) F^(2/3) + 2/9),
//
// with a correction z (1 + 0.019527 z^4 / df^3) for df < 4, followed by the
// normal upper tail of Abramowitz and Stegun 26.2.19 in its four-term form
// 0.5 / (1 + 0.196854 z + 0.115194 z^2 + 0.000344 z^3 + 0.019527 z^4)^4.
// The one-sided normal tail of z is the two-sided tail of t. df = 2000 makes
// it the two-sided tail of a normal deviate.
//
// The exponents are the decimal constants 0.333333333 and 0.666666667, 2/9 is
// the single-precision 0.22222222, and |t|, F, 2/(9 df) and z are held in
// single precision, as the printed p values of the tests rely on.
//
// |t| <= 1 is answered 1.0 for every df. A df below 1 has no distribution
// and is answered 1.0 too; a t whose square leaves the single range is
// answered 0.0.
#include <cmath>

#include "stats/stats.h"

double t_tail(float t, int df) {
    const float a = std::fabs(t);
    if (a <= 1.0f) return 1.0;
    if (df < 1) return 1.0;
    const float F = a * a;
    if (std::isinf(F)) return 0.0;
    const float g = static_cast<float>(2.0 / (9.0 * df));
    const float two_ninths = 0.22222222f;

    const double n = std::fabs(std::pow(static_cast<double>(F), 0.333333333) * (1.0 - g) - 1.0 + two_ninths);
    float z =
        static_cast<float>(n / std::sqrt(std::pow(static_cast<double>(F), 0.666666667) * g + two_ninths));
    if (df < 4)
        z = static_cast<float>(
            z *
            (1.0 +
             0.019527 * std::pow(static_cast<double>(z), 4.0) / std::pow(static_cast<double>(df), 3.0)));
    const double zd = z;
    const double P = 1.0 + zd * (0.196854 + zd * (0.115194 + zd * (0.000344 + zd * 0.019527)));
    return 0.5 / std::pow(P, 4.0);
}
