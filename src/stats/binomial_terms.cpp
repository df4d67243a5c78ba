// All the binomial(n, p) probabilities P(X = i), i = 0..n, from the
// log-factorial table, each with binomial_term's single-precision value (as
// doubles the two may differ in their last bits).
//
// Method: P(X = i) = exp(ln n! - ln i! - ln (n - i)!) p^i (1 - p)^(n-i).
// The power part is carried from term to term by the ratio p / (1 - p) in
// extended precision, so that the whole distribution costs one exponential a
// term and a power or two, not two powers a term; where the part is below
// the range of extended precision (the first terms when p is close to 1) it
// is taken afresh by the powers until it is in range. Where binomial_term's
// own powers fall below the normal range of double precision, or the term
// does, its value depends on how those powers lose their digits; and a
// carried term close to a rounding boundary of single precision might round
// the other way than binomial_term's: such terms are made by binomial_term
// itself.
// 0 <= n <= 1000, 0 < p < 1.
#include <cmath>
#include <limits>

#include "single_rounding.h"
#include "stats/stats.h"

namespace {
constexpr long CLEARANCE_ULPS = 32;
}

void binomial_terms(int n, double p, double* terms) {
    // 1 - p as binomial_term has it: rounded to double.
    const double q = 1.0 - p;
    const long double ratio = static_cast<long double>(p) / q;
    // Binary logarithms of p and 1 - p: the exponents of the two powers.
    const double lp = std::log2(p), lq = std::log2(q);
    constexpr double least = -1021.0;  // a power below 2^-1021 may not be normal
    long double part = 0.0L;
    for (int i = 0; i <= n; i++) {
        if (part < std::numeric_limits<long double>::min())
            part = std::pow(static_cast<long double>(p), static_cast<long double>(i)) *
                std::pow(static_cast<long double>(q), static_cast<long double>(n - i));
        else
            part *= ratio;
        const long double coef = std::exp(log_choose(n, i));
        double t = static_cast<double>(coef * part);
        float f;
        // The carried term is within about one unit of double's last place
        // of the exact term of p and q, binomial_term's within a few.
        if (i * lp < least || (n - i) * lq < least || t < std::numeric_limits<double>::min() ||
            !rounds_clear(t, CLEARANCE_ULPS, f))
            t = binomial_term(i, n, p);
        terms[i] = t;
    }
}
